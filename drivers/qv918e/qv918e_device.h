// The IZRL device object: one recording open at a time, whose sector records
// and samples come through one reader, each from a place of its own.
#ifndef QV918E_QV918E_DEVICE_H_
#define QV918E_QV918E_DEVICE_H_

#include <cstdint>

#include "device_interface.h"
#include "recording_header.h"
#include "recording_layout.h"
#include "recording_reads.h"

class Qv918eDevice final : public IZRL {
public:
    Qv918eDevice() = default;
    Qv918eDevice(const Qv918eDevice&) = delete;
    Qv918eDevice& operator=(const Qv918eDevice&) = delete;
    ~Qv918eDevice();

    int Reserved() override;
    int Close() override;
    int Open(const char* path) override;
    int Seek(uint32_t sector, int mode) override;
    int ReadSectorInfo(int count, SectorInfo* info) override;
    int ReadSamples(int channels, int32_t* buffer, int count) override;
    int GetProperty(int id, void* value) override;

private:
    bool IsOpen() const { return reader_.file != kNoRecordingFile; }

    // Set by a read that failed on the file: from then on every read fails,
    // so that a caller that took the failure for the end learns otherwise at
    // its next read. Cleared when the recording is closed.
    bool readFailed_ = false;
    RecordingHeader header_;
    RecordingReader reader_;
    uint32_t nextRecordSlot_ = 0;  // the sector count once all are read
    SampleCursor samples_;
};

#endif  // QV918E_QV918E_DEVICE_H_
