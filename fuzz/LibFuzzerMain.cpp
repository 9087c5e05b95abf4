// The libFuzzer entry of one target; LMFUZZ_ENTRY names the target's function (set by CMake).
#include "targets/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return LMFuzz::LMFUZZ_ENTRY(data, size); }
