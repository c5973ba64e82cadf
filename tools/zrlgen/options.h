// zrlgen's command line.
#ifndef ZRLGEN_OPTIONS_H_
#define ZRLGEN_OPTIONS_H_

#include <string>

#include "generator_settings.h"

struct Options {
    GeneratorSettings settings;
    std::string outputPath;
    bool help = false;
};

extern const char kUsage[];

// False, with `error` saying why, for a command line that makes no sense.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);

#endif  // ZRLGEN_OPTIONS_H_
