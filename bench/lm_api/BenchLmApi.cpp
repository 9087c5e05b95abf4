// Costs of the simulated glasses on the SDK's hot paths: a tracking pose
// query, and the delivery of a full-HD camera image, with heap allocations
// counted by replacing the global operator new; and the parsing of the
// glasses' full JSON configuration.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "lm_api.h"
#include "lm_sim.h"
#include "AllocationCounter.h"
#include "InstructionCount.h"

namespace {

double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Acquire a tracking pose, read pose and reason, release it: what the SDK does for each head pose.
void BM_TrackingPoseAcquireReadRelease(benchmark::State& state) {
  LMSimReset();
  LMSimConfigure(R"({"clock": "manual", "tracking": {"initializing_s": 0},
        "head": {"type": "keyframes", "keys": [{"t_s": 0, "position": [0, 1.6, 0]},
                                               {"t_s": 10, "position": [1, 1.6, 0], "euler_deg": [0, 90, 0]}]}})");
  uint64_t tracking = 0, head = 0;
  LMTrackingCreate(&tracking);
  LMTrackingStart(tracking);
  LMHeadTrackingCreate(tracking, &head);
  uint64_t t = 1000000;
  // Warm up so the pose slots exist.
  for (int i = 0; i < 100; ++i) {
    uint64_t pose = 0;
    LMHeadTrackingAcquireTrackingPose(tracking, head, t, &pose);
    LMTrackingPoseDestroy(tracking, pose);
  }
  const uint64_t allocsBefore = BenchSupport::AllocationCount();
  uint64_t ops = 0;
  for (auto _ : state) {
    uint64_t pose = 0;
    LMApiMat4f m;
    LMLostTrackingReason reason;
    if (LMHeadTrackingAcquireTrackingPose(tracking, head, t, &pose) != LM_SUCCESS)
      state.SkipWithError("acquire failed");
    LMTrackingPoseGetPose(tracking, pose, &m);
    LMTrackingPoseGetTrackingReason(tracking, pose, &reason);
    LMTrackingPoseDestroy(tracking, pose);
    benchmark::DoNotOptimize(m);
    t += 16666666;
    if (t > 9000000000ull) t = 1000000;
    ++ops;
  }
  state.counters["allocs_per_query"] = double(BenchSupport::AllocationCount() - allocsBefore) / double(ops ? ops : 1);
  state.counters["target_ns"] = 300;
  LMHeadTrackingDestroy(tracking, head);
  LMTrackingDestroy(tracking);
}
// LMSimConfigure of the full default configuration document: parsed, checked and taken.
void BM_SimConfigParse(benchmark::State& state) {
  std::ifstream file(LMSDK_SOURCE_DIR "/native/lm_api/configs/default.json");
  const std::string doc((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  LMSimReset();
  for (auto _ : state) {
    BenchSupport::CountBegin();
    const LMApiResult r = LMSimConfigure(doc.c_str());
    BenchSupport::CountEnd();
    if (r != LM_SUCCESS) {
      state.SkipWithError("the default configuration was refused");
      break;
    }
  }
  BenchSupport::CountReport("json_sim_config");
  LMSimReset();
}
BENCHMARK(BM_SimConfigParse)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

BENCHMARK(BM_TrackingPoseAcquireReadRelease)->Repetitions(5)->ReportAggregatesOnly(true);

struct ImageSink {
  std::mutex mu;
  std::condition_variable cv;
  uint64_t images = 0;
  std::atomic<int64_t> api_ns{0};  // library calls made from the callback
  std::atomic<uint64_t> checksum{0};
};
ImageSink g_Sink;

void OnImage(uint64_t camera, uint64_t image, uint64_t) {
  const int64_t a = NowNs();
  const void* data = nullptr;
  uint32_t size = 0;
  LMRGBCameraImageGetRawData(camera, image, &data, &size);
  const uint8_t first = size ? *static_cast<const uint8_t*>(data) : 0;
  LMRGBCameraImageDestroy(camera, image);
  g_Sink.api_ns.fetch_add(NowNs() - a);
  g_Sink.checksum.fetch_add(first);
  {
    std::lock_guard<std::mutex> lock(g_Sink.mu);
    ++g_Sink.images;
  }
  g_Sink.cv.notify_all();
}

// Delivery of a 1920x1080 RGB_888 image to the callback. The library's own cost per image (pool,
// handle, locking, dispatch and the image calls the consumer makes; the pattern drawing excluded) is
// set against one memcpy of the image measured in the same run.
void BM_CameraDeliver1080pRgb(benchmark::State& state) {
  LMSimReset();
  LMSimConfigure(R"({"clock": "realtime", "camera": {"width": 1920, "height": 1080, "fps": 120, "pool": 4}})");
  uint64_t camera = 0;
  LMRGBCameraCreate(&camera);
  LMRGBCameraSetImageFormat(camera, LM_IMAGE_FORMAT_RGB_888);
  LMRGBCameraSetCaptureCallback(camera, OnImage, 0);
  {
    std::lock_guard<std::mutex> lock(g_Sink.mu);
    g_Sink.images = 0;
  }
  LMRGBCameraStartCapture(camera);
  auto waitImages = [](uint64_t n) {
    std::unique_lock<std::mutex> lock(g_Sink.mu);
    g_Sink.cv.wait_for(lock, std::chrono::seconds(5), [&] { return g_Sink.images >= n; });
    return g_Sink.images;
  };
  waitImages(5);  // steady state
  LMSimCameraStats before{};
  LMSimGetCameraStats(&before);
  const int64_t apiBefore = g_Sink.api_ns.load();
  const uint64_t allocsBefore = BenchSupport::AllocationCount();
  uint64_t seen = waitImages(0);
  for (auto _ : state) seen = waitImages(seen + 1);
  const uint64_t allocs = BenchSupport::AllocationCount() - allocsBefore;
  LMSimCameraStats after{};
  LMSimGetCameraStats(&after);
  const int64_t apiNs = g_Sink.api_ns.load() - apiBefore;
  LMRGBCameraStopCapture(camera);
  LMRGBCameraDestroy(camera);

  const double images = double(after.delivered - before.delivered);
  const double libraryNs = (double(after.library_nanos - before.library_nanos) + double(apiNs)) / images;
  const double patternNs = double(after.pattern_nanos - before.pattern_nanos) / images;

  // Baseline: one memcpy of the same image, same run.
  const size_t bytes = size_t(1920) * 1080 * 3;
  std::vector<uint8_t> src(bytes, 1), dst(bytes, 0);
  for (int i = 0; i < 3; ++i) std::memcpy(dst.data(), src.data(), bytes);
  const int reps = 20;
  const int64_t m0 = NowNs();
  for (int i = 0; i < reps; ++i) {
    src[size_t(i)] = uint8_t(i);
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
  }
  const double memcpyNs = double(NowNs() - m0) / reps;

  state.counters["images"] = images;
  state.counters["library_ns_per_image"] = libraryNs;
  state.counters["pattern_ns_per_image"] = patternNs;
  state.counters["memcpy_ns_baseline"] = memcpyNs;
  state.counters["library_vs_memcpy"] = libraryNs / memcpyNs;
  state.counters["target_ratio"] = 1.2;
  // Steady-state allocations of the whole process per delivered image (library and callback).
  state.counters["allocs_per_image"] = double(allocs) / images;
}
BENCHMARK(BM_CameraDeliver1080pRgb)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the calling thread, and the threads started while it lives (the camera's capture thread,
// the GL driver's and the lens warp's threads), on two of the CPUs the process may use: the
// 2-core budget of a phone-class device (as `taskset -c 0,1`). Puts the old set back when it goes.
class TwoCores {
 public:
  TwoCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return;
    m_Old = allowed;
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0; cpu < CPU_SETSIZE && m_Count < 2; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) {
        CPU_SET(cpu, &two);
        ++m_Count;
      }
    m_Set = sched_setaffinity(0, sizeof(two), &two) == 0;
  }
  ~TwoCores() {
    if (m_Set) sched_setaffinity(0, sizeof(m_Old), &m_Old);
  }
  TwoCores(const TwoCores&) = delete;
  TwoCores& operator=(const TwoCores&) = delete;
  // CPUs the work runs on: 2, or fewer when the process had fewer, or 0 when it could not be set.
  int Cores() const { return m_Set ? m_Count : 0; }

 private:
  cpu_set_t m_Old{};
  int m_Count = 0;
  bool m_Set = false;
};

// One 1280x720 image of a built-in room drawn by the camera's own GL context (scene, read-back,
// lens warp, packing), per image, on the manual clock so every image is drawn, on two cores (the
// GL driver with two threads: LP_NUM_THREADS=2 unless set). Target: one camera frame at 60 fps.
void RenderRoom1280x720(benchmark::State& state, bool yuv) {
  TwoCores cores;
  LMSimReset();
  LMSimConfigure(R"({"clock": "manual", "world": {"room": "living_room"},
        "camera": {"width": 1280, "height": 720, "fps": 60, "pool": 4},
        "head": {"type": "orbit", "center": [0, 1.6, -1.5], "radius": 1.2, "period_s": 6}})");
  uint64_t camera = 0;
  LMRGBCameraCreate(&camera);
  LMRGBCameraSetImageFormat(camera, yuv ? LM_IMAGE_FORMAT_YUV_420_888 : LM_IMAGE_FORMAT_RGB_888);
  LMRGBCameraSetCaptureCallback(camera, OnImage, 0);
  LMRGBCameraStartCapture(camera);
  // The first image opens the context and uploads the room.
  for (int i = 0; i < 3; ++i) LMSimAdvanceTimeNanos(16666667);
  LMSimCameraStats before{};
  LMSimGetCameraStats(&before);
  const double cpu0 = ProcessCpuMs();
  for (auto _ : state) LMSimAdvanceTimeNanos(16666667);
  const double cpu1 = ProcessCpuMs();
  LMSimCameraStats after{};
  LMSimGetCameraStats(&after);
  LMRGBCameraStopCapture(camera);
  LMRGBCameraDestroy(camera);
  const double images = double(after.delivered - before.delivered);
  state.counters["images"] = images;
  state.counters["render_ms_per_image"] =
      double(after.pattern_nanos - before.pattern_nanos) / 1e6 / (images ? images : 1);
  // CPU time of every thread (capture, driver, warp) per image: what two cores must supply.
  state.counters["cpu_ms_per_image"] = (cpu1 - cpu0) / (images ? images : 1);
  state.counters["cores"] = cores.Cores();
  state.counters["target_ms"] = 16.7;
}
void BM_CameraRenderRoom1280x720Rgb(benchmark::State& state) { RenderRoom1280x720(state, false); }
void BM_CameraRenderRoom1280x720Yuv(benchmark::State& state) { RenderRoom1280x720(state, true); }
BENCHMARK(BM_CameraRenderRoom1280x720Rgb)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CameraRenderRoom1280x720Yuv)->Iterations(120)->Unit(benchmark::kMillisecond)->UseRealTime();

