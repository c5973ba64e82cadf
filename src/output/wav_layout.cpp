#include "wav_layout.h"

#include <cmath>
#include <cstring>

#include "file_time_calendar.h"
#include "iso_time.h"
#include "little_endian.h"

namespace {

constexpr int32_t kMostChannels = 0xFFFF / 4;  // a frame's bytes are counted in 16 bits
constexpr double kMostBytesPerSecond = 4294967295.0;
constexpr uint64_t kAllOnes32 = 0xFFFFFFFFU;

constexpr size_t kFmtPayload = 40;
// The Broadcast WAV fields, then an empty coding history of two bytes,
// which puts the data on a multiple of 4.
constexpr size_t kBextPayload = 604;
constexpr size_t kDs64Payload = 28;
// What follows the RIFF size: `WAVE`, the `fmt ` and `bext` chunks and the
// data chunk's own header.
constexpr uint64_t kRiffSizeOfNoData = 4 + 8 + kFmtPayload + 8 + kBextPayload + 8;
static_assert(kRiffSizeOfNoData + 8 == kWavRiffHeaderSize, "the RIFF header's length");
static_assert(kWavRiffHeaderSize + 8 + kDs64Payload == kWavRf64HeaderSize, "the RF64 one's");

constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Appends bytes to the header as it is laid out, front to back.
struct HeaderBytes {
    std::vector<uint8_t> bytes;

    void Text(const char* text, size_t field) {
        const size_t length = strnlen(text, field);
        bytes.insert(bytes.end(), text, text + length);
        bytes.insert(bytes.end(), field - length, 0);
    }
    void Number(uint64_t value, size_t size) {
        bytes.resize(bytes.size() + size);
        PutLittleEndian(bytes.data() + bytes.size() - size, value, size);
    }
    void Chunk(const char* id, uint64_t size) {
        Text(id, 4);
        Number(size, 4);
    }
};

uint64_t BlockAlign(const ExportFacts& facts) {
    return static_cast<uint64_t>(facts.channels) * 4;
}

void AddFmt(HeaderBytes& header, const ExportFacts& facts) {
    const auto rate = static_cast<uint64_t>(facts.frequency);
    header.Chunk("fmt ", kFmtPayload);
    header.Number(0xFFFE, 2);  // WAVE_FORMAT_EXTENSIBLE
    header.Number(static_cast<uint64_t>(facts.channels), 2);
    header.Number(rate, 4);
    header.Number(rate * BlockAlign(facts), 4);
    header.Number(BlockAlign(facts), 2);
    header.Number(32, 2);  // bits a sample
    header.Number(22, 2);  // the extension's size
    header.Number(32, 2);  // of them valid
    header.Number(0, 4);   // no speaker positions
    header.bytes.insert(header.bytes.end(), kPcmSubFormat, kPcmSubFormat + sizeof kPcmSubFormat);
}

// The frames from the start's UTC midnight to the start, to the nearest;
// in two parts, so that no product passes 64 bits.
uint64_t FramesSinceMidnight(uint64_t fileTime, uint64_t rate) {
    const uint64_t ticks = fileTime % kTicksPerDay;
    const uint64_t seconds = ticks / kTicksPerSecond;
    const uint64_t fraction = ticks % kTicksPerSecond;
    return seconds * rate + (fraction * rate + kTicksPerSecond / 2) / kTicksPerSecond;
}

void AddBext(HeaderBytes& header, const ExportFacts& facts) {
    const std::string start = IsoTimeText(facts.startFileTime);
    header.Chunk("bext", kBextPayload);
    header.Text(start.c_str(), 256);               // Description
    header.Text("zrl2volt", 32);                   // Originator
    header.Text("", 32);                           // OriginatorReference
    header.Text(start.substr(0, 10).c_str(), 10);  // OriginationDate, yyyy-mm-dd
    header.Text(start.substr(11, 8).c_str(), 8);   // OriginationTime, hh:mm:ss
    header.Number(FramesSinceMidnight(facts.startFileTime, static_cast<uint64_t>(facts.frequency)),
                  8);               // TimeReference, low word first
    header.Number(1, 2);            // Version
    header.Text("", 64 + 190 + 2);  // UMID, Reserved, CodingHistory
}

uint64_t DataBytes(const ExportFacts& facts, uint64_t frames) {
    return frames * BlockAlign(facts);
}

}  // namespace

std::string WavRefusal(const ExportFacts& facts) {
    std::string refusal = ExportRefusal(facts);
    if (!refusal.empty()) {
        return refusal;
    }
    const std::string frequency = FrequencyText(facts.frequency);
    if (!(facts.frequency > 0) || std::isinf(facts.frequency)) {  // NaN too
        return "wav holds whole-hertz rates of 1 Hz and more only (this recording: " + frequency +
               " Hz); hdf5 holds any";
    }
    if (std::floor(facts.frequency) != facts.frequency) {
        return "wav holds whole-hertz rates only (this recording: " + frequency +
               " Hz); csv and hdf5 hold any";
    }
    if (facts.channels > kMostChannels) {
        return "wav holds at most 16383 channels (this recording: " +
               std::to_string(facts.channels) + "); csv and hdf5 hold any";
    }
    if (facts.frequency * static_cast<double>(BlockAlign(facts)) > kMostBytesPerSecond) {
        return "wav holds at most 4294967295 bytes a second (this recording: " +
               std::to_string(facts.channels) + (facts.channels == 1 ? " channel" : " channels") +
               " of 4 bytes at " + frequency + " Hz); csv and hdf5 hold any";
    }
    return "";
}

bool WavHolds(WavForm form, const ExportFacts& facts, uint64_t frames) {
    switch (form) {
        case WavForm::kRiff:
            return frames <= (kAllOnes32 - kRiffSizeOfNoData) / BlockAlign(facts);
        case WavForm::kRf64:
            return frames <=
                   (UINT64_MAX - kRiffSizeOfNoData - 8 - kDs64Payload) / BlockAlign(facts);
        case WavForm::kStream:
            break;
    }
    return true;
}

WavForm WavFormFor(const ExportFacts& facts, uint64_t frames) {
    return WavHolds(WavForm::kRiff, facts, frames) ? WavForm::kRiff : WavForm::kRf64;
}

std::vector<uint8_t> WavHeader(const ExportFacts& facts, uint64_t frames, WavForm form) {
    const uint64_t data = DataBytes(facts, frames);
    HeaderBytes header;
    header.bytes.reserve(WavHeaderSize(form));
    if (form == WavForm::kRf64) {
        header.Chunk("RF64", kAllOnes32);
        header.Text("WAVE", 4);
        header.Chunk("ds64", kDs64Payload);
        header.Number(kRiffSizeOfNoData + 8 + kDs64Payload + data, 8);
        header.Number(data, 8);
        header.Number(frames, 8);
        header.Number(0, 4);  // no table of other chunks' sizes
    } else {
        header.Chunk("RIFF", form == WavForm::kStream ? kAllOnes32 : kRiffSizeOfNoData + data);
        header.Text("WAVE", 4);
    }
    AddFmt(header, facts);
    AddBext(header, facts);
    header.Chunk("data", form == WavForm::kRiff ? data : kAllOnes32);
    return header.bytes;
}
