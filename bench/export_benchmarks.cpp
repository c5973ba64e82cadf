// The exports' formatting, without the driver or the file: CSV rows of
// blocks of 8192 values, as the conversion reads them, of 4 channels of a
// ramp's values, at 1 kHz, whose times are written from integers, and at
// 48 kHz, whose times are written from the double. Bytes per second are of
// the values formatted: a 1 GiB recording takes 1 GiB over the rate on one
// thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "csv_rows.h"

namespace {

constexpr int32_t kChannels = 4;
constexpr size_t kBlockFrames = 8192 / kChannels;

void BM_CsvRows(benchmark::State& state) {
    // Values the size of a ramp's a few minutes into a recording.
    std::vector<int32_t> values(kBlockFrames * kChannels);
    std::iota(values.begin(), values.end(), int32_t{123456789});
    std::string out(CsvRowsBound(kBlockFrames, kChannels), '\0');
    uint64_t frame = 1000000;
    size_t written = 0;
    while (state.KeepRunning()) {
        written += FormatCsvRows(values.data(), kBlockFrames, kChannels, frame,
                                 static_cast<double>(state.range(0)), out.data());
        frame += kBlockFrames;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * values.size() * 4));
    state.counters["out/in"] =
        static_cast<double>(written) / static_cast<double>(state.iterations() * values.size() * 4);
}
BENCHMARK(BM_CsvRows)->Arg(1000)->Arg(48000);

}  // namespace

BENCHMARK_MAIN();