// The camera's rate in real time with a room to draw: 1280x720 RGB_888 at `fps` images per
// second for 3 s, on two cores; with the drawing time per image it took.
void CameraRateWithARoom(benchmark::State& state, int fps) {
  for (auto _ : state) {
    TwoCores cores;
    LMSimReset();
    const std::string config = R"({"clock": "realtime", "world": {"room": "office"},
          "camera": {"width": 1280, "height": 720, "fps": )" +
                               std::to_string(fps) + R"(, "pool": 4},
          "head": {"type": "orbit", "center": [0, 1.6, -2], "radius": 1.0, "period_s": 6}})";
    if (LMSimConfigure(config.c_str()) != LM_SUCCESS) {
      state.SkipWithError("the configuration was refused");
      break;
    }
    uint64_t camera = 0;
    LMRGBCameraCreate(&camera);
    LMRGBCameraSetImageFormat(camera, LM_IMAGE_FORMAT_RGB_888);
    LMRGBCameraSetCaptureCallback(camera, OnImage, 0);
    LMRGBCameraStartCapture(camera);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // context and upload
    LMSimCameraStats before{};
    LMSimGetCameraStats(&before);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    LMSimCameraStats after{};
    LMSimGetCameraStats(&after);
    LMRGBCameraStopCapture(camera);
    LMRGBCameraDestroy(camera);
    const double images = double(after.delivered - before.delivered);
    state.counters["delivered_fps"] = images / 3.0;
    state.counters["dropped"] = double(after.dropped - before.dropped);
    state.counters["render_ms_per_image"] =
        double(after.pattern_nanos - before.pattern_nanos) / 1e6 / (images ? images : 1);
    state.counters["cores"] = cores.Cores();
    state.counters["target_fps"] = fps;
  }
}
void BM_CameraRateWithARoom30fps(benchmark::State& state) { CameraRateWithARoom(state, 30); }
void BM_CameraRateWithARoom60fps(benchmark::State& state) { CameraRateWithARoom(state, 60); }
BENCHMARK(BM_CameraRateWithARoom30fps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CameraRateWithARoom60fps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One finding step (planes both ways and images) in a built-in room, as a query that falls due
// runs it on the caller's thread: the head orbits, so cells keep coming into view.
void BM_FindingStepLivingRoom(benchmark::State& state) {
  LMSimReset();
  LMSimConfigure(R"({"clock": "manual", "tracking": {"initializing_s": 0}, "world": {"room": "living_room"},
        "trackables": {"rate_hz": 10},
        "head": {"type": "orbit", "center": [0, 1.6, -1.5], "radius": 1.5, "period_s": 60}})");
  uint64_t tracking = 0, config = 0, db = 0, list = 0;
  LMTrackingCreate(&tracking);
  LMTrackingStart(tracking);
  LMImageDatabaseCreate(&db);
  for (const char* name : {"sunrise", "dots", "waves"}) LMImageDatabaseAddImage(db, name, 0.6f, nullptr);
  LMTrackableConfigCreate(&config);
  LMTrackableConfigSetPlaneFindingMode(config, LM_PLANE_FINDING_HORIZONTAL_AND_VERTICAL);
  LMTrackableConfigSetImageFindingMode(config, LM_IMAGE_FINDING_ENABLE);
  LMTrackableConfigSetImageDatabase(config, db);
  LMTrackingApplyTrackableConfig(tracking, config);
  LMTrackableListCreate(&list);
  uint64_t t = 0;
  for (auto _ : state) {
    t += 100000000;
    LMSimSetTimeNanos(t);
    LMTrackingQueryTrackables(tracking, 0, LM_TRACKABLE_QUERY_UPDATED, list);
  }
  int32_t n = 0;
  LMTrackingQueryTrackables(tracking, 0, LM_TRACKABLE_QUERY_ALL, list);
  LMTrackableListGetSize(list, &n);
  state.counters["trackables_found"] = n;
  LMTrackableListDestroy(list);
  LMTrackableConfigDestroy(config);
  LMImageDatabaseDestroy(db);
  LMTrackingDestroy(tracking);
}
BENCHMARK(BM_FindingStepLivingRoom)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Two threads for the software GL driver, as on a 2-core phone-class budget.
const bool kTwoDriverThreads = [] { return setenv("LP_NUM_THREADS", "2", 0) == 0; }();

}  // namespace

BENCHMARK_MAIN();
