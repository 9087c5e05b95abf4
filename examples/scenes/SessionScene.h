#pragma once
// "Session": the glasses session with its camera rig, the input facade with a logger of its
// button events, and a ring of objects around the point the default head motion circles.
#include <functional>

namespace Vexo {
class GameObject;
}
namespace LMKernal {
class LMSessionConfig;
}

namespace Examples {

class SessionScene {
 public:
  static constexpr const char* Name = "Session";
  static void Build();
  // The session object with the pose tracker and its rig (centre, left and right cameras and
  // the centre anchor); other scenes reuse it. `configure` adjusts the session configuration.
  // The session survives scene loads, so when one runs already the new rig removes itself and
  // the running session takes this scene's trackable modes.
  static Vexo::GameObject* BuildSessionRig(const std::function<void(LMKernal::LMSessionConfig&)>& configure = {});
};

}  // namespace Examples
