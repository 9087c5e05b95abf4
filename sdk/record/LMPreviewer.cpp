/*
 * Drives a small preview panel: each frame it toggles the panel on the APP button and, when bound,
 * moves it in front of the right controller model. The texture and state colour come from outside
 * through SetData, and each reference may be unset.
 */
#include "record/LMPreviewer.h"

#include "input/ControllerAnchorsHelper.h"
#include "input/LMInput.h"
#include "vexo/Transform.h"

namespace LMKernal {

void LMPreviewer::Start() { SwitchPerview(false); }

void LMPreviewer::SetData(Vexo::Texture* tex, bool isplaying) {
  if (Vexo::RawImage* screen = PreviewScreen.Get()) screen->SetTexture(tex);
  if (Vexo::Image* icon = StateIcon.Get())
    icon->SetColor(isplaying ? Vexo::Color(0, 1, 0, 1) : Vexo::Color(1, 0, 0, 1));
}

void LMPreviewer::SwitchPerview(bool flag) {
  if (Vexo::GameObject* root = Root.Get()) root->SetActive(flag);
}

void LMPreviewer::Update() {
  Vexo::GameObject* root = Root.Get();
  if (!root) return;
  if (LMInput::GetButtonDown(ControllerButton::APP)) {
    root->SetActive(!root->activeSelf());
    // Read again after the toggle: laser and reticle show only while the panel is hidden.
    const bool hidden = !root->activeSelf();
    LMInput::SetLaserVisualActive(hidden);
    LMInput::SetReticleVisualActive(hidden);
  }
  if (!isBindToController) return;
  ControllerAnchorsHelper* anchors = LMInput::AnchorsHelper();
  Vexo::Transform* anchor = anchors ? anchors->GetControllerAnchor(ControllerAnchorEnum::RightModelAnchor) : nullptr;
  if (!anchor) return;
  // With the anchor at (0, 1, 0) and forward (0, 0, 1), the panel lands at (0, 1, 0.3). This also
  // runs while it is hidden.
  root->transform()->SetPositionAndRotation(anchor->position() + anchor->forward() * ANCHOR_DISTANCE,
                                            anchor->rotation());
}

}  // namespace LMKernal
