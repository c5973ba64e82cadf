// The built library, loaded as the tool loads it.
#include <gtest/gtest.h>

#include <string>

#include "device_interface.h"
#include "device_reading.h"
#include "generator_settings.h"
#include "recording_writer.h"
#include "test_support.h"

namespace {

TEST(DriverModule, ExportsAFactoryThatMakesOnlyIZRL) {
    LibraryHandle library = nullptr;
    IDriverFactory* factory = LoadBuiltFactory(&library);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->CreateInterface("IADCDevice", 0), nullptr);
    EXPECT_EQ(factory->CreateInterface("izrl", 0), nullptr);
    EXPECT_EQ(factory->CreateInterface(nullptr, 0), nullptr);
    auto* device = static_cast<IZRL*>(factory->CreateInterface("IZRL", 0));
    ASSERT_NE(device, nullptr);
    // A second request gives the same device whatever the second argument, so callers share one
    // object and its state.
    EXPECT_EQ(factory->CreateInterface("IZRL", 12345), device);

    TempDir dir;
    GeneratorSettings settings;
    settings.streamValues = 5000;
    std::string error;
    ASSERT_TRUE(WriteRecording(settings, dir.File("r.zrl"), &error)) << error;
    ASSERT_EQ(device->Open(dir.File("r.zrl").c_str()), 1);
    int32_t values[8192];
    // No seek comes first, so a newly opened device reads from the start. The recording ends
    // inside this block, hence 5000, and the last value is its own position.
    EXPECT_EQ(device->ReadSamples(kAllChannels, values, 8192), 5000);
    EXPECT_EQ(values[4999], 4999);
    EXPECT_EQ(device->Close(), 1);
    // The device's code lives in the library, so the library goes only after the last call on the
    // device.
    FreeDynamicLibrary(library);
}

}  // namespace
