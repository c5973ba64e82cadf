#include "convert_command.h"

#include <cstdlib>
#include <cstring>

#include "command_line.h"
#include "output_names.h"

namespace {

bool Is(const ProgramArgument& argument, const char* option) {
    return argument.path == option;
}

bool IsOption(const ProgramArgument& argument) {
    return argument.path.compare(0, 2, "--") == 0;
}

// The options, each given once, before the recordings.
struct Options {
    const ProgramArgument* to = nullptr;
    const ProgramArgument* into = nullptr;
    const ProgramArgument* jobs = nullptr;
    bool json = false;
};

// Where `option` takes a value: its slot in `options`.
const ProgramArgument** ValueSlot(Options& options, const ProgramArgument& option) {
    if (Is(option, "--to")) {
        return &options.to;
    }
    if (Is(option, "--into")) {
        return &options.into;
    }
    if (Is(option, "--jobs")) {
        return &options.jobs;
    }
    return nullptr;
}

// Reads the options from the front of `args`; the index of the first
// recording, or -1 with `*problem` set.
int ReadOptions(const std::vector<ProgramArgument>& args, Options& options, std::string* problem) {
    size_t i = 0;
    for (; i < args.size() && IsOption(args[i]); ++i) {
        const ProgramArgument& option = args[i];
        if (Is(option, "--json") && !options.json) {
            options.json = true;
            continue;
        }
        const ProgramArgument** slot = ValueSlot(options, option);
        if (slot == nullptr || *slot != nullptr || Is(option, "--json")) {
            *problem = slot == nullptr && !Is(option, "--json") ? "unknown option " + option.path
                                                                : option.path + " is given twice";
            return -1;
        }
        if (i + 1 == args.size()) {
            *problem = option.path + " takes a value";
            return -1;
        }
        *slot = &args[++i];
    }
    return static_cast<int>(i);
}

bool ReadJobs(const ProgramArgument& text, int* jobs) {
    char* end = nullptr;
    const long value = strtol(text.path.c_str(), &end, 10);
    if (text.path.empty() || *end != '\0' || value < 1 || value > kMaxJobs) {
        return false;
    }
    *jobs = static_cast<int>(value);
    return true;
}

// What the options make of the command, or why they make no sense.
std::string Apply(const Options& options, ConvertCommand& command) {
    BatchRequest& request = command.request;
    if (options.to != nullptr && !ParseOutputFormat(options.to->path, &request.format)) {
        return "unknown format " + options.to->path + "; formats: " + kFormatNames;
    }
    if (options.into == nullptr && (options.jobs != nullptr || options.json)) {
        return std::string(options.jobs != nullptr ? "--jobs" : "--json") + " goes with --into";
    }
    if (options.jobs != nullptr && !ReadJobs(*options.jobs, &request.jobs)) {
        return "--jobs takes a number from 1 to " + std::to_string(kMaxJobs);
    }
    command.batch = options.into != nullptr;
    if (command.batch) {
        request.folder = *options.into;
    }
    request.form = options.json ? ReportForm::kJson : ReportForm::kPlain;
    return "";
}

// Without --into: the recording and its output, named after it where none is given.
std::string ReadSingle(const std::vector<ProgramArgument>& files, ConvertCommand& command) {
    if (files.empty() || files.size() > 2) {
        return files.empty() ? "--to takes a recording"
                             : "--to converts one recording; for more, give --into FOLDER";
    }
    command.request.recordings = {files[0]};
    if (files.size() == 2) {
        command.output = files[1];
    } else if (command.request.format == OutputFormat::kZrlvolt) {
        command.output = {kDefaultOutputPath, kDefaultOutputPath, true};
    } else {
        const std::string extension = OutputExtension(command.request.format);
        command.output = {NameAfterRecording(files[0].path, extension),
                          NameAfterRecording(files[0].utf8, extension), files[0].exact};
    }
    return "";
}

}  // namespace

bool IsConvertOption(const ProgramArgument& argument) {
    return Is(argument, "--to") || Is(argument, "--into") || Is(argument, "--jobs");
}

ConvertCommand ParseConvertCommand(const std::vector<ProgramArgument>& args) {
    ConvertCommand command;
    Options options;
    const int first = ReadOptions(args, options, &command.problem);
    if (first < 0) {
        return command;
    }
    command.problem = Apply(options, command);
    if (!command.problem.empty()) {
        return command;
    }
    const std::vector<ProgramArgument> files(args.begin() + first, args.end());
    for (const ProgramArgument& file : files) {
        if (IsOption(file)) {
            command.problem = file.path + " goes before the recordings";
            return command;
        }
    }
    if (!command.batch) {
        command.problem = ReadSingle(files, command);
    } else if (files.empty()) {
        command.problem = "--into takes one recording or more";
    } else {
        command.request.recordings = files;
    }
    return command;
}
