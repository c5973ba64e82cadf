#include "wav_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "export_facts_fixture.h"
#include "iso_time.h"
#include "little_endian.h"
#include "wav_parse.h"

namespace {

constexpr uint64_t kAllOnes32 = 0xFFFFFFFFU;

uint64_t At(const std::vector<uint8_t>& header, size_t offset, size_t size) {
    return GetLittleEndian(header.data() + offset, size);
}

std::string TextAt(const std::vector<uint8_t>& header, size_t offset, size_t size) {
    return std::string(header.begin() + static_cast<ptrdiff_t>(offset),
                       header.begin() + static_cast<ptrdiff_t>(offset + size));
}

// Every field of a RIFF header, the fmt and bext chunks as the facts give them.
TEST(WavHeader, RiffHeaderHoldsTheFormatTheStartAndTheSizes) {
    struct Case {
        int32_t channels;
        double frequency;
        const char* start;
        uint64_t frames;
        uint64_t timeReference;  // frames since the start's UTC midnight
    };
    const Case cases[] = {
        {1, 1000, "2024-01-01T00:00:49.9800000Z", 5, 49980},
        {3, 44100, "2024-01-01T00:00:49.9800000Z", 0, 2204118},
        {64, 48000, "2023-06-30T23:59:59.9999999Z", 1000, 86400ULL * 48000},  // rounded up
        {2, 1, "1601-01-01T00:00:00.5000000Z", 7, 1},                         // half: up
        {2, 1, "1601-01-01T00:00:00.4999999Z", 7, 0},
    };
    for (const Case& c : cases) {
        const ExportFacts facts = Facts(c.channels, c.frequency, c.start);
        ASSERT_EQ(WavRefusal(facts), "");
        const std::vector<uint8_t> h = WavHeader(facts, c.frames, WavForm::kRiff);
        const uint64_t data = c.frames * 4 * c.channels;
        ASSERT_EQ(h.size(), kWavRiffHeaderSize);
        EXPECT_EQ(TextAt(h, 0, 4), "RIFF");
        EXPECT_EQ(At(h, 4, 4), kWavRiffHeaderSize - 8 + data);
        EXPECT_EQ(TextAt(h, 8, 8), "WAVEfmt ");
        EXPECT_EQ(At(h, 16, 4), 40U);
        EXPECT_EQ(At(h, 20, 2), 0xFFFEU);
        EXPECT_EQ(At(h, 22, 2), static_cast<uint64_t>(c.channels));
        EXPECT_EQ(At(h, 24, 4), static_cast<uint64_t>(c.frequency));
        EXPECT_EQ(At(h, 28, 4), static_cast<uint64_t>(c.frequency) * 4 * c.channels);
        EXPECT_EQ(At(h, 32, 2), 4U * c.channels);
        EXPECT_EQ(At(h, 34, 2), 32U);
        EXPECT_EQ(At(h, 36, 2), 22U);
        EXPECT_EQ(At(h, 38, 2), 32U);
        EXPECT_EQ(At(h, 40, 4), 0U);
        EXPECT_EQ(
            TextAt(h, 44, 16),
            std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16));
        EXPECT_EQ(TextAt(h, 60, 4), "bext");
        EXPECT_EQ(At(h, 64, 4), 604U);
        EXPECT_EQ(TextAt(h, 68, 256), std::string(c.start) + std::string(256 - 28, '\0'));
        EXPECT_EQ(TextAt(h, 68 + 256, 64), "zrl2volt" + std::string(56, '\0'));
        EXPECT_EQ(TextAt(h, 68 + 320, 18), std::string(c.start, 10) + std::string(c.start + 11, 8));
        EXPECT_EQ(At(h, 68 + 338, 8), c.timeReference) << c.start;
        EXPECT_EQ(At(h, 68 + 346, 2), 1U);
        EXPECT_EQ(TextAt(h, 68 + 348, 256), std::string(256, '\0'));  // UMID, reserved, history
        EXPECT_EQ(TextAt(h, 672, 4), "data");
        EXPECT_EQ(At(h, 676, 4), data);
    }
}

