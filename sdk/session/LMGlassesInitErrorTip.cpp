/*
 * Builds and runs the window that tells the user about a fatal session error. RegisterTemplates
 * makes Build available as an engine resource; the session manager instantiates it and calls Init,
 * which fills in the text, logs it and places the window. The button and the application both end
 * in Confirm, which needs Init to have run first.
 */
#include "session/LMGlassesInitErrorTip.h"

#include "core/LMDebugger.h"
#include "session/LMNotificationListener.h"
#include "session/LMSessionManager.h"
#include "vexo/GameObject.h"
#include "vexo/Resources.h"
#include "vexo/Transform.h"
#include "vexo/ui/Button.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/RectTransform.h"
#include "vexo/ui/Text.h"

namespace LMKernal {

namespace {
// Distance of the window in front of the user's eyes, metres.
constexpr float kWindowDistance = 1.5f;
}  // namespace

void LMGlassesInitErrorTip::Build(Vexo::GameObject* root) {
  root->AddComponent<Vexo::RectTransform>()->SetSizeDelta({1.2f, 0.6f});
  root->AddComponent<Vexo::Canvas>();
  root->AddComponent<Vexo::Image>()->SetColor({0.1f, 0.1f, 0.1f, 0.9f});
  root->AddComponent<LMGlassesInitErrorTip>();

  // With centred pivots the 0.6 high panel runs from -0.3 to 0.3, this text from -0.12 to 0.28 and
  // the button from -0.26 to -0.14, so the two do not overlap.
  Vexo::GameObject* text = Vexo::GameObject::Create("TipText");
  text->transform()->SetParent(root->transform(), false);
  text->AddComponent<Vexo::RectTransform>()->SetSizeDelta({1.1f, 0.4f});
  text->transform()->SetLocalPosition({0.0f, 0.08f, 0.0f});
  text->AddComponent<Vexo::Text>()->SetFontSize(0.05f);

  Vexo::GameObject* button = Vexo::GameObject::Create("ConfirmButton");
  button->transform()->SetParent(root->transform(), false);
  button->AddComponent<Vexo::RectTransform>()->SetSizeDelta({0.4f, 0.12f});
  button->transform()->SetLocalPosition({0.0f, -0.2f, 0.0f});
  button->AddComponent<Vexo::Image>()->SetColor({0.2f, 0.45f, 0.9f, 1.0f});
  Vexo::Button* confirm = button->AddComponent<Vexo::Button>();
  // The listener holds a Ref, not a raw pointer, and looks the component up at each click, so a
  // click with the window gone does nothing.
  Vexo::Ref<Vexo::GameObject> window = root;
  confirm->onClick().AddListener([window] {
    if (Vexo::GameObject* go = window.Get()) {
      if (auto* tip = go->GetComponent<LMGlassesInitErrorTip>()) tip->Confirm();
    }
  });
  Vexo::GameObject* label = Vexo::GameObject::Create("Label");
  label->transform()->SetParent(button->transform(), false);
  label->AddComponent<Vexo::RectTransform>()->SetSizeDelta({0.38f, 0.1f});
  label->AddComponent<Vexo::Text>()->SetText("OK");
}

// The two paths are checked separately: an application that registers only one template still gets
// the built-in other. A repeated call finds both and changes nothing.
void LMGlassesInitErrorTip::RegisterTemplates() {
  if (!Vexo::Resources::Exists(ResourcePath)) {
    Vexo::Resources::RegisterPrefab(ResourcePath, [](Vexo::GameObject& root) { Build(&root); });
  }
  if (!Vexo::Resources::Exists(LMNotificationListener::ResourcePath)) {
    Vexo::Resources::RegisterPrefab(LMNotificationListener::ResourcePath,
                                    [](Vexo::GameObject& root) { root.AddComponent<LMNotificationListener>(); });
  }
}

LMGlassesInitErrorTip* LMGlassesInitErrorTip::Current() {
  return Vexo::Object::FindObjectOfType<LMGlassesInitErrorTip>();
}

// Clears m_Confirmed, so a window initialised again can be confirmed again. A window without a
// Text still logs the message and can be confirmed.
void LMGlassesInitErrorTip::Init(const std::string& msg, std::function<void()> confirm) {
  m_Message = msg;
  m_Confirm = std::move(confirm);
  m_Initialized = true;
  m_Confirmed = false;
  if (Vexo::Text* text = gameObject()->GetComponentInChildren<Vexo::Text>()) {
    m_Text = text;
    text->SetText(msg);
  }
  LMDebugger::Error(std::string("[LMGlassesInitErrorTip] ") + msg);
  PlaceInFrontOfUser();
}

void LMGlassesInitErrorTip::PlaceInFrontOfUser() {
  // The session's rig may be gone (the error destroys it): fall back to the engine's main camera,
  // then to the origin looking along +z.
  Vexo::Transform* eye = LMSessionManager::Instance().CenterCameraAnchor();
  Vexo::Vector3 position{0.0f, 0.0f, kWindowDistance};
  Vexo::Quaternion rotation = Vexo::Quaternion::identity();
  if (eye != nullptr) {
    // An eye at (0, 1.6, 0) looking along +z puts the window at (0, 1.6, 1.5), turned the same way
    // as the eye.
    position = eye->position() + eye->forward() * kWindowDistance;
    rotation = Vexo::Quaternion::LookRotation(eye->forward(), Vexo::Vector3::up());
  }
  transform()->SetPositionAndRotation(position, rotation);
}

bool LMGlassesInitErrorTip::Confirm() {
  if (!m_Initialized || m_Confirmed) return false;
  // Set before the action runs, so a Confirm made from inside the action returns false instead of
  // running it twice.
  m_Confirmed = true;
  LMDebugger::Info("[LMGlassesInitErrorTip] Confirmed");
  if (m_Confirm) m_Confirm();
  return true;
}

}  // namespace LMKernal
