#pragma once
// What the summary takes from state only the main thread may read: the active scene, the scene's
// report and files, and the add-ons' part (input script, tour, window). The main thread captures
// it after each frame and publishes the copy; a summary written on another thread (a kill on the
// SDK's worker) reads that copy, whole, and never the live state.
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Player {

class PlayerAddons;

struct MainThreadView {
  nlohmann::ordered_json activeScene;  // its name, or null
  nlohmann::ordered_json sceneReport = nlohmann::ordered_json::object();
  std::vector<std::string> sceneFiles;
  // What the add-ons add to a summary: their keys, and their files under "outputs"/"files".
  nlohmann::ordered_json addons = nlohmann::ordered_json::object();

  // Main thread.
  static MainThreadView Capture(const PlayerAddons& addons);
};

// The latest view the main thread published; read from any thread.
class PublishedView {
 public:
  void Publish(MainThreadView view);
  // Null before the first publication.
  std::shared_ptr<const MainThreadView> Read() const;

 private:
  mutable std::mutex m_Mutex;
  std::shared_ptr<const MainThreadView> m_View;  // guarded by m_Mutex
};

}  // namespace Player
