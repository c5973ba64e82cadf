// A broken invariant in a fuzz target: a crash the fuzzer reports and keeps.
#ifndef ZRL2VOLT_FUZZ_FUZZ_CHECK_H_
#define ZRL2VOLT_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

#endif  // ZRL2VOLT_FUZZ_FUZZ_CHECK_H_
