// The C entry points: a table of handles, each an Encoder.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "Encoder.h"
#include "Log.h"
#include "Url.h"
#include "media_codec.h"

namespace {

using MediaCodec::Encoder;

// The mutex guards both the map and the counter. Handles count up from 1 and are not reused after
// a destroy, so a stale handle finds nothing instead of somebody else's encoder.
struct Handles {
  std::mutex mutex;
  std::map<uint64_t, std::shared_ptr<Encoder>> encoders;
  uint64_t next = 1;
};
// Never destroyed: a handle may be used from threads still running at exit.
Handles& Table() {
  static auto* t = new Handles();
  return *t;
}

// Returns a shared reference, so an encoder found here outlives a destroy that runs on another
// thread during the call. The table's lock is released on return.
std::shared_ptr<Encoder> Find(uint64_t handle) {
  Handles& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.encoders.find(handle);
  return it == t.encoders.end() ? nullptr : it->second;
}

// No exception may leave a C function.
template <class F>
int32_t Guard(const char* name, F&& f) {
  try {
    // The callable's own result passes through; an exception is logged and becomes 1.
    return f();
  } catch (const std::exception& e) {
    MediaCodec::LogError(std::string("[MediaCodec] ") + name + " failed: " + e.what());
  } catch (...) {
    MediaCodec::LogError(std::string("[MediaCodec] ") + name + " failed");
  }
  return 1;
}

// Looks the handle up and runs the callable on its encoder; an unknown handle gives 2. The table
// is not locked while the callable runs, so a slow Start on one handle does not hold up calls on
// others, and calls on the same encoder may overlap: the locking between them is the Encoder's
// own.
template <class F>
int32_t WithEncoder(const char* name, uint64_t handle, F&& f) {
  return Guard(name, [&]() -> int32_t {
    std::shared_ptr<Encoder> e = Find(handle);
    return e ? f(*e) : 2;
  });
}

}  // namespace

extern "C" {

int32_t HWEncoderCreate(uint64_t* handle) {
  if (!handle) return 2;
  return Guard("HWEncoderCreate", [&]() -> int32_t {
    MediaCodec::InstallFfmpegLog();
    auto encoder = std::make_shared<Encoder>();
    Handles& t = Table();
    std::lock_guard lock(t.mutex);
    uint64_t h = t.next++;
    // Set before the encoder enters the table, because the field is a plain integer and other
    // threads can reach the encoder from then on.
    encoder->SetHandle(h);
    t.encoders.emplace(h, std::move(encoder));
    *handle = h;
    return 0;
  });
}

int32_t HWEncoderSetConfigration(uint64_t handle, const char* json) {
  // The same code as for an unknown handle: 2 stands for a bad argument of either kind.
  if (!json) return 2;
  return WithEncoder("HWEncoderSetConfigration", handle, [&](Encoder& e) { return e.SetConfiguration(json); });
}

int32_t HWEncoderSetMediaProjection(uint64_t handle, void* projection) {
  return WithEncoder("HWEncoderSetMediaProjection", handle, [&](Encoder& e) {
    e.SetProjection(projection);
    return 0;
  });
}

int32_t HWEncoderStart(uint64_t handle) {
  return WithEncoder("HWEncoderStart", handle, [](Encoder& e) { return e.Start(); });
}

int32_t HWEncoderUpdateSurface(uint64_t handle, uint64_t texture, uint64_t timestamp_ns) {
  return WithEncoder("HWEncoderUpdateSurface", handle,
                     [&](Encoder& e) { return e.UpdateSurface(texture, timestamp_ns); });
}

int32_t HWEncoderNotifyAudioData(uint64_t handle, const void* data, int32_t sample_count, int32_t bytes_per_sample,
                                 int32_t channels, int32_t sample_rate, int32_t sample_format) {
  return WithEncoder("HWEncoderNotifyAudioData", handle, [&](Encoder& e) {
    return e.NotifyAudio(data, sample_count, bytes_per_sample, channels, sample_rate, sample_format);
  });
}

int32_t HWEncoderAdjustVolume(uint64_t handle, int32_t recorder_index, float factor) {
  return WithEncoder("HWEncoderAdjustVolume", handle,
                     [&](Encoder& e) { return e.AdjustVolume(recorder_index, factor); });
}

int32_t HWEncoderStartOnlyAudioRecorder(uint64_t handle, HWEncoderAudioCallback callback) {
  return WithEncoder("HWEncoderStartOnlyAudioRecorder", handle, [&](Encoder& e) { return e.StartAudioOnly(callback); });
}

int32_t HWEncoderStopOnlyAudioRecorder(uint64_t handle) {
  return WithEncoder("HWEncoderStopOnlyAudioRecorder", handle, [](Encoder& e) { return e.StopAudioOnly(); });
}

int32_t HWEncoderStop(uint64_t handle) {
  return WithEncoder("HWEncoderStop", handle, [](Encoder& e) { return e.Stop(); });
}

// Takes the encoder out of the table first, so later calls with this handle, a second destroy
// included, get 2. Calls already running keep their own reference, and the object itself goes away
// with the last one.
int32_t HWEncoderDestroy(uint64_t handle) {
  return Guard("HWEncoderDestroy", [&]() -> int32_t {
    std::shared_ptr<Encoder> e;
    {
      Handles& t = Table();
      std::lock_guard lock(t.mutex);
      auto it = t.encoders.find(handle);
      if (it == t.encoders.end()) return 2;
      e = std::move(it->second);
      t.encoders.erase(it);
    }
    // Runs after the table's lock is released, so other handles stay usable however long the
    // shutdown takes. Its result is what the caller gets.
    return e->Shutdown();
  });
}

int32_t HWEncoderSetClock(uint64_t handle, int32_t clock, uint32_t max_wait_ms) {
  return WithEncoder("HWEncoderSetClock", handle, [&](Encoder& e) { return e.SetClock(clock, max_wait_ms); });
}

int32_t HWEncoderSetRetryDelays(uint64_t handle, uint32_t first_ms, uint32_t max_ms) {
  return WithEncoder("HWEncoderSetRetryDelays", handle, [&](Encoder& e) { return e.SetRetryDelays(first_ms, max_ms); });
}

int32_t HWEncoderSetStatusCallback(uint64_t handle, HWEncoderStatusCallback callback, void* user_data) {
  return WithEncoder("HWEncoderSetStatusCallback", handle, [&](Encoder& e) {
    e.SetStatusCallback(callback, user_data);
    return 0;
  });
}

int32_t HWEncoderGetStatus(uint64_t handle, HWEncoderStatus* status) {
  if (!status) return 2;
  return WithEncoder("HWEncoderGetStatus", handle, [&](Encoder& e) {
    *status = e.GetStatus();
    return 0;
  });
}

// The length is written even when the text does not fit, so a caller may pass a null buffer first
// to learn the size, then call again with one byte more than that.
int32_t HWEncoderRedactUrl(const char* url, char* buffer, uint32_t capacity, uint32_t* length) {
  if (!url || !length) return 2;
  return Guard("HWEncoderRedactUrl", [&]() -> int32_t {
    const std::string shown = MediaCodec::RedactUrl(url);
    *length = uint32_t(shown.size());
    // The capacity must also hold the closing zero: a text of 20 characters fails with a capacity
    // of 20 and fits with 21. On failure the buffer is left untouched.
    if (!buffer || capacity <= shown.size()) return 1;
    std::memcpy(buffer, shown.c_str(), shown.size() + 1);
    return 0;
  });
}

}  // extern "C"