TEST(WavHeader, PastFourGibibytesItIsRf64WithTheSizesInItsDs64Chunk) {
    const ExportFacts facts = Facts(3, 1000, "2024-01-01T00:00:49.9800000Z");
    // The most frames a RIFF size of 32 bits counts, after the header's 672 bytes.
    const uint64_t mostRiffFrames = (kAllOnes32 - (kWavRiffHeaderSize - 8)) / 12;
    EXPECT_EQ(WavFormFor(facts, mostRiffFrames), WavForm::kRiff);
    EXPECT_EQ(WavFormFor(facts, mostRiffFrames + 1), WavForm::kRf64);
    EXPECT_FALSE(WavHolds(WavForm::kRiff, facts, mostRiffFrames + 1));
    EXPECT_TRUE(WavHolds(WavForm::kRf64, facts, 1ULL << 40));
    EXPECT_FALSE(WavHolds(WavForm::kRf64, facts, UINT64_MAX / 12));
    EXPECT_TRUE(WavHolds(WavForm::kStream, facts, UINT64_MAX));

    const uint64_t frames = 1ULL << 33;  // 96 GiB, never written
    const std::vector<uint8_t> h = WavHeader(facts, frames, WavForm::kRf64);
    ASSERT_EQ(h.size(), kWavRf64HeaderSize);
    EXPECT_EQ(TextAt(h, 0, 4), "RF64");
    EXPECT_EQ(At(h, 4, 4), kAllOnes32);
    EXPECT_EQ(TextAt(h, 8, 8), "WAVEds64");
    EXPECT_EQ(At(h, 16, 4), 28U);
    EXPECT_EQ(At(h, 20, 8), kWavRf64HeaderSize - 8 + frames * 12);
    EXPECT_EQ(At(h, 28, 8), frames * 12);
    EXPECT_EQ(At(h, 36, 8), frames);
    EXPECT_EQ(At(h, 44, 4), 0U);
    // The RIFF header's chunks follow as they are, but for the data size.
    const std::vector<uint8_t> riff = WavHeader(facts, 0, WavForm::kRiff);
    EXPECT_EQ(TextAt(h, 48, kWavRiffHeaderSize - 12 - 4),
              TextAt(riff, 12, kWavRiffHeaderSize - 12 - 4));
    EXPECT_EQ(At(h, kWavRf64HeaderSize - 4, 4), kAllOnes32);
}

TEST(WavHeader, AStreamsSizesAreAllOnes) {
    const ExportFacts facts = Facts(2, 500, "2024-01-01T00:00:49.9800000Z");
    const std::vector<uint8_t> h = WavHeader(facts, 1234, WavForm::kStream);
    ASSERT_EQ(h.size(), kWavRiffHeaderSize);
    EXPECT_EQ(TextAt(h, 0, 4), "RIFF");
    EXPECT_EQ(At(h, 4, 4), kAllOnes32);
    EXPECT_EQ(At(h, kWavRiffHeaderSize - 4, 4), kAllOnes32);
    std::vector<uint8_t> riff = WavHeader(facts, 1234, WavForm::kRiff);
    PutLittleEndian(riff.data() + 4, kAllOnes32, 4);
    PutLittleEndian(riff.data() + kWavRiffHeaderSize - 4, kAllOnes32, 4);
    EXPECT_EQ(h, riff);
}

TEST(WavRefusal, WholeHertzAtMost16383ChannelsAndFourGibibytesASecond) {
    struct Case {
        int32_t channels;
        double frequency;
        const char* refusal;
    };
    const Case cases[] = {
        {4, 1000, ""},
        {16383, 65535, ""},
        {1, 1073741823, ""},  // 4294967292 bytes a second
        {2, 0.5,
         "wav holds whole-hertz rates only (this recording: 0.5 Hz); csv and hdf5 hold any"},
        {2, 999.9,
         "wav holds whole-hertz rates only (this recording: 999.9 Hz); csv and hdf5 hold any"},
        {2, 0,
         "wav holds whole-hertz rates of 1 Hz and more only (this recording: 0 Hz); hdf5 holds "
         "any"},
        {2, -8000,
         "wav holds whole-hertz rates of 1 Hz and more only (this recording: -8000 Hz); hdf5 holds "
         "any"},
        {2, NAN,
         "wav holds whole-hertz rates of 1 Hz and more only (this recording: nan Hz); hdf5 holds "
         "any"},
        {2, INFINITY,
         "wav holds whole-hertz rates of 1 Hz and more only (this recording: inf Hz); hdf5 holds "
         "any"},
        {16384, 1000,
         "wav holds at most 16383 channels (this recording: 16384); csv and hdf5 hold any"},
        {1, 1073741824,
         "wav holds at most 4294967295 bytes a second (this recording: 1 channel of 4 bytes at "
         "1073741824 Hz); csv and hdf5 hold any"},
        {0, 1000, "no channels: nothing to write"},
    };
    for (const Case& c : cases) {
        const ExportFacts facts = Facts(c.channels, c.frequency, "2024-01-01T00:00:49.9800000Z");
        EXPECT_EQ(WavRefusal(facts), c.refusal) << c.channels << " " << c.frequency;
    }
    ExportFacts late = Facts(1, 1000, "9999-12-31T23:59:59.9999999Z");
    late.startFileTime += 1;
    EXPECT_EQ(WavRefusal(late), "its start lies past the year 9999, which no export can write");
}

