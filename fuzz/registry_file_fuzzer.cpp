// The registry export file parser on any bytes: it never fails, and every
// key it reports can be found again.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const RegistryFile file = ParseRegistryFile({reinterpret_cast<const char*>(data), size});
    RegistryValues values;
    for (const auto& [path, stored] : file.keys) {
        FUZZ_CHECK(FindRegistryKey(file, path, &values));
        FUZZ_CHECK(values.size() == stored.size());
        for (const auto& [name, value] : stored) {
            FUZZ_CHECK(FindRegistryValue(values, name) != nullptr);
        }
    }
    if (FindRegistryKey(file, "SOFTWARE\\Tarvenic\\Drivers\\1.0\\QV918E", &values)) {
        FindRegistryValue(values, "path");
    }
    return 0;
}
