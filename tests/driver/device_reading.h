// Reading a device the way the tool does, for the tests' checks.
#ifndef ZRL2VOLT_TESTS_DRIVER_DEVICE_READING_H_
#define ZRL2VOLT_TESTS_DRIVER_DEVICE_READING_H_

#include <cstdint>
#include <string>
#include <vector>

#include "device_interface.h"
#include "dynamic_library.h"

struct ReadOutcome {
    std::vector<int32_t> values;
    bool onlyLastShort = true;  // every block full but the last delivered one
    int finalResult = 0;        // of the call that ended the reading
};

// The built driver library loaded into `*library`, as the tool loads it:
// its StaticFactory, or null.
IDriverFactory* LoadBuiltFactory(LibraryHandle* library);

// ReadSamples in blocks of `block` values until it gives 0 or less.
ReadOutcome ReadToEnd(IZRL* device, int block);

// The slot with the smallest counter among the records up to the first
// never-written sector, as the tool finds the oldest data.
uint32_t FindOldestSlot(IZRL* device, uint32_t sectorCount);

// The 32-bit values stored in the file from `slot` on, slot after slot,
// wrapping past the last: what a reader positioned there should deliver.
std::vector<int32_t> StoredValues(const std::string& file, uint32_t sectorSize,
                                  uint32_t sectorCount, uint32_t slot, uint64_t count);

#endif  // ZRL2VOLT_TESTS_DRIVER_DEVICE_READING_H_
