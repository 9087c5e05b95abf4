// Asynchronous read-back: same bytes as ReadPixels, stream order, answers in request order, errors.
#include <chrono>
#include <thread>

#include "GraphicsTestSupport.h"
#include "vexo/Debug.h"
#include "vexo/graphics/AsyncGPUReadback.h"
#include "vexo/graphics/SystemInfo.h"

namespace Vexo::Testing {
namespace {

using VexoGraphicsReadback = GraphicsTest;

// Polls without stepping a frame, so a request must complete while the main thread only sleeps.
// After five seconds it gives up, and the state is read once more so that an answer arriving at
// the deadline still counts.
bool WaitDone(const AsyncGPUReadbackRequest& r) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!r.done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  return r.done();
}

TEST_F(VexoGraphicsReadback, ReturnsTheSameBytesAsReadPixels) {
  ASSERT_TRUE(SystemInfo::supportsAsyncGPUReadback());
  RenderTexture* rt = MakeTarget(64, 32);
  Camera* cam = MakeCamera(rt);
  // Three different channel values, and a second cube away from the centre, make swapped channels
  // or flipped rows show up in the comparison.
  cam->SetBackgroundColor(Color(0.1f, 0.2f, 0.3f, 1));
  MakeCube(Color::red(), Vector3(0, 0, 0));
  MakeCube(Color(0.2f, 0.9f, 0.4f), Vector3(1.2f, 0.4f, 0.5f), Shader::kSimpleLit);
  Player::Step();
  AsyncGPUReadbackRequest request = AsyncGPUReadback::Request(rt);
  ASSERT_TRUE(WaitDone(request));
  ASSERT_FALSE(request.hasError());
  EXPECT_EQ(request.width(), 64);
  EXPECT_EQ(request.height(), 32);
  std::vector<uint8_t> expected = AllPixels(rt);
  auto data = request.GetData();
  // Must stop the test on a mismatch: std::equal is given no end for the expected bytes and would
  // read past them if the data were longer.
  ASSERT_EQ(data.size(), expected.size());
  EXPECT_TRUE(std::equal(data.begin(), data.end(), expected.begin()));
  // Row 16, column 32 at four bytes a pixel starts at byte (16 * 64 + 32) * 4 = 4224, the centre
  // of the image. It guards against two read-backs that agree on a wrong picture.
  EXPECT_TRUE(Near(Color32(data[(16 * 64 + 32) * 4], data[(16 * 64 + 32) * 4 + 1], data[(16 * 64 + 32) * 4 + 2],
                           data[(16 * 64 + 32) * 4 + 3]),
                   kRed));
}

// A request sees the draws issued before it and none issued after it.
TEST_F(VexoGraphicsReadback, ReadsInStreamOrder) {
  RenderTexture* rt = MakeTarget(16, 16);
  Camera* cam = MakeCamera(rt);
  cam->SetEnabled(false);
  cam->SetBackgroundColor(Color::green());
  cam->Render();
  // Neither request is waited for until both renders are issued. If the first read ran late, it
  // would find blue instead of green.
  AsyncGPUReadbackRequest first = AsyncGPUReadback::Request(rt);
  cam->SetBackgroundColor(Color::blue());
  cam->Render();
  AsyncGPUReadbackRequest second = AsyncGPUReadback::Request(rt);
  ASSERT_TRUE(WaitDone(first));
  ASSERT_TRUE(WaitDone(second));
  EXPECT_EQ(first.GetData()[1], 255);  // green
  EXPECT_EQ(first.GetData()[2], 0);
  EXPECT_EQ(second.GetData()[1], 0);
  EXPECT_EQ(second.GetData()[2], 255);  // blue
}

// A small read issued after a big one never answers first, and neither does an error.
TEST_F(VexoGraphicsReadback, AnswersInRequestOrder) {
  // The big read is 1280 * 720 * 4 = 3,686,400 bytes and the small one 64, so the small one, or
  // the error for the released target, would overtake it if answers were given as soon as they
  // were ready.
  RenderTexture* big = MakeTarget(1280, 720);
  RenderTexture* small = MakeTarget(4, 4);
  RenderTexture* released = MakeTarget(4, 4);
  released->Release();
  MakeCamera(big)->SetBackgroundColor(Color::green());
  MakeCamera(small)->SetBackgroundColor(Color::blue());
  Player::Step();
  std::vector<AsyncGPUReadbackRequest> requests;
  LogCapture log;
  for (int round = 0; round < 3; ++round) {
    requests.push_back(AsyncGPUReadback::Request(big));
    requests.push_back(AsyncGPUReadback::Request(small));
    requests.push_back(AsyncGPUReadback::Request(released));
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool allDone = false;
  while (!allDone && std::chrono::steady_clock::now() < deadline) {
    // Snapshot from the last to the first: if a later one is done, every earlier one must be.
    bool laterDone = false;
    allDone = true;
    // The direction matters, as requests may finish during the scan. Going forwards, an early
    // request could be seen pending, finish, and then a later one be seen done, which would look
    // like a wrong order.
    for (size_t i = requests.size(); i-- > 0;) {
      bool done = requests[i].done();
      if (laterDone) {
        ASSERT_TRUE(done) << "request " << i << " answered after a later one";
      }
      laterDone = laterDone || done;
      allDone = allDone && done;
    }
  }
  ASSERT_TRUE(allDone);
  // Requests were added in threes with the released target last, so indices 2, 5 and 8 are the
  // failures, each with one log entry.
  for (size_t i = 0; i < requests.size(); ++i) EXPECT_EQ(requests[i].hasError(), i % 3 == 2) << i;
  EXPECT_EQ(log.Count("is released"), 3u);
  EXPECT_EQ(requests[0].GetData().size(), 1280u * 720u * 4u);
  EXPECT_EQ(requests[1].GetData()[2], 255);
}

TEST_F(VexoGraphicsReadback, BadRequestsAnswerWithAnError) {
  RenderTexture* rt = MakeTarget(8, 8);
  rt->Release();
  struct Case {
    const char* name;
    Texture* texture;
    int mip;
    const char* log;
  };
  // Created without mip levels, so level 3 does not exist.
  auto* tex = new Texture2D(8, 8, TextureFormat::RGBA32, false);
  const Case cases[] = {{"released", rt, 0, "is released"},
                        {"null", nullptr, 0, "null texture"},
                        {"missing mip", tex, 3, "has no mip level 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so that a message from an earlier case cannot satisfy this one.
    LogCapture log;
    AsyncGPUReadbackRequest r = AsyncGPUReadback::Request(c.texture, c.mip);
    ASSERT_TRUE(WaitDone(r));
    EXPECT_TRUE(r.hasError());
    EXPECT_TRUE(log.Contains(LogType::Error, c.log));
    EXPECT_TRUE(r.GetData().empty());
  }
  // Asking for data before the answer is an error too, not a crash.
  AsyncGPUReadbackRequest none;
  LogCapture log;
  EXPECT_TRUE(none.GetData().empty());
  EXPECT_TRUE(log.Contains(LogType::Error, "GetData"));
}

TEST_F(VexoGraphicsReadback, ReadsA2DTextureAndItsMipLevels) {
  auto* tex = new Texture2D(4, 4, TextureFormat::RGBA32, true);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color(0, 0, 1, 1));
  tex->Apply(true);
  AsyncGPUReadbackRequest level0 = AsyncGPUReadback::Request(tex, 0);
  AsyncGPUReadbackRequest level1 = AsyncGPUReadback::Request(tex, 1);
  // Only the later request is waited for; as answers come in request order, level 0 must then be
  // done as well.
  ASSERT_TRUE(WaitDone(level1));
  ASSERT_TRUE(level0.done());
  ASSERT_FALSE(level1.hasError());
  // Level 0 has 4 * 4 pixels of four bytes, 64 in all; level 1 has 2 * 2, so 16. All texels are
  // the same blue, so averaging them for level 1 keeps 255.
  EXPECT_EQ(level0.GetData().size(), 64u);
  ASSERT_EQ(level1.GetData().size(), 16u);
  EXPECT_EQ(level1.GetData()[2], 255);
}

}  // namespace
}  // namespace Vexo::Testing
