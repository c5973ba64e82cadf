#include "replace_rule.h"

#include <vector>

namespace {

constexpr char kTimesNotSet[] = "its times cannot be set: ";

// Where the platform refuses sharing, the files the run reads are refused
// at the open, as the files of another run would be.
const char* RefusalText(OpenRefusal refusal, const std::string& path,
                        const std::vector<KeptFile>& keep) {
    for (const KeptFile& kept : keep) {
        if (refusal == OpenRefusal::kInUse && IsSameFile(path.c_str(), kept.path)) {
            return kept.what;  // held open by this run's own driver
        }
    }
    return OpenRefusalText(refusal);
}

// A regular file is replaced only when it is empty or of the format: a
// mistyped output name must not cost the user another file. Where the
// format keeps a time outside the file, a file whose times this user may
// not set is not begun: its replacement would lose it.
OutputStatus EmptyOrEarlier(OutputHandle file, const ReplaceRule& rule) {
    std::vector<uint8_t> start(rule.startBytes);
    const int64_t got = ReadFileStart(file, start.data(), rule.startBytes);
    if (got < 0) {
        return SystemFailure();
    }
    if (got > 0 && !rule.isFormatStart(start.data(), static_cast<size_t>(got))) {
        return OutputStatus::Refused(rule.otherFormat);
    }
    if (rule.keepsTimes && !KeepFileTimes(file)) {
        OutputStatus status = SystemFailure();
        return OutputStatus::Refused(kTimesNotSet + status.reason);
    }
    return OutputStatus();
}

}  // namespace

OutputStatus CheckReplace(OutputHandle existing, const ReplaceRule& rule) {
    for (const KeptFile& kept : rule.keep) {
        if (IsFileAt(existing, kept.path)) {
            return OutputStatus::Refused(kept.what);
        }
    }
    switch (KindOf(existing)) {
        case FileKind::kTerminal:
            return OutputStatus::Refused("a terminal");
        case FileKind::kBlockDevice:
            return OutputStatus::Refused("a block device");
        case FileKind::kStream:
            return OutputStatus();
        case FileKind::kRegular:
            break;
    }
    if (!LockForThisRun(existing)) {
        return OutputStatus::Refused(OpenRefusalText(OpenRefusal::kInUse));
    }
    return EmptyOrEarlier(existing, rule);
}

OutputStatus OpenExisting(const std::string& path, const ReplaceRule& rule,
                          OutputHandle* existing) {
    OpenRefusal refusal = OpenRefusal::kNone;
    *existing = OpenOutputFile(path.c_str(), &refusal);
    if (*existing != kNoFile) {
        OutputStatus status = CheckReplace(*existing, rule);
        if (!status.ok()) {
            CloseFile(*existing);
            *existing = kNoFile;
        }
        return status;
    }
    switch (refusal) {
        case OpenRefusal::kAbsent:
            return OutputStatus();
        case OpenRefusal::kNone:
            return SystemFailure();
        default:
            return OutputStatus::Refused(RefusalText(refusal, path, rule.keep));
    }
}
