// Planes and images through the SDK on the simulated glasses' living room, on the manual clock:
// found after being seen, followed in the scene, lost and removed; finding off where the
// glasses cannot do it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/FixedStepSession.h"
#include "base/LMTrackingImageDatabase.h"
#include "core/NativeInterface.h"
#include "lm_sim.h"
#include "trackable/LMTrackable.h"
#include "trackable/LMTrackableManager.h"
#include "trackable/NativeConfigration.h"
#include "tracking/LMTrackableBehaviour.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Transform.h"

using namespace LMKernal;
using LMKernal::Testing::FixedStepSession;

namespace {

// The glasses in the living room, finding 10 times a second without noise.
std::string RoomJson(const std::string& device, const std::string& head) {
  return R"({"device": {"display": {"width": 64, "height": 48})" + device + R"(},
            "tracking": {"initializing_s": 0}, "camera": {"width": 320, "height": 240},
            "world": {"room": "living_room"},
            "trackables": {"rate_hz": 10, "planes": {"delay_s": 0.5, "views": 2, "min_area_m2": 0.3},
                           "images": {"delay_s": 0.3}, "noise": {"position_m": 0, "rotation_deg": 0}},
            "head": )" +
         head + "}";
}

const char* kLookingAtTheTable = R"({"type": "still", "position": [0, 1.6, -0.6], "euler_deg": [-45, 0, 0]})";
// In front of the sunrise poster until 3 s, turned away from 3.5 s to 5 s, back by 5.5 s.
const char* kAtSunriseThenAway = R"({"type": "keyframes", "keys": [
    {"t_s": 0, "position": [-1.75, 1.55, -2.3]}, {"t_s": 3, "position": [-1.75, 1.55, -2.3]},
    {"t_s": 3.5, "position": [-1.75, 1.55, -2.3], "euler_deg": [0, 180, 0]},
    {"t_s": 5, "position": [-1.75, 1.55, -2.3], "euler_deg": [0, 180, 0]},
    {"t_s": 5.5, "position": [-1.75, 1.55, -2.3], "euler_deg": [0, 0, 0]}]})";

double GlassesSeconds() { return static_cast<double>(LMFrame::CurrentPoseTimeStamp()) * 1e-9; }

class SdkTrackables : public FixedStepSession {
 protected:
  void Configure(const std::string& json) {
    ASSERT_EQ(LMSimConfigure(json.c_str()), LM_SUCCESS) << LastSimError();
    ASSERT_EQ(LMSimSetClockMode(LM_SIM_CLOCK_MANUAL), LM_SUCCESS);
  }
  LMTrackableManager& Manager() { return *LMSessionManager::Instance().TrackableFactory(); }
  template <class T>
  std::vector<T*> Get(LMTrackableQueryFilter filter = LMTrackableQueryFilter::All) {
    std::vector<T*> out;
    LMFrame::GetTrackables(out, filter);
    return out;
  }
  static Vexo::Pose Truth(uint64_t id) {
    LMApiMat4f m{};
    EXPECT_EQ(LMSimGetTrackableTruthPose(id, LM_SIM_POSE_TRACKED, &m), LM_SUCCESS);
    Vexo::Pose pose;
    ConversionUtility::ApiPoseToVexoPose(FromApi(m), pose);
    return pose;
  }
  // What the handlers saw; members, so a handler called in the teardown finds them alive.
  std::vector<std::string> events;
  std::vector<uint64_t> added, removed;
};

