/*
 * Runs a chain of early exits each frame, with the ray cast last, so frames without a click cost
 * almost nothing.
 */
#include "app/MakeItButton.h"

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Input.h"
#include "vexo/Physics.h"
#include "vexo/graphics/Camera.h"

namespace App {

void MakeItButton::Start() { button = gameObject(); }

void MakeItButton::Update() {
  if (!Vexo::Input::GetMouseButtonDown(0)) return;
  Vexo::Camera* camera = Vexo::Camera::main();
  if (!camera) {
    if (!m_WarnedNoCamera) Vexo::Debug::LogWarning("[MakeItButton] No main camera; mouse clicks are not tested.");
    // The flag is not cleared again, so losing the camera a second time stays silent.
    m_WarnedNoCamera = true;
    return;
  }
  Vexo::RaycastHit hit;
  if (!Vexo::Physics::Raycast(camera->ScreenPointToRay(Vexo::Input::mousePosition()), hit)) return;
  // Several such buttons each cast their own ray; only the one that was hit goes on.
  if (hit.gameObject() != gameObject()) return;
  vexoEvent.Invoke();
}

}  // namespace App
