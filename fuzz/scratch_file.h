// A file of this process's own in the temporary directory, for targets that
// need their input, or their output, on disk.
#ifndef ZRL2VOLT_FUZZ_SCRATCH_FILE_H_
#define ZRL2VOLT_FUZZ_SCRATCH_FILE_H_

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string ScratchPath(const char* name) {
    const char* base = std::getenv("TMPDIR");
    return std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zrl2volt-fuzz-" +
           std::to_string(getpid()) + "-" + name;
}

inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();  // no scratch file: nothing would be tested
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

#endif  // ZRL2VOLT_FUZZ_SCRATCH_FILE_H_
