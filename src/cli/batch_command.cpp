#include "batch_command.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "child_process.h"
#include "console.h"
#include "convert_recording.h"
#include "cpu_count.h"
#include "file.h"
#include "output_names.h"
#include "process_guard.h"
#include "quoted_name.h"
#include "recording_reader.h"
#include "report_format.h"
#include "system_error.h"
#include "terminal.h"

namespace {

// How one recording's conversion ended.
struct Outcome {
    bool saved = false;
    std::string reason;  // why it was not
    SavedFacts facts;
};

// The reason of a failed conversion as its first line on standard error
// says it, without the tool's name: the file, where it is not the
// recording, and why.
std::string FailureReason(const ConsoleCapture& capture, const ProgramArgument& recording) {
    if (capture.failures.empty()) {
        return "the conversion failed";
    }
    const ConsoleCapture::Failure& first = capture.failures.front();
    return first.name == recording.path ? first.reason
                                        : QuotedName(first.name) + ": " + first.reason;
}

Outcome ConvertHere(const ProgramArgument& recording, const ProgramArgument& output,
                    OutputFormat format) {
    ConsoleCapture capture;
    Outcome outcome;
    outcome.saved =
        ConvertRecording(recording.path.c_str(), output.path.c_str(), format, &outcome.facts) > 0;
    if (!outcome.saved) {
        outcome.reason = FailureReason(capture, recording);
    }
    return outcome;
}

// "hh:mm:ss" of `frames` at `frequency`; "" where that is no time.
std::string Duration(uint64_t frames, double frequency) {
    const double seconds = static_cast<double>(frames) / frequency;
    if (!(frequency > 0) || !std::isfinite(seconds)) {
        return "";
    }
    const auto whole = static_cast<uint64_t>(seconds);
    char text[48];
    snprintf(text, sizeof text, "%02llu:%02u:%02u", static_cast<unsigned long long>(whole / 3600),
             static_cast<unsigned>(whole / 60 % 60), static_cast<unsigned>(whole % 60));
    return text;
}

std::string PlainLine(const ProgramArgument& recording, const ProgramArgument& output,
                      const Outcome& outcome) {
    // Names as a terminal shows them without acting on them; JSON escapes its own.
    const std::string name = QuotedName(recording.path);
    if (!outcome.saved) {
        return name + ": failed: " + outcome.reason + "\n";
    }
    const std::string duration = Duration(outcome.facts.frames, outcome.facts.frequency);
    return name + ": saved " + QuotedName(output.path) + " (" +
           std::to_string(outcome.facts.frames) + " frames, " +
           (duration.empty() ? "" : duration + " ") + "from " +
           PlainValue(TimeFact("", outcome.facts.start)) + ")\n";
}

std::string JsonLine(const ProgramArgument& recording, const ProgramArgument& output,
                     const Outcome& outcome) {
    return JsonReport(
        {TextFact("recording", recording.utf8), TextFact("output", output.utf8),
         FlagFact("saved", outcome.saved),
         outcome.saved ? UnknownFact("reason") : TextFact("reason", outcome.reason),
         outcome.saved ? IntegerFact("frames", static_cast<int64_t>(outcome.facts.frames))
                       : UnknownFact("frames"),
         outcome.saved ? TimeFact("start", outcome.facts.start) : UnknownFact("start")});
}

// The report's lines, each printed once those of the recordings before it
// are, and how many recordings were saved; the progress line on a terminal.
class BatchReport {
public:
    explicit BatchReport(const BatchRequest& request) : request_(request) {
        const size_t count = request.recordings.size();
        lines_.resize(count);
        ended_.resize(count);
        for (const ProgramArgument& recording : request.recordings) {
            std::error_code error;
            const auto size =
                std::filesystem::file_size(std::filesystem::u8path(recording.utf8), error);
            sizes_.push_back(error ? 0 : size);
            totalBytes_ += sizes_.back();
        }
    }

    void End(size_t index, const std::string& line, bool saved) {
        lines_[index] = line;
        ended_[index] = true;
        saved_ += saved ? 1 : 0;
        ++endedCount_;
        endedBytes_ += sizes_[index];
        if (printed_ < lines_.size() && ended_[printed_]) {
            ClearProgress();  // a line of standard output must not follow it on a terminal
        }
        while (printed_ < lines_.size() && ended_[printed_]) {
            Print("%s", lines_[printed_++].c_str());
        }
        ShowProgress();
    }

    // Lets the lines of the recordings that ended after one that did not out.
    void Flush() {
        for (; printed_ < lines_.size(); ++printed_) {
            if (ended_[printed_]) {
                Print("%s", lines_[printed_].c_str());
            }
        }
    }

    void Finish() {
        ClearProgress();
        if (request_.form == ReportForm::kPlain) {
            Print("%s of %s recordings saved\n", std::to_string(saved_).c_str(),
                  std::to_string(lines_.size()).c_str());
        }
    }

