#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "iso_time.h"
#include "recording_format.h"
#include "sample_pattern.h"

// The help is plain text, so these checks stop the build when a constant changes and the text
// would no longer agree.
static_assert(kMinSectorBytes == 32 && kMaxSectorBytes == 1048576 && kSampleBytes == 4,
              "the help names the sector sizes of the format");
static_assert(kSineAmplitude == 1000000.0, "the help names the sine's amplitude");

const char kUsage[] =
    "Usage: zrlgen [OPTION]... OUTPUT\n"
    "Writes a QV918E recording (ZRLSD file) to OUTPUT: a new file, an empty one or\n"
    "an earlier recording. Any other file is left as it is.\n"
    "\n"
    "  -c, --channels=N         channel count (default 4)\n"
    "  -f, --frequency=HZ       samples per second and channel (default 1000)\n"
    "  -t, --start=TIME         time of the first sample, ISO 8601, UTC unless an\n"
    "                           offset is given (default 2024-01-01T00:00:00Z)\n"
    "  -n, --samples=N          values the device wrote, all channels together\n"
    "  -d, --duration=SECONDS   or how long it recorded (default 60)\n"
    "  -S, --sector-size=BYTES  sector size, a multiple of 4 from 32 to 1048576\n"
    "                           (default 4096)\n"
    "  -N, --sectors=N          sector count, the ring's capacity (linear default:\n"
    "                           as many as the samples need)\n"
    "  -m, --mode=linear|ring   how the device used its sectors (default linear)\n"
    "      --overwritten=N      ring mode: values written past the ring's capacity,\n"
    "                           instead of --samples or --duration\n"
    "      --scale=N            samples per unit of the sector counters, a divisor\n"
    "                           of the values of one sector (default: all of them)\n"
    "  -p, --pattern=ramp|sine  ramp: each value is its position in the stream\n"
    "                           (default); sine: channel c carries a sine of c + 1 Hz\n"
    "                           of amplitude 1000000\n"
    "  -h, --help               this text\n"
    "\n"
    "Exit status: 0 written, 1 the file could not be written or was left as it is\n"
    "(standard error says why), 2 a usage error.\n";

