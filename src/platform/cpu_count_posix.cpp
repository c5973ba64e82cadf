#include "cpu_count.h"

#include <sched.h>

#include <thread>

int UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // Fails only past CPU_SETSIZE cores, where the machine's count is as good.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        const int count = CPU_COUNT(&cores);
        if (count > 0) {
            return count;
        }
    }
    const unsigned all = std::thread::hardware_concurrency();
    return all == 0 ? 1 : static_cast<int>(all);
}
