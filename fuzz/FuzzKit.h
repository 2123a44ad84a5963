// Shared pieces of the fuzz targets: a headless engine made once per process (the engine's
// test kit: null backend, manual clock, a private temporary writable folder), the input as
// text, and a check that stops the run with a message when an invariant breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/testkit/TestKit.h"

namespace fuzz {

// Created at the first call and kept for the whole run; its folder goes when the process ends.
inline ve::TestKit& kit() {
  static ve::TestKit headless;
  return headless;
}

inline std::string text(const uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// An invariant the code under test promises: report and abort so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                          \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

}  // namespace fuzz