    bool AllSaved() const { return saved_ == lines_.size(); }

private:
    void ClearProgress() {
        if (kProgressShown && progressWidth_ > 0) {
            fprintf(stderr, "\r%*s\r", static_cast<int>(progressWidth_), "");
        }
    }

    void ShowProgress() {
        if (!kProgressShown) {
            return;
        }
        constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
        char text[128];
        const int length =
            snprintf(text, sizeof text, "%zu of %zu recordings, %.1f of %.1f GiB, %.1f GiB/s",
                     endedCount_, lines_.size(), static_cast<double>(endedBytes_) / kGiB,
                     static_cast<double>(totalBytes_) / kGiB,
                     seconds > 0 ? static_cast<double>(endedBytes_) / kGiB / seconds : 0.0);
        fprintf(stderr, "\r%-*s", static_cast<int>(progressWidth_), text);
        fflush(stderr);
        progressWidth_ = length > 0 && static_cast<size_t>(length) > progressWidth_
                             ? static_cast<size_t>(length)
                             : progressWidth_;
    }

    const bool kProgressShown = IsTerminal(stderr);
    const BatchRequest& request_;
    std::vector<std::string> lines_;
    std::vector<bool> ended_;
    std::vector<uint64_t> sizes_;
    uint64_t totalBytes_ = 0;
    uint64_t endedBytes_ = 0;
    size_t endedCount_ = 0;
    size_t printed_ = 0;
    size_t saved_ = 0;
    size_t progressWidth_ = 0;
    std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
};

std::string LineFor(const BatchRequest& request, size_t index, const ProgramArgument& output,
                    const Outcome& outcome) {
    const ProgramArgument& recording = request.recordings[index];
    return request.form == ReportForm::kJson ? JsonLine(recording, output, outcome)
                                             : PlainLine(recording, output, outcome);
}

// One after the other, in this process.
void ConvertInTurn(const BatchRequest& request, const std::vector<ProgramArgument>& outputs,
                   BatchReport& report) {
    for (size_t i = 0; i < request.recordings.size() && !Interrupted(); ++i) {
        const Outcome outcome = ConvertHere(request.recordings[i], outputs[i], request.format);
        // An interrupted one's new file is gone, and it has no line; one saved
        // before the interrupt came has its line.
        if (outcome.saved || !Interrupted()) {
            report.End(i, LineFor(request, i, outputs[i], outcome), outcome.saved);
        }
    }
}

// The arguments of a copy of this program that converts recording `index`
// alone, as --jobs 1 does: the first line it prints is that recording's.
std::vector<std::string> CopyArguments(const BatchRequest& request, size_t index) {
    std::vector<std::string> args = {
        "--to", OutputFormatName(request.format), "--into", request.folder.utf8, "--jobs", "1"};
    if (request.form == ReportForm::kJson) {
        args.emplace_back("--json");
    }
    args.push_back(request.recordings[index].utf8);
    return args;
}

// What a copy that ended reported of its recording.
std::string CopyLine(const BatchRequest& request, size_t index, const ProgramArgument& output,
                     const ChildEnd& end, bool* saved) {
    const size_t lineEnd = end.output.find('\n');
    *saved = end.signal == 0 && end.exitStatus == 0;
    // A line, even of one an interrupt ended after it, tells how it ended.
    if (lineEnd != std::string::npos) {
        // Without the carriage return a console's text mode put before the
        // line end: this run's own output puts it there again.
        const bool carriageReturn = lineEnd > 0 && end.output[lineEnd - 1] == '\r';
        return end.output.substr(0, lineEnd - (carriageReturn ? 1 : 0)) + "\n";
    }
    Outcome failed;
    failed.reason = end.signal != 0
                        ? "its conversion ended by signal " + std::to_string(end.signal)
                        : "its conversion ended with exit status " + std::to_string(end.exitStatus);
    *saved = false;
    return LineFor(request, index, output, failed);
}

// How often a wait for the copies looks for an interrupt to pass on.
constexpr int kInterruptCheckMs = 20;

struct RunningCopy {
    ChildProcess process;
    size_t index;
};

// Side by side, in copies of this program: a driver's device object may
// not be shared, and each copy has its own.
void ConvertInCopies(const BatchRequest& request, const std::vector<ProgramArgument>& outputs,
                     size_t jobs, BatchReport& report) {
    std::vector<RunningCopy> running;
    bool passedOn = false;
    for (size_t next = 0; next < request.recordings.size() || !running.empty();) {
        while (!Interrupted() && running.size() < jobs && next < request.recordings.size()) {
            RunningCopy copy{{}, next++};
            if (StartChild(CopyArguments(request, copy.index), &copy.process)) {
                running.push_back(copy);
                continue;
            }
            Outcome failed;
            failed.reason =
                "no copy of zrl2volt could be started: " + SystemErrorText(LastSystemError());
            report.End(copy.index, LineFor(request, copy.index, outputs[copy.index], failed),
                       false);
        }
        if (running.empty()) {
            return;
        }
        if (Interrupted() && !passedOn) {
            passedOn = true;
            for (const RunningCopy& copy : running) {
                InterruptChild(copy.process);
            }
        }
        std::vector<ChildProcess> processes;
        processes.reserve(running.size());
        for (const RunningCopy& copy : running) {
            processes.push_back(copy.process);
        }
        ChildEnd end;
        const int ended = WaitForAnyChild(processes, kInterruptCheckMs, &end);
        if (ended < 0) {
            continue;  // none yet: an interrupt is passed on above
        }
        const size_t index = running[static_cast<size_t>(ended)].index;
        running.erase(running.begin() + ended);
        if (Interrupted() && end.output.find('\n') == std::string::npos) {
            continue;  // interrupted in its copy, its new file removed: no line
        }
        bool saved = false;
        const std::string line = CopyLine(request, index, outputs[index], end, &saved);
        report.End(index, line, saved);
    }
}

// Makes the folder where it is missing; its parent must exist.
bool MakeFolder(const ProgramArgument& folder) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::u8path(folder.utf8);
    if (std::filesystem::is_directory(path, error)) {
        return true;
    }
    if (!std::filesystem::create_directory(path, error) && error) {
        PrintFailure(folder.path, error.message());
        return false;
    }
    return true;
}

