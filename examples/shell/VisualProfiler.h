#pragma once
// An overlay in the upper left of the view with the frame time and the SDK's figures (session
// state, tracking, controllers). Made on first open, kept across scene loads, refreshed four
// times a second. Main thread only.
#include <string>

#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace Vexo {
class Text;
}

namespace Examples {

class VisualProfiler : public Vexo::Behaviour {
 public:
  static constexpr float REFRESH_SECONDS = 0.25f;

  static void SetOpen(bool open);
  static bool IsOpen();
  static VisualProfiler* Instance() { return m_Instance.Get(); }
  // The overlay's text as last refreshed.
  std::string Text() const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void Follow();

  Vexo::Ref<Vexo::Text> m_Label;
  float m_Accumulated = 0;
  int m_Frames = 0;
  float m_SinceRefresh = 0;

  static inline Vexo::Ref<VisualProfiler> m_Instance;
};

}  // namespace Examples
