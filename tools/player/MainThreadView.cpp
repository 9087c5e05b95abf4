/*
 * Copies main-thread state into a plain value and swaps it in under a lock, so readers share
 * finished, unchanging views.
 */
#include "MainThreadView.h"

#include <utility>

#include "ExampleScenes.h"
#include "PlayerAddons.h"
#include "vexo/SceneManager.h"

namespace Player {

MainThreadView MainThreadView::Capture(const PlayerAddons& addons) {
  MainThreadView v;
  const auto active = Vexo::SceneManager::GetActiveScene();
  v.activeScene = active.IsValid() ? nlohmann::ordered_json(active.name()) : nlohmann::ordered_json(nullptr);
  const auto& report = Examples::SceneReport();
  v.sceneReport = report.values;
  v.sceneFiles = report.files;
  // Set up front so the list exists, empty, even when no add-on has files.
  v.addons["outputs"]["files"] = nlohmann::ordered_json::array();
  addons.AddToSummary(v.addons);
  return v;
}

void PublishedView::Publish(MainThreadView view) {
  // Built before locking, so readers wait only for a pointer swap.
  auto next = std::make_shared<const MainThreadView>(std::move(view));
  std::lock_guard lock(m_Mutex);
  m_View.swap(next);  // the old view goes when its last reader lets it go, outside the lock
}

std::shared_ptr<const MainThreadView> PublishedView::Read() const {
  std::lock_guard lock(m_Mutex);
  return m_View;
}

}  // namespace Player
