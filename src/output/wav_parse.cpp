#include "wav_parse.h"

#include <cstring>

#include "iso_time.h"
#include "little_endian.h"

namespace {

constexpr uint64_t kAllOnes32 = 0xFFFFFFFFU;
// The RIFF size of a header without data, and what a ds64 chunk adds.
constexpr uint64_t kRiffSizeOfNoData = kWavRiffHeaderSize - 8;
constexpr uint64_t kDs64Chunk = kWavRf64HeaderSize - kWavRiffHeaderSize;

constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Reads the header front to back; `bytes` holds the whole header, checked
// before the reading starts.
struct HeaderReader {
    const uint8_t* bytes;
    size_t at = 0;

    bool Id(const char* id) {
        at += 4;
        return memcmp(bytes + at - 4, id, 4) == 0;
    }
    uint64_t Number(size_t size) {
        at += size;
        return GetLittleEndian(bytes + at - size, size);
    }
    // A field of NUL-padded text, up to its first NUL.
    std::string Text(size_t field) {
        at += field;
        const auto* text = reinterpret_cast<const char*>(bytes + at - field);
        return std::string(text, strnlen(text, field));
    }
    bool Chunk(const char* id, uint64_t size) { return Id(id) && Number(4) == size; }
};

std::string OtherLayout(const char* why) {
    return std::string("a WAV file of another layout than zrl2volt's (") + why + ")";
}

// The `fmt ` chunk: 32-bit integer PCM, one block a frame.
std::string ReadFmt(HeaderReader& header, WavFile* file) {
    if (!header.Chunk("fmt ", 40) || header.Number(2) != 0xFFFE) {
        return OtherLayout("no WAVE_FORMAT_EXTENSIBLE fmt chunk where zrl2volt puts it");
    }
    file->channels = static_cast<int32_t>(header.Number(2));
    file->rate = static_cast<uint32_t>(header.Number(4));
    const uint64_t bytesPerSecond = header.Number(4);
    const uint64_t blockAlign = header.Number(2);
    const bool pcm32 = header.Number(2) == 32 && header.Number(2) == 22 && header.Number(2) == 32 &&
                       header.Number(4) == 0 &&
                       memcmp(header.bytes + header.at, kPcmSubFormat, 16) == 0;
    header.at += 16;
    if (!pcm32 || file->channels == 0) {
        return OtherLayout("not 32-bit integer samples");
    }
    if (blockAlign != 4 * static_cast<uint64_t>(file->channels) ||
        bytesPerSecond != blockAlign * file->rate) {
        return OtherLayout("its frame and byte rate sizes disagree");
    }
    return "";
}

std::string ReadBext(HeaderReader& header, WavFile* file) {
    if (!header.Chunk("bext", 604)) {
        return OtherLayout("no bext chunk after the fmt chunk");
    }
    file->description = header.Text(256);
    const std::string originator = header.Text(32);
    header.Text(32);
    file->originationDate = header.Text(10);
    file->originationTime = header.Text(8);
    file->timeReference = header.Number(8);
    header.at += 2 + 64 + 190 + 2;
    if (originator != "zrl2volt") {
        return OtherLayout("not written by zrl2volt");
    }
    if (!ParseIsoTime(file->description, &file->startFileTime)) {
        return OtherLayout("no start time in its bext description");
    }
    return "";
}

// The 64-bit sizes of an RF64 file's `ds64` chunk; the 32-bit RIFF size was all ones.
std::string ReadDs64(HeaderReader& header, WavFile* file, uint64_t* riffSize, uint64_t* frames) {
    if (!header.Chunk("ds64", 28)) {
        return OtherLayout("no ds64 chunk first");
    }
    *riffSize = header.Number(8);
    file->dataSize = header.Number(8);
    *frames = header.Number(8);
    header.Number(4);
    return "";
}

// The sizes, which the data chunk's header completes; whole frames, and the
// RIFF size and an RF64 file's frame count consistent with them.
std::string CheckSizes(WavFile* file, uint64_t riffSize, uint64_t ds64Frames, uint64_t fileSize) {
    const uint64_t blockAlign = 4 * static_cast<uint64_t>(file->channels);
    if (file->dataToEnd) {
        file->dataSize = fileSize > file->dataOffset ? fileSize - file->dataOffset : 0;
    } else if (file->dataSize % blockAlign != 0) {
        return OtherLayout("its data is not whole frames");
    }
    file->frames = file->dataSize / blockAlign;
    const uint64_t noData = kRiffSizeOfNoData + (file->form == WavForm::kRf64 ? kDs64Chunk : 0);
    const bool consistent =
        file->dataToEnd || (riffSize == noData + file->dataSize &&
                            (file->form != WavForm::kRf64 || ds64Frames == file->frames));
    return consistent ? "" : OtherLayout("its sizes disagree");
}

std::string ReadHeader(HeaderReader& header, WavFile* file, uint64_t fileSize) {
    uint64_t riffSize = 0;
    uint64_t ds64Frames = 0;
    std::string problem;
    if (file->form == WavForm::kRf64) {
        problem = ReadDs64(header, file, &riffSize, &ds64Frames);
    }
    if (problem.empty()) {
        problem = ReadFmt(header, file);
    }
    if (problem.empty()) {
        problem = ReadBext(header, file);
    }
    if (problem.empty() && !header.Id("data")) {
        problem = OtherLayout("no data chunk after the bext chunk");
    }
    if (!problem.empty()) {
        return problem;
    }
    const uint64_t dataSize32 = header.Number(4);
    file->dataOffset = header.at;
    if (file->form == WavForm::kRf64) {
        if (dataSize32 != kAllOnes32) {
            return OtherLayout("an RF64 data size that is not all ones");
        }
    } else {
        riffSize = GetLittleEndian(header.bytes + 4, 4);
        file->dataSize = dataSize32;
        file->dataToEnd = riffSize == kAllOnes32 && dataSize32 == kAllOnes32;
        file->form = file->dataToEnd ? WavForm::kStream : WavForm::kRiff;
    }
    return CheckSizes(file, riffSize, ds64Frames, fileSize);
}

}  // namespace

WavFile ParseWav(const uint8_t* bytes, size_t size, uint64_t fileSize) {
    WavFile file;
    const bool riff = size >= 12 && memcmp(bytes, "RIFF", 4) == 0;
    const bool rf64 = size >= 12 && memcmp(bytes, "RF64", 4) == 0;
    if ((!riff && !rf64) || memcmp(bytes + 8, "WAVE", 4) != 0) {
        file.problem = "not a WAV file";
        return file;
    }
    file.form = rf64 ? WavForm::kRf64 : WavForm::kRiff;
    if (rf64 && GetLittleEndian(bytes + 4, 4) != kAllOnes32) {
        file.problem = OtherLayout("an RF64 size that is not all ones");
        return file;
    }
    if (size < WavHeaderSize(file.form)) {
        file.problem = "a WAV file cut short inside its header";
        return file;
    }
    HeaderReader header{bytes, 12};
    file.problem = ReadHeader(header, &file, fileSize);
    return file;
}
