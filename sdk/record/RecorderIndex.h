#pragma once
// The sound sources of the native encoder, for their volumes.
#include <cstdint>

namespace LMKernal {

enum class RecorderIndex : int32_t { REC_MIC = 0, REC_APP = 1 };

inline const char* ToString(RecorderIndex index) { return index == RecorderIndex::REC_MIC ? "REC_MIC" : "REC_APP"; }

}  // namespace LMKernal
