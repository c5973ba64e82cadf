#include "device_reading.h"

#include <cstring>

#include "recording_format.h"
#include "test_support.h"

IDriverFactory* LoadBuiltFactory(LibraryHandle* library) {
    *library = LoadDynamicLibrary(BuildPath(QV918E_MODULE_PATH).c_str());
    if (*library == nullptr) {
        return nullptr;
    }
    return static_cast<IDriverFactory*>(FindLibrarySymbol(*library, "StaticFactory"));
}

ReadOutcome ReadToEnd(IZRL* device, int block) {
    ReadOutcome outcome;
    std::vector<int32_t> buffer(static_cast<size_t>(block));
    bool shortSeen = false;
    for (;;) {
        const int got = device->ReadSamples(kAllChannels, buffer.data(), block);
        // A count above block also ends the reading, before anything is copied, because the buffer
        // holds only block values.
        if (got <= 0 || got > block) {
            outcome.finalResult = got;
            return outcome;
        }
        // shortSeen still speaks of the blocks before this one: with blocks of 8, sizes 8, 8, 5
        // keep the flag true, while 8, 5, 8 clear it at the third.
        outcome.onlyLastShort = outcome.onlyLastShort && !shortSeen;
        shortSeen = got < block;
        outcome.values.insert(outcome.values.end(), buffer.begin(), buffer.begin() + got);
    }
}

uint32_t FindOldestSlot(IZRL* device, uint32_t sectorCount) {
    device->Seek(0, kSeekSectorInfo);
    int64_t smallest = INT64_MAX;
    uint32_t oldest = 0;
    for (uint32_t slot = 0; slot < sectorCount; ++slot) {
        SectorInfo info{};
        if (device->ReadSectorInfo(1, &info) != 1 || info.counter0 == info.counter1) {
            break;
        }
        if (info.counter0 < smallest) {
            smallest = info.counter0;
            oldest = slot;
        }
    }
    return oldest;
}

std::vector<int32_t> StoredValues(const std::string& file, uint32_t sectorSize,
                                  uint32_t sectorCount, uint32_t slot, uint64_t count) {
    const uint32_t perSector = SamplesPerSector(sectorSize);
    std::vector<int32_t> values;
    for (uint32_t i = 0; values.size() < count; ++i) {
        if (i == perSector) {
            i = 0;
            slot = slot + 1 == sectorCount ? 0 : slot + 1;
        }
        int32_t value = 0;
        std::memcpy(&value,
                    file.data() + kHeaderBytes + uint64_t{slot} * sectorSize + kSectorRecordBytes +
                        uint64_t{kSampleBytes} * i,
                    kSampleBytes);
        values.push_back(value);
    }
    return values;
}
