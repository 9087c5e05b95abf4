#pragma once
// Shows a tip ahead of the user while head tracking is not ready (still initialising) or lost,
// and hides it once the head pose is ready. Main thread only.
#include <cstdint>

#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace Vexo {
class Text;
}

namespace Examples {

enum class TrackingTipsType : int32_t { UnInitialized = 0, LostTracking = 1, None = 2 };
const char* ToString(TrackingTipsType type);

class TrackingInfomationTips : public Vexo::Behaviour {
 public:
  Vexo::Ref<Vexo::GameObject> m_TipObject;
  Vexo::Ref<Vexo::Text> m_TipText;

  TrackingTipsType CurrentTip() const { return m_Current; }
  // Makes the tip object under `owner`'s object, 1 m ahead of the camera centre it follows.
  static TrackingInfomationTips* Create(Vexo::GameObject* owner);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void ShowTip(TrackingTipsType type);
  TrackingTipsType m_Current = TrackingTipsType::None;
  bool m_Shown = false;
};

}  // namespace Examples
