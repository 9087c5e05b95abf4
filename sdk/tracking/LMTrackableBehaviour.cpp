/*
 * Places the component's transform on one trackable at a time and relays that trackable's events
 * to its own listeners. OnEnable subscribes and looks through what is already known, Matches
 * filters the candidates and Follow takes the first accepted one. m_Followed steers the callbacks:
 * while it is null they search, afterwards they react to that trackable alone. A removal empties
 * it, so the next match added or updated is taken.
 */
#include "tracking/LMTrackableBehaviour.h"

#include "base/ConversionUtility.h"
#include "core/LMSubsystemManager.h"
#include "trackable/LMTrackableSubsystem.h"
#include "trackable/LMTrackableSubsystemDescriptor.h"
#include "vexo/Transform.h"

namespace LMKernal {

namespace {
// The subsystems live for the whole process, so a component may subscribe before any session.
LMTrackableSubsystem* Subsystem() {
  return LMSubsystemManager::FindSubsystem<LMTrackableSubsystemDescriptor>(LMTrackableSubsystemDescriptor::Name);
}
}  // namespace

void LMTrackableBehaviour::OnEnable() {
  LMTrackableSubsystem* subsystem = Subsystem();
  if (subsystem == nullptr) return;
  LMTrackableCollection<LMTrackable>& trackables = subsystem->Trackables();
  trackables.OnAdded.Add({this, &LMTrackableBehaviour::Added});
  trackables.OnUpdated.Add({this, &LMTrackableBehaviour::Updated});
  trackables.OnRemoved.Add({this, &LMTrackableBehaviour::Removed});
  // The subscriptions cover later events only, so trackables already in the collection are
  // searched here. The null test keeps the first match while the loop runs on.
  trackables.ForEach([this](LMTrackable* t) {
    if (m_Followed == nullptr && Matches(*t)) Follow(t);
  });
}

void LMTrackableBehaviour::OnDisable() {
  // Cleared ahead of the subsystem test so that no pointer outlives the subscriptions. OnRemoved
  // is not raised, and enabling again raises OnAdded afresh.
  m_Followed = nullptr;
  LMTrackableSubsystem* subsystem = Subsystem();
  if (subsystem == nullptr) return;
  LMTrackableCollection<LMTrackable>& trackables = subsystem->Trackables();
  trackables.OnAdded.Remove({this, &LMTrackableBehaviour::Added});
  trackables.OnUpdated.Remove({this, &LMTrackableBehaviour::Updated});
  trackables.OnRemoved.Remove({this, &LMTrackableBehaviour::Removed});
}

bool LMTrackableBehaviour::Matches(const LMTrackable& trackable) const {
  if (trackable.State() == TrackableState::STOPPED) return false;
  // A set id overrides kind and imageName: with trackableId 7 and Kind::Plane, an image whose id
  // is 7 still matches.
  if (trackableId != 0) return trackable.Id() == trackableId;
  if (kind == Kind::Plane) return trackable.Type() == TrackableType::Plane;
  if (kind == Kind::Image) {
    const auto* image = dynamic_cast<const LMTrackableImage*>(&trackable);
    return image != nullptr && (imageName.empty() || image->Name() == imageName);
  }
  return true;
}

void LMTrackableBehaviour::Follow(LMTrackable* trackable) {
  m_Followed = trackable;
  const Vexo::Pose pose = ConversionUtility::ApiWorldToVexoWorld(trackable->Pose());
  transform()->SetPosition(pose.position);
  transform()->SetRotation(pose.rotation);
  OnAdded.Invoke(trackable);
}

void LMTrackableBehaviour::Added(LMTrackable* trackable) {
  if (m_Followed == nullptr && Matches(*trackable)) Follow(trackable);
}

void LMTrackableBehaviour::Updated(LMTrackable* trackable) {
  if (m_Followed == nullptr) {
    // A trackable rejected when it was added, for example while STOPPED, may match by now. Its
    // first event is then OnAdded, not OnUpdated.
    Added(trackable);
    return;
  }
  if (trackable != m_Followed) return;
  const Vexo::Pose pose = ConversionUtility::ApiWorldToVexoWorld(trackable->Pose());
  transform()->SetPosition(pose.position);
  transform()->SetRotation(pose.rotation);
  OnUpdated.Invoke(trackable);
}

void LMTrackableBehaviour::Removed(LMTrackable* trackable) {
  if (trackable != m_Followed) return;
  // Cleared first, so listeners find Trackable() already null and must use the argument.
  m_Followed = nullptr;
  OnRemoved.Invoke(trackable);
}

}  // namespace LMKernal
