#include <cstring>

#include "console.h"
#include "conversion.h"

namespace {

bool IsHelpRequest(int argc, char** argv) {
    if (argc != 2) {
        return false;
    }
    const char* arg = argv[1];
    return strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0 || strcmp(arg, "/?") == 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    if (argc < 2 || IsHelpRequest(argc, argv)) {
        Print("\n Usage : Input[ZRLSD FileName] Output[ZRLVolt FileName].");
        return 0;
    }
    const char* output = argc > 2 ? argv[2] : kDefaultOutputPath;
    if (ConvertRecording(argv[1], output) > 0) {
        Print("\n ZRL file save OK!");
        return 0;
    }
    // A failure must not look like success to a script that calls the tool.
    Print("\n Invalid ZRL File!");
    return 1;
}
