#include "command_line.h"

#include <cstring>
#include <string>

#include "batch_command.h"
#include "console.h"
#include "convert_command.h"
#include "convert_recording.h"
#include "driver_key.h"
#include "file_reasons.h"
#include "file_report.h"
#include "hdf5_file.h"
#include "process_guard.h"
#include "quoted_name.h"
#include "verify_output.h"

namespace {

constexpr char kUsage[] = "\n Usage : Input[ZRLSD FileName] Output[ZRLVolt FileName].";

constexpr char kHelp[] =
    "\n"
    "\n zrl2volt RECORDING [OUTPUT]"
    "\n     Converts the QV918 recording RECORDING (a ZRLSD file) into the ZRLVolt"
    "\n     file OUTPUT, by default Dat.ZRL in the current directory; arguments"
    "\n     after the second are ignored. OUTPUT may be a new file, an empty one"
    "\n     or an earlier ZRLVolt file: any other file is left as it is. An"
    "\n     OUTPUT that begins with - is taken for a misplaced option: a file of"
    "\n     that name is given as ./-NAME."
    "\n zrl2volt --to FORMAT RECORDING [OUTPUT]"
    "\n     The same into a file of FORMAT: zrlvolt (as above), wav (Broadcast"
    "\n     WAV, RF64 past 4 GiB), csv (a time column and a column a channel) or"
    "\n     hdf5 (a dataset /samples). Each holds its start time inside; OUTPUT is"
    "\n     by default the recording's name with .wav, .csv or .h5 for its"
    "\n     extension, here, and Dat.ZRL for zrlvolt."
    "\n zrl2volt [--to FORMAT] --into FOLDER [--jobs N] [--json] RECORDING..."
    "\n     Converts each recording into FOLDER (made where missing), under its"
    "\n     own name with .volt.zrl, .wav, .csv or .h5 for its extension, up to"
    "\n     N at once (by default 16, or 1 on a single core); one line each as it"
    "\n     ends, in their order, then how many were saved; with --json one"
    "\n     JSON object a line each."
    "\n zrl2volt --info [--json] FILE..."
    "\n     Shows what each recording, ZRLVolt file or export holds, one \"name: value\""
    "\n     a line, or with --json one JSON object a line. Writes nothing."
    "\n zrl2volt --verify [--json] RECORDING OUTPUT"
    "\n     Reads RECORDING as a conversion does and tells whether OUTPUT holds"
    "\n     what it writes: the header, every value and the start time, to 2 s."
    "\n     One line, \"OUTPUT: matches RECORDING\" or \"OUTPUT: differs from"
    "\n     RECORDING: REASON\", or with --json one JSON object. Writes nothing."
    "\n zrl2volt --version   Shows the version."
    "\n zrl2volt --help      Shows this text."
    "\n"
    "\n The recording is read through the QV918E driver library named by the"
    "\n registry value \"path\" under"
    "\n HKEY_LOCAL_MACHINE\\" ZRL2VOLT_QV918E_KEY
    ". Where there is"
    "\n no registry, a registry export file stands in: $ZRL2VOLT_REGISTRY, else"
    "\n etc/zrl2volt/registry.reg beside the folder of the installed tool, else"
    "\n zrl2volt/registry.reg in the system's configuration folder."
    "\n"
    "\n Exit status: 0 after a complete conversion or report, or a match, or when"
    "\n every recording of --into was saved; 1 after a failure, or a difference;"
    "\n 2 after a command line that makes no sense."
    "\n A RECORDING or FILE whose name begins with -- is given as ./--NAME.\n";

constexpr char kHelpHint[] = "Try 'zrl2volt --help' for more.";

constexpr int kUsageError = 2;

// The options, each of which has its one place on the command line.
constexpr const char* kOptions[] = {"--info", "--verify", "--version", "--help", "--json"};

bool Is(const ProgramArgument& argument, const char* option) {
    return strcmp(argument.path.c_str(), option) == 0;
}

bool IsOption(const ProgramArgument& argument) {
    return argument.path.compare(0, 2, "--") == 0;
}

bool IsHelpRequest(const std::vector<ProgramArgument>& args) {
    return args.size() == 1 && (Is(args[0], "-h") || Is(args[0], "--help") || Is(args[0], "/?"));
}

// The problem and where to read more, then the usage line: the fixed line
// ends without a line end, so that it comes last where both streams meet,
// as at a terminal, keeps every line whole.
int UsageError(const std::string& problem) {
    PrintProblem(problem);
    PrintNote(kHelpHint);
    Print(kUsage);
    return kUsageError;
}

// What is wrong with the option `argument` where it stands.
int MisplacedOption(const ProgramArgument& argument) {
    for (const char* option : kOptions) {
        if (Is(argument, option)) {
            return UsageError(strcmp(option, "--json") == 0 ? "--json goes after --info or --verify"
                                                            : argument.path + " goes first");
        }
    }
    return UsageError("unknown option " + QuotedName(argument.path));
}

// The files after an option and its --json; an option among them is one in
// the wrong place, as a file whose name begins with -- is given as ./--NAME.
struct OptionFiles {
    ReportForm form = ReportForm::kPlain;
    std::vector<ProgramArgument> files;
    const ProgramArgument* misplaced = nullptr;
};

OptionFiles FilesAfterOption(const std::vector<ProgramArgument>& args) {
    OptionFiles parsed;
    const bool json = args.size() > 1 && Is(args[1], "--json");
    parsed.form = json ? ReportForm::kJson : ReportForm::kPlain;
    for (size_t i = json ? 2 : 1; i < args.size(); ++i) {
        if (IsOption(args[i]) && parsed.misplaced == nullptr) {
            parsed.misplaced = &args[i];
        }
        parsed.files.push_back(args[i]);
    }
    return parsed;
}

// zrl2volt --info [--json] FILE...
int RunInfoCommand(const std::vector<ProgramArgument>& args) {
    const OptionFiles parsed = FilesAfterOption(args);
    if (parsed.misplaced != nullptr) {
        return MisplacedOption(*parsed.misplaced);
    }
    if (parsed.files.empty()) {
        return UsageError("--info takes one file or more");
    }
    return ReportFiles(parsed.files, parsed.form);
}

// zrl2volt --verify [--json] RECORDING OUTPUT
int RunVerifyCommand(const std::vector<ProgramArgument>& args) {
    const OptionFiles parsed = FilesAfterOption(args);
    if (parsed.misplaced != nullptr) {
        return MisplacedOption(*parsed.misplaced);
    }
    if (parsed.files.size() != 2) {
        return UsageError("--verify takes a recording and an output");
    }
    return VerifyOutput(parsed.files[0], parsed.files[1], parsed.form);
}

// A report's status, or 1 when standard output did not take it.
int Reported(int status) {
    return FinishReport() ? status : 1;
}

// A first argument that begins with --; the help alone was taken before.
int RunOption(const std::vector<ProgramArgument>& args) {
    if (Is(args[0], "--info")) {
        return RunInfoCommand(args);
    }
    if (Is(args[0], "--verify")) {
        return RunVerifyCommand(args);
    }
    const bool alone = Is(args[0], "--version") || Is(args[0], "--help");
    if (alone && args.size() > 1) {
        return UsageError(args[0].path + " takes nothing after it");
    }
    if (Is(args[0], "--version")) {
        Print("zrl2volt %s\n", ZRL2VOLT_VERSION);
        return 0;
    }
    return MisplacedOption(args[0]);
}

// A name the code page cannot hold would open another file than the one
// typed: refused before anything is opened, as the recording the driver
// refuses or as the output that cannot be saved.
int RefuseInexactName(const ProgramArgument& input, const ProgramArgument& output) {
    if (!input.exact) {
        Print("\n ERROR - Invalid ZRL File! {%s}! \n", input.path.c_str());
        PrintFailure(input.utf8, kInexactName);
    } else {
        Print("\n ERROR - Save File! \n");
        PrintFailure(output.utf8, kInexactName);
    }
    Print("\n Invalid ZRL File!");
    return 1;
}

// An output name such as -o or --info is far likelier an option in the
// wrong place than a file someone wants written.
int RefuseOptionAsOutput(const ProgramArgument& output) {
    return UsageError("the output name " + QuotedName(output.path) + " begins with -; write " +
                      QuotedName("./" + output.path) + " for a file of that name");
}

int RunConversion(const std::vector<ProgramArgument>& args,
                  OutputFormat format = OutputFormat::kZrlvolt) {
    const ProgramArgument& input = args[0];
    const ProgramArgument defaultOutput{kDefaultOutputPath, kDefaultOutputPath, true};
    const ProgramArgument& output = args.size() > 1 ? args[1] : defaultOutput;
    if (output.path.compare(0, 1, "-") == 0) {
        return RefuseOptionAsOutput(output);
    }
    if (!input.exact || !output.exact) {
        return RefuseInexactName(input, output);
    }
    const int converted = ConvertRecording(input.path.c_str(), output.path.c_str(), format);
    if (Interrupted()) {
        EndByInterrupt();  // with the recording closed and no new file left
    }
    if (converted > 0) {
        Print("\n ZRL file save OK!");
        return 0;
    }
    // A failure must not look like success to a script that calls the tool.
    Print("\n Invalid ZRL File!");
    return 1;
}

// zrl2volt [--to FORMAT] [--into FOLDER [--jobs N] [--json]] RECORDING...
int RunConvertCommand(const std::vector<ProgramArgument>& args) {
    const ConvertCommand command = ParseConvertCommand(args);
    if (!command.problem.empty()) {
        return UsageError(command.problem);
    }
    std::string noHdf5;
    if (command.request.format == OutputFormat::kHdf5 && !Hdf5Available(&noHdf5)) {
        PrintProblem("--to hdf5: " + noHdf5);
        return kUsageError;
    }
    if (!command.batch) {
        return RunConversion({command.request.recordings[0], command.output},
                             command.request.format);
    }
    const std::vector<ProgramArgument> outputs = BatchOutputs(command.request);
    const std::string clash = BatchClash(command.request, outputs);
    if (!clash.empty()) {
        return UsageError(clash);
    }
    return RunBatch(command.request, outputs);
}

}  // namespace

int RunCommandLine(const std::vector<ProgramArgument>& args) {
    if (args.empty()) {
        Print(kUsage);
        return 0;
    }
    if (IsHelpRequest(args)) {
        Print("%s%s", kUsage, kHelp);
        return Reported(0);
    }
    if (IsConvertOption(args[0])) {
        return RunConvertCommand(args);
    }
    if (IsOption(args[0])) {
        const int status = RunOption(args);
        return status == kUsageError ? status : Reported(status);
    }
    return RunConversion(args);
}
