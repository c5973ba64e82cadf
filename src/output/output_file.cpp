#include "output_file.h"

#include <utility>

#include "file_time.h"
#include "system_error.h"

namespace {

constexpr char kTimesNotSet[] = "its times cannot be set: ";

// What the failed call just met, in the system's words.
std::string SystemReason() {
    return SystemErrorText(LastSystemError());
}

bool Fail(std::string* reason, std::string text) {
    *reason = std::move(text);
    return false;
}

// Where the platform refuses sharing, the files the run reads are refused
// at the open, as the files of another run would be.
const char* RefusalText(OpenRefusal refusal, const char* path, const std::vector<KeptFile>& keep) {
    for (const KeptFile& kept : keep) {
        if (refusal == OpenRefusal::kInUse && IsSameFile(path, kept.path)) {
            return kept.what;  // held open by this run's own driver
        }
    }
    return OpenRefusalText(refusal);
}

// A regular file is replaced only when it is empty or a ZRLVolt file: a
// mistyped output name must not cost the user another file. Its times are
// set to what they are before it changes: its start time is the one fact
// of the format kept outside the file, and a file that cannot take one is
// not begun. An empty one is not truncated: ext4 takes a truncation to zero
// for a file being replaced and writes all of it out at its close, which
// would cost a new output the time of its whole write-back.
bool EmptyOrReplaced(OutputHandle file, std::string* reason) {
    uint8_t start[kChunkNameSize];
    const int64_t got = ReadFileStart(file, start, sizeof start);
    if (got < 0) {
        return Fail(reason, SystemReason());
    }
    if (got > 0 && !IsOutputFileStart(start, static_cast<size_t>(got))) {
        return Fail(reason, "not a ZRLVolt file; left as it is");
    }
    if (!KeepFileTimes(file)) {
        return Fail(reason, kTimesNotSet + SystemReason());
    }
    if (got > 0 && !TruncateFile(file)) {
        return Fail(reason, SystemReason());
    }
    return true;
}

// Everything is checked on the open file, so that no other file can take
// its place between a check and a write; a device or pipe is a stream, with
// nothing to check or truncate.
bool MayWrite(OutputHandle file, const std::vector<KeptFile>& keep, std::string* reason) {
    for (const KeptFile& kept : keep) {
        if (IsFileAt(file, kept.path)) {
            return Fail(reason, kept.what);
        }
    }
    switch (KindOf(file)) {
        case FileKind::kTerminal:
            return Fail(reason, "a terminal");
        case FileKind::kBlockDevice:
            return Fail(reason, "a block device");
        case FileKind::kStream:
            return true;
        case FileKind::kRegular:
            break;
    }
    if (!LockForThisRun(file)) {
        return Fail(reason, OpenRefusalText(OpenRefusal::kInUse));
    }
    return EmptyOrReplaced(file, reason);
}

// Sets the start time and reads back what the file system made of it: one
// that holds no such time clamps it, and says nothing.
bool StampTimes(OutputHandle file, const FILETIME& time, std::string* reason) {
    uint64_t kept = 0;
    if (!SetFileTimes(file, time) || !ReadLastWriteTime(file, &kept)) {
        return Fail(reason, kTimesNotSet + SystemReason());
    }
    if (!SameKeptTime(kept, FileTimeToU64(time))) {
        return Fail(reason, "the file system kept another time");
    }
    return true;
}

bool WriteHeader(OutputHandle file, const OutputHeader& header, std::string* reason) {
    return header.WriteTo(file) || Fail(reason, SystemReason());
}

}  // namespace

OutputHandle CreateOutputFile(const char* path, int32_t channelCount, double frequency,
                              uint8_t flag, const std::vector<KeptFile>& keep,
                              OutputFailure* failure) {
    *failure = OutputFailure();
    if (channelCount == 0) {
        failure->reason = "no channels: nothing to write";
        return kNoFile;
    }
    OpenRefusal refusal = OpenRefusal::kNone;
    const OutputHandle file = OpenOutputFile(path, &refusal);
    if (file == kNoFile) {
        failure->refused = refusal != OpenRefusal::kNone;
        failure->reason = failure->refused ? RefusalText(refusal, path, keep) : SystemReason();
        return kNoFile;
    }
    OutputHeader header;
    header.samplesFormat.SetFormat(frequency, channelCount, flag);
    if (!MayWrite(file, keep, &failure->reason) || !WriteHeader(file, header, &failure->reason)) {
        CloseFile(file);
        failure->refused = true;
        return kNoFile;
    }
    return file;
}

int32_t WriteBlock(OutputHandle file, const void* buffer, uint32_t bytes, std::string* reason) {
    if (file == kNoFile) {
        return 0;
    }
    if (WriteToFile(file, buffer, bytes) != bytes) {
        *reason = SystemReason();
        return -1;
    }
    return 1;
}

int32_t CloseOutputFile(OutputHandle* file, const FILETIME* time, std::string* reason) {
    if (*file == kNoFile) {
        return 0;
    }
    std::string failed;
    const bool stamped = !IsRegularFile(*file) || StampTimes(*file, *time, &failed);
    const bool closed = CloseFile(*file);
    if (stamped && !closed) {
        failed = SystemReason();
    }
    *file = kNoFile;
    if (!stamped || !closed) {
        *reason = failed;
        return -1;
    }
    return 1;
}
