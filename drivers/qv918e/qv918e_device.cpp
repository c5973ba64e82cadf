#include "qv918e_device.h"

#include <algorithm>

#include "device_properties.h"

Qv918eDevice::~Qv918eDevice() {
    Close();
}

int Qv918eDevice::Reserved() {
    return 0;
}

int Qv918eDevice::Close() {
    if (!IsOpen()) {
        return 0;
    }
    CloseRecordingReader(&reader_);
    readFailed_ = false;
    header_ = RecordingHeader();
    samples_ = SampleCursor();
    nextRecordSlot_ = 0;
    return 1;
}

int Qv918eDevice::Open(const char* path) {
    // The old recording is closed before the new path is looked at, so a failed Open leaves
    // nothing open.
    Close();
    if (path == nullptr || !OpenRecordingReader(&reader_, path)) {
        return 0;
    }
    uint64_t size = 0;
    const uint8_t* bytes = ViewRecordingBytes(&reader_, 0, kHeaderBytes);
    if (bytes == nullptr || !GetRecordingFileSize(reader_.file, &size) ||
        !ParseRecordingHeader(bytes, size, &header_)) {
        CloseRecordingReader(&reader_);
        return 0;
    }
    FitReaderToSectors(&reader_, header_.sectorSize);
    nextRecordSlot_ = 0;
    samples_ = header_.sectorCount > 0 ? CursorAtSlot(header_, 0) : SampleCursor();
    return 1;
}

int Qv918eDevice::Seek(uint32_t sector, int mode) {
    const bool inRange = IsOpen() && sector < header_.sectorCount;
    const bool known = mode == kSeekSamples || mode == kSeekSectorInfo;
    // An unknown mode passes both tests and so resets both positions; a failed Seek does not keep
    // the old place.
    if (mode != kSeekSectorInfo) {
        samples_ = inRange && known ? CursorAtSlot(header_, sector) : SampleCursor();
    }
    if (mode != kSeekSamples) {
        nextRecordSlot_ = inRange && known ? sector : header_.sectorCount;
    }
    return inRange && known ? 1 : 0;
}

int Qv918eDevice::ReadSectorInfo(int count, SectorInfo* info) {
    if (!IsOpen() || count <= 0 || info == nullptr) {
        return 0;
    }
    if (readFailed_) {
        return -1;
    }
    int delivered = 0;
    for (; delivered < count && nextRecordSlot_ < header_.sectorCount; ++delivered) {
        const uint8_t* record = ViewSectorRecord(&reader_, SlotOffset(header_, nextRecordSlot_));
        if (record == nullptr) {
            readFailed_ = true;
            return -1;
        }
        info[delivered].counter0 = LoadI64(record);
        info[delivered].counter1 = LoadI64(record + kCounter1Offset);
        ++nextRecordSlot_;
    }
    return delivered;
}

// Samples are stored little-endian, as the host holds them: the values of
// each slot are copied as they lie, up to the record of the next.
int Qv918eDevice::ReadSamples(int channels, int32_t* buffer, int count) {
    // Checked before IsOpen, so a wrong channel selector gives -1 even with nothing open. A null
    // buffer is accepted when count asks for nothing.
    if (channels != kAllChannels || (buffer == nullptr && count > 0) || readFailed_) {
        return -1;
    }
    if (!IsOpen() || count <= 0) {
        return 0;
    }
    // The minimum is taken in 64 bits and never exceeds count, so it fits the int returned below.
    const auto wanted =
        static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint32_t>(count), samples_.remaining));
    SampleCursor at = samples_;  // in registers while it walks the sectors
    for (uint32_t delivered = 0; delivered < wanted;) {
        const uint32_t values = std::min(wanted - delivered, ContiguousValues(header_, at));
        if (!CopyRecordingBytes(&reader_, CursorOffset(header_, at), buffer + delivered,
                                size_t{values} * kSampleBytes)) {
            readFailed_ = true;
            return -1;
        }
        StepCursor(header_, &at, values);
        delivered += values;
    }
    // Stored only after every copy succeeded: a failed read leaves samples_ where it was.
    samples_ = at;
    return static_cast<int>(wanted);
}

int Qv918eDevice::GetProperty(int id, void* value) {
    if (!IsOpen() || value == nullptr) {
        return 0;
    }
    return WriteProperty(header_, id, value) ? 1 : 0;
}
