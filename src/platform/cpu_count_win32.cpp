#include "cpu_count.h"

#include <windows.h>

#include <bitset>
#include <thread>

int UsableCores() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return static_cast<int>(std::bitset<sizeof process * 8>(process).count());
    }
    const unsigned all = std::thread::hardware_concurrency();
    return all == 0 ? 1 : static_cast<int>(all);
}
