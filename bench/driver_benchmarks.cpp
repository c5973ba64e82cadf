// The QV918E driver's two reads, as the conversion makes them, on linear
// recordings of 64 MiB made by zrlgen: blocks of the tool's kBlockValues
// samples (values per second) and the sector records one at a time (sectors
// per second).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "block_values.h"
#include "generator_settings.h"
#include "qv918e_device.h"
#include "recording_format.h"
#include "recording_writer.h"

namespace {

constexpr uint64_t kRecordingBytes = uint64_t{64} << 20;

// One recording per sector size, written on first use into the temporary
// directory (TMPDIR) and removed at exit.
class Recordings {
public:
    Recordings() = default;
    Recordings(const Recordings&) = delete;
    Recordings& operator=(const Recordings&) = delete;
    ~Recordings() {
        for (const auto& entry : paths_) {
            std::remove(entry.second.c_str());
        }
    }

    // Empty when the recording cannot be written.
    std::string For(uint32_t sectorSize) {
        const auto known = paths_.find(sectorSize);
        if (known != paths_.end()) {
            return known->second;
        }
        GeneratorSettings settings;
        settings.sectorSize = sectorSize;
        settings.sectorCount = static_cast<uint32_t>(kRecordingBytes / sectorSize);
        settings.streamValues = uint64_t{settings.sectorCount} * SamplesPerSector(sectorSize);
        std::string path = (std::filesystem::temp_directory_path() /
                            ("driver_benchmarks-" + std::to_string(sectorSize) + ".zrl"))
                               .string();
        std::string error;
        if (!WriteRecording(settings, path, &error)) {
            std::fprintf(stderr, "driver_benchmarks: %s\n", error.c_str());
            return {};
        }
        paths_[sectorSize] = path;
        return path;
    }

private:
    std::map<uint32_t, std::string> paths_;
};

Recordings recordings;

bool OpenRecording(benchmark::State& state, Qv918eDevice* device) {
    const std::string path = recordings.For(static_cast<uint32_t>(state.range(0)));
    if (path.empty() || device->Open(path.c_str()) != 1) {
        state.SkipWithError("no recording");
        return false;
    }
    return true;
}

void ReadSamples(benchmark::State& state) {
    Qv918eDevice device;
    if (!OpenRecording(state, &device)) {
        return;
    }
    std::vector<int32_t> buffer(kBlockValues);
    device.Seek(0, kSeekSamples);
    int64_t values = 0;
    while (state.KeepRunning()) {
        const int delivered = device.ReadSamples(kAllChannels, buffer.data(), kBlockValues);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        if (delivered < kBlockValues) {
            device.Seek(0, kSeekSamples);  // at the end: round again
        }
        values += delivered > 0 ? delivered : 0;
    }
    state.SetItemsProcessed(values);
    state.SetBytesProcessed(values * kSampleBytes);
}

void ReadSectorInfo(benchmark::State& state) {
    Qv918eDevice device;
    if (!OpenRecording(state, &device)) {
        return;
    }
    device.Seek(0, kSeekSectorInfo);
    int64_t sectors = 0;
    while (state.KeepRunning()) {
        SectorInfo record{};
        const int delivered = device.ReadSectorInfo(1, &record);
        benchmark::DoNotOptimize(record);
        if (delivered < 1) {
            device.Seek(0, kSeekSectorInfo);  // past the last sector: round again
        }
        sectors += delivered > 0 ? delivered : 0;
    }
    state.SetItemsProcessed(sectors);
}

}  // namespace

BENCHMARK(ReadSamples)->ArgName("sector_bytes")->Arg(512)->Arg(65536);
BENCHMARK(ReadSectorInfo)->ArgName("sector_bytes")->Arg(512)->Arg(65536);

BENCHMARK_MAIN();
