#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "options.h"
#include "process_guard.h"
#include "recording_writer.h"

namespace {

// False, saying why, when the help could not be written out in full.
bool FlushHelp() {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return true;
    }
    std::fprintf(stderr, "zrlgen: standard output: %s\n", std::strerror(errno));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit or a reader that went away then fails a write, which
    // says why, instead of ending the process.
    if (!GuardProcess()) {
        return 1;
    }
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "zrlgen: %s\nTry 'zrlgen --help' for more information.\n",
                     error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return FlushHelp() ? 0 : 1;
    }
    if (!WriteRecording(options.settings, options.outputPath, &error)) {
        std::fprintf(stderr, "zrlgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
