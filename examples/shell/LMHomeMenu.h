#pragma once
// The home menu with its quit dialog, made on first Show from the template at TEMPLATE_PATH and
// kept across scene loads. Confirm quits the application; cancel hides the menu. In gaze mode the
// menu is placed at the camera centre when shown; in laser mode it follows the camera centre
// while shown. Everything is static; main thread only.
#include "base/Event.h"
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace Vexo {
class Button;
}

namespace Examples {

class LMHomeMenu : public Vexo::Behaviour {
 public:
  static constexpr const char* TEMPLATE_PATH = "LMUI/LMHomeMenu";

  Vexo::Ref<Vexo::Button> confirmBtn;
  Vexo::Ref<Vexo::Button> cancelBtn;

  static void Show();
  static void Hide();
  static void Toggle();
  static bool IsShowing() { return m_IsShowing; }
  static LMHomeMenu* Instance() { return m_Instance.Get(); }

  static LMKernal::Event<> OnHomeMenuShow;
  static LMKernal::Event<> OnHomeMenuHide;

  // The template's menu: a dialog under the root, 1.2 m ahead of the camera centre it sits at.
  static void BuildTemplate(Vexo::GameObject& root);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnConfirm();
  void OnCancel();
  static void FollowCameraCenter();

  static inline Vexo::Ref<LMHomeMenu> m_Instance;
  static inline bool m_IsShowing = false;
};

}  // namespace Examples
