#include "Encoder.h"

#include <GLES3/gl3.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "AudioInput.h"
#include "Log.h"
#include "Output.h"
#include "Platform.h"
#include "Url.h"
#include "vexo/audio/PeakLimiter.h"

namespace MediaCodec {

namespace {

// Pixel buffers between the render and encoder threads: a second of frames within 32 MB (8 at
// 1280 x 720), never fewer than 4, so a short stall of the encoder loses nothing.
int RingSize(const Config& c) {
  size_t bytes = size_t(c.width) * size_t(c.height) * 4;
  size_t byMemory = (size_t(32) << 20) / bytes;
  return int(std::clamp<size_t>(std::min(byMemory, size_t(c.fps)), 4, 60));
}
constexpr int kMaxPendingCopies = 8;   // copies queued on the render thread, not yet run
constexpr int kReadsInFlight = 3;      // pixel-buffer reads issued, not yet mapped
constexpr double kAudioLatency = 0.2;  // the mix trails the video by this much, so captures keep up
constexpr double kAudioMaxLead = 0.5;  // a source further ahead than this loses its oldest samples
// In fixed-step time sources are read with the frames and never run ahead by timing; this only
// bounds a source that delivers more than its time.
constexpr double kOfflineMaxLead = 30.0;
constexpr uint32_t kDefaultMaxWaitMs = 10000;  // fixed-step time: the longest wait for the encoder

// A lost stream is tried again after 1.5 s, then after twice as long each time up to 12 s, at
// most 8 times (about a minute) before it is given up. HWEncoderSetRetryDelays changes the waits.
constexpr uint32_t kFirstRetryMs = 1500;
constexpr uint32_t kMaxRetryMs = 12000;
constexpr int kMaxReconnectAttempts = 8;

using SteadyClock = std::chrono::steady_clock;

int16_t ToPcm16(float v) { return int16_t(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

// Reads one phone audio record on its own thread into a sink until stopped.
class CaptureThread {
 public:
  using Sink = std::function<void(const int16_t* samples, int frames, int channels, int rate)>;
  CaptureThread(const AndroidAudioInterface* audio, AndroidAudioRecord* record, Sink sink)
      : m_Audio(audio), m_Record(record), m_Sink(std::move(sink)) {
    m_Audio->GetFormat(m_Record, &m_Rate, &m_Channels);
    m_Thread = std::thread([this] { Run(); });
  }
  ~CaptureThread() {
    m_Audio->Stop(m_Record);
    if (m_Thread.joinable()) m_Thread.join();
    m_Audio->Release(m_Record);
  }
  int Rate() const { return m_Rate; }

 private:
  void Run() {
    try {
      int frames = std::max(1, m_Rate / 100);  // 10 ms reads
      std::vector<int16_t> block(size_t(frames) * size_t(std::max(1, m_Channels)));
      for (;;) {
        int32_t n = m_Audio->Read(m_Record, block.data(), frames);
        if (n <= 0) break;
        m_Sink(block.data(), n, m_Channels, m_Rate);
      }
    } catch (const std::exception& e) {
      LogError(fmt::format("[MediaCodec] audio capture stopped: {}", e.what()));
    } catch (...) {
      LogError("[MediaCodec] audio capture stopped by an unknown error");
    }
  }
  const AndroidAudioInterface* m_Audio;
  AndroidAudioRecord* m_Record;
  Sink m_Sink;
  int m_Rate = 0, m_Channels = 1;
  std::thread m_Thread;
};

std::string AudioError(int32_t result) {
  switch (result) {
    case ANDROID_AUDIO_ERROR_PERMISSION:
      return "the permission android.permission.RECORD_AUDIO is not granted";
    case ANDROID_AUDIO_ERROR_PROJECTION:
      return "the media projection is not granted or was stopped";
    case ANDROID_AUDIO_ERROR_DEVICE:
      return "the audio device cannot deliver sound";
    default:
      return fmt::format("error {}", result);
  }
}

}  // namespace

// A running recording: render-thread copies into a ring of slots, each a GL pixel-buffer object
// read into asynchronously and mapped a frame or more later, so the encoder thread converts
// straight from the mapping; the encoder thread converts, encodes, mixes the sound and writes;
// and the capture threads of the sources (in fixed-step time the sources are read on the
// caller's thread with each frame instead).
class Recording : public std::enable_shared_from_this<Recording> {
 public:
  Recording(const Config& config, Encoder& owner, bool offline, uint32_t maxWaitMs, uint32_t firstRetryMs,
            uint32_t maxRetryMs)
      : m_Config(config),
        m_Owner(owner),
        m_Offline(offline),
        m_MaxWait(std::chrono::milliseconds(maxWaitMs ? maxWaitMs : kDefaultMaxWaitMs)),
        m_FirstRetrySeconds(double(firstRetryMs ? firstRetryMs : kFirstRetryMs) * 1e-3),
        m_MaxRetrySeconds(std::max(m_FirstRetrySeconds, double(maxRetryMs ? maxRetryMs : kMaxRetryMs) * 1e-3)),
        m_Limiter(config.audioSampleRate) {}
  ~Recording() {
    JoinThreads();
    ReleasePulled();
  }

  // Opens the sources and, for a local file, the output. "" or the reason.
  std::string Open(void* projection);
  void Begin() {
    m_Running = true;
    SetState(HW_ENCODER_STATE_RECORDING, 0, "");
    m_Thread = std::thread([this] { EncoderMain(); });
  }
  // Main thread: queues the copy of `texture` in stream order.
  int32_t QueueCopy(uint64_t texture, uint64_t timestamp);
  void PushAppAudio(const void* data, int frames, int bytesPerSample, int channels, int rate) {
    if (m_Notified && m_Running) m_Notified->Push(data, frames, bytesPerSample, channels, rate);
  }
  bool WantsAudio() const { return m_Config.HasAudio(); }
  // Finishes the output; 0 or the failure code.
  int32_t Finish();
  HWEncoderStatus Status();

 private:
  struct Slot {
    const uint8_t* pixels = nullptr;  // the mapped pixel buffer, while filled or being encoded
    uint64_t timestamp = 0;
    GLuint pbo = 0;       // render thread
    bool mapped = false;  // render thread: unmapped before the next read into it
  };
  // A copy handed to the render thread. The jobs live in a fixed array, claimed through a bit
  // each, so queueing a frame never allocates; the job keeps the recording alive until it ran.
  struct CopyJob {
    std::shared_ptr<Recording> recording;
    uint64_t texture = 0;
    uint64_t timestamp = 0;
    int index = 0;
  };
  // A phone record read on the caller's thread, with the frames (fixed-step time).
  struct PulledSource {
    AndroidAudioRecord* record = nullptr;
    AudioInput* input = nullptr;
    int rate = 0, channels = 1;
    std::vector<int16_t> buffer;
  };
  static_assert(kMaxPendingCopies <= 32, "one bit per copy job");
  int ClaimJob();
  void ReleaseJob(int index) { m_BusyJobs.fetch_and(~(1u << index), std::memory_order_release); }
  int WaitForRoom();
  void Stuck();
  static void CopyOnRenderThread(int, void* data);
  static void FinishReadsOnRenderThread(int, void* data);
  static void ReleaseGlOnRenderThread(int, void* data);
  void Copy(uint64_t texture, uint64_t timestamp);
  // Render thread: maps the reads whose fences have passed (all of them, waiting, with `wait`)
  // and hands their pixels to the encoder thread, oldest first.
  void HandOverReads(bool wait);
  void EncoderMain();
  void EncodeFrame(Slot& slot);
  void MixUpTo(int64_t target, bool final);
  void AfterWrite();
  void TryReconnect();
  void PullAudio();
  void ReleasePulled();
  void AddPulled(AndroidAudioRecord* record, AudioInput* input);
  void SetState(int32_t state, int32_t attempt, const std::string& message);
  void Emit(int32_t event, int32_t state, int32_t attempt, const std::string& message);
  void JoinThreads() {
    if (m_Thread.joinable()) m_Thread.join();
  }

  Config m_Config;
  Encoder& m_Owner;
  const bool m_Offline;
  const std::chrono::milliseconds m_MaxWait;
  const double m_FirstRetrySeconds, m_MaxRetrySeconds;  // a lost stream's waits before reconnecting
  std::unique_ptr<Output> m_Output;
  std::atomic<bool> m_Abort{false};
  std::atomic<bool> m_Running{false};
  std::thread m_Thread;

  // Ring: free slots, filled slots in order; guarded by m_Mutex.
  std::mutex m_Mutex;
  std::condition_variable m_Cv;      // a slot was filled, or the recording stops
  std::condition_variable m_FreeCv;  // a slot was freed (fixed-step time waits for it)
  std::vector<Slot> m_Slots;
  std::vector<int> m_Free;
  std::deque<int> m_Filled;
  int m_Reserved = 0;  // free slots promised to copies queued in fixed-step time
  bool m_Stopping = false;

  std::atomic<int> m_PendingCopies{0};
  CopyJob m_Jobs[kMaxPendingCopies];
  std::atomic<uint32_t> m_BusyJobs{0};                   // bit i: m_Jobs[i] is queued or running
  std::atomic<int64_t> m_Dropped{0};                     // for want of a buffer or of room on the render thread
  std::atomic<int64_t> m_DroppedEarly{0};                // at the position of the frame before
  std::atomic<int64_t> m_DroppedWhileDown{0};            // for want of a buffer while a stream reconnects
  std::atomic<int64_t> m_DroppedFailed{0};               // after the output failed
  std::atomic<int64_t> m_Written{0}, m_LostInOutput{0};  // copies of the output's counts
  std::atomic<bool> m_StreamDown{false};
  std::atomic<bool> m_Stuck{false};
  GLuint m_Framebuffer = 0;      // render thread
  GLuint m_AttachedTexture = 0;  // render thread
  // Render thread: reads into slots' pixel buffers, oldest first, so a copy never waits for the GPU.
  struct PendingRead {
    int slot = -1;
    GLsync fence = nullptr;
    uint64_t timestamp = 0;
  };
  PendingRead m_Reads[kReadsInFlight];
  int m_ReadHead = 0;                   // oldest read in flight
  std::atomic<int> m_ReadsInFlight{0};  // written by the render thread only

  // Encoder thread.
  bool m_HaveFirst = false;
  uint64_t m_FirstTimestamp = 0;
  int64_t m_LastIndex = -1;
  int64_t m_AudioSamples = 0;
  int64_t m_AudioEnd = 0;  // where the sound ends (set by the final mix)
  std::vector<float> m_Mix, m_Take;
  Vexo::PeakLimiter m_Limiter;
  bool m_FailureReported = false;
  // A lost stream: the next attempt and when the loss began.
  bool m_RetryPending = false;
  int m_Attempt = 0;
  SteadyClock::time_point m_NextAttempt, m_LostAt;
  int64_t m_LostBefore = 0;

  // Caller's thread (fixed-step time).
  bool m_FirstQueued = false;
  const AndroidAudioInterface* m_PhoneAudio = nullptr;
  std::vector<PulledSource> m_Pulled;

  std::unique_ptr<AudioInput> m_Mic, m_App, m_Notified;
  std::unique_ptr<CaptureThread> m_MicThread, m_AppThread;

  std::mutex m_StatusMutex;
  HWEncoderStatus m_Status{};
};

void Recording::SetState(int32_t state, int32_t attempt, const std::string& message) {
  std::lock_guard lock(m_StatusMutex);
  m_Status.state = state;
  m_Status.attempt = attempt;
  std::snprintf(m_Status.message, sizeof(m_Status.message), "%s", RedactUrls(message).c_str());
}

void Recording::Emit(int32_t event, int32_t state, int32_t attempt, const std::string& message) {
  SetState(state, attempt, message);
  m_Owner.NotifyStatus(event, Status());
}

HWEncoderStatus Recording::Status() {
  HWEncoderStatus s;
  {
    std::lock_guard lock(m_StatusMutex);
    s = m_Status;
  }
  s.frames_written = m_Written.load();
  s.frames_lost = m_DroppedWhileDown.load() + m_LostInOutput.load();
  s.frames_dropped = m_Dropped.load() + m_DroppedEarly.load() + m_DroppedFailed.load() + s.frames_lost;
  return s;
}

void Recording::AddPulled(AndroidAudioRecord* record, AudioInput* input) {
  PulledSource p;
  p.record = record;
  p.input = input;
  m_PhoneAudio->GetFormat(record, &p.rate, &p.channels);
  p.channels = std::max(1, p.channels);
  p.buffer.resize(size_t(std::max(1, p.rate / 10)) * size_t(p.channels));  // 100 ms a read
  m_Pulled.push_back(std::move(p));
}

std::string Recording::Open(void* projection) {
  // The slots' pixel buffers are made on the render thread, at their first read.
  const int ring = RingSize(m_Config);
  m_Slots.resize(size_t(ring));
  for (int i = 0; i < ring; ++i) m_Free.push_back(i);
  if (m_Config.HasAudio()) {
    const AndroidAudioInterface* audio = PhoneAudio();
    // In fixed-step time the phone's records are read with each frame, when the phone can read
    // what exists without waiting; otherwise each has a thread that waits for its samples.
    const bool pull = m_Offline && audio && audio->version >= 2 && audio->ReadAvailable;
    m_PhoneAudio = audio;
    auto attach = [&](AndroidAudioRecord* record, std::unique_ptr<AudioInput>& input,
                      std::unique_ptr<CaptureThread>& thread) {
      input = std::make_unique<AudioInput>(m_Config.audioSampleRate);
      AudioInput* in = input.get();
      if (pull) {
        AddPulled(record, in);
      } else {
        thread = std::make_unique<CaptureThread>(
            audio, record, [in](const int16_t* s, int n, int ch, int rate) { in->Push(s, n, 2, ch, rate); });
      }
    };
    if (m_Config.addMicphoneAudio) {
      if (!audio) return "the microphone cannot be opened: the phone's audio interface is missing";
      AndroidAudioRecord* record = nullptr;
      int32_t r = audio->OpenMicrophone(&record);
      if (r != ANDROID_AUDIO_OK) return "the microphone cannot be opened: " + AudioError(r);
      attach(record, m_Mic, m_MicThread);
    }
    if (m_Config.addInternalAudio) {
      // The application's blocks handed in through NotifyAudioData.
      m_Notified = std::make_unique<AudioInput>(m_Config.audioSampleRate);
      if (projection) {
        if (!audio) return "the application's sound cannot be captured: the phone's audio interface is missing";
        AndroidAudioRecord* record = nullptr;
        int32_t r = audio->OpenPlaybackCapture(projection, &record);
        if (r != ANDROID_AUDIO_OK) return "the application's sound cannot be captured: " + AudioError(r);
        attach(record, m_App, m_AppThread);
      } else {
        LogWarning(
            "[MediaCodec] no media projection: only the application sound passed to NotifyAudioData is recorded");
      }
    }
  }
  AddSecrets(m_Config.outPutPath);
  if (m_Config.codecType == CodecType::Local) {
    m_Output = std::make_unique<Output>();
    std::string e = m_Output->Open(m_Config, &m_Abort);
    if (!e.empty()) {
      RemoveSecrets(m_Config.outPutPath);
      return e;
    }
  }
  return {};
}

void Recording::PullAudio() {
  for (PulledSource& p : m_Pulled) {
    const int frames = int(p.buffer.size()) / p.channels;
    for (;;) {
      int32_t n = m_PhoneAudio->ReadAvailable(p.record, p.buffer.data(), frames);
      if (n <= 0) break;
      p.input->Push(p.buffer.data(), n, 2, p.channels, p.rate);
      if (n < frames) break;
    }
  }
}

void Recording::ReleasePulled() {
  for (PulledSource& p : m_Pulled) {
    m_PhoneAudio->Stop(p.record);
    m_PhoneAudio->Release(p.record);
  }
  m_Pulled.clear();
}

int Recording::ClaimJob() {
  uint32_t busy = m_BusyJobs.load(std::memory_order_relaxed);
  for (;;) {
    const uint32_t free = ~busy & ((1u << kMaxPendingCopies) - 1);
    if (!free) return -1;
    const int index = __builtin_ctz(free);
    if (m_BusyJobs.compare_exchange_weak(busy, busy | (1u << index), std::memory_order_acquire,
                                         std::memory_order_relaxed))
      return index;
  }
}

// Fixed-step time: a copy job and a free buffer for this frame, waiting for them as long as the
// encoder is busy (bounded). The job's index, or -1 when the encoder is stuck.
int Recording::WaitForRoom() {
  const auto deadline = SteadyClock::now() + m_MaxWait;
  int index;
  // Copies run on the render thread, at most a frame behind: a job is free again soon.
  while ((index = ClaimJob()) < 0) {
    if (SteadyClock::now() >= deadline) {
      Stuck();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::unique_lock lock(m_Mutex);
  if (!m_FreeCv.wait_until(lock, deadline, [this] { return m_Stopping || int(m_Free.size()) > m_Reserved; })) {
    lock.unlock();
    ReleaseJob(index);
    Stuck();
    return -1;
  }
  ++m_Reserved;
  return index;
}

void Recording::Stuck() {
  if (m_Stuck.exchange(true)) return;
  m_Abort = true;  // a write or connect that blocks gives up, so Stop can finish
  const std::string e =
      fmt::format("the encoder took no frame for {} ms in fixed-step time: the recording to {} is ended",
                  m_MaxWait.count(), RedactUrl(m_Config.outPutPath));
  LogError("[MediaCodec] " + e);
  Emit(HW_ENCODER_EVENT_FAILED, HW_ENCODER_STATE_FAILED, 0, e);
}

int32_t Recording::QueueCopy(uint64_t texture, uint64_t timestamp) {
  const VexoPluginInterface* vexo = Engine();
  if (!vexo || !m_Running || m_Stuck) return 1;
  int index;
  // Fixed-step time: the sound up to this frame, read where the frames come from (the same
  // frames, the same sound).
  if (m_Offline) PullAudio();
  // Sound from before the first frame belongs to no frame: the sound starts with it.
  if (!m_FirstQueued) {
    m_FirstQueued = true;
    for (auto* in : {m_Mic.get(), m_App.get(), m_Notified.get()})
      if (in) in->Clear();
  }
  if (m_Offline) {
    index = WaitForRoom();
    if (index < 0) return 1;
  } else {
    index = ClaimJob();
    if (index < 0) {
      m_Dropped.fetch_add(1);  // the render thread is that many copies behind
      return 0;
    }
  }
  m_PendingCopies.fetch_add(1);
  CopyJob& job = m_Jobs[index];
  job.recording = shared_from_this();
  job.texture = texture;
  job.timestamp = timestamp;
  job.index = index;
  if (vexo->RunOnRenderThreadWithData(&Recording::CopyOnRenderThread, 0, &job) != 0) {
    job.recording.reset();
    m_PendingCopies.fetch_sub(1);
    ReleaseJob(index);
    if (m_Offline) {
      std::lock_guard lock(m_Mutex);
      --m_Reserved;
    }
    return 1;
  }
  return 0;
}

void Recording::CopyOnRenderThread(int, void* data) {
  auto& job = *static_cast<CopyJob*>(data);
  // Taken out of the job first: the job may be claimed again as soon as its bit is released.
  std::shared_ptr<Recording> recording = std::move(job.recording);
  const uint64_t texture = job.texture, timestamp = job.timestamp;
  recording->ReleaseJob(job.index);
  recording->Copy(texture, timestamp);
  // Only now: Stop waits for the render thread while a copy is pending, so none is cut off.
  recording->m_PendingCopies.fetch_sub(1);
}

void Recording::FinishReadsOnRenderThread(int, void* data) {
  std::unique_ptr<std::shared_ptr<Recording>> job(static_cast<std::shared_ptr<Recording>*>(data));
  (*job)->HandOverReads(true);
}

void Recording::ReleaseGlOnRenderThread(int, void* data) {
  std::unique_ptr<std::shared_ptr<Recording>> job(static_cast<std::shared_ptr<Recording>*>(data));
  Recording& r = **job;
  if (r.m_Framebuffer) glDeleteFramebuffers(1, &r.m_Framebuffer);
  r.m_Framebuffer = 0;
  for (PendingRead& read : r.m_Reads) {
    if (read.fence) glDeleteSync(read.fence);
    read = PendingRead{};
  }
  r.m_ReadsInFlight.store(0);
  // The encoder thread has ended: no mapping is read any more.
  for (Slot& slot : r.m_Slots) {
    if (slot.mapped) {
      glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.pbo);
      glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
      glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    if (slot.pbo) glDeleteBuffers(1, &slot.pbo);
    slot.pbo = 0;
    slot.mapped = false;
    slot.pixels = nullptr;
  }
}

void Recording::HandOverReads(bool wait) {
  const size_t bytes = size_t(m_Config.width) * size_t(m_Config.height) * 4;
  while (m_ReadsInFlight.load(std::memory_order_relaxed) > 0) {
    PendingRead& read = m_Reads[m_ReadHead];
    const GLenum status =
        glClientWaitSync(read.fence, wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, wait ? GLuint64(2000000000) : GLuint64(0));
    if (status == GL_TIMEOUT_EXPIRED && !wait) break;  // not yet: a later copy maps it
    glDeleteSync(read.fence);
    read.fence = nullptr;
    m_ReadHead = (m_ReadHead + 1) % kReadsInFlight;
    m_ReadsInFlight.fetch_sub(1, std::memory_order_relaxed);
    Slot& slot = m_Slots[size_t(read.slot)];
    const void* mapped = nullptr;
    if (status != GL_WAIT_FAILED && status != GL_TIMEOUT_EXPIRED) {
      glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.pbo);
      mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(bytes), GL_MAP_READ_BIT);
      glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    slot.mapped = mapped != nullptr;
    std::lock_guard lock(m_Mutex);
    if (!mapped || m_Stopping) {
      if (!mapped) m_Dropped.fetch_add(1);
      m_Free.push_back(read.slot);
      m_FreeCv.notify_all();
      continue;
    }
    slot.pixels = static_cast<const uint8_t*>(mapped);
    slot.timestamp = read.timestamp;
    m_Filled.push_back(read.slot);
    m_Cv.notify_one();
  }
}

void Recording::Copy(uint64_t texture, uint64_t timestamp) {
  // Reads issued by earlier copies whose fences have passed; this frame's read is mapped by a
  // later copy (or by Finish), so the render thread never waits for the GPU. In fixed-step time
  // no frame may be lost, so a copy that finds every read still in flight waits for them.
  HandOverReads(m_Offline && m_ReadsInFlight.load(std::memory_order_relaxed) == kReadsInFlight);
  int index;
  {
    std::lock_guard lock(m_Mutex);
    if (m_Reserved > 0) --m_Reserved;  // fixed-step time: the slot kept for this copy
    if (m_Stopping) {
      m_Dropped.fetch_add(1);  // later than the stop
      return;
    }
    if (m_Free.empty() || m_ReadsInFlight.load(std::memory_order_relaxed) == kReadsInFlight) {
      (m_StreamDown ? m_DroppedWhileDown : m_Dropped).fetch_add(1);  // the encoder, or the GPU, is behind
      return;
    }
    index = m_Free.back();
    m_Free.pop_back();
  }
  Slot& slot = m_Slots[size_t(index)];
  if (!m_Framebuffer) glGenFramebuffers(1, &m_Framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
  // The texture stays attached from frame to frame (the texture of a session does not change);
  // attaching anew each frame would make the driver check the framebuffer every time.
  bool ok = true;
  if (GLuint(texture) != m_AttachedTexture) {
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
    ok = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m_AttachedTexture = ok ? GLuint(texture) : 0;
  }
  if (ok) {
    if (!slot.pbo) {
      glGenBuffers(1, &slot.pbo);
      glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.pbo);
      glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(m_Config.width) * m_Config.height * 4, nullptr, GL_STREAM_READ);
    } else {
      glBindBuffer(GL_PIXEL_PACK_BUFFER, slot.pbo);
    }
    if (slot.mapped) {  // the encoder is done with its last frame
      glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
      slot.mapped = false;
      slot.pixels = nullptr;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_Config.width, m_Config.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    ok = glGetError() == GL_NO_ERROR;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (!ok) {
    {
      std::lock_guard lock(m_Mutex);
      m_Free.push_back(index);
    }
    m_FreeCv.notify_all();
    m_Dropped.fetch_add(1);
    static std::atomic<bool> s_Logged{false};
    if (!s_Logged.exchange(true))
      LogError(fmt::format("[MediaCodec] texture {} cannot be read as {} x {} RGBA; its frames are dropped", texture,
                           m_Config.width, m_Config.height));
    return;
  }
  PendingRead& read = m_Reads[(m_ReadHead + m_ReadsInFlight.load(std::memory_order_relaxed)) % kReadsInFlight];
  read.slot = index;
  read.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  read.timestamp = timestamp;
  glFlush();  // so the fence passes without anyone waiting on it
  m_ReadsInFlight.fetch_add(1, std::memory_order_relaxed);
}

void Recording::EncoderMain() {
  try {
    if (!m_Output) {
      // A stream connects here, off the render thread.
      auto output = std::make_unique<Output>();
      output->Open(m_Config, &m_Abort);  // a failure stays in the output, for Finish to report
      m_Output = std::move(output);
      AfterWrite();
    }
    for (;;) {
      int slot = -1;
      bool retry = false;
      {
        std::unique_lock lock(m_Mutex);
        auto ready = [this] { return m_Stopping || !m_Filled.empty(); };
        if (m_RetryPending) {
          m_Cv.wait_until(lock, m_NextAttempt, ready);
          retry = !m_Stopping && SteadyClock::now() >= m_NextAttempt;
        } else {
          m_Cv.wait(lock, ready);
        }
        if (!m_Filled.empty()) {
          slot = m_Filled.front();
          m_Filled.pop_front();
        } else if (m_Stopping) {
          break;
        }
      }
      if (retry) TryReconnect();
      if (slot < 0) continue;
      EncodeFrame(m_Slots[size_t(slot)]);
      {
        std::lock_guard lock(m_Mutex);
        m_Free.push_back(slot);
      }
      m_FreeCv.notify_all();
      AfterWrite();
    }
    if (m_HaveFirst && m_Config.HasAudio()) {
      // The sound ends within the last frame: where the sources' sound ends (the one that
      // delivered least), so nothing is padded with silence, but not before the frame starts.
      const int64_t rate = m_Config.audioSampleRate, fps = m_Config.fps;
      const int64_t start = (m_LastIndex * rate + fps - 1) / fps, end = (m_LastIndex + 1) * rate / fps;
      // On the real clock a capture thread delivers what the last frame's time holds within a
      // moment (a read or two): it gets that moment, bounded.
      const auto until = SteadyClock::now() + std::chrono::milliseconds(250);
      for (auto [in, live] : {std::pair{m_Mic.get(), bool(m_MicThread)}, std::pair{m_App.get(), bool(m_AppThread)}})
        while (in && live && in->Received() && m_AudioSamples + in->Size() < start && SteadyClock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
      int64_t delivered = end;
      for (AudioInput* in : {m_Mic.get(), m_App.get(), m_Notified.get()})
        if (in && in->Received()) delivered = std::min(delivered, m_AudioSamples + in->Size());
      m_AudioEnd = std::clamp(delivered, start, end);
      MixUpTo(m_AudioEnd, true);
    }
  } catch (const std::exception& e) {
    LogError(fmt::format("[MediaCodec] the encoder thread failed: {}", e.what()));
  } catch (...) {
    LogError("[MediaCodec] the encoder thread failed");
  }
}

// Encoder thread, after the output was written to: a stream that just dropped, a failure.
void Recording::AfterWrite() {
  if (!m_Output) return;
  m_Written = m_Output->VideoFramesWritten();
  m_LostInOutput = m_Output->FramesLost();
  if (m_Output->Failed() && !m_FailureReported) {
    m_FailureReported = true;
    Emit(HW_ENCODER_EVENT_FAILED, HW_ENCODER_STATE_FAILED, 0, m_Output->Error());
    return;
  }
  if (m_Output->Lost() && !m_RetryPending && !m_FailureReported) {
    m_RetryPending = true;
    m_StreamDown = true;
    m_Attempt = 0;
    m_LostAt = SteadyClock::now();
    m_LostBefore = m_DroppedWhileDown.load() + m_LostInOutput.load();
    m_NextAttempt = m_LostAt + std::chrono::duration_cast<SteadyClock::duration>(
                                   std::chrono::duration<double>(m_FirstRetrySeconds));
    const std::string e = fmt::format("stream {} lost ({}): frames are dropped until it is back; retrying in {} s",
                                      RedactUrl(m_Config.outPutPath), m_Output->LostReason(), m_FirstRetrySeconds);
    LogWarning("[MediaCodec] " + e);
    Emit(HW_ENCODER_EVENT_STREAM_LOST, HW_ENCODER_STATE_RECONNECTING, 1, e);
  }
}

void Recording::TryReconnect() {
  ++m_Attempt;
  const std::string url = RedactUrl(m_Config.outPutPath);
  LogInfo(fmt::format("[MediaCodec] reconnecting to {} (attempt {} of {})", url, m_Attempt, kMaxReconnectAttempts));
  Emit(HW_ENCODER_EVENT_RECONNECTING, HW_ENCODER_STATE_RECONNECTING, m_Attempt,
       fmt::format("reconnecting to {} (attempt {} of {})", url, m_Attempt, kMaxReconnectAttempts));
  const std::string e = m_Output->Reconnect();
  if (e.empty()) {
    m_RetryPending = false;
    const double down = std::chrono::duration<double>(SteadyClock::now() - m_LostAt).count();
    const int64_t lost = m_DroppedWhileDown.load() + m_LostInOutput.load() - m_LostBefore;
    const std::string m = fmt::format(
        "stream {} is back after {:.1f} s (attempt {} of {}): {} frames dropped while "
        "it was down",
        url, down, m_Attempt, kMaxReconnectAttempts, lost);
    LogInfo("[MediaCodec] " + m);
    {
      std::lock_guard lock(m_StatusMutex);
      ++m_Status.reconnects;
    }
    Emit(HW_ENCODER_EVENT_RECONNECTED, HW_ENCODER_STATE_RECORDING, 0, m);
    m_StreamDown = false;
    return;
  }
  if (m_Attempt >= kMaxReconnectAttempts) {
    m_RetryPending = false;
    m_FailureReported = true;
    const std::string m =
        fmt::format("stream {} is given up: {} attempts to reconnect failed (the last: {})", url, m_Attempt, e);
    LogError("[MediaCodec] " + m);
    Emit(HW_ENCODER_EVENT_FAILED, HW_ENCODER_STATE_FAILED, 0, m);
    return;
  }
  const double delay = std::min(m_MaxRetrySeconds, m_FirstRetrySeconds * double(1 << m_Attempt));
  m_NextAttempt =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(delay));
  LogWarning(fmt::format("[MediaCodec] reconnecting to {} failed ({}): next attempt in {} s", url, e, delay));
  SetState(HW_ENCODER_STATE_RECONNECTING, m_Attempt + 1,
           fmt::format("reconnecting to {} failed ({}): next attempt in {} s", url, e, delay));
}

void Recording::EncodeFrame(Slot& slot) {
  if (!m_HaveFirst) {
    m_HaveFirst = true;
    m_FirstTimestamp = slot.timestamp;
  }
  int64_t index;
  if (m_Config.useStepTime) {
    index = m_LastIndex + 1;
  } else {
    double seconds = slot.timestamp >= m_FirstTimestamp ? double(slot.timestamp - m_FirstTimestamp) * 1e-9 : -1.0;
    index = seconds < 0 ? -1 : std::llround(seconds * m_Config.fps);
  }
  if (index <= m_LastIndex) {
    m_DroppedEarly.fetch_add(1);  // no later than the frame before: faster than the frame rate
    return;
  }
  m_LastIndex = index;
  if (m_Output && !m_Output->Failed())
    m_Output->WriteVideo(slot.pixels, index);
  else
    m_DroppedFailed.fetch_add(1);  // the output is gone
  if (m_Config.HasAudio()) {
    double videoSeconds = double(index + 1) / m_Config.fps - kAudioLatency;
    if (videoSeconds > 0) MixUpTo(int64_t(videoSeconds * m_Config.audioSampleRate), false);
  }
}

void Recording::MixUpTo(int64_t target, bool final) {
  const int rate = m_Config.audioSampleRate;
  struct Source {
    AudioInput* input;
    float volume;
  };
  Source sources[3] = {
      {m_Mic.get(), m_Owner.Volume(0)}, {m_App.get(), m_Owner.Volume(1)}, {m_Notified.get(), m_Owner.Volume(1)}};
  while (m_AudioSamples < target) {
    int n = int(std::min<int64_t>(target - m_AudioSamples, 1024));
    m_Mix.assign(size_t(n), 0.0f);
    m_Take.resize(size_t(n));
    for (const Source& s : sources) {
      if (!s.input) continue;
      int got = s.input->Take(m_Take.data(), n);
      for (int i = 0; i < got; ++i) m_Mix[size_t(i)] += m_Take[size_t(i)] * s.volume;
    }
    // A sum beyond full scale is brought down smoothly, never clipped.
    m_Limiter.Process(m_Mix.data(), n, 1);
    if (m_Output && !m_Output->Failed()) m_Output->WriteAudio(m_Mix.data(), n);
    m_AudioSamples += n;
  }
  if (!final) {
    int keep = int(((m_Offline ? kOfflineMaxLead : kAudioMaxLead) + kAudioLatency) * rate);
    for (const Source& s : sources)
      if (s.input) s.input->Trim(keep);
  }
}

int32_t Recording::Finish() {
  // Fixed-step time: the sound up to the stop, read here as with each frame.
  if (m_Offline && m_FirstQueued) PullAudio();
  // Frames handed over before the stop are copied first, and the reads still in their pixel
  // buffers mapped and handed over: wait for the render thread to reach this point of the stream
  // (not on the render thread itself, where the copies already ran).
  const VexoPluginInterface* vexo = Engine();
  if (vexo && vexo->IsRenderThread()) {
    HandOverReads(true);
  } else if (vexo) {
    auto* job = new std::shared_ptr<Recording>(shared_from_this());
    if (vexo->RunOnRenderThreadWithData(&Recording::FinishReadsOnRenderThread, 0, job) != 0) delete job;
  }
  if (vexo && !vexo->IsRenderThread()) {
    struct Marker {
      std::mutex m;
      std::condition_variable cv;
      bool reached = false;
    };
    auto marker = std::make_shared<Marker>();
    auto* held = new std::shared_ptr<Marker>(marker);
    if (vexo->RunOnRenderThreadWithData(
            [](int, void* data) {
              std::unique_ptr<std::shared_ptr<Marker>> m(static_cast<std::shared_ptr<Marker>*>(data));
              std::lock_guard lock((*m)->m);
              (*m)->reached = true;
              (*m)->cv.notify_all();
            },
            0, held) == 0) {
      // In fixed-step time no frame may be lost: as long as the encoder may take.
      std::unique_lock lock(marker->m);
      marker->cv.wait_for(
          lock,
          m_Offline ? std::max<std::chrono::milliseconds>(m_MaxWait, std::chrono::seconds(2)) : std::chrono::seconds(2),
          [&] { return marker->reached; });
    } else {
      delete held;
    }
  }
  {
    std::lock_guard lock(m_Mutex);
    m_Stopping = true;
  }
  m_Cv.notify_all();
  m_FreeCv.notify_all();
  JoinThreads();
  m_Running = false;
  // The sources stop after the final mix, which reads them up to the end.
  m_MicThread.reset();
  m_AppThread.reset();
  ReleasePulled();
  // The framebuffer and pixel buffers belong to the render thread: they go there, after every
  // copy (a copy that runs later sees m_Stopping and makes none).
  if (vexo) {
    auto* job = new std::shared_ptr<Recording>(shared_from_this());
    if (vexo->RunOnRenderThreadWithData(&Recording::ReleaseGlOnRenderThread, 0, job) != 0) delete job;
  }
  int32_t result = 0;
  const std::string shown = RedactUrl(m_Config.outPutPath);
  int64_t frames = m_Output ? m_Output->VideoFramesWritten() : 0;
  std::string failure;
  if (!m_Output) {
    result = 1;
  } else {
    const int64_t endSample = m_AudioEnd;
    const bool hadFrames = frames > 0 || m_Output->FramesLost() > 0;
    failure = m_Output->Finish(endSample);  // a failure was logged when it happened
    m_Written = m_Output->VideoFramesWritten();
    m_LostInOutput = m_Output->FramesLost();
    if (!failure.empty()) {
      result = 1;
    } else if (!hadFrames) {
      result = 1;
      failure = "no frame was recorded";
      LogError(fmt::format("[MediaCodec] no frame was recorded to {}", shown));
    }
  }
  if (m_Stuck) {
    result = 1;
    if (failure.empty()) failure = "the encoder was stuck";
  }
  const int64_t busy = m_Dropped.load(), early = m_DroppedEarly.load(), failed = m_DroppedFailed.load();
  const int64_t down = m_DroppedWhileDown.load() + m_LostInOutput.load();
  std::string line = fmt::format(
      "[MediaCodec] stopped {}: {} frames, {} dropped ({} with the encoder behind, {} "
      "faster than the frame rate",
      shown, frames, busy + early + down + failed, busy, early);
  if (m_Config.codecType == CodecType::Rtmp) line += fmt::format(", {} while the stream was down", down);
  if (failed) line += fmt::format(", {} after the output failed", failed);
  LogInfo(line + ")");
  {
    std::lock_guard lock(m_StatusMutex);
    m_Status.state = result == 0 ? HW_ENCODER_STATE_IDLE : HW_ENCODER_STATE_FAILED;
    m_Status.attempt = 0;
    if (!failure.empty()) std::snprintf(m_Status.message, sizeof(m_Status.message), "%s", RedactUrls(failure).c_str());
  }
  RemoveSecrets(m_Config.outPutPath);
  return result;
}

Encoder::Encoder() = default;
// Stopping throws only when its threads cannot be joined, and the process ends then either way.
Encoder::~Encoder() { Shutdown(); }  // NOLINT(bugprone-exception-escape)

std::shared_ptr<Recording> Encoder::CurrentRecording() {
  std::lock_guard lock(m_RecordingMutex);
  return m_Recording;
}

int32_t Encoder::SetConfiguration(const char* json) {
  Config config;
  std::string e = ParseConfig(json, config);
  std::lock_guard lock(m_Mutex);
  if (!e.empty()) {
    LogError("[MediaCodec] HWEncoderSetConfigration refused: " + e);
    // The next start must not record to where an earlier configuration pointed.
    m_Refused = e;
    return 2;
  }
  m_Config = std::move(config);
  m_Configured = true;
  m_Refused.clear();
  return 0;
}

int32_t Encoder::SetClock(int32_t clock, uint32_t maxWaitMs) {
  if (clock != HW_ENCODER_CLOCK_REAL && clock != HW_ENCODER_CLOCK_FIXED_STEP) return 2;
  std::lock_guard lock(m_Mutex);
  m_FixedStep = clock == HW_ENCODER_CLOCK_FIXED_STEP;
  m_MaxWaitMs = maxWaitMs;
  return 0;
}

int32_t Encoder::SetRetryDelays(uint32_t firstMs, uint32_t maxMs) {
  std::lock_guard lock(m_Mutex);
  m_FirstRetryMs = firstMs;
  m_MaxRetryMs = maxMs;
  return 0;
}

void Encoder::SetStatusCallback(HWEncoderStatusCallback callback, void* userData) {
  std::lock_guard lock(m_CallbackMutex);
  m_Callback = callback;
  m_CallbackData = userData;
}

void Encoder::NotifyStatus(int32_t event, const HWEncoderStatus& status) {
  HWEncoderStatusCallback callback;
  void* data;
  {
    std::lock_guard lock(m_CallbackMutex);
    callback = m_Callback;
    data = m_CallbackData;
  }
  if (!callback) return;
  try {
    callback(m_Handle, event, &status, data);
  } catch (...) {
    LogError("[MediaCodec] the status callback failed");
  }
}

HWEncoderStatus Encoder::GetStatus() {
  std::shared_ptr<Recording> r = CurrentRecording();
  if (!r) {
    std::lock_guard lock(m_RecordingMutex);
    r = m_LastRecording;
  }
  if (r) return r->Status();
  HWEncoderStatus none{};
  none.state = HW_ENCODER_STATE_IDLE;
  return none;
}

int32_t Encoder::Start() {
  std::lock_guard lock(m_Mutex);
  if (CurrentRecording()) {
    LogWarning("[MediaCodec] HWEncoderStart: already recording");
    return 1;
  }
  if (!m_Refused.empty()) {
    LogError("[MediaCodec] HWEncoderStart: the last configuration was refused (" + m_Refused + ")");
    return 2;
  }
  if (!m_Configured) {
    LogError("[MediaCodec] HWEncoderStart: no configuration was set");
    return 2;
  }
  if (m_Config.outPutPath.empty()) {
    LogError("[MediaCodec] HWEncoderStart: the configuration has no \"outPutPath\" to record to");
    return 2;
  }
  if (!Engine()) {
    LogError("[MediaCodec] HWEncoderStart: the engine has not loaded the library (no render-thread interface)");
    return 1;
  }
  Config config = m_Config;
  config.offline = m_FixedStep;
  auto recording = std::make_shared<Recording>(config, *this, m_FixedStep, m_MaxWaitMs, m_FirstRetryMs, m_MaxRetryMs);
  std::string e = recording->Open(m_Projection.load());
  if (!e.empty()) {
    LogError("[MediaCodec] HWEncoderStart failed: " + e);
    return 1;
  }
  recording->Begin();
  LogInfo(fmt::format("[MediaCodec] recording {} x {} at {} fps to {}{}", m_Config.width, m_Config.height, m_Config.fps,
                      RedactUrl(m_Config.outPutPath), m_FixedStep ? " (fixed-step time)" : ""));
  std::lock_guard rl(m_RecordingMutex);
  m_Recording = std::move(recording);
  return 0;
}

int32_t Encoder::UpdateSurface(uint64_t texture, uint64_t timestampNs) {
  if (texture == 0) return 2;
  std::shared_ptr<Recording> r = CurrentRecording();
  if (!r) return 1;
  return r->QueueCopy(texture, timestampNs);
}

int32_t Encoder::NotifyAudio(const void* data, int32_t samples, int32_t bytesPerSample, int32_t channels,
                             int32_t sampleRate, int32_t sampleFormat) {
  if (!data || samples <= 0 || channels <= 0 || sampleRate <= 0 || sampleFormat != 1 ||
      (bytesPerSample != 1 && bytesPerSample != 2 && bytesPerSample != 4) || samples % channels != 0 ||
      sampleRate < 1000 || sampleRate > 384000)
    return 2;
  std::shared_ptr<Recording> r = CurrentRecording();
  if (!r) return 1;
  r->PushAppAudio(data, samples / channels, bytesPerSample, channels, sampleRate);
  return 0;
}

int32_t Encoder::AdjustVolume(int32_t index, float factor) {
  if (index < 0 || index > 1 || !std::isfinite(factor) || factor < 0.0f) return 2;
  m_Volumes[index].store(factor, std::memory_order_relaxed);
  return 0;
}

int32_t Encoder::Stop() {
  std::lock_guard lock(m_Mutex);
  std::shared_ptr<Recording> r;
  {
    std::lock_guard rl(m_RecordingMutex);
    r = std::move(m_Recording);
  }
  if (!r) return 0;
  int32_t result = r->Finish();
  std::lock_guard rl(m_RecordingMutex);
  m_LastRecording = std::move(r);
  return result;
}

// Delivers the microphone as 16-bit mono blocks of 20 ms at the configured rate to a callback, on
// its own thread; no callback runs once the destructor has returned.
class MicrophoneRecorder {
 public:
  MicrophoneRecorder(const Encoder& owner, int rate, HWEncoderAudioCallback callback)
      : m_Owner(owner), m_Rate(rate), m_Callback(callback), m_Input(rate), m_Limiter(rate) {}
  ~MicrophoneRecorder() { m_Capture.reset(); }

  std::string Open() {
    const AndroidAudioInterface* audio = PhoneAudio();
    if (!audio) return "the phone's audio interface is missing";
    AndroidAudioRecord* record = nullptr;
    int32_t r = audio->OpenMicrophone(&record);
    if (r != ANDROID_AUDIO_OK) return AudioError(r);
    m_Block.resize(size_t(m_Rate / 50));
    m_Samples.resize(m_Block.size());
    m_Capture = std::make_unique<CaptureThread>(
        audio, record, [this](const int16_t* s, int n, int ch, int rate) { Deliver(s, n, ch, rate); });
    return {};
  }

 private:
  // Capture thread.
  void Deliver(const int16_t* samples, int frames, int channels, int rate) {
    m_Input.Push(samples, frames, 2, channels, rate);
    const int block = int(m_Block.size());
    while (m_Input.Size() >= block) {
      m_Input.Take(m_Samples.data(), block);
      float volume = m_Owner.Volume(0);
      for (int i = 0; i < block; ++i) m_Samples[size_t(i)] *= volume;
      m_Limiter.Process(m_Samples.data(), block, 1);
      for (int i = 0; i < block; ++i) m_Block[size_t(i)] = ToPcm16(m_Samples[size_t(i)]);
      m_Callback(m_Block.data(), uint32_t(m_Block.size() * sizeof(int16_t)));
    }
  }

  const Encoder& m_Owner;
  int m_Rate;
  HWEncoderAudioCallback m_Callback;
  AudioInput m_Input;
  Vexo::PeakLimiter m_Limiter;
  std::vector<float> m_Samples;
  std::vector<int16_t> m_Block;
  std::unique_ptr<CaptureThread> m_Capture;
};

int32_t Encoder::StartAudioOnly(HWEncoderAudioCallback callback) {
  if (!callback) return 2;
  std::lock_guard lock(m_Mutex);
  if (m_AudioOnly) {
    LogWarning("[MediaCodec] HWEncoderStartOnlyAudioRecorder: already running");
    return 1;
  }
  // Without a configuration the recorder runs at the usual 16 kHz.
  int rate = m_Configured ? m_Config.audioSampleRate : 16000;
  auto recorder = std::make_unique<MicrophoneRecorder>(*this, rate, callback);
  std::string e = recorder->Open();
  if (!e.empty()) {
    LogError("[MediaCodec] HWEncoderStartOnlyAudioRecorder failed: the microphone cannot be opened: " + e);
    return 1;
  }
  m_AudioOnly = std::move(recorder);
  return 0;
}

int32_t Encoder::StopAudioOnly() {
  std::unique_ptr<MicrophoneRecorder> recorder;
  {
    std::lock_guard lock(m_Mutex);
    recorder = std::move(m_AudioOnly);
  }
  recorder.reset();  // joins its thread
  return 0;
}

int32_t Encoder::Shutdown() {
  int32_t video = Stop();
  StopAudioOnly();
  return video;
}

}  // namespace MediaCodec
