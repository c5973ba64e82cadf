#include "recording_reader.h"

#include "driver_key.h"
#include "system_error.h"

namespace {

// Queries every property into `info`, over its presets. The results are
// not looked at: a field the driver leaves alone keeps its preset.
void ReadRecordingInfo(IZRL* device, RecordingInfo* info) {
    device->GetProperty(kPropertyCounterScale, &info->counterScale);
    device->GetProperty(kPropertyChannelCount, &info->channelCount);
    device->GetProperty(kPropertyFrequency, &info->frequency);
    device->GetProperty(kPropertySampleCount, &info->sampleCount);
    device->GetProperty(kPropertySectorCount, &info->sectorCount);
    device->GetProperty(kPropertyCycleMode, &info->cycleMode);
    device->GetProperty(kPropertyStartFileTime, &info->startFileTime);
    device->GetProperty(kPropertyStartSystemTime, &info->startSystemTime);
}

}  // namespace

ReadOnlyFile::Status CheckRecordingAccess(const char* path, std::string* reason) {
    ReadOnlyFile file = OpenReadOnly(path);
    CloseReadOnly(&file);
    const bool refused = file.status != ReadOnlyFile::kOpen &&
                         !(file.status == ReadOnlyFile::kNotRegular && file.error == 0);
    if (!refused) {
        return ReadOnlyFile::kOpen;
    }
    *reason = SystemErrorText(file.error);
    return file.status;
}

RecordingReader::RecordingReader(IZRL* device)
    : device_(device), ownDriver_(false), driverTried_(true) {}

RecordingReader::~RecordingReader() {
    Close();
}

IZRL* RecordingReader::DeviceOf() {
    if (!driverTried_) {
        driverTried_ = true;
        device_ = static_cast<IZRL*>(loader_.CreateDevice(ZRL2VOLT_QV918E_DRIVER, "IZRL", 0));
    }
    return device_;
}

RecordingReader::OpenResult RecordingReader::Open(const char* path) {
    Close();
    IZRL* device = DeviceOf();
    if (device == nullptr) {
        return kNoDriver;
    }
    if (device->Open(path) <= 0) {
        return kRefused;
    }
    open_ = true;
    info_ = RecordingInfo();
    ReadRecordingInfo(device, &info_);
    return kOpened;
}

DataStart RecordingReader::FindDataStart(ScanLines lines) {
    return FindFirstSector(device_, info_, lines);
}

void RecordingReader::SeekData(const DataStart& start) {
    device_->Seek(start.sector, kSeekSamples);
    toSkip_ = start.skipValues;
}

DeliveredBlock RecordingReader::ReadBlock(int32_t* buffer) {
    DeliveredBlock block;
    const int values = device_->ReadSamples(kAllChannels, buffer, kBlockValues);
    if (values == 0) {
        return block;
    }
    if (values < 0 || values > kBlockValues) {
        block.status = DeliveredBlock::kFailed;
        return block;
    }
    const auto delivered = static_cast<uint32_t>(values);
    const uint32_t skipped = delivered < toSkip_ ? delivered : toSkip_;
    toSkip_ -= skipped;
    block.status = DeliveredBlock::kValues;
    block.values = buffer + skipped;
    block.count = delivered - skipped;
    block.last = values < kBlockValues;
    return block;
}

void RecordingReader::Close() {
    if (open_) {
        open_ = false;
        device_->Close();
    }
}

int RecordingReader::GetProperty(int id, void* value) {
    return device_->GetProperty(id, value);
}

std::string RecordingReader::LibraryPath() const {
    return ownDriver_ ? LibraryFilePath(loader_.module) : std::string();
}
