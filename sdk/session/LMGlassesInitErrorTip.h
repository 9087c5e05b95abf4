#pragma once
// The error window: shows a tip text as a UI panel in front of the user, writes it to the log at
// error level, and runs its confirm action once when the user confirms (its button, or Confirm()
// from the application, e.g. a headless player after a timeout). Main thread only.
#include <functional>
#include <string>

#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace Vexo {
class GameObject;
class Text;
}  // namespace Vexo

namespace LMKernal {

class LMGlassesInitErrorTip : public Vexo::Behaviour {
 public:
  // Resource path of the built-in error window template.
  static constexpr const char* ResourcePath = "LMErrorTips";

  // Shows `msg` and keeps `confirm` for the confirmation.
  void Init(const std::string& msg, std::function<void()> confirm);
  // Runs the confirm action; later calls do nothing. False when it had already run or no
  // window was initialised.
  bool Confirm();

  // The tip text shown.
  const std::string& Message() const { return m_Message; }
  // Whether the window has been confirmed.
  bool IsConfirmed() const { return m_Confirmed; }
  // The error window of the live scene, if one was shown.
  static LMGlassesInitErrorTip* Current();

  // Builds the built-in window (canvas, backdrop, tip text, confirm button) on `root`.
  static void Build(Vexo::GameObject* root);
  // Registers the built-in "LMErrorTips" and "LMNotificationListener" templates as engine
  // resources, unless something is registered there already (an application's own).
  static void RegisterTemplates();

 private:
  void PlaceInFrontOfUser();

  std::string m_Message;
  std::function<void()> m_Confirm;
  bool m_Initialized = false;
  bool m_Confirmed = false;
  Vexo::Ref<Vexo::Text> m_Text;
};

}  // namespace LMKernal
