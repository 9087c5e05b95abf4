#pragma once
// "Session": the glasses session with its camera rig, the input facade with a logger of its
// button events, and a ring of objects around the point the default head motion circles.
namespace Vexo {
class GameObject;
}

namespace Examples {

class SessionScene {
 public:
  static constexpr const char* Name = "Session";
  static void Build();
  // The session object with the pose tracker and its rig (centre, left and right cameras and
  // the centre anchor); other scenes reuse it.
  static Vexo::GameObject* BuildSessionRig();
};

}  // namespace Examples
