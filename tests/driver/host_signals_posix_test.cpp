// A host program that has signal handlers of its own converts through the
// built library: a library must leave every handler and the signal mask as
// the host set them, whatever happens to the recording meanwhile.
#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <string>
#include <vector>

#include "convert_recording.h"
#include "device_interface.h"
#include "device_reading.h"
#include "generator_settings.h"
#include "recording_writer.h"
#include "test_support.h"

namespace {

constexpr int kHostSignals[] = {SIGBUS, SIGSEGV, SIGPIPE, SIGINT};

volatile sig_atomic_t caught = 0;

void HostHandler(int /*signal*/) {
    caught = caught + 1;
}

void LaterHostHandler(int /*signal*/) {}

using HandlerFunction = void (*)(int);

HandlerFunction HandlerOf(int signal) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

void SetHandler(int signal, HandlerFunction handler, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(signal, &action, previous), 0);
}

class HostSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (size_t i = 0; i < std::size(kHostSignals); ++i) {
            SetHandler(kHostSignals[i], HostHandler, &previous_[i]);
        }
        sigprocmask(SIG_BLOCK, nullptr, &mask_);
        GeneratorSettings settings;
        settings.channelCount = 2;
        settings.sectorSize = 512;
        settings.sectorCount = 3000;
        settings.ring = true;
        settings.streamValues = 124 * 4567 + 11;
        settings.startTime = 133540924280000000ULL;  // a time the output's file system keeps
        std::string error;
        ASSERT_TRUE(WriteRecording(settings, recording_, &error)) << error;
    }
    void TearDown() override {
        UnregisterDriver();
        for (size_t i = 0; i < std::size(kHostSignals); ++i) {
            sigaction(kHostSignals[i], &previous_[i], nullptr);
        }
    }

    // Each of the host's handlers in place and still the one that runs.
    void ExpectHostHandlers() {
        for (int signal : kHostSignals) {
            EXPECT_EQ(HandlerOf(signal), HostHandler) << "signal " << signal;
            caught = 0;
            raise(signal);
            EXPECT_EQ(caught, 1) << "signal " << signal;
        }
        sigset_t mask;
        sigprocmask(SIG_BLOCK, nullptr, &mask);
        for (int signal : kHostSignals) {
            EXPECT_EQ(sigismember(&mask, signal), sigismember(&mask_, signal)) << signal;
        }
    }

    TempDir dir_;
    std::string recording_ = dir_.File("ring.zrl");
    struct sigaction previous_[std::size(kHostSignals)]{};
    sigset_t mask_{};
};

TEST_F(HostSignalsTest, AConversionLeavesTheHostsHandlers) {
    RegisterDriver(BuildPath(QV918E_MODULE_PATH), dir_);
    ASSERT_EQ(ConvertRecording(recording_.c_str(), dir_.File("out.zrl").c_str()), 1);
    ExpectHostHandlers();
}

// Handlers the host sets while a recording is open stay after it is closed,
// and a recording cut short under the reads makes them fail, not signal.
TEST_F(HostSignalsTest, HandlersSetWhileOpenStayAndACutShortRecordingFailsItsReads) {
    LibraryHandle library = nullptr;
    IDriverFactory* factory = LoadBuiltFactory(&library);
    ASSERT_NE(factory, nullptr);
    auto* device = static_cast<IZRL*>(factory->CreateInterface("IZRL", 0));
    ASSERT_NE(device, nullptr);

    ASSERT_EQ(device->Open(recording_.c_str()), 1);
    EXPECT_EQ(HandlerOf(SIGBUS), HostHandler);
    struct sigaction host {};
    SetHandler(SIGBUS, LaterHostHandler, &host);
    std::vector<int32_t> block(8192);
    ASSERT_EQ(device->Seek(0, kSeekSamples), 1);
    ASSERT_EQ(device->ReadSamples(kAllChannels, block.data(), 8192), 8192);
    WriteFileBytes(recording_, ReadFileBytes(recording_).substr(0, 4096));
    int result = 1;
    while (result > 0) {
        result = device->ReadSamples(kAllChannels, block.data(), 8192);
    }
    EXPECT_EQ(result, -1);
    SectorInfo info{};
    device->Seek(100, kSeekSectorInfo);
    EXPECT_EQ(device->ReadSectorInfo(1, &info), -1);
    EXPECT_EQ(device->Close(), 1);
    EXPECT_EQ(HandlerOf(SIGBUS), LaterHostHandler);

    sigaction(SIGBUS, &host, nullptr);
    ExpectHostHandlers();
    FreeDynamicLibrary(library);
}

}  // namespace