namespace {

// Options without a short form take ids above any character.
enum OptionId {
    kChannels = 'c',
    kFrequency = 'f',
    kStart = 't',
    kSamples = 'n',
    kDuration = 'd',
    kSectorSize = 'S',
    kSectors = 'N',
    kMode = 'm',
    kPattern = 'p',
    kHelp = 'h',
    kOverwritten = 256,
    kScale,
};

// The leading ':' makes a missing value its own case.
constexpr char kShortOptions[] = ":c:f:t:n:d:S:N:m:p:h";
// Short and long forms share an id, so the rest of the code sees no difference. The entry of nulls
// ends the table for getopt_long; loops over the table here must skip it by its null name.
constexpr option kLongOptions[] = {
    {"channels", required_argument, nullptr, kChannels},
    {"frequency", required_argument, nullptr, kFrequency},
    {"start", required_argument, nullptr, kStart},
    {"samples", required_argument, nullptr, kSamples},
    {"duration", required_argument, nullptr, kDuration},
    {"sector-size", required_argument, nullptr, kSectorSize},
    {"sectors", required_argument, nullptr, kSectors},
    {"mode", required_argument, nullptr, kMode},
    {"pattern", required_argument, nullptr, kPattern},
    {"help", no_argument, nullptr, kHelp},
    {"overwritten", required_argument, nullptr, kOverwritten},
    {"scale", required_argument, nullptr, kScale},
    {nullptr, 0, nullptr, 0},
};

const option* FindOption(int id) {
    for (const option& o : kLongOptions) {
        if (o.name != nullptr && o.val == id) {
            return &o;
        }
    }
    return nullptr;
}

std::string OptionName(int id) {
    const option* found = FindOption(id);
    return found != nullptr ? std::string("--") + found->name : "";
}

// Which option gave the stream's length: none, or one of the three.
struct Parse {
    Options* options;
    // Holds 0 or the id of the length option seen. With 0, the duration below applies as the
    // default of 60 seconds.
    int length = 0;
    double duration = 60.0;
    uint64_t count = 0;  // the samples, or the values overwritten
};

bool ToUnsigned(const char* text, uint64_t limit, uint64_t* value) {
    // strtoull would skip blanks and take a sign, turning "-1" into a huge number, so the text
    // must begin with a digit. errno is cleared first because strtoull sets it on overflow but
    // does not reset it on success.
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
    // strtod also reads "inf" and "nan", and gives infinity for a number too large such as 1e999;
    // isfinite refuses all of these.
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

bool SetChoice(const char* text, const char* first, const char* second, bool* isSecond) {
    *isSecond = std::strcmp(text, second) == 0;
    return *isSecond || std::strcmp(text, first) == 0;
}

// False for a value the option does not take.
bool SetLength(Parse& parse, int id, const char* text) {
    parse.length = id;
    return id == kDuration ? ToDouble(text, &parse.duration) && parse.duration >= 0
                           : ToUnsigned(text, UINT64_MAX, &parse.count);
}

// False for a value the option does not take.
bool SetValue(Options* options, int id, const char* value) {
    GeneratorSettings& s = options->settings;
    uint32_t channels = 0;
    bool second = false;
    switch (id) {
        case kChannels:
            // The bound keeps the cast to int32_t below from changing the number.
            if (!SetUnsigned32(value, &channels) || channels > INT32_MAX) {
                return false;
            }
            s.channelCount = static_cast<int32_t>(channels);
            return true;
        case kFrequency:
            return ToDouble(value, &s.frequency);
        case kStart:
            return ParseIsoTime(value, &s.startTime);
        case kMode:
            return SetChoice(value, "linear", "ring", &s.ring);
        case kPattern:
            if (!SetChoice(value, "ramp", "sine", &second)) {
                return false;
            }
            s.pattern = second ? SamplePattern::kSine : SamplePattern::kRamp;
            return true;
        case kSectorSize:
            return SetUnsigned32(value, &s.sectorSize);
        case kSectors:
            return SetUnsigned32(value, &s.sectorCount);
        case kScale:
            // 0 is refused because in the settings it stands for the default, the values of one
            // sector.
            return SetUnsigned32(value, &s.counterScale) && s.counterScale != 0;
        default:
            return false;
    }
}

bool ApplyOption(Parse& parse, int id, const char* value, std::string* error) {
    const bool isLength = id == kSamples || id == kDuration || id == kOverwritten;
    // Repeating the same length option is allowed, and the last value counts; two different ones
    // contradict each other.
    if (isLength && parse.length != 0 && parse.length != id) {
        *error = OptionName(id) + " cannot be given with " + OptionName(parse.length);
        return false;
    }
    if (!(isLength ? SetLength(parse, id, value) : SetValue(parse.options, id, value))) {
        *error = "bad value for " + OptionName(id) + ": '" + value + "'";
        return false;
    }
    return true;
}

int LongOptionsStartingWith(const std::string& prefix) {
    int count = 0;
    for (const option& o : kLongOptions) {
        count += o.name != nullptr && std::strncmp(o.name, prefix.c_str(), prefix.size()) == 0;
    }
    return count;
}

// What getopt_long stopped at: an option it does not know, or a value
// missing or not taken (which some getopt_long report alike); `word` is the
// argument it was reading.
std::string Misuse(int id, const std::string& word) {
    // A known id means the option itself was right, so the fault lies in its value: "--help=1"
    // takes none, "--start" at the end lacks one.
    const option* known = FindOption(id);
    if (known != nullptr) {
        return "option " + OptionName(id) +
               (known->has_arg == no_argument ? " takes no value" : " needs a value");
    }
    // A short option leaves its character in `id`; 0 means a long one that matched no single
    // entry, which has to be named from the word typed.
    if (id != 0) {
        return std::string("unknown option '-") + static_cast<char>(id) + "'";
    }
    const std::string typed = word.substr(0, word.find('='));
    // getopt_long accepts shortened names that fit one option. "--se=5" is cut to "--se", and "se"
    // begins both sector-size and sectors, so it is reported as ambiguous.
    const bool ambiguous = typed.size() > 2 && LongOptionsStartingWith(typed.substr(2)) > 1;
    return (ambiguous ? "ambiguous option '" : "unknown option '") + typed + "'";
}

// The stream's length in values from whichever option gave it.
bool ResolveLength(const Parse& parse, std::string* error) {
    GeneratorSettings& s = parse.options->settings;
    if (parse.length == kSamples) {
        s.streamValues = parse.count;
        return true;
    }
    if (parse.length == kOverwritten) {
        // The sector size is checked before SamplesPerSector() uses it. The cap of 2^62 keeps the
        // sum below within 64 bits, as the ring's own capacity stays under 2^50 values.
        if (!s.ring || s.sectorCount == 0 || !IsValidSectorSize(s.sectorSize) ||
            parse.count > (uint64_t{1} << 62)) {
            *error = "--overwritten needs --mode ring and --sectors";
            return false;
        }
        // 200 sectors of 512 bytes hold 124 values each, so with 62000 overwritten the stream has
        // 24800 + 62000 = 86800 values.
        s.streamValues = uint64_t{s.sectorCount} * SamplesPerSector(s.sectorSize) + parse.count;
        return true;
    }
    // Rounding to whole frames first gives each channel the same number of values: 60 s at 1000 Hz
    // in 4 channels are 60000 frames, or 240000 values.
    const double frames = std::round(parse.duration * s.frequency);
    // Tested before the cast, since converting a double that does not fit an integer is undefined.
    // Written as a negation, the test also refuses a NaN, for which every comparison is false.
    if (!(frames * s.channelCount < 4.6e18)) {
        *error = "the duration is too long";
        return false;
    }
    s.streamValues = static_cast<uint64_t>(frames) * static_cast<uint64_t>(s.channelCount);
    return true;
}

// The scale's rule said with the numbers of this command line; the sector
// size's own rule comes first.
bool CheckScale(const GeneratorSettings& s, std::string* error) {
    if (s.counterScale == 0 || !IsValidSectorSize(s.sectorSize) ||
        ScaleDividesSector(s.counterScale, s.sectorSize)) {
        return true;
    }
    *error = "--scale " + std::to_string(s.counterScale) + " does not divide the " +
             std::to_string(SamplesPerSector(s.sectorSize)) + " values of a " +
             std::to_string(s.sectorSize) + "-byte sector";
    return false;
}

bool TakeOutput(Options* options, int argc, char** argv, std::string* error) {
    if (optind >= argc) {
        *error = "no output file";
        return false;
    }
    if (optind + 1 < argc) {
        *error = std::string("more than one output file: '") + argv[optind] + "' and '" +
                 argv[optind + 1] + "'";
        return false;
    }
    options->outputPath = argv[optind];
    return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    Parse parse{options};
    options->settings.startTime = 0;
    ParseIsoTime("2024-01-01T00:00:00Z", &options->settings.startTime);
    optind = 0;  // from the start, whatever an earlier parse left
    opterr = 0;  // the messages are ours
    for (;;) {
        const int id = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
        if (id == -1) {
            break;
        }
        if (id == kHelp) {
            options->help = true;
            return true;
        }
        if (id == '?' || id == ':') {
            *error = Misuse(optopt, argv[optind - 1]);
            return false;
        }
        if (!ApplyOption(parse, id, optarg, error)) {
            return false;
        }
    }
    if (!TakeOutput(options, argc, argv, error) || !ResolveLength(parse, error) ||
        !CheckScale(options->settings, error)) {
        return false;
    }
    RecordingPlan plan;
    const char* invalid = nullptr;
    if (!PlanRecording(options->settings, &plan, &invalid)) {
        *error = invalid;
        return false;
    }
    return true;
}
