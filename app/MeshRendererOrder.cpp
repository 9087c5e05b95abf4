/*
 * Looks the renderer up afresh on each call, so one added later is picked up at the next enable or
 * edit.
 */
#include "app/MeshRendererOrder.h"

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Renderer.h"

namespace App {

void MeshRendererOrder::OnValidate() {
  Vexo::Renderer* renderer = GetComponent<Vexo::Renderer>();
  if (!renderer) {
    if (!m_Warned) Vexo::Debug::LogWarning("[MeshRendererOrder] " + gameObject()->name() + " has no renderer.");
    m_Warned = true;
    return;
  }
  renderer->SetSortingOrder(Order);
}

}  // namespace App
