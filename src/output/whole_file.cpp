#include "whole_file.h"

#include <chrono>
#include <cstdio>

#include "file_time.h"
#include "output_name.h"

namespace {

constexpr int kNameTries = 100;

// Six letters that differ from run to run and try to try: the name need
// not be secret, as the file is created exclusively.
std::string NewFileSuffix(uint64_t seed) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += kLetters[seed % (sizeof kLetters - 1)];
        seed /= sizeof kLetters - 1;
    }
    return suffix;
}

std::string NewFilePath(const std::string& path, uint64_t seed) {
    const std::string folder = FolderOf(path);
    return folder + "." + path.substr(folder.size()) + kNewFileMark + NewFileSuffix(seed);
}

uint64_t Seed(const void* where) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<uint64_t>(now) * 6364136223846793005ULL ^
           static_cast<uint64_t>(reinterpret_cast<uintptr_t>(where));
}

OutputStatus CloseNewFile(WholeFile* output) {
    const bool closed = CloseFile(output->file);
    output->file = kNoFile;
    return closed ? OutputStatus() : SystemFailure();
}

void CloseExisting(WholeFile* output) {
    if (output->existing != kNoFile) {
        CloseFile(output->existing);
        output->existing = kNoFile;
    }
}

}  // namespace

OutputStatus OpenWholeFile(const std::string& name, const ReplaceRule& rule, WholeFile* output) {
    *output = WholeFile();
    const OutputName resolved = ResolveOutputName(name);
    if (resolved.foreignLink) {
        return OutputStatus::Refused(kForeignLink);
    }
    output->path = resolved.path;
    OutputStatus status = OpenExisting(output->path, rule, &output->existing);
    if (status.ok() && output->existing != kNoFile && !IsRegularFile(output->existing)) {
        output->file = output->existing;  // a stream, written where it is
        output->existing = kNoFile;
    }
    return status;
}

OutputStatus StartWholeFile(WholeFile* output) {
    if (output->file != kNoFile) {
        return OutputStatus();
    }
    const uint64_t seed = Seed(output);
    bool taken = true;
    for (int i = 0; i < kNameTries && taken; ++i) {
        output->newPath = NewFilePath(output->path, seed + static_cast<uint64_t>(i) * 7919U);
        output->file = CreateNewFile(output->newPath, &taken);
    }
    if (output->file == kNoFile) {
        OutputStatus status = SystemFailure();
        output->newPath.clear();
        return status;
    }
    if (output->existing != kNoFile && !TakeModeOf(output->file, output->existing)) {
        OutputStatus status = SystemFailure();
        DiscardWholeFile(output);
        return status;
    }
    return OutputStatus();
}

OutputStatus WriteWholeFile(WholeFile& output, const void* data, uint32_t bytes) {
    return WriteToFile(output.file, data, bytes) == bytes ? OutputStatus() : SystemFailure();
}

OutputStatus StampWholeFile(WholeFile& output, const FILETIME& time) {
    if (output.newPath.empty()) {
        return OutputStatus();  // a stream has no times of its own
    }
    uint64_t kept = 0;
    if (!SetFileTimes(output.file, time) || !ReadLastWriteTime(output.file, &kept)) {
        OutputStatus status = SystemFailure();
        return OutputStatus::Failed("its times cannot be set: " + status.reason);
    }
    // A file system that holds no such time clamps it, and says nothing.
    if (!SameKeptTime(kept, FileTimeToU64(time))) {
        return OutputStatus::Failed(kTimeNotKept);
    }
    return OutputStatus();
}

OutputStatus PlaceWholeFile(WholeFile* output) {
    OutputStatus status = CloseNewFile(output);
    if (!status.ok() || output->newPath.empty()) {
        return status;
    }
    if (!MoveOver(output->newPath, output->path, &output->existing)) {
        return SystemFailure();
    }
    output->newPath.clear();
    return OutputStatus();
}

OutputStatus PlaceWholeFileAs(WholeFile* output, const std::string& suffix,
                              const ReplaceRule& rule) {
    CloseExisting(output);
    const std::string path = output->path + suffix;
    OutputHandle earlier = kNoFile;
    OutputStatus status = OpenExisting(path, rule, &earlier);
    if (status.ok() && earlier != kNoFile && !IsRegularFile(earlier)) {
        CloseFile(earlier);
        return OutputStatus::Refused("not a file");
    }
    if (status.ok()) {
        status = CloseNewFile(output);
    }
    if (status.ok() && !MoveOver(output->newPath, path, &earlier)) {
        status = SystemFailure();
    }
    if (status.ok()) {
        output->newPath.clear();
    }
    if (earlier != kNoFile) {
        CloseFile(earlier);
    }
    return status;
}

void DiscardWholeFile(WholeFile* output) {
    if (output->file != kNoFile) {
        CloseFile(output->file);
        output->file = kNoFile;
    }
    if (!output->newPath.empty()) {
        RemoveFile(output->newPath);
        output->newPath.clear();
    }
    CloseExisting(output);
}