// Without the driver no recording can be read: said once, and each fails.
bool DriverFound(const BatchRequest& request, const std::vector<ProgramArgument>& outputs,
                 BatchReport& report) {
    RecordingReader reader;
    if (reader.FindDriver()) {
        return true;
    }
    PrintDriverFailures(reader.DriverFailures());
    Outcome failed;
    failed.reason = kDriverNotFound;
    for (size_t i = 0; i < request.recordings.size(); ++i) {
        report.End(i, LineFor(request, i, outputs[i], failed), false);
    }
    return false;
}

}  // namespace

// Measured, warm (docs/benchmarks.md, "Jobs"): 16 recordings of 64 MiB were
// converted fastest 16 at once on 15 cores, and as fast by 6 to 16 at once as
// by anything else on two, where one a core was slower by more than the
// rounds' spread; 48 took the same time by 12 to 48 at once on 15 cores.
// More copies than cores still gain, until what they share (the page cache,
// the file system), not the cores, is what limits them. On one core copies
// only add their own start to the same work, which this process does
// without, one at a time.
int DefaultJobs() {
    constexpr int kJobsPastTheCores = 16;
    return UsableCores() > 1 ? kJobsPastTheCores : 1;
}

std::vector<ProgramArgument> BatchOutputs(const BatchRequest& request) {
    const char* extension = OutputExtension(request.format);
    std::vector<ProgramArgument> outputs;
    for (const ProgramArgument& recording : request.recordings) {
        outputs.push_back(
            {InFolder(request.folder.path, NameAfterRecording(recording.path, extension)),
             InFolder(request.folder.utf8, NameAfterRecording(recording.utf8, extension)),
             request.folder.exact && recording.exact});
    }
    return outputs;
}

std::string BatchClash(const BatchRequest& request, const std::vector<ProgramArgument>& outputs) {
    const std::vector<ProgramArgument>& recordings = request.recordings;
    for (size_t i = 0; i < recordings.size(); ++i) {
        for (size_t j = 0; j < recordings.size(); ++j) {
            const std::string& first = recordings[i].path;
            const std::string& second = recordings[j].path;
            if (i < j && (first == second || IsSameFile(first.c_str(), second.c_str()))) {
                return first + " is given twice, the second time as " + second;
            }
            if (i < j && outputs[i].path == outputs[j].path) {
                return first + " and " + second + " would both be saved as " + outputs[i].path;
            }
            if (outputs[i].path == second || IsSameFile(outputs[i].path.c_str(), second.c_str())) {
                return first + " would be saved as " + outputs[i].path +
                       ", which is the recording " + second;
            }
        }
    }
    return "";
}

int RunBatch(const BatchRequest& request, const std::vector<ProgramArgument>& outputs) {
    if (!MakeFolder(request.folder)) {
        return 1;
    }
    BatchReport report(request);
    if (!DriverFound(request, outputs, report)) {
        report.Finish();
        return 1;
    }
    const int asked = request.jobs > 0 ? request.jobs : DefaultJobs();
    const size_t jobs = std::min<size_t>(static_cast<size_t>(asked), request.recordings.size());
    // An interrupt ends each conversion as it ends a single run, its new file
    // removed; the batch then reports those that ended, and ends the same way.
    // One that comes after the last conversion ended is too late to cost a
    // line: interrupts stay deferred until the process ends.
    DeferInterrupts();
    if (jobs <= 1) {
        ConvertInTurn(request, outputs, report);
    } else {
        ConvertInCopies(request, outputs, jobs, report);
    }
    if (Interrupted()) {
        report.Flush();
        EndByInterrupt();
    }
    report.Finish();
    return report.AllSaved() ? 0 : 1;
}
