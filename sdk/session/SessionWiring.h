#pragma once
// Fills in, as the program loads, what the layers below the session ask of the layers above
// them: the session, tracking and rendering contexts (answered by LMSessionManager), the subsystem
// descriptors of the registry, and input's hand-tracking hooks (answered by the hands layer).
// lmsdk links the session whole, so this runs in every program that links the SDK.

namespace LMKernal {

class SessionWiring {
 public:
  SessionWiring() = delete;
  // Idempotent; runs once at load from SessionWiring.cpp.
  static void Install();
};

}  // namespace LMKernal
