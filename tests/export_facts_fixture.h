// The facts of a recording as the export formats' tests give them.
#ifndef ZRL2VOLT_TESTS_EXPORT_FACTS_FIXTURE_H_
#define ZRL2VOLT_TESTS_EXPORT_FACTS_FIXTURE_H_

#include <gtest/gtest.h>

#include "export_facts.h"
#include "iso_time.h"

// `channels` at `frequency` from `start`, an ISO text the formats write.
inline ExportFacts Facts(int32_t channels, double frequency,
                         const char* start = "2024-01-01T00:00:49.9800000Z") {
    ExportFacts facts;
    facts.channels = channels;
    facts.frequency = frequency;
    EXPECT_TRUE(ParseIsoTime(start, &facts.startFileTime)) << start;
    return facts;
}

#endif  // ZRL2VOLT_TESTS_EXPORT_FACTS_FIXTURE_H_
