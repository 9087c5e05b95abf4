#pragma once
// Wear state of the glasses as the glasses report it.
#include <cstdint>

namespace LMKernal {

enum class GlassesEventType : int32_t { PutOn = 0, PutOff = 1 };

inline const char* ToString(GlassesEventType v) {
  switch (v) {
    case GlassesEventType::PutOn:
      return "PutOn";
    case GlassesEventType::PutOff:
      return "PutOff";
  }
  return "Unknown";
}

}  // namespace LMKernal
