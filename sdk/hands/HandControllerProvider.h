#pragma once
// The provider while hand tracking runs: each tracked hand fills a record as a controller of type
// CONTROLLER_TYPE_HAND posed at the hand's pointer. The simulated glasses deliver no hand data,
// so on the simulator it reports no hands. Main thread only.
#include "input/ControllerProviderBase.h"

namespace LMKernal {

class HandControllerProvider : public ControllerProviderBase {
 public:
  // The provider, writing into the facade's records.
  explicit HandControllerProvider(ControllerStates& facadeStates);

  // The number of tracked hands.
  int ControllerCount() override;
  // Clears both records: a paused hand source has no state (listeners stay).
  void OnPause() override;
  void OnResume() override {}
  void Update() override;
  void OnDestroy() override {}
};

}  // namespace LMKernal
