#include "recording_summary.h"

#include <cinttypes>
#include <cmath>

#include "console.h"

namespace {

// printf spells infinities and NaN differently from one C library to the
// next (and glibc gives 0/0 a sign); a channel count or frequency of 0 reads
// the same everywhere this way.
void PrintRecordTime(double minutes) {
    if (std::isnan(minutes)) {
        Print("\n Record Time       : nan min.");
    } else if (std::isinf(minutes)) {
        Print("\n Record Time       : %s min.", minutes > 0 ? "inf" : "-inf");
    } else {
        Print("\n Record Time       : %.2f min.", minutes);
    }
}

}  // namespace

void PrintRecordingSummary(const char* inputPath, const RecordingInfo& info) {
    const SYSTEMTIME& start = info.startSystemTime;
    Print("\n ----------------------------------");
    Print("\n File              : %s", inputPath);
    Print("\n Cnannels          : %d", static_cast<int>(info.channelCount));
    Print("\n Freq per Channell : %.2f", info.frequency);
    Print("\n Size in samples   : %" PRId64 "Ks", info.sampleCount / 1024);
    PrintRecordTime(static_cast<double>(info.sampleCount) /
                    (static_cast<double>(info.channelCount) * info.frequency * 60.0));
    Print("\n Size in sectors   : %u", static_cast<unsigned>(info.sectorCount));
    Print("\n Start date        : %02d-%02d-%d", start.wDay, start.wMonth, start.wYear);
    Print("\n Start time        : %02d:%02d:%02d", start.wHour, start.wMinute, start.wSecond);
    Print("\n Cycle mode        : %s", info.cycleMode != 0 ? "YES" : "NO");
    Print("\n ----------------------------------\n");
}
