/*
 * Picks the header field for a property identifier and copies its bytes to the caller's memory.
 * The field's type alone decides how many bytes are written, as no buffer size is passed: the
 * caller must provide room for that layout. StartSystemTime, for one, takes 16 bytes and
 * ChannelCount 4.
 */
#include "device_properties.h"

#include <cstring>

#include "calendar_time.h"
#include "device_interface.h"

namespace {

template <typename T>
bool Store(void* destination, const T& value) {
    // A byte copy asks no alignment of the destination.
    std::memcpy(destination, &value, sizeof value);
    return true;
}

// FILETIME: the low 32-bit word first.
bool StoreFileTime(void* destination, uint64_t time) {
    const uint32_t words[2] = {static_cast<uint32_t>(time), static_cast<uint32_t>(time >> 32)};
    // T is deduced as an array of two words, so all 8 bytes are copied.
    return Store(destination, words);
}

}  // namespace

bool WriteProperty(const RecordingHeader& header, int id, void* value) {
    switch (id) {
        case kPropertyCounterScale:
            return Store(value, header.counterScale);
        case kPropertyChannelCount:
            return Store(value, header.channelCount);
        case kPropertySectorSize:
            return Store(value, header.sectorSize);
        case kPropertyFrequency:
            return Store(value, header.frequency);
        case kPropertyCycleMode:
            return Store(value, header.cycleMode);
        case kPropertySampleCount:
            return Store(value, header.sampleCount);
        case kPropertySectorCount:
            return Store(value, header.sectorCount);
        case kPropertyStartSystemTime:
            return Store(value, FileTimeToCalendarTime(header.startTime));
        case kPropertyStartFileTime:
            return StoreFileTime(value, header.startTime);
        default:
            return false;
    }
}
