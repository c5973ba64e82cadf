// What a run does with a recording through its driver: create the device,
// open the recording, learn its facts, find where its data starts, and read
// the values from there in blocks.
#ifndef ZRL2VOLT_CONVERSION_RECORDING_READER_H_
#define ZRL2VOLT_CONVERSION_RECORDING_READER_H_

#include <cstdint>
#include <string>

#include "block_values.h"
#include "device_interface.h"
#include "driver_loader.h"
#include "find_first_sector.h"
#include "read_only_file.h"
#include "recording_info.h"

// Why a recording could not be used, as every mode says it.
constexpr char kNotARecording[] = "not a recording the driver accepts";
constexpr char kRecordingUnreadable[] = "the recording could not be read";
constexpr char kDriverNotFound[] = "the QV918E driver was not found";
constexpr char kStartOutOfRange[] = "its data starts outside the times a file can hold";

// Whether the system lets the recording at `path` be opened for reading,
// asked before the driver is given the name, so that a missing file, a
// folder or a file without the right to read it is told in the system's
// words (into `reason`) and not as a recording the driver refused. kOpen
// also for a device or pipe, which only the driver can judge.
ReadOnlyFile::Status CheckRecordingAccess(const char* path, std::string* reason);

// A block of values as the driver delivered it, less those before the
// first whole frame.
struct DeliveredBlock {
    // kEnd: nothing delivered; kFailed: a count the driver cannot have.
    enum Status { kEnd, kValues, kFailed };
    Status status = kEnd;
    const int32_t* values = nullptr;  // inside the caller's buffer
    uint32_t count = 0;               // values to write, at `values`
    bool last = false;                // a short block: none follows
};

class RecordingReader {
public:
    enum OpenResult { kOpened, kNoDriver, kRefused };

    // Reads through the QV918E driver that the registry names, loaded at
    // the first Open and kept for every recording this reader opens.
    RecordingReader() = default;
    // Reads through a device the caller made.
    explicit RecordingReader(IZRL* device);
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    // Loads the driver at the first call; false when none was found.
    bool FindDriver() { return DeviceOf() != nullptr; }

    // Opens the recording and reads its facts. A recording the driver
    // refuses is not closed: the device never had it.
    OpenResult Open(const char* path);

    // The facts as the driver gave them, over the presets.
    const RecordingInfo& Info() const { return info_; }

    // Where the values a conversion writes begin, and their start time;
    // the scan's console lines where `lines` says so.
    DataStart FindDataStart(ScanLines lines);

    // Positions the device at `start`; the blocks read after it leave out
    // the values before its first whole frame.
    void SeekData(const DataStart& start);

    // The next block, read into `buffer`, which has room for kBlockValues.
    DeliveredBlock ReadBlock(int32_t* buffer);

    // Closes the open recording, once.
    void Close();

    // A property the facts do not hold, read from the open recording.
    int GetProperty(int id, void* value);

    // Whether an Open found no driver.
    bool DriverMissing() const { return driverTried_ && device_ == nullptr; }
    // What the loader tried, for a reader whose Open found no driver.
    const LookupFailures& DriverFailures() const { return loader_.failures; }

    // The loaded driver library's file, "" when unknown.
    std::string LibraryPath() const;

private:
    IZRL* DeviceOf();

    DriverLoader loader_;  // never released: the device lives in the library
    IZRL* device_ = nullptr;
    bool ownDriver_ = true;
    bool driverTried_ = false;
    bool open_ = false;
    uint32_t toSkip_ = 0;
    RecordingInfo info_;
};

#endif  // ZRL2VOLT_CONVERSION_RECORDING_READER_H_
