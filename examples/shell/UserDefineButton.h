#pragma once
// A UI button that tells its key text when clicked (a scene name, or "InvisibleBtn").
#include <functional>
#include <string>

#include "base/Event.h"
#include "vexo/Behaviour.h"

namespace Examples {

class UserDefineButton : public Vexo::Behaviour {
 public:
  std::string key;
  LMKernal::Event<const std::string&> OnClick;

  // What the button's click runs.
  void Click();

 protected:
  void Awake() override;

 private:
  int m_Listener = 0;
};

}  // namespace Examples