TEST_F(SdkTrackables, APlaneIsFoundOnlyAfterItWasSeenForTheDelayAndStopsWithItsFinding) {
  Configure(RoomJson("", kLookingAtTheTable));
  BuildScene();
  config->PlaneFindingMode = TrackablePlaneFindingMode::HORIZONTAL;
  ASSERT_TRUE(RunUntilTracking());
  // A follower of the first plane found tells its events.
  Vexo::GameObject* anchor = Vexo::GameObject::Create("PlaneAnchor");
  auto* follower = anchor->AddComponent<LMTrackableBehaviour>();
  follower->kind = LMTrackableBehaviour::Kind::Plane;
  follower->OnAdded.Add([this](LMTrackable* t) { added.push_back(t->Id()); });
  follower->OnRemoved.Add([this](LMTrackable* t) { removed.push_back(t->Id()); });
  ASSERT_TRUE(StepUntil([] {
    return LMSessionManager::Instance().NativeAPI()->Configration().AppliedPlaneFindingMode() ==
           TrackablePlaneFindingMode::HORIZONTAL;
  }));
  const double applied = GlassesSeconds();
  ASSERT_TRUE(StepUntil([this] { return !Get<LMPlane>().empty(); }, 180));
  // Two views at 10 Hz, then the delay.
  EXPECT_GE(GlassesSeconds() - applied, 0.5);
  EXPECT_LE(GlassesSeconds() - applied, 1.0);
  const std::vector<LMPlane*> found = Get<LMPlane>();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0], follower->Trackable()->Id());
  for (LMPlane* p : found) {
    EXPECT_EQ(p->Type(), TrackableType::Plane);
    EXPECT_EQ(p->PlaneType(), TrackablePlaneType::HORIZONTAL_UP);
    EXPECT_GE(p->Polygon().size(), 3u);
    EXPECT_GT(p->Extent().X * p->Extent().Y, 0.3f * 0.99f);
    EXPECT_LT((p->Pose().position - Truth(p->Id()).position).magnitude(), 1e-3f);
  }
  // Every plane is also a trackable of the generic subsystem, reported once as new.
  EXPECT_EQ(Get<LMTrackable>(LMTrackableQueryFilter::New).size(), found.size());
  EXPECT_TRUE(Get<LMTrackable>(LMTrackableQueryFilter::New).empty());
  EXPECT_EQ(Get<LMTrackable>().size(), found.size());

  auto off = std::make_shared<LMSessionConfig>();
  off->CopyFrom(*config);
  off->PlaneFindingMode = TrackablePlaneFindingMode::DISABLE;
  LMSessionManager::Instance().SetConfiguration(off);
  ASSERT_TRUE(StepUntil([this] { return Get<LMPlane>().empty(); }, 30));
  EXPECT_EQ(removed, added);
  EXPECT_EQ(follower->Trackable(), nullptr);
}

// A configuration that stops finding empties the generic list as well as the plane list, nothing
// is found while it holds, and the next one that finds again finds afresh (new ids) in both.
TEST_F(SdkTrackables, FindingSwitchedOffEmptiesEveryListAndOnAgainFindsAfresh) {
  Configure(RoomJson("", kLookingAtTheTable));
  BuildScene();
  config->PlaneFindingMode = TrackablePlaneFindingMode::HORIZONTAL;
  ASSERT_TRUE(RunUntilTracking());
  ASSERT_TRUE(StepUntil([this] { return !Get<LMPlane>().empty(); }, 180));
  std::vector<uint64_t> first;
  for (LMTrackable* t : Get<LMTrackable>()) first.push_back(t->Id());
  ASSERT_EQ(first.size(), Get<LMPlane>().size());

  auto with = [this](TrackablePlaneFindingMode mode) {
    auto next = std::make_shared<LMSessionConfig>();
    next->CopyFrom(*config);
    next->PlaneFindingMode = mode;
    LMSessionManager::Instance().SetConfiguration(next);
  };
  with(TrackablePlaneFindingMode::DISABLE);
  ASSERT_TRUE(StepUntil([this] { return Get<LMPlane>().empty() && Get<LMTrackable>().empty(); }, 30));
  // Longer than the finding delay in front of the table, on the manual clock.
  for (int i = 0; i < 90; ++i) StepAndSettle();
  EXPECT_TRUE(Get<LMPlane>().empty());
  EXPECT_TRUE(Get<LMTrackable>().empty());

  with(TrackablePlaneFindingMode::HORIZONTAL);
  ASSERT_TRUE(StepUntil([this] { return !Get<LMPlane>().empty(); }, 180));
  const std::vector<LMTrackable*> again = Get<LMTrackable>();
  EXPECT_EQ(again.size(), Get<LMPlane>().size());
  for (LMTrackable* t : again) EXPECT_EQ(std::count(first.begin(), first.end(), t->Id()), 0) << t->Id();
}

