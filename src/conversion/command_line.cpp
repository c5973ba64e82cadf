#include <cstring>

#include "console.h"
#include "conversion.h"
#include "file_report.h"

namespace {

constexpr char kUsage[] = "\n Usage : Input[ZRLSD FileName] Output[ZRLVolt FileName].";

constexpr char kHelp[] =
    "\n"
    "\n zrl2volt RECORDING [OUTPUT]"
    "\n     Converts the QV918 recording RECORDING (a ZRLSD file) into the ZRLVolt"
    "\n     file OUTPUT, by default Dat.ZRL in the current directory; arguments"
    "\n     after the second are ignored. OUTPUT may be a new file, an empty one"
    "\n     or an earlier ZRLVolt file: any other file is left as it is."
    "\n zrl2volt --info [--json] FILE..."
    "\n     Shows what each recording or ZRLVolt file holds, one \"name: value\""
    "\n     a line, or with --json one JSON object a line. Writes nothing."
    "\n zrl2volt --version   Shows the version."
    "\n zrl2volt --help      Shows this text."
    "\n"
    "\n The recording is read through the QV918E driver library named by the"
    "\n registry value \"path\" under"
    "\n HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarvenic\\Drivers\\1.0\\QV918E. Where there is"
    "\n no registry, a registry export file stands in: $ZRL2VOLT_REGISTRY, else"
    "\n etc/zrl2volt/registry.reg beside the folder of the installed tool, else"
    "\n zrl2volt/registry.reg in the system's configuration folder."
    "\n"
    "\n Exit status: 0 after a complete conversion or report, 1 after a failure,"
    "\n 2 after a command line that makes no sense.\n";

constexpr int kUsageError = 2;

bool Is(const ProgramArgument& argument, const char* option) {
    return strcmp(argument.path.c_str(), option) == 0;
}

bool IsHelpRequest(const std::vector<ProgramArgument>& args) {
    return args.size() == 1 && (Is(args[0], "-h") || Is(args[0], "--help") || Is(args[0], "/?"));
}

// zrl2volt --info [--json] FILE...
int RunInfoCommand(const std::vector<ProgramArgument>& args) {
    const bool json = args.size() > 1 && Is(args[1], "--json");
    const std::vector<ProgramArgument> files(args.begin() + (json ? 2 : 1), args.end());
    if (files.empty()) {
        Print(kUsage);
        return kUsageError;
    }
    return ReportFiles(files, json ? ReportForm::kJson : ReportForm::kPlain);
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

int RunConversion(const std::vector<ProgramArgument>& args) {
    const ProgramArgument& input = args[0];
    const ProgramArgument defaultOutput{kDefaultOutputPath, kDefaultOutputPath, true};
    const ProgramArgument& output = args.size() > 1 ? args[1] : defaultOutput;
    if (!input.exact || !output.exact) {
        return RefuseInexactName(input, output);
    }
    if (ConvertRecording(input.path.c_str(), output.path.c_str()) > 0) {
        Print("\n ZRL file save OK!");
        return 0;
    }
    // A failure must not look like success to a script that calls the tool.
    Print("\n Invalid ZRL File!");
    return 1;
}

}  // namespace

int RunCommandLine(const std::vector<ProgramArgument>& args) {
    if (args.empty()) {
        Print(kUsage);
        return 0;
    }
    if (IsHelpRequest(args)) {
        Print("%s%s", kUsage, kHelp);
        return 0;
    }
    if (args.size() == 1 && Is(args[0], "--version")) {
        Print("zrl2volt %s\n", ZRL2VOLT_VERSION);
        return 0;
    }
    if (Is(args[0], "--info")) {
        return RunInfoCommand(args);
    }
    return RunConversion(args);
}
