#include "qv918e_device.h"

#include <algorithm>
#include <cstring>

#include "calendar_time.h"
#include "device_properties.h"

namespace {

// Records read ahead at a time: those of 2 MiB of 512-byte sectors.
constexpr uint32_t kRecordsAhead = 4096;
// Pieces of one read of samples: more go into the next read, so that memory
// stays bounded whatever the count asked for.
constexpr size_t kPiecesPerRead = 1024;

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
    StopRecordingReader(reader_);
    reader_ = nullptr;
    CloseRecordingFile(file_);
    file_ = kNoRecordingFile;
    isOpen_ = false;
    readFailed_ = false;
    header_ = RecordingHeader();
    samples_ = SampleCursor();
    nextRecordSlot_ = 0;
    records_ = std::vector<uint8_t>();
    recordsHeld_ = 0;
    pieces_ = std::vector<FilePiece>();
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
    file_ = file;
    reader_ = StartRecordingReader(file);
    records_.resize(size_t{kRecordsAhead} * kSectorRecordBytes);
    recordsFirst_ = 0;
    recordsHeld_ = 0;
    pieces_.reserve(kPiecesPerRead);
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
    if (readFailed_) {
        return -1;
    }
    int delivered = 0;
    for (; delivered < count && nextRecordSlot_ < header_.sectorCount; ++delivered) {
        const uint8_t* record = HeldRecord(nextRecordSlot_);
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

// The record of `slot`, read ahead with those after it unless held; null
// when the file no longer holds it.
const uint8_t* Qv918eDevice::HeldRecord(uint32_t slot) {
    if (slot < recordsFirst_ || slot - recordsFirst_ >= recordsHeld_) {
        const uint32_t wanted = std::min(kRecordsAhead, header_.sectorCount - slot);
        recordsFirst_ = slot;
        recordsHeld_ = static_cast<uint32_t>(ReadRecordingRecords(
            reader_, SlotOffset(header_, slot), header_.sectorSize, wanted, records_.data()));
        if (recordsHeld_ == 0) {
            return nullptr;
        }
    }
    return records_.data() + size_t{slot - recordsFirst_} * kSectorRecordBytes;
}

int Qv918eDevice::ReadSamples(int channels, int32_t* buffer, int count) {
    if (channels != kAllChannels || (buffer == nullptr && count > 0) || readFailed_) {
        return -1;
    }
    int delivered = 0;
    while (isOpen_ && delivered < count && samples_.remaining > 0) {
        const int values = ReadSampleRun(buffer + delivered, count - delivered);
        if (values < 0) {
            readFailed_ = true;
            return -1;
        }
        delivered += values;
    }
    return delivered;
}

// Reads up to `wanted` values with one read, through sectors that follow one
// another in the file; gives the number read, or -1 with the reader where it
// was.
int Qv918eDevice::ReadSampleRun(int32_t* buffer, int wanted) {
    const uint32_t perSlot = ValuesPerSector(header_);
    uint64_t left = std::min<uint64_t>(static_cast<uint64_t>(wanted), samples_.remaining);
    // Samples are stored little-endian, as the host holds them: the pieces
    // are the caller's memory.
    uint64_t delivered = std::min<uint64_t>(left, ContiguousValues(header_, samples_));
    pieces_.assign(1, FilePiece{buffer, static_cast<size_t>(delivered) * kSampleBytes});
    left -= delivered;
    // On through the slots that follow in the file, up to the last, after
    // which the ring starts again at slot 0.
    for (uint32_t slot = samples_.slot + 1;
         left > 0 && slot < header_.sectorCount && pieces_.size() + 2 <= kPiecesPerRead; ++slot) {
        const uint64_t values = std::min<uint64_t>(left, perSlot);
        pieces_.push_back({nullptr, kSectorRecordBytes});
        pieces_.push_back({buffer + delivered, static_cast<size_t>(values) * kSampleBytes});
        delivered += values;
        left -= values;
    }
    if (!ReadRecordingPieces(reader_, CursorOffset(header_, samples_), pieces_.data(),
                             pieces_.size())) {
        return -1;
    }
    AdvanceCursor(header_, &samples_, delivered);
    return static_cast<int>(delivered);
}

int Qv918eDevice::GetProperty(int id, void* value) {
    if (!isOpen_ || value == nullptr) {
        return 0;
    }
    return WriteProperty(header_, id, value) ? 1 : 0;
}
