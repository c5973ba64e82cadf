// The contract between zrl2volt and a QV918E driver library.
//
// A driver library is built apart from the tool, possibly by another compiler
// of the platform's C++ ABI, so only the layout of these declarations binds
// the two: the order of the virtual functions is the table of operations, and
// there is deliberately no virtual destructor (it would take two slots).
#ifndef ZRL2VOLT_CONTRACT_DEVICE_INTERFACE_H_
#define ZRL2VOLT_CONTRACT_DEVICE_INTERFACE_H_

#include <cstdint>

// The per-sector counters of a recording; 16 bytes, little-endian.
struct SectorInfo {
    int64_t counter0;
    int64_t counter1;
};
static_assert(sizeof(SectorInfo) == 16, "SectorInfo is 16 bytes");

// Property identifiers of IZRL::GetProperty, each with the layout written.
constexpr int kPropertyCounterScale = 1;     // uint32_t: samples per counter unit
constexpr int kPropertyChannelCount = 2;     // int32_t
constexpr int kPropertySectorSize = 3;       // uint32_t: bytes; not queried by the tool
constexpr int kPropertyFrequency = 4;        // double: Hz per channel
constexpr int kPropertyCycleMode = 5;        // 32-bit flag: non-zero = ring buffer
constexpr int kPropertySampleCount = 6;      // int64_t: values over all channels
constexpr int kPropertySectorCount = 7;      // uint32_t
constexpr int kPropertyStartSystemTime = 8;  // SYSTEMTIME: eight uint16_t
constexpr int kPropertyStartFileTime = 9;    // FILETIME: two uint32_t, low first

// The bytes GetProperty writes for `id`; 0 for an id it does not know.
constexpr int PropertyValueSize(int id) {
    switch (id) {
        case kPropertyCounterScale:
        case kPropertyChannelCount:
        case kPropertySectorSize:
        case kPropertyCycleMode:
        case kPropertySectorCount:
            return 4;
        case kPropertyFrequency:
        case kPropertySampleCount:
        case kPropertyStartFileTime:
            return 8;
        case kPropertyStartSystemTime:
            return 16;
        default:
            return 0;
    }
}

// Seek modes.
constexpr int kSeekSamples = 0;     // the sample reader, at the first value of a sector
constexpr int kSeekSectorInfo = 1;  // the sector-record reader

// Channel selection of ReadSamples: all channels, interleaved.
constexpr int kAllChannels = 0;

class IZRL {
public:
    virtual int Reserved() = 0;                                             // 0: never called
    virtual int Close() = 0;                                                // 1
    virtual int Open(const char* path) = 0;                                 // 2
    virtual int Seek(uint32_t sector, int mode) = 0;                        // 3
    virtual int ReadSectorInfo(int count, SectorInfo* info) = 0;            // 4
    virtual int ReadSamples(int channels, int32_t* buffer, int count) = 0;  // 5
    virtual int GetProperty(int id, void* value) = 0;                       // 6

protected:
    ~IZRL() = default;
};

// The type of the object a driver library exports, unmangled, as
// `extern "C" StaticFactory`.
class IDriverFactory {
public:
    virtual void* CreateInterface(const char* name, int parameter) = 0;  // 0

protected:
    ~IDriverFactory() = default;
};

#endif  // ZRL2VOLT_CONTRACT_DEVICE_INTERFACE_H_
