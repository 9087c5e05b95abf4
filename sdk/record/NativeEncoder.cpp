/*
 * Drives one native encoder handle for the whole process and turns the library's callbacks into
 * C++ events. Callers take the shared instance, send a configuration, start, feed textures and
 * sound, then stop. The configuration has to come before Start, which reads the codec type kept
 * from it to decide whether the run counts as a stream. Start and Stop change the working flag
 * only after the native call succeeds. Status callbacks update the stream totals under
 * g_StreamsLock and are then queued for the main thread, while audio callbacks run their listeners
 * directly on the library's thread.
 */
#include "record/NativeEncoder.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "core/LMDebugger.h"
#include "core/MainThreadDispather.h"
#include "core/NativeErrorListener.h"
#include "media_codec.h"
#include "vexo/Time.h"
#include "vexo/graphics/NativePlugins.h"

namespace LMKernal {
namespace {

// Null means the library's own table; Native() looks here again on each call.
std::atomic<const NativeEncoder::Api*> g_Api{nullptr};

const NativeEncoder::Api& Native() {
  const NativeEncoder::Api* api = g_Api.load();
  return api ? *api : NativeEncoder::DefaultApi();
}

void Check(int32_t result, const char* function) {
  NativeErrorListener::Check(static_cast<NativeResult>(result), "NativeEncoder", function, false);
}

RecordingStatus FromNative(const HWEncoderStatus& s) {
  RecordingStatus r;
  r.state = static_cast<RecordingState>(s.state);
  r.attempt = s.attempt;
  r.reconnects = s.reconnects;
  r.framesWritten = s.frames_written;
  r.framesDropped = s.frames_dropped;
  r.framesLost = s.frames_lost;
  // strnlen stops at the first NUL or at the end of the array, so a message that fills the array
  // without a terminator is still read within bounds.
  r.message.assign(s.message, strnlen(s.message, sizeof(s.message)));
  return r;
}

std::mutex g_StreamsLock;
StreamHealth g_Streams;    // guarded by g_StreamsLock
bool g_Streaming = false;  // the recording started last is a stream; guarded by g_StreamsLock
// A status counts lost frames for its own recording only, so the process total is this base plus
// the latest count: with 5 lost earlier and 3 reported now, framesLost becomes 8, and a repeated
// report of 3 leaves it at 8.
int64_t g_LostBefore = 0;  // frames lost by the streams before it; guarded by g_StreamsLock

}  // namespace

std::mutex NativeEncoder::gInstanceLock;
std::shared_ptr<NativeEncoder> NativeEncoder::gInstance;

void NativeEncoder::SetApi(const Api* api) { g_Api.store(api); }

// The lock is held through the native creation, so two threads calling at once get the same
// instance and one handle.
std::shared_ptr<NativeEncoder> NativeEncoder::GetInstance() {
  std::lock_guard lock(gInstanceLock);
  if (!gInstance) {
    // The library reaches the render thread through the engine's plug-in interface; loading it
    // twice hands the interface over once.
    if (!g_Api.load()) Vexo::NativePlugins::LoadLinked(reinterpret_cast<const void*>(&HWEncoderCreate));
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<NativeEncoder> instance(new NativeEncoder());
    const int32_t result = Native().Create(&instance->m_EncodeHandle);
    Check(result, "HWEncoderCreate");
    if (result == 0 && Native().SetStatusCallback)
      Check(Native().SetStatusCallback(instance->m_EncodeHandle, &NativeEncoder::OnNativeStatus, nullptr),
            "HWEncoderCreate");
    gInstance = std::move(instance);
  }
  return gInstance;
}

// The returned shared_ptr keeps the object alive for the caller even if Destroy drops the instance
// meanwhile.
std::shared_ptr<NativeEncoder> NativeEncoder::Current() {
  std::lock_guard lock(gInstanceLock);
  return gInstance;
}

// Does not free the native handle; Destroy does that and has to be called first.
NativeEncoder::~NativeEncoder() = default;

bool NativeEncoder::Start() {
  if (m_Destroyed.load()) return false;
  if (mVideoEncoderWorking.load()) {
    LMDebugger::Warning("[NativeEncoder] video encoder is already working");
    return false;
  }
  const int32_t result = Native().Start(m_EncodeHandle);
  Check(result, "Start");
  if (result != 0) return false;
  mVideoEncoderWorking.store(true);
  {
    std::lock_guard lock(g_StreamsLock);
    g_Streaming = m_CodecType != 0;
    g_LostBefore = g_Streams.framesLost;
    // The totals carry on across streams, while down and failed describe the newest stream and
    // start clear.
    if (g_Streaming) ++g_Streams.streams, g_Streams.down = g_Streams.failed = false;
  }
  return true;
}

// Leaves `status` untouched when it returns false.
bool NativeEncoder::GetStatus(RecordingStatus& status) const {
  if (!Native().GetStatus) return false;
  HWEncoderStatus native{};
  if (Native().GetStatus(m_EncodeHandle, &native) != 0) return false;
  status = FromNative(native);
  return true;
}

Event<RecordingEvent, const RecordingStatus&>& NativeEncoder::StatusEvents() {
  static Event<RecordingEvent, const RecordingStatus&> events;
  return events;
}

StreamHealth NativeEncoder::Streams() {
  std::lock_guard lock(g_StreamsLock);
  return g_Streams;
}

// The range test comes before the cast, so an event number outside StreamLost to Failed is
// dropped.
void NativeEncoder::OnNativeStatus(uint64_t, int32_t event, const HWEncoderStatus* status, void*) {
  // The library's encoder thread (or the caller's, for a stuck encoder): nothing may escape.
  if (!status || event < int32_t(RecordingEvent::StreamLost) || event > int32_t(RecordingEvent::Failed)) return;
  try {
    const RecordingEvent e = static_cast<RecordingEvent>(event);
    // A copy is taken because the queued call runs later, when the library's status need no longer
    // exist.
    RecordingStatus copy = FromNative(*status);
    {
      std::lock_guard lock(g_StreamsLock);
      if (g_Streaming) {
        if (e == RecordingEvent::StreamLost) ++g_Streams.losses, g_Streams.down = true;
        if (e == RecordingEvent::Reconnected) ++g_Streams.reconnects, g_Streams.down = false;
        if (e == RecordingEvent::Failed) g_Streams.failed = true;
        g_Streams.framesLost = g_LostBefore + copy.framesLost;
        g_Streams.last = copy.message;
      }
    }
    // Queued after the totals are updated and the lock is released, so a listener that calls
    // Streams() sees this event counted and does not deadlock. The move must stay after the last
    // use of copy above.
    MainThreadDispather::QueueOnMainThread([e, copy = std::move(copy)] { StatusEvents().Invoke(e, copy); });
  } catch (const std::exception& ex) {
    LMDebugger::Error("[NativeEncoder] status listener failed: {0}", ex.what());
  } catch (...) {
    LMDebugger::Error("[NativeEncoder] status listener failed");
  }
}

// After a failed native stop the working flag stays set, so the call can be repeated.
bool NativeEncoder::Stop() {
  if (!mVideoEncoderWorking.load()) return true;
  const int32_t result = Native().Stop(m_EncodeHandle);
  Check(result, "Stop");
  if (result != 0) return false;
  mVideoEncoderWorking.store(false);
  return true;
}

// The listener is added before the recorder starts, so it can receive the first block. When the
// recorder already runs, adding the listener is all that happens.
bool NativeEncoder::StartAudioRecorder(AudioDataCallBack callback) {
  if (callback) m_OnAudioDataCallback.Add(callback);
  if (mAudioEncoderWorking.load()) return true;
  const int32_t result = Native().StartOnlyAudioRecorder(m_EncodeHandle, &NativeEncoder::OnNativeAudioData);
  Check(result, "StartAudioRecorder");
  if (result != 0) return false;
  mAudioEncoderWorking.store(true);
  return true;
}

// With two listeners, removing the first returns true and leaves the recorder running; removing
// the second reaches the native stop.
bool NativeEncoder::StopAudioRecorder(AudioDataCallBack callback) {
  if (callback) m_OnAudioDataCallback.Remove(callback);
  if (!m_OnAudioDataCallback.Empty()) return true;
  if (!mAudioEncoderWorking.load()) return true;
  const int32_t result = Native().StopOnlyAudioRecorder(m_EncodeHandle);
  Check(result, "StopAudioRecorder");
  if (result != 0) return false;
  mAudioEncoderWorking.store(false);
  return true;
}

void NativeEncoder::OnNativeAudioData(const void* data, uint32_t size) {
  // Called on the library's audio thread: nothing may escape into it.
  try {
    // The native callback carries no user pointer, so the object is found through Current(), and
    // the shared_ptr holds it until the listeners return.
    std::shared_ptr<NativeEncoder> instance = Current();
    if (instance && !instance->m_OnAudioDataCallback.Empty()) instance->m_OnAudioDataCallback.Invoke(data, size);
  } catch (const std::exception& e) {
    LMDebugger::Error("[NativeEncoder] audio listener failed: {0}", e.what());
  } catch (...) {
    LMDebugger::Error("[NativeEncoder] audio listener failed");
  }
}

void NativeEncoder::SetConfigration(const NativeEncodeConfig& config, void* androidMediaProjection) {
  const std::string json = config.ToString();
  // Kept for the next Start: 0 is a file, and other values make the recording count as a stream.
  m_CodecType = config.codecType;
  Check(Native().SetConfigration(m_EncodeHandle, json.c_str()), "SetConfigration");
  Native().SetMediaProjection(m_EncodeHandle, androidMediaProjection);
  // A fixed-step run is offline: the engine waits for the encoder rather than losing frames.
  Check(Native().SetClock(m_EncodeHandle,
                          Vexo::Time::inFixedStepMode() ? HW_ENCODER_CLOCK_FIXED_STEP : HW_ENCODER_CLOCK_REAL, 0),
        "SetConfigration");
}

void NativeEncoder::AdjustVolume(RecorderIndex index, float factor) {
  Check(Native().AdjustVolume(m_EncodeHandle, int32_t(index), factor), "AdjustVolume");
}

void NativeEncoder::UpdateSurface(void* texture_id, uint64_t time_stamp) {
  Native().UpdateSurface(m_EncodeHandle, uint64_t(reinterpret_cast<uintptr_t>(texture_id)), time_stamp);
}

void NativeEncoder::UpdateAudioData(const uint8_t* audioData, size_t length, int samplerate, int bytePerSample,
                                    int channel) {
  if (!audioData || bytePerSample <= 0) return;
  // The count covers all channels together: 4096 bytes at 2 bytes per sample give 2048, whatever
  // `channel` is. A trailing partial sample is cut off by the division.
  Native().NotifyAudioData(m_EncodeHandle, audioData, int32_t(length / size_t(bytePerSample)), bytePerSample, channel,
                           samplerate, 1);
}

void NativeEncoder::Register(IEncoderBase* encoder) {
  std::lock_guard lock(m_EncodersLock);
  if (std::find(mActiveEncoders.begin(), mActiveEncoders.end(), encoder) == mActiveEncoders.end())
    mActiveEncoders.push_back(encoder);
}

// Removing an encoder that was not registered changes nothing.
void NativeEncoder::UnRegister(IEncoderBase* encoder) {
  std::lock_guard lock(m_EncodersLock);
  mActiveEncoders.erase(std::remove(mActiveEncoders.begin(), mActiveEncoders.end(), encoder), mActiveEncoders.end());
}

size_t NativeEncoder::ActiveEncoderCount() const {
  std::lock_guard lock(m_EncodersLock);
  return mActiveEncoders.size();
}

// Does nothing while an encoder is registered, so each user calls UnRegister first. The exchange
// lets a single caller through to the native destroy; from then on Start on this object returns
// false and GetInstance makes a new one. The locks are taken in the order gInstanceLock, then
// m_EncodersLock.
void NativeEncoder::Destroy() {
  // Declared outside the locked block so that the object survives until the flags below have been
  // written.
  std::shared_ptr<NativeEncoder> keep;  // the instance may be the last owner of this object
  {
    std::lock_guard instanceLock(gInstanceLock);
    {
      std::lock_guard lock(m_EncodersLock);
      if (!mActiveEncoders.empty()) return;
    }
    if (m_Destroyed.exchange(true)) return;
    // An object that is no longer the current instance must not drop the one that replaced it.
    if (gInstance.get() == this) keep = std::move(gInstance);
  }
  // Outside the instance lock: the library waits for its audio thread, whose callback looks the
  // instance up (and now finds none).
  Check(Native().Destroy(m_EncodeHandle), "Destroy");
  mVideoEncoderWorking.store(false);
  mAudioEncoderWorking.store(false);
}

}  // namespace LMKernal
