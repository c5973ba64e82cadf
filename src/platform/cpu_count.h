// How many cores this process may run on.
#ifndef ZRL2VOLT_PLATFORM_CPU_COUNT_H_
#define ZRL2VOLT_PLATFORM_CPU_COUNT_H_

// The cores of the process's affinity (what `taskset`, a container's CPU
// set or a job object leaves it), not all the machine's, which
// std::thread::hardware_concurrency() counts; at least 1.
int UsableCores();

#endif  // ZRL2VOLT_PLATFORM_CPU_COUNT_H_
