#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "iso_time.h"

const char kUsage[] =
    "Usage: zrlgen [options] OUTPUT\n"
    "Writes a QV918E recording (ZRLSD file) to OUTPUT.\n"
    "\n"
    "  --channels N        channel count (default 4)\n"
    "  --frequency HZ      samples per second and channel (default 1000)\n"
    "  --start TIME        time of the first sample, ISO 8601, UTC unless an offset\n"
    "                      is given (default 2024-01-01T00:00:00Z)\n"
    "  --samples N         values the device wrote, all channels together\n"
    "  --duration SECONDS  or how long it recorded (default 60)\n"
    "  --sector-size BYTES sector size, a multiple of 4 from 32 to 1048576 (default 4096)\n"
    "  --sectors N         sector count, the ring's capacity (linear default: as many\n"
    "                      as the samples need)\n"
    "  --mode linear|ring  how the device used its sectors (default linear)\n"
    "  --overwritten N     ring mode: values written past the ring's capacity, instead\n"
    "                      of --samples or --duration\n"
    "  --scale N           samples per unit of the sector counters (default: the\n"
    "                      values of one sector)\n"
    "  --pattern ramp|sine ramp: each value is its position in the stream (default);\n"
    "                      sine: channel c carries a sine of c + 1 Hz\n"
    "  --help              this text\n";

namespace {

enum class Length { kDefault, kSamples, kDuration, kOverwritten };

struct Parse {
    Options* options;
    Length length = Length::kDefault;
    double duration = 60.0;
    uint64_t count = 0;  // the samples, or the values overwritten
};

bool ToUnsigned(const char* text, uint64_t limit, uint64_t* value) {
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    *value = parsed;
    return errno == 0 && *end == '\0' && parsed <= limit;
}

bool ToDouble(const char* text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(*value);
}

bool SetUnsigned32(const char* text, uint32_t* field) {
    uint64_t value = 0;
    if (!ToUnsigned(text, UINT32_MAX, &value)) {
        return false;
    }
    *field = static_cast<uint32_t>(value);
    return true;
}

bool SetLength(Parse& parse, Length length, const char* text) {
    if (parse.length != Length::kDefault) {
        return false;  // only one of --samples, --duration and --overwritten
    }
    parse.length = length;
    if (length == Length::kDuration) {
        return ToDouble(text, &parse.duration) && parse.duration >= 0;
    }
    return ToUnsigned(text, UINT64_MAX, &parse.count);
}

bool SetChoice(const char* text, const char* first, const char* second, bool* isSecond) {
    *isSecond = std::strcmp(text, second) == 0;
    return *isSecond || std::strcmp(text, first) == 0;
}

bool ApplyOption(Parse& parse, const char* name, const char* value) {
    GeneratorSettings& s = parse.options->settings;
    uint32_t channels = 0;
    bool second = false;
    if (std::strcmp(name, "--channels") == 0) {
        const bool ok = SetUnsigned32(value, &channels) && channels <= INT32_MAX;
        s.channelCount = static_cast<int32_t>(channels);
        return ok;
    }
    if (std::strcmp(name, "--frequency") == 0) {
        return ToDouble(value, &s.frequency);
    }
    if (std::strcmp(name, "--start") == 0) {
        return ParseIsoTime(value, &s.startTime);
    }
    if (std::strcmp(name, "--mode") == 0) {
        return SetChoice(value, "linear", "ring", &s.ring);
    }
    if (std::strcmp(name, "--pattern") == 0) {
        const bool ok = SetChoice(value, "ramp", "sine", &second);
        s.pattern = second ? SamplePattern::kSine : SamplePattern::kRamp;
        return ok;
    }
    if (std::strcmp(name, "--sector-size") == 0) {
        return SetUnsigned32(value, &s.sectorSize);
    }
    if (std::strcmp(name, "--sectors") == 0) {
        return SetUnsigned32(value, &s.sectorCount);
    }
    if (std::strcmp(name, "--scale") == 0) {
        return SetUnsigned32(value, &s.counterScale) && s.counterScale != 0;
    }
    const Length lengths[] = {Length::kSamples, Length::kDuration, Length::kOverwritten};
    const char* lengthNames[] = {"--samples", "--duration", "--overwritten"};
    for (int i = 0; i < 3; ++i) {
        if (std::strcmp(name, lengthNames[i]) == 0) {
            return SetLength(parse, lengths[i], value);
        }
    }
    return false;
}

// The stream's length in values from whichever option gave it.
bool ResolveLength(const Parse& parse, std::string* error) {
    GeneratorSettings& s = parse.options->settings;
    if (parse.length == Length::kSamples) {
        s.streamValues = parse.count;
        return true;
    }
    if (parse.length == Length::kOverwritten) {
        const uint64_t perSector = s.sectorSize >= 16 ? (s.sectorSize - 16) / 4 : 0;
        s.streamValues = uint64_t{s.sectorCount} * perSector + parse.count;
        if (!s.ring || s.sectorCount == 0 || parse.count > (uint64_t{1} << 62)) {
            *error = "--overwritten needs --mode ring and --sectors";
            return false;
        }
        return true;
    }
    const double frames = std::round(parse.duration * s.frequency);
    if (!(frames * s.channelCount < 4.6e18)) {
        *error = "the duration is too long";
        return false;
    }
    s.streamValues = static_cast<uint64_t>(frames) * static_cast<uint64_t>(s.channelCount);
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    Parse parse{options};
    options->settings.startTime = 0;
    ParseIsoTime("2024-01-01T00:00:00Z", &options->settings.startTime);
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options->help = true;
            return true;
        }
        if (std::strncmp(arg, "--", 2) != 0) {
            if (!options->outputPath.empty()) {
                *error = "more than one output file";
                return false;
            }
            options->outputPath = arg;
        } else if (i + 1 >= argc || !ApplyOption(parse, arg, argv[++i])) {
            *error = std::string("bad option or value: ") + arg;
            return false;
        }
    }
    if (options->outputPath.empty()) {
        *error = "no output file";
        return false;
    }
    return ResolveLength(parse, error);
}
