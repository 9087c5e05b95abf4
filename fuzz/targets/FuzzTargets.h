#pragma once
// Entry points of the fuzz targets. Each takes one input of any bytes and returns 0; a broken
// property (not merely a refused input) aborts with a message, so libFuzzer keeps the input and
// the replay test fails on it. The libFuzzer programs and the replay test call the same functions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace LMFuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

int SimConfig(const uint8_t* data, size_t size);
int HeadTrace(const uint8_t* data, size_t size);
int WorldRoom(const uint8_t* data, size_t size);
int WorldGltf(const uint8_t* data, size_t size);
int Image(const uint8_t* data, size_t size);
int ControllerState(const uint8_t* data, size_t size);
int PlayerArgs(const uint8_t* data, size_t size);
int SessionFile(const uint8_t* data, size_t size);
int InputScript(const uint8_t* data, size_t size);
// Only where the encoder library is built (LMFUZZ_HAVE_MEDIA_CODEC).
int EncoderConfig(const uint8_t* data, size_t size);

}  // namespace LMFuzz

// Reports a broken property and aborts: libFuzzer records the input as a crash.
#define LMFUZZ_CHECK(cond, what)                                                          \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, what); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)
