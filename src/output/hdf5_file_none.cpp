#include "hdf5_file.h"

bool Hdf5Available(std::string* reason) {
    if (reason != nullptr) {
        *reason = kNoHdf5Reason;
    }
    return false;
}

bool CreateHdf5File(const char*, const ExportFacts&, const std::string&, Hdf5Writer*,
                    std::string* reason) {
    *reason = kNoHdf5Reason;
    return false;
}

bool AppendHdf5Frames(Hdf5Writer*, const int32_t*, uint64_t, std::string* reason) {
    *reason = kNoHdf5Reason;
    return false;
}

bool CloseHdf5File(Hdf5Writer*, std::string* reason) {
    *reason = kNoHdf5Reason;
    return false;
}

bool OpenHdf5File(const char*, Hdf5Reader*, Hdf5Facts*, std::string* reason) {
    *reason = kNoHdf5Reason;
    return false;
}

bool ReadHdf5Frames(Hdf5Reader*, uint64_t, uint64_t, int32_t*, std::string* reason) {
    *reason = kNoHdf5Reason;
    return false;
}

void CloseHdf5Reader(Hdf5Reader*) {}
