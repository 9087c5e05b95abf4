// The frame record, the pool behind it and the bounded queue of the camera proxy.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "camera/FrameRawData.h"
#include "camera/NativeCameraProxy.h"
#include "camera/ObjectPool.h"

using namespace LMKernal;

// A refused call must change neither the stamp, nor which array the record holds, nor its bytes,
// so the record is filled beforehand with values that would show any write.
TEST(FrameRawData, MakeSafeRefusesNullOrEmptyAndLeavesTheRecordAlone) {
  const uint8_t bytes[4] = {1, 2, 3, 4};
  struct Case {
    const void* ptr;
    int size;
  };
  for (Case c : {Case{nullptr, 4}, Case{bytes, 0}, Case{bytes, -3}, Case{nullptr, 0}}) {
    FrameRawData frame;
    frame.timeStamp = 77;
    frame.data = std::make_shared<std::vector<uint8_t>>(2, 9);
    auto before = frame.data;
    EXPECT_FALSE(FrameRawData::MakeSafe(c.ptr, c.size, 5, frame)) << c.size;
    EXPECT_EQ(frame.timeStamp, 77u);
    EXPECT_EQ(frame.data, before);
    EXPECT_EQ(*frame.data, std::vector<uint8_t>(2, 9));
  }
}

TEST(FrameRawData, MakeSafeCopiesReusesAnArrayOfTheRightLengthAndNeverOneSomebodyStillHolds) {
  std::vector<uint8_t> a = {1, 2, 3, 4, 5, 6}, b = {9, 8, 7, 6, 5, 4}, c = {1, 1};
  FrameRawData frame;
  // Set to non-zero so that the check for 0 below proves a refill clears what an earlier frame
  // left.
  frame.gain = 3;
  frame.exposureTime = 4;
  ASSERT_TRUE(FrameRawData::MakeSafe(a.data(), 6, 100, frame));
  EXPECT_EQ(*frame.data, a);
  EXPECT_EQ(frame.timeStamp, 100u);
  EXPECT_EQ(frame.gain, 0u);
  EXPECT_EQ(frame.exposureTime, 0u);
  // The record keeps the source address here, while its bytes are a separate copy.
  EXPECT_EQ(frame.nativeTexturePtr, a.data());
  EXPECT_EQ(frame.ToString(), "timestamp :100 data size:6");

  // A raw address, not a copy of the shared pointer: a second owner would count as a holder and
  // force a new array, which would defeat the reuse check below.
  const uint8_t* array = frame.data->data();
  ASSERT_TRUE(FrameRawData::MakeSafe(b.data(), 6, 200, frame));
  EXPECT_EQ(frame.data->data(), array) << "same length: the array is reused";
  EXPECT_EQ(*frame.data, b);

  FrameRawData held = frame;  // a copy shares the bytes...
  ASSERT_TRUE(FrameRawData::MakeSafe(a.data(), 6, 300, frame));
  EXPECT_EQ(*held.data, b) << "...and a refill must not change them under its holder";
  EXPECT_EQ(*frame.data, a);

  ASSERT_TRUE(FrameRawData::MakeSafe(c.data(), 2, 400, frame));
  EXPECT_EQ(*frame.data, c) << "another length: a new array";
}

// CountAll covers free objects and those still out, CountInactive only the free ones. Two made up
// front plus one made on demand give 3.
TEST(ObjectPool, ReusesWhatWasGivenBackAndGrowsOnlyWhenEmpty) {
  ObjectPool<int> pool(2);
  EXPECT_EQ(pool.CountInactive(), 2);
  auto a = pool.Get();
  auto b = pool.Get();
  int* addressA = a.get();
  auto c = pool.Get();  // empty: a new one
  EXPECT_EQ(pool.CountAll(), 3);
  EXPECT_EQ(pool.CountInactive(), 0);
  pool.Release(std::move(a));
  // Giving back null is ignored, so the free count stays at 1.
  pool.Release(nullptr);
  EXPECT_EQ(pool.CountInactive(), 1);
  // The first object is the only free one at this point, so the pool has to hand out that same
  // address.
  auto again = pool.Get();
  EXPECT_EQ(again.get(), addressA);
  pool.Release(std::move(again));
  pool.Release(std::move(b));
  // Two objects are free and one is out, so clearing takes CountAll from 3 to 1.
  pool.Clear();
  EXPECT_EQ(pool.CountInactive(), 0);
  EXPECT_EQ(pool.CountAll(), 1) << "the one still out counts until it comes back";
  pool.Release(std::move(c));
  EXPECT_EQ(pool.CountInactive(), 1);
}

TEST(ObjectPool, TakingOnOneThreadAndGivingBackOnAnotherKeepsEveryObject) {
  ObjectPool<std::vector<int>> pool(4);
  std::atomic<bool> done{false};
  std::vector<std::unique_ptr<std::vector<int>>> handed;
  std::mutex mu;
  std::thread producer([&] {
    for (int i = 0; i < 20000; ++i) {
      // Taken outside the lock, as is the release on the other thread, so the two pool calls can
      // overlap and the pool must do its own locking.
      auto obj = pool.Get();
      obj->assign(1, i);
      std::lock_guard lock(mu);
      handed.push_back(std::move(obj));
    }
    done = true;
  });
  while (!done || !handed.empty()) {
    std::unique_ptr<std::vector<int>> obj;
    {
      std::lock_guard lock(mu);
      if (!handed.empty()) {
        obj = std::move(handed.back());
        handed.pop_back();
      }
    }
    // The pointer is null when nothing was waiting, and the pool ignores it.
    pool.Release(std::move(obj));
  }
  producer.join();
  // How far the pool grew depends on timing, so the check is only that every object made is free
  // again.
  EXPECT_EQ(pool.CountInactive(), pool.CountAll());
}

// The pool starts empty, so its free count shows exactly what was given back. With room for 5,
// stamps 6, 7 and 8 push out 1, 2 and 3, leaving 4 to 8.
TEST(FixedSizedQueue, KeepsArrivalOrderAndGivesTheOldestBackWhenFull) {
  ObjectPool<FrameRawData> pool(0);
  NativeCameraProxy::FixedSizedQueue queue(pool, 5);
  for (uint64_t t = 1; t <= 8; ++t) {
    auto f = std::make_unique<FrameRawData>();
    f->timeStamp = t;
    queue.Enqueue(std::move(f));
    EXPECT_LE(queue.Count(), 5);
  }
  EXPECT_EQ(queue.DroppedCount(), 3u);
  EXPECT_EQ(pool.CountInactive(), 3) << "dropped records went back to the pool";
  for (uint64_t t = 4; t <= 8; ++t) {
    auto f = queue.Dequeue();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->timeStamp, t);
    pool.Release(std::move(f));
  }
  // An empty queue gives null instead of waiting.
  EXPECT_FALSE(queue.Dequeue());
  queue.Enqueue(std::make_unique<FrameRawData>());
  queue.Clear();
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(pool.CountInactive(), 9) << "the dropped three, the five taken out and the one cleared";
}