std::string ParseProblem(const std::vector<uint8_t>& bytes, uint64_t fileSize) {
    return ParseWav(bytes.data(), bytes.size(), fileSize).problem;
}

TEST(ParseWav, ReadsBackWhatEachFormWrote) {
    struct Case {
        int32_t channels;
        WavForm form;
        uint64_t frames;
        uint64_t fileSize;
        uint64_t readFrames;
    };
    const Case cases[] = {
        {1, WavForm::kRiff, 10, kWavRiffHeaderSize + 40, 10},
        {3, WavForm::kRiff, 10, kWavRiffHeaderSize + 60, 10},  // cut short: the header's say
        {64, WavForm::kRf64, 1ULL << 30, kWavRf64HeaderSize, 1ULL << 30},
        {3, WavForm::kStream, 0, kWavRiffHeaderSize + 89,
         7},  // to the end: 7 frames of 12 bytes and 5 more
    };
    for (const Case& c : cases) {
        const ExportFacts facts = Facts(c.channels, 44100, "2024-02-29T12:34:56.7890123Z");
        const std::vector<uint8_t> header = WavHeader(facts, c.frames, c.form);
        const WavFile file = ParseWav(header.data(), header.size(), c.fileSize);
        EXPECT_EQ(file.problem, "");
        EXPECT_EQ(file.form, c.form);
        EXPECT_EQ(file.channels, c.channels);
        EXPECT_EQ(file.rate, 44100U);
        EXPECT_EQ(file.description, "2024-02-29T12:34:56.7890123Z");
        EXPECT_EQ(file.startFileTime, facts.startFileTime);
        EXPECT_EQ(file.originationDate, "2024-02-29");
        EXPECT_EQ(file.originationTime, "12:34:56");
        EXPECT_EQ(file.timeReference, 45296ULL * 44100 + 34795);
        EXPECT_EQ(file.dataOffset, WavHeaderSize(c.form));
        EXPECT_EQ(file.dataToEnd, c.form == WavForm::kStream);
        EXPECT_EQ(file.frames, c.readFrames);
    }
}

TEST(ParseWav, TellsAnotherFileFromOneOfOurs) {
    const ExportFacts facts = Facts(2, 1000, "2024-01-01T00:00:49.9800000Z");
    const std::vector<uint8_t> ours = WavHeader(facts, 3, WavForm::kRiff);
    const uint64_t size = kWavRiffHeaderSize + 24;
    EXPECT_EQ(ParseProblem(ours, size), "");
    EXPECT_EQ(ParseProblem({}, 0), "not a WAV file");
    EXPECT_EQ(ParseProblem(std::vector<uint8_t>(ours.begin(), ours.begin() + 100), size),
              "a WAV file cut short inside its header");
    struct Change {
        size_t offset;
        uint64_t value;
        size_t size;
        const char* problem;
    };
    const Change changes[] = {
        {0, 0x52494646, 4, "not a WAV file"},  // "FFIR"
        {20, 1, 2,
         "a WAV file of another layout than zrl2volt's (no WAVE_FORMAT_EXTENSIBLE fmt "
         "chunk where zrl2volt puts it)"},
        {34, 24, 2, "a WAV file of another layout than zrl2volt's (not 32-bit integer samples)"},
        {44, 3, 1, "a WAV file of another layout than zrl2volt's (not 32-bit integer samples)"},
        {28, 1, 4,
         "a WAV file of another layout than zrl2volt's (its frame and byte rate sizes disagree)"},
        {68 + 256, 'Z', 1,
         "a WAV file of another layout than zrl2volt's (not written by zrl2volt)"},
        {68 + 4, '9', 1,
         "a WAV file of another layout than zrl2volt's (no start time in its bext description)"},
        {676, 25, 4, "a WAV file of another layout than zrl2volt's (its data is not whole frames)"},
        {4, 0, 4, "a WAV file of another layout than zrl2volt's (its sizes disagree)"},
        {4, kAllOnes32, 4, "a WAV file of another layout than zrl2volt's (its sizes disagree)"},
    };
    for (const Change& change : changes) {
        std::vector<uint8_t> other = ours;
        PutLittleEndian(other.data() + change.offset, change.value, change.size);
        EXPECT_EQ(ParseProblem(other, size), change.problem) << change.offset;
    }
    std::vector<uint8_t> rf64 = WavHeader(facts, 3, WavForm::kRf64);
    PutLittleEndian(rf64.data() + 36, 4, 8);  // a frame count that is not the data's
    EXPECT_EQ(ParseProblem(rf64, size),
              "a WAV file of another layout than zrl2volt's (its sizes disagree)");
}

}  // namespace
