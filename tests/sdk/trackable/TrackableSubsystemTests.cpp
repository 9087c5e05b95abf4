// The trackable subsystem through the subsystem registry: running follows start, pause, resume
// and stop.
#include <gtest/gtest.h>

#include "core/LMSubsystemManager.h"
#include "trackable/LMTrackableSubsystem.h"
#include "trackable/LMTrackableSubsystemDescriptor.h"

using namespace LMKernal;

TEST(TrackableSubsystem, RunningFollowsTheLifecycle) {
  auto* trackable = LMSubsystemManager::FindSubsystem<LMTrackableSubsystemDescriptor>("Subsystem.Trackable");
  ASSERT_NE(trackable, nullptr);
  // The subsystem is looked up, not created here, so it may already be running; stopping it first
  // gives the steps a known start.
  trackable->Stop();
  EXPECT_FALSE(trackable->running());
  struct Step {
    void (LMTrackableSubsystem::*op)();
    bool running;
  };
  // Order matters: running goes false, true, false, true, false, so each step must flip it and a
  // call that did nothing would fail. The last step leaves it stopped.
  const Step steps[] = {{&LMTrackableSubsystem::Start, true},
                        {&LMTrackableSubsystem::Pause, false},
                        {&LMTrackableSubsystem::Resume, true},
                        {&LMTrackableSubsystem::Stop, false}};
  for (const Step& s : steps) {
    (trackable->*s.op)();
    EXPECT_EQ(trackable->running(), s.running);
  }
}