TEST_F(SdkTrackables, AnImageIsFoundFollowedLostTrackedAgainAndRemovedWithItsDatabase) {
  Configure(RoomJson("", kAtSunriseThenAway));
  BuildScene();
  config->ImageTrackingMode = TrackableImageFindingMode::ENABLE;
  config->TrackingImageDatabase = std::make_shared<LMTrackingImageDatabase>();
  config->TrackingImageDatabase->images = {{"dots", 0.6f}, {"sunrise", 0.6f}};
  Vexo::GameObject* marker = Vexo::GameObject::Create("Marker");
  auto* follower = marker->AddComponent<LMTrackableBehaviour>();
  follower->kind = LMTrackableBehaviour::Kind::Image;
  follower->imageName = "sunrise";
  auto record = [this](const char* what) {
    return [this, what](LMTrackable* t) { events.push_back(std::string(what) + " " + ToString(t->State())); };
  };
  follower->OnAdded.Add(record("added"));
  follower->OnRemoved.Add(record("removed"));
  follower->OnUpdated.Add([this](LMTrackable* t) {
    const std::string e = std::string("updated ") + ToString(t->State());
    if (events.empty() || events.back() != e) events.push_back(e);
  });

  ASSERT_TRUE(RunUntilTracking());
  ASSERT_TRUE(StepUntil([this] { return !Get<LMTrackableImage>().empty(); }, 120));
  EXPECT_LT(GlassesSeconds(), 3.0);
  std::vector<LMTrackableImage*> images = Get<LMTrackableImage>();
  ASSERT_EQ(images.size(), 1u);
  LMTrackableImage* image = images[0];
  EXPECT_EQ(image->Name(), "sunrise");
  EXPECT_EQ(image->Index(), 1);
  EXPECT_EQ(image->State(), TrackableState::TRACKING);
  EXPECT_NEAR(image->Extent().X, 0.6f, 1e-4f);
  ASSERT_NE(follower->Trackable(), nullptr);
  EXPECT_EQ(follower->Trackable()->Id(), image->Id());
  // The follower stands on the poster's true pose (the world offset is identity here).
  const Vexo::Pose truth = Truth(image->Id());
  EXPECT_LT((marker->transform()->position() - truth.position).magnitude(), 1e-3f);
  EXPECT_LT(Vexo::Quaternion::Angle(marker->transform()->rotation(), truth.rotation), 0.1f);

  ASSERT_TRUE(StepUntil([image] { return image->State() == TrackableState::LOST; }, 240));
  EXPECT_GE(GlassesSeconds(), 3.0);
  EXPECT_LT(GlassesSeconds(), 5.0);
  ASSERT_TRUE(StepUntil([image] { return image->State() == TrackableState::TRACKING; }, 240));
  EXPECT_GE(GlassesSeconds(), 5.0);

  auto without = std::make_shared<LMSessionConfig>();
  without->CopyFrom(*config);
  without->TrackingImageDatabase = std::make_shared<LMTrackingImageDatabase>();
  without->TrackingImageDatabase->images = {{"dots", 0.6f}};
  LMSessionManager::Instance().SetConfiguration(without);
  ASSERT_TRUE(StepUntil([this] { return Get<LMTrackableImage>().empty(); }, 30));
  EXPECT_EQ(follower->Trackable(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"added TRACKING", "updated TRACKING", "updated LOST", "updated TRACKING",
                                              "removed STOPPED"}));
}

struct OffCase {
  const char* name;
  const char* device;
  TrackingType mode;
};

class SdkTrackablesOff : public SdkTrackables, public ::testing::WithParamInterface<OffCase> {};

TEST_P(SdkTrackablesOff, FindingIsSwitchedOffAndNothingIsFound) {
  // The glasses could find both: only the SDK's rule keeps finding off.
  Configure(RoomJson(GetParam().device, kAtSunriseThenAway));
  Vexo::LogCapture log;
  // Set before the session reads its configuration, so the session's own rule is what changes it.
  BuildScene(false, GetParam().mode, [](LMSessionConfig& c) {
    c.PlaneFindingMode = TrackablePlaneFindingMode::HORIZONTAL;
    c.ImageTrackingMode = TrackableImageFindingMode::ENABLE;
    c.TrackingImageDatabase = std::make_shared<LMTrackingImageDatabase>();
    c.TrackingImageDatabase->images = {{"sunrise", 0.6f}};
  });
  ASSERT_TRUE(RunUntilTracking());
  for (int i = 0; i < 120; ++i) StepAndSettle();
  EXPECT_EQ(config->PlaneFindingMode, TrackablePlaneFindingMode::DISABLE);
  EXPECT_EQ(config->ImageTrackingMode, TrackableImageFindingMode::DISABLE);
  const NativeConfigration& applied = LMSessionManager::Instance().NativeAPI()->Configration();
  EXPECT_GE(applied.UpdateCount(), 1);
  EXPECT_EQ(applied.AppliedPlaneFindingMode(), TrackablePlaneFindingMode::DISABLE);
  EXPECT_EQ(applied.AppliedImageTrackingMode(), TrackableImageFindingMode::DISABLE);
  EXPECT_TRUE(Get<LMTrackable>().empty());
  // Nothing to follow: the subsystems do not even query.
  EXPECT_FALSE(Manager().PlaneSubsystem()->running());
  EXPECT_FALSE(Manager().TrackableImageSubsystem()->running());
  EXPECT_FALSE(Manager().TrackableSubsystem()->running());
  // A configuration handed over later is held to the same rule.
  auto again = std::make_shared<LMSessionConfig>();
  again->CopyFrom(*config);
  again->PlaneFindingMode = TrackablePlaneFindingMode::HORIZONTAL;
  again->ImageTrackingMode = TrackableImageFindingMode::ENABLE;
  const int updates = applied.UpdateCount();
  LMSessionManager::Instance().SetConfiguration(again);
  for (int i = 0; i < 120; ++i) StepAndSettle();
  EXPECT_EQ(applied.UpdateCount(), updates + 1);
  EXPECT_EQ(applied.AppliedPlaneFindingMode(), TrackablePlaneFindingMode::DISABLE);
  EXPECT_EQ(applied.AppliedImageTrackingMode(), TrackableImageFindingMode::DISABLE);
  EXPECT_TRUE(Get<LMTrackable>().empty());
  for (const auto& line : log.Lines()) EXPECT_NE(line.type, Vexo::LogType::Error) << line.text;
}

