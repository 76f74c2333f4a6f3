#pragma once

// A broken promise found while fuzzing: say which and stop, so that
// libFuzzer keeps the input as a crash and the corpus replay fails.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, ...)                                                                               \
    do {                                                                                                         \
        if (!(condition)) {                                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition);                \
            std::fprintf(stderr, __VA_ARGS__);                                                                   \
            std::fputc('\n', stderr);                                                                            \
            std::abort();                                                                                        \
        }                                                                                                        \
    } while (false)
