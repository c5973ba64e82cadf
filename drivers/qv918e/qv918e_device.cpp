#include "qv918e_device.h"

#include <algorithm>
#include <cstring>

#include "calendar_time.h"
#include "device_properties.h"

namespace {

// Sectors up to this size have their records read many to a chunk; beyond
// it a chunk would hold few records, so each is read alone.
constexpr uint32_t kRecordsShareChunkBelow = kChunkBytes / 16;

int64_t LoadI64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return static_cast<int64_t>(value);
}

}  // namespace

Qv918eDevice::~Qv918eDevice() {
    Close();
}

int Qv918eDevice::Reserved() {
    return 0;
}

int Qv918eDevice::Close() {
    if (!isOpen_) {
        return 0;
    }
    StopChunkReader(&reader_);
    isOpen_ = false;
    header_ = RecordingHeader();
    samples_ = SampleCursor();
    nextRecordSlot_ = 0;
    return 1;
}

int Qv918eDevice::Open(const char* path) {
    Close();
    const RecordingFile file = path != nullptr ? OpenRecordingFile(path) : kNoRecordingFile;
    if (file == kNoRecordingFile) {
        return 0;
    }
    uint8_t bytes[kHeaderBytes];
    uint64_t size = 0;
    if (!GetRecordingFileSize(file, &size) || size < kHeaderBytes ||
        !ReadRecordingFile(file, 0, bytes, sizeof bytes) ||
        !ParseRecordingHeader(bytes, size, &header_)) {
        CloseRecordingFile(file);
        return 0;
    }
    StartChunkReader(&reader_, file, RecordingEnd(header_));
    isOpen_ = true;
    nextRecordSlot_ = 0;
    samples_ = header_.sectorCount > 0 ? CursorAtSlot(header_, 0) : SampleCursor();
    return 1;
}

int Qv918eDevice::Seek(uint32_t sector, int mode) {
    const bool inRange = isOpen_ && sector < header_.sectorCount;
    const bool known = mode == kSeekSamples || mode == kSeekSectorInfo;
    if (mode != kSeekSectorInfo) {
        samples_ = inRange && known ? CursorAtSlot(header_, sector) : SampleCursor();
    }
    if (mode != kSeekSamples) {
        nextRecordSlot_ = inRange && known ? sector : header_.sectorCount;
    }
    return inRange && known ? 1 : 0;
}

int Qv918eDevice::ReadSectorInfo(int count, SectorInfo* info) {
    if (!isOpen_ || count <= 0 || info == nullptr) {
        return 0;
    }
    const uint32_t sectorSize = header_.sectorSize;
    const uint64_t span = sectorSize < kRecordsShareChunkBelow ? kChunkBytes : kSectorRecordBytes;
    int delivered = 0;
    for (; delivered < count && nextRecordSlot_ < header_.sectorCount; ++delivered) {
        uint8_t record[kSectorRecordBytes];
        if (!ReadChunked(&reader_, SlotOffset(header_, nextRecordSlot_), record, sizeof record,
                         span)) {
            return -1;
        }
        info[delivered].counter0 = LoadI64(record);
        info[delivered].counter1 = LoadI64(record + 8);
        ++nextRecordSlot_;
    }
    return delivered;
}

int Qv918eDevice::ReadSamples(int channels, int32_t* buffer, int count) {
    if (channels != kAllChannels || (buffer == nullptr && count > 0)) {
        return -1;
    }
    int delivered = 0;
    while (isOpen_ && delivered < count && samples_.remaining > 0) {
        const auto wanted = static_cast<uint32_t>(count - delivered);
        const uint32_t values = std::min(ContiguousValues(header_, samples_), wanted);
        const uint64_t offset = CursorOffset(header_, samples_);
        // Samples are stored little-endian, as the host holds them.
        if (!ReadChunked(&reader_, offset, buffer + delivered, size_t{values} * kSampleBytes,
                         reader_.end - offset)) {
            return -1;
        }
        AdvanceCursor(header_, &samples_, values);
        delivered += static_cast<int>(values);
    }
    return delivered;
}

int Qv918eDevice::GetProperty(int id, void* value) {
    if (!isOpen_ || value == nullptr) {
        return 0;
    }
    return WriteProperty(header_, id, value) ? 1 : 0;
}
