#pragma once
// Why the glasses ended the connection or asked the application to end.
#include <cstdint>

namespace LMKernal {

enum class GlassesDisconnectReason : int32_t {
  GLASSES_DEVICE_DISCONNECT = 1,
  NOTIFY_TO_QUIT_APP = 2,
  NOTIFY_GOTO_SLEEP = 3,
};

inline const char* ToString(GlassesDisconnectReason v) {
  switch (v) {
    case GlassesDisconnectReason::GLASSES_DEVICE_DISCONNECT:
      return "GLASSES_DEVICE_DISCONNECT";
    case GlassesDisconnectReason::NOTIFY_TO_QUIT_APP:
      return "NOTIFY_TO_QUIT_APP";
    case GlassesDisconnectReason::NOTIFY_GOTO_SLEEP:
      return "NOTIFY_GOTO_SLEEP";
  }
  return "Unknown";
}

}  // namespace LMKernal