const OffCase kOff[] = {
    {"KelvraTwo", R"(, "type": "KelvraTwo")", TrackingType::Tracking6Dof},
    {"ThreeDof", "", TrackingType::Tracking3Dof},
};
INSTANTIATE_TEST_SUITE_P(Cases, SdkTrackablesOff, ::testing::ValuesIn(kOff),
                         [](const auto& info) { return std::string(info.param.name); });

struct LeaveCase {
  const char* name;
  TrackingType mode;
};

class SdkTrackablesModeChange : public SdkTrackables, public ::testing::WithParamInterface<LeaveCase> {
 protected:
  // Asks the tracker for the mode and steps until it holds.
  bool ChangeTo(TrackingType mode) {
    bool asked = false;
    switch (mode) {
      case TrackingType::Tracking6Dof:
        asked = tracker->ChangeTo6Dof(nullptr, false);
        break;
      case TrackingType::Tracking3Dof:
        asked = tracker->ChangeTo3Dof(nullptr, false);
        break;
      case TrackingType::Tracking0Dof:
        asked = tracker->ChangeTo0Dof(nullptr, false);
        break;
      case TrackingType::Tracking0DofStable:
        asked = tracker->ChangeTo0DofStable(nullptr, false);
        break;
    }
    return asked &&
           StepUntil([this, mode] { return tracker->TrackingMode() == mode && !tracker->IsTrackModeChanging(); });
  }
  bool Following() {
    return Manager().PlaneSubsystem()->running() && Manager().TrackableImageSubsystem()->running() &&
           Manager().TrackableSubsystem()->running();
  }
  bool NoneFollowing() {
    return !Manager().PlaneSubsystem()->running() && !Manager().TrackableImageSubsystem()->running() &&
           !Manager().TrackableSubsystem()->running();
  }
};

