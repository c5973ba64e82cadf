// A device whose answers the test scripts, and which records what it was asked.
#ifndef ZRL2VOLT_TESTS_FAKE_DEVICE_H_
#define ZRL2VOLT_TESTS_FAKE_DEVICE_H_

#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "device_interface.h"

// Answers the device calls from scripts: a test fills sectors, blocks and properties, the code
// under test consumes them through IZRL, and the test then inspects the counters and the recorded
// seeks. sectorReads and blockReads act as cursors into their vectors, and Seek does not rewind
// them, so a second pass over the same object goes on where the first one stopped.
class FakeDevice : public IZRL {
public:
    int Reserved() override { return 0; }
    int Close() override { return ++closes; }
    int Open(const char*) override { return 1; }
    int Seek(uint32_t sector, int mode) override {
        seeks.emplace_back(sector, mode);
        return 1;
    }
    int ReadSectorInfo(int, SectorInfo* info) override {
        if (sectorReads >= sectors.size()) {
            return 0;
        }
        *info = sectors[sectorReads++];
        return 1;
    }
    // Delivers the scripted counts; values are their position in the stream.
    int ReadSamples(int, int32_t* buffer, int count) override {
        if (beforeRead) {
            beforeRead();
        }
        if (blockReads >= blocks.size()) {
            // Calls past the end still count here, so blockReads can exceed blocks.size(), while
            // sectorReads stops at the records delivered.
            ++blockReads;
            return 0;
        }
        const int delivered = blocks[blockReads++];
        // A scripted number above count is returned as it stands, but at most count values are
        // stored, and nextValue moves only with those.
        for (int i = 0; i < delivered && i < count; ++i) {
            buffer[i] = static_cast<int32_t>(nextValue++);
        }
        return delivered;
    }
    int GetProperty(int id, void* value) override {
        const auto found = properties.find(id);
        if (found == properties.end()) {
            return 0;
        }
        // The length is that of the type given to SetProperty, so value must point to at least
        // that many bytes.
        memcpy(value, found->second.data(), found->second.size());
        return 1;
    }

    template <typename T>
    void SetProperty(int id, const T& value) {
        std::vector<unsigned char> bytes(sizeof value);
        memcpy(bytes.data(), &value, sizeof value);
        properties[id] = bytes;
    }

    std::vector<SectorInfo> sectors;
    std::vector<int> blocks;
    std::function<void()> beforeRead;  // what a test looks at between the copy's steps
    std::map<int, std::vector<unsigned char>> properties;
    std::vector<std::pair<uint32_t, int>> seeks;
    size_t sectorReads = 0;
    size_t blockReads = 0;
    int closes = 0;
    uint32_t nextValue = 0;
};

#endif  // ZRL2VOLT_TESTS_FAKE_DEVICE_H_
