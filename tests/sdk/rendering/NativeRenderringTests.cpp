// Frame records on their way to the render thread: each render event reads its own copy.
#include <gtest/gtest.h>

#include <vector>

#include "base/NativeApiRecords.h"
#include "lm_sim.h"
#include "rendering/LMRenderer.h"
#include "rendering/NativeRenderring.h"
#include "vexo/Matrix4x4.h"

using namespace LMKernal;

namespace {

class RenderingFrameSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    LMSimReset();
    ASSERT_EQ(LMSimSetClockMode(LM_SIM_CLOCK_MANUAL), LM_SUCCESS);
    ASSERT_TRUE(rendering.Create());
    ASSERT_TRUE(rendering.Start());
  }
  void TearDown() override {
    rendering.Destroy();
    LMSimReset();
  }

  // A frame told apart from the others by its number.
  FrameInfo Frame(int n) {
    FrameInfo info;
    info.leftTex = 100 + 2 * static_cast<uint64_t>(n);
    info.rightTex = 101 + 2 * static_cast<uint64_t>(n);
    info.headPose = NativeMat4f(Vexo::Matrix4x4::Translate(Vexo::Vector3(static_cast<float>(n), 0, 0)));
    info.focusPosition = NativeVector3f(0, 0, -static_cast<float>(n));
    info.normalPosition = NativeVector3f(0, 0, 1);
    info.presentTime = 1'000'000 + static_cast<uint64_t>(n);
    info.changeFlag =
        n % 2 ? LMKernal::LMFrameFlags::LM_FRAME_CHANGED_FOCUS_PLANE : LMKernal::LMFrameFlags::LM_FRAME_CHANGED_NONE;
    info.frameHandle = rendering.CreateFrameHandle();
    return info;
  }

  static void ExpectComposed(int n) {
    LMSimFrameRecord record{};
    ASSERT_EQ(LMSimGetLastFrameRecord(&record), LM_SUCCESS);
    EXPECT_EQ(record.present_time_nanos, 1'000'000u + static_cast<uint64_t>(n));
    EXPECT_EQ(record.rendering_pose.column3.X, static_cast<float>(n));
    EXPECT_EQ(record.textures[0], 100u + 2 * static_cast<uint64_t>(n));
    EXPECT_EQ(record.textures[1], 101u + 2 * static_cast<uint64_t>(n));
    EXPECT_EQ(record.texture_count, 2);
    EXPECT_EQ(record.focus_point.Z, -static_cast<float>(n));
    EXPECT_EQ(record.flags, n % 2 ? LM_FRAME_CHANGED_FOCUS_PLANE : LM_FRAME_CHANGED_NONE);
  }

  NativeRenderring rendering;
};

}  // namespace

TEST_F(RenderingFrameSlots, FramesWrittenAheadKeepTheirOwnData) {
  // The main thread writes three frames before the render thread gets to the first.
  std::vector<int> slots;
  for (int n = 0; n < 3; ++n) slots.push_back(rendering.WriteFrameData(Frame(n), true));
  EXPECT_EQ(slots, (std::vector<int>{0, 1, 2}));
  for (int n = 0; n < 3; ++n) {
    rendering.DoExtendedRenderring(slots[static_cast<size_t>(n)]);
    ExpectComposed(n);
  }
  EXPECT_EQ(LMSimGetComposedFrameCount(), 3u);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_FRAME), 0);  // each frame handle is released
}

TEST_F(RenderingFrameSlots, AFullRingDropsTheNewFrameInsteadOfOverwriting) {
  std::vector<int> slots;
  for (int n = 0; n < NativeRenderring::kFrameSlotCount; ++n) slots.push_back(rendering.WriteFrameData(Frame(n), true));
  EXPECT_FALSE(rendering.HasFreeFrameSlot());
  FrameInfo late = Frame(99);
  EXPECT_EQ(rendering.WriteFrameData(late, true), -1);
  EXPECT_EQ(rendering.DroppedFrameCount(), 1u);
  LMFrameDestroy(late.frameHandle);
  // The oldest frame is still intact; once it is read its slot takes the next frame.
  rendering.DoExtendedRenderring(slots[0]);
  ExpectComposed(0);
  EXPECT_TRUE(rendering.HasFreeFrameSlot());
  EXPECT_EQ(rendering.WriteFrameData(Frame(16), true), 0);
  for (int n = 1; n < NativeRenderring::kFrameSlotCount; ++n) {
    rendering.DoExtendedRenderring(slots[static_cast<size_t>(n)]);
    ExpectComposed(n);
  }
  rendering.DoExtendedRenderring(0);
  ExpectComposed(16);
  // A slot read once is free: a repeated event for it submits nothing.
  rendering.DoExtendedRenderring(0);
  EXPECT_EQ(LMSimGetComposedFrameCount(), 17u);
  EXPECT_EQ(LMSimGetLiveHandleCount(LM_SIM_HANDLE_FRAME), 0);
}

TEST_F(RenderingFrameSlots, WithoutTheFlagTheTexturesAreNotTaken) {
  const int first = rendering.WriteFrameData(Frame(1), true);
  rendering.DoExtendedRenderring(first);
  FrameInfo second = Frame(2);
  second.frameHandle = rendering.CreateFrameHandle();
  const int slot = rendering.WriteFrameData(second, false);
  rendering.PrepareForFrame(slot);
  // The frame-processor path sets pose and time on the handle and leaves composing to the processor.
  EXPECT_EQ(LMSimGetComposedFrameCount(), 1u);
  LMFrameDestroy(second.frameHandle);
}

TEST(RenderingEventIds, FrameEventsCarryTheirSlot) {
  for (int kind : {LMRenderer::kEventRender, LMRenderer::kEventPrepareFrame}) {
    for (int slot : {0, 1, 7, NativeRenderring::kFrameSlotCount - 1}) {
      const int id = LMRenderer::FrameEvent(kind, slot);
      EXPECT_EQ(LMRenderer::EventKind(id), kind);
      EXPECT_EQ(LMRenderer::EventSlot(id), slot);
    }
  }
  // The lifecycle events keep their plain numbers.
  EXPECT_EQ(LMRenderer::EventKind(2), LMRenderer::kEventStart);
  EXPECT_EQ(LMRenderer::EventKind(3), LMRenderer::kEventResume);
  EXPECT_EQ(LMRenderer::EventKind(4), LMRenderer::kEventPause);
  EXPECT_EQ(LMRenderer::FrameEvent(LMRenderer::kEventRender, 0), 1);
}