TEST_P(SdkTrackablesModeChange, LeavingSixDofRemovesWhatWasFoundAndBackInSixDofFindsAfresh) {
  Configure(RoomJson("", kLookingAtTheTable));
  BuildScene(false, TrackingType::Tracking6Dof,
             [](LMSessionConfig& c) { c.PlaneFindingMode = TrackablePlaneFindingMode::HORIZONTAL; });
  ASSERT_TRUE(RunUntilTracking());
  Vexo::GameObject* anchor = Vexo::GameObject::Create("PlaneAnchor");
  auto* follower = anchor->AddComponent<LMTrackableBehaviour>();
  follower->kind = LMTrackableBehaviour::Kind::Plane;
  follower->OnAdded.Add([this](LMTrackable* t) { added.push_back(t->Id()); });
  follower->OnRemoved.Add([this](LMTrackable* t) { removed.push_back(t->Id()); });
  // The plane subsystem's own events, for this test only (the subsystem outlives it).
  std::vector<uint64_t> planesRemoved;
  struct Subscription {
    Event<LMPlane*>& event;
    Event<LMPlane*>::DelegateType handler;
    ~Subscription() { event.Remove(handler); }
  } subscription{Manager().PlaneSubsystem()->Trackables().OnRemoved,
                 [&planesRemoved](LMPlane* p) { planesRemoved.push_back(p->Id()); }};
  subscription.event.Add(subscription.handler);
  ASSERT_TRUE(StepUntil([this] { return !Get<LMPlane>().empty(); }, 240));
  ASSERT_EQ(added.size(), 1u);
  std::vector<uint64_t> found;
  for (LMPlane* p : Get<LMPlane>()) found.push_back(p->Id());
  const NativeConfigration& applied = LMSessionManager::Instance().NativeAPI()->Configration();

  ASSERT_TRUE(ChangeTo(GetParam().mode));
  ASSERT_TRUE(StepUntil([this] { return NoneFollowing(); }, 10));
  Settle();
  // Removed with their events; the glasses look for nothing; the app's configuration is as it was.
  EXPECT_EQ(removed, added);
  EXPECT_EQ(planesRemoved, found);
  EXPECT_EQ(follower->Trackable(), nullptr);
  EXPECT_TRUE(Get<LMTrackable>().empty());
  EXPECT_TRUE(Get<LMPlane>().empty());
  EXPECT_EQ(applied.AppliedPlaneFindingMode(), TrackablePlaneFindingMode::DISABLE);
  EXPECT_EQ(config->PlaneFindingMode, TrackablePlaneFindingMode::HORIZONTAL);
  // Still looking at the table, for two seconds and across a pause: nothing comes back.
  for (int i = 0; i < 60; ++i) StepAndSettle();
  LMSessionManager::Instance().DisableSession();
  LMSessionManager::Instance().ResumeSession();
  EXPECT_TRUE(NoneFollowing());
  for (int i = 0; i < 60; ++i) StepAndSettle();
  EXPECT_TRUE(Get<LMTrackable>().empty());
  EXPECT_EQ(added.size(), 1u);

  // Back in 6DoF the app's finding is applied again and the table is found as a new plane.
  ASSERT_TRUE(ChangeTo(TrackingType::Tracking6Dof));
  ASSERT_TRUE(StepUntil([this] { return Following(); }, 10));
  ASSERT_TRUE(
      StepUntil([&applied] { return applied.AppliedPlaneFindingMode() == TrackablePlaneFindingMode::HORIZONTAL; }, 10));
  ASSERT_TRUE(StepUntil([this] { return !Get<LMPlane>().empty(); }, 240));
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(std::count(found.begin(), found.end(), added[1]), 0);
  ASSERT_NE(follower->Trackable(), nullptr);
  EXPECT_EQ(follower->Trackable()->Id(), added[1]);
}

// Started outside 6DoF, the session switched its configuration's finding off; what the app asked
// for is found once tracking comes to 6DoF.
TEST_F(SdkTrackablesModeChange, StartedInThreeDofFindsWhatTheAppAskedForOnceInSixDof) {
  Configure(RoomJson("", kLookingAtTheTable));
  BuildScene(false, TrackingType::Tracking3Dof,
             [](LMSessionConfig& c) { c.PlaneFindingMode = TrackablePlaneFindingMode::HORIZONTAL; });
  // The creation's rule has run before the session starts and hands its configuration over.
  Settle();
  EXPECT_EQ(config->PlaneFindingMode, TrackablePlaneFindingMode::DISABLE);
  ASSERT_TRUE(RunUntilTracking());
  for (int i = 0; i < 60; ++i) StepAndSettle();
  EXPECT_TRUE(NoneFollowing());
  EXPECT_TRUE(Get<LMTrackable>().empty());

  ASSERT_TRUE(ChangeTo(TrackingType::Tracking6Dof));
  ASSERT_TRUE(StepUntil([this] { return Following(); }, 10));
  const NativeConfigration& applied = LMSessionManager::Instance().NativeAPI()->Configration();
  ASSERT_TRUE(
      StepUntil([&applied] { return applied.AppliedPlaneFindingMode() == TrackablePlaneFindingMode::HORIZONTAL; }, 10));
  ASSERT_TRUE(StepUntil([this] { return !Get<LMPlane>().empty(); }, 240));
  EXPECT_EQ(Get<LMPlane>()[0]->PlaneType(), TrackablePlaneType::HORIZONTAL_UP);
}

const LeaveCase kLeave[] = {
    {"ThreeDof", TrackingType::Tracking3Dof},
    {"ZeroDof", TrackingType::Tracking0Dof},
    {"ZeroDofStable", TrackingType::Tracking0DofStable},
};
INSTANTIATE_TEST_SUITE_P(Cases, SdkTrackablesModeChange, ::testing::ValuesIn(kLeave),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
