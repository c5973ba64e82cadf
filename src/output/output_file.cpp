#include "output_file.h"

namespace {

bool IsAnyOf(OutputHandle file, const std::vector<const char*>& keep) {
    for (const char* path : keep) {
        if (IsFileAt(file, path)) {
            return true;
        }
    }
    return false;
}

// A regular file is replaced only when it is empty or a ZRLVolt file: a
// mistyped output name must not cost the user another file. An empty one is
// not truncated: ext4 takes a truncation to zero for a file being replaced
// and writes all of it out at its close, which would cost a new output the
// time of its whole write-back.
bool EmptyOrReplaced(OutputHandle file) {
    uint8_t start[kChunkNameSize];
    const int64_t got = ReadFileStart(file, start, sizeof start);
    if (got == 0) {
        return true;
    }
    return got > 0 && IsOutputFileStart(start, static_cast<size_t>(got)) && TruncateFile(file);
}

// Everything is checked on the open file, so that no other file can take
// its place between a check and a write; a device or pipe is a stream, with
// nothing to check or truncate.
bool MayWrite(OutputHandle file, const std::vector<const char*>& keep) {
    if (IsAnyOf(file, keep)) {
        return false;
    }
    if (!IsRegularFile(file)) {
        return true;
    }
    return LockForThisRun(file) && EmptyOrReplaced(file);
}

}  // namespace

OutputHandle CreateOutputFile(const char* path, int32_t channelCount, double frequency,
                              uint8_t flag, const std::vector<const char*>& keep, bool* refused) {
    *refused = false;
    if (channelCount == 0) {
        return kNoFile;
    }
    const OutputHandle file = OpenOutputFile(path, refused);
    if (file == kNoFile) {
        return kNoFile;
    }
    OutputHeader header;
    header.samplesFormat.SetFormat(frequency, channelCount, flag);
    if (!MayWrite(file, keep) || !header.WriteTo(file)) {
        CloseFile(file);
        *refused = true;
        return kNoFile;
    }
    return file;
}

int32_t WriteBlock(OutputHandle file, const void* buffer, uint32_t bytes) {
    if (file == kNoFile) {
        return 0;
    }
    return WriteToFile(file, buffer, bytes) == bytes ? 1 : -1;
}

int32_t CloseOutputFile(OutputHandle* file, const FILETIME* time) {
    if (*file == kNoFile) {
        return 0;
    }
    if (IsRegularFile(*file)) {
        SetFileTimes(*file, *time);
    }
    const bool closed = CloseFile(*file);
    *file = kNoFile;
    return closed ? 1 : -1;
}
