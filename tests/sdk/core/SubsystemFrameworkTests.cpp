/*
 * Checks the subsystem registry through its lookups: which descriptors it lists and in what order,
 * that types and ids must match exactly, and that one id leads to one subsystem whichever way it
 * is reached. Creating and recording are separate steps: Create() hands out the subsystem, while
 * GetSubsystems lists what the descriptors' `subsystem` fields point to. The registry is shared by
 * the whole process, so a test that sets such a field clears it again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LMSubsystemManager.h"
#include "device/LMDeviceSubsystemDescriptor.h"
#include "rendering/LMDisplaySubsystemDescriptor.h"
#include "trackable/LMPlaneSubsystemDescriptor.h"
#include "trackable/LMTrackableImageSubsystemDescriptor.h"
#include "trackable/LMTrackableSubsystemDescriptor.h"
#include "tracking/LMTrackingSubsystemDescriptor.h"

using namespace LMKernal;

namespace {

// A descriptor type derived from a registered one: exact-type lookups must not take it.
class DerivedPlaneDescriptor : public LMPlaneSubsystemDescriptor {};

}  // namespace

TEST(SdkCoreSubsystems, RegistryListsSixDescriptorsInOrder) {
  std::vector<ISubsystemDescriptor*> all{nullptr, nullptr};  // stale entries must go
  LMSubsystemManager::GetAllSubsystemDescriptors(all);
  std::vector<std::string> ids;
  for (auto* d : all) ids.push_back(d->id());
  EXPECT_EQ(ids, (std::vector<std::string>{"Subsystem.Tracking", "Subsystem.Trackable", "Subsystem.Trackable.Image",
                                           "Subsystem.Trackable.Plane", "Subsystem.HMD", "Subsystem.Display"}));
  // The positions follow from the id order above: tracking is at 0, the glasses device at 4 and
  // the display at 5.
  EXPECT_NE(dynamic_cast<LMTrackingSubsystemDescriptor*>(all[0]), nullptr);
  EXPECT_NE(dynamic_cast<LMDeviceSubsystemDescriptor*>(all[4]), nullptr);
  EXPECT_NE(dynamic_cast<LMDisplaySubsystemDescriptor*>(all[5]), nullptr);
}

// Identity belongs to the id and not to the descriptor object. Ids are compared with regard to
// case, so "subsystem.hmd" finds nothing.
TEST(SdkCoreSubsystems, SameIdGivesTheSameSubsystemThroughSeparateLookups) {
  auto first = LMSubsystemManager::FindSubsystem<LMDeviceSubsystemDescriptor>("Subsystem.HMD");
  std::vector<LMDeviceSubsystemDescriptor*> list;
  LMSubsystemManager::GetSubsystemDescriptors(list);
  ASSERT_EQ(list.size(), 1u);
  LMDeviceSubsystem* second = list[0]->Create();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->SubsystemDescriptor(), list[0]);
  // A fresh descriptor object of the same id still hands out the one subsystem.
  LMDeviceSubsystemDescriptor another;
  EXPECT_EQ(another.Create(), first);
  // An id that no descriptor has yields nothing.
  EXPECT_EQ(LMSubsystemManager::FindSubsystem<LMDeviceSubsystemDescriptor>("subsystem.hmd"), nullptr);
}

// Asking for a base type gives an empty list although the registered descriptors derive from it; a
// match by dynamic_cast would return them.
TEST(SdkCoreSubsystems, DescriptorLookupMatchesExactTypeOnly) {
  std::vector<IntegratedSubsystemDescriptor<>*> bases{nullptr};
  LMSubsystemManager::GetSubsystemDescriptors(bases);
  EXPECT_TRUE(bases.empty());
  EXPECT_TRUE(LMSubsystemManager::GetSubsystemDescriptors<ISubsystemDescriptor>().empty());
  EXPECT_TRUE(LMSubsystemManager::GetSubsystemDescriptors<DerivedPlaneDescriptor>().empty());
  auto planes = LMSubsystemManager::GetSubsystemDescriptors<LMPlaneSubsystemDescriptor>();
  ASSERT_EQ(planes.size(), 1u);
  EXPECT_EQ(planes[0]->id(), "Subsystem.Trackable.Plane");
}

TEST(SdkCoreSubsystems, GetSubsystemsListsOnlyRecordedSubsystemsOfExactType) {
  auto images = LMSubsystemManager::GetSubsystemDescriptors<LMTrackableImageSubsystemDescriptor>();
  ASSERT_EQ(images.size(), 1u);
  LMTrackableImageSubsystem* created = images[0]->Create();
  ASSERT_NE(created, nullptr);
  std::vector<LMTrackableImageSubsystem*> found{nullptr};
  LMSubsystemManager::GetSubsystems(found);
  EXPECT_TRUE(found.empty()) << "Create() alone must not record the subsystem";

  images[0]->subsystem = created;
  LMSubsystemManager::GetSubsystems(found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], created);
  EXPECT_TRUE(LMSubsystemManager::GetSubsystems<LMPlaneSubsystem>().empty());
  // Takes the record back so that later lookups in this process do not find the subsystem.
  images[0]->subsystem = nullptr;
}
