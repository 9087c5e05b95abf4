#pragma once
// A scene object that follows one trackable: its transform takes the trackable's pose in the
// engine's world (through the head tracker's world offset) as the glasses update it, and its
// events tell when the trackable is added (found, or already found when the component is
// enabled), updated and removed. It follows the trackable of `trackableId`, or else the first
// one found of `kind` (and, for images, of `imageName`). Runs on the main thread, in the
// session's pre-update.
#include <cstdint>
#include <string>

#include "base/Event.h"
#include "trackable/LMTrackable.h"
#include "vexo/Behaviour.h"

namespace LMKernal {

class LMTrackableBehaviour : public Vexo::Behaviour {
 public:
  enum class Kind : int32_t { Any = 0, Plane = 1, Image = 2 };

  Event<LMTrackable*> OnAdded;
  Event<LMTrackable*> OnUpdated;
  Event<LMTrackable*> OnRemoved;

  // 0: the first matching trackable found.
  uint64_t trackableId = 0;
  Kind kind = Kind::Any;
  // Empty: any image.
  std::string imageName;

  // The followed trackable, or null (valid until its removal).
  LMTrackable* Trackable() const { return m_Followed; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Matches(const LMTrackable& trackable) const;
  void Follow(LMTrackable* trackable);
  void Added(LMTrackable* trackable);
  void Updated(LMTrackable* trackable);
  void Removed(LMTrackable* trackable);

  LMTrackable* m_Followed = nullptr;
};

}  // namespace LMKernal
