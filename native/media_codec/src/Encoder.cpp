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

int16_t Saturate(float v) {
  float s = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
  return int16_t(std::lrint(s));
}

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
// and the capture threads of the sources.
class Recording : public std::enable_shared_from_this<Recording> {
 public:
  Recording(const Config& config, const Encoder& owner) : m_Config(config), m_Owner(owner) {}
  ~Recording() { JoinThreads(); }

  // Opens the sources and, for a local file, the output. "" or the reason.
  std::string Open(void* projection);
  void Begin() {
    m_Running = true;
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
  static_assert(kMaxPendingCopies <= 32, "one bit per copy job");
  int ClaimJob();
  void ReleaseJob(int index) { m_BusyJobs.fetch_and(~(1u << index), std::memory_order_release); }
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
  void JoinThreads() {
    if (m_Thread.joinable()) m_Thread.join();
  }

  Config m_Config;
  const Encoder& m_Owner;
  std::unique_ptr<Output> m_Output;
  std::atomic<bool> m_Abort{false};
  std::atomic<bool> m_Running{false};
  std::thread m_Thread;

  // Ring: free slots, filled slots in order; guarded by m_Mutex.
  std::mutex m_Mutex;
  std::condition_variable m_Cv;
  std::vector<Slot> m_Slots;
  std::vector<int> m_Free;
  std::deque<int> m_Filled;
  bool m_Stopping = false;

  std::atomic<int> m_PendingCopies{0};
  CopyJob m_Jobs[kMaxPendingCopies];
  std::atomic<uint32_t> m_BusyJobs{0};     // bit i: m_Jobs[i] is queued or running
  std::atomic<int64_t> m_Dropped{0};       // for want of a buffer or of room on the render thread
  std::atomic<int64_t> m_DroppedEarly{0};  // at the position of the frame before
  GLuint m_Framebuffer = 0;                // render thread
  GLuint m_AttachedTexture = 0;            // render thread
  // Render thread: reads into slots' pixel buffers, oldest first, so a copy never waits for the GPU.
  struct PendingRead {
    int slot = -1;
    GLsync fence = nullptr;
    uint64_t timestamp = 0;
  };
  PendingRead m_Reads[kReadsInFlight];
  int m_ReadHead = 0;                    // oldest read in flight
  std::atomic<int> m_ReadsInFlight{0};   // written by the render thread only

  // Encoder thread.
  bool m_HaveFirst = false;
  uint64_t m_FirstTimestamp = 0;
  int64_t m_LastIndex = -1;
  int64_t m_AudioSamples = 0;
  std::vector<float> m_Mix, m_Take;

  std::unique_ptr<AudioInput> m_Mic, m_App, m_Notified;
  std::unique_ptr<CaptureThread> m_MicThread, m_AppThread;
};

std::string Recording::Open(void* projection) {
  // The slots' pixel buffers are made on the render thread, at their first read.
  const int ring = RingSize(m_Config);
  m_Slots.resize(size_t(ring));
  for (int i = 0; i < ring; ++i) m_Free.push_back(i);
  if (m_Config.HasAudio()) {
    const AndroidAudioInterface* audio = PhoneAudio();
    if (m_Config.addMicphoneAudio) {
      if (!audio) return "the microphone cannot be opened: the phone's audio interface is missing";
      AndroidAudioRecord* record = nullptr;
      int32_t r = audio->OpenMicrophone(&record);
      if (r != ANDROID_AUDIO_OK) return "the microphone cannot be opened: " + AudioError(r);
      m_Mic = std::make_unique<AudioInput>(m_Config.audioSampleRate);
      AudioInput* input = m_Mic.get();
      m_MicThread = std::make_unique<CaptureThread>(
          audio, record, [input](const int16_t* s, int n, int ch, int rate) { input->Push(s, n, 2, ch, rate); });
    }
    if (m_Config.addInternalAudio) {
      // The application's blocks handed in through NotifyAudioData.
      m_Notified = std::make_unique<AudioInput>(m_Config.audioSampleRate);
      if (projection) {
        if (!audio) return "the application's sound cannot be captured: the phone's audio interface is missing";
        AndroidAudioRecord* record = nullptr;
        int32_t r = audio->OpenPlaybackCapture(projection, &record);
        if (r != ANDROID_AUDIO_OK) return "the application's sound cannot be captured: " + AudioError(r);
        m_App = std::make_unique<AudioInput>(m_Config.audioSampleRate);
        AudioInput* input = m_App.get();
        m_AppThread = std::make_unique<CaptureThread>(
            audio, record, [input](const int16_t* s, int n, int ch, int rate) { input->Push(s, n, 2, ch, rate); });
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

int32_t Recording::QueueCopy(uint64_t texture, uint64_t timestamp) {
  const VexoPluginInterface* vexo = Engine();
  if (!vexo || !m_Running) return 1;
  const int index = ClaimJob();
  if (index < 0) {
    m_Dropped.fetch_add(1);  // the render thread is that many copies behind
    return 0;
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
  recording->m_PendingCopies.fetch_sub(1);
  recording->Copy(texture, timestamp);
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
    const GLenum status = glClientWaitSync(read.fence, wait ? GL_SYNC_FLUSH_COMMANDS_BIT : 0,
                                           wait ? GLuint64(2000000000) : GLuint64(0));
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
  // later copy (or by Finish), so the render thread never waits for the GPU.
  HandOverReads(false);
  int index;
  {
    std::lock_guard lock(m_Mutex);
    if (m_Stopping) return;
    if (m_Free.empty() || m_ReadsInFlight.load(std::memory_order_relaxed) == kReadsInFlight) {
      m_Dropped.fetch_add(1);  // the encoder, or the GPU, is behind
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
    }
    for (;;) {
      int slot;
      {
        std::unique_lock lock(m_Mutex);
        m_Cv.wait(lock, [this] { return m_Stopping || !m_Filled.empty(); });
        if (m_Filled.empty()) break;
        slot = m_Filled.front();
        m_Filled.pop_front();
      }
      EncodeFrame(m_Slots[size_t(slot)]);
      std::lock_guard lock(m_Mutex);
      m_Free.push_back(slot);
    }
    if (m_HaveFirst && m_Config.HasAudio()) {
      int64_t end = (m_LastIndex + 1) * m_Config.audioSampleRate / m_Config.fps;
      MixUpTo(end, true);
    }
  } catch (const std::exception& e) {
    LogError(fmt::format("[MediaCodec] the encoder thread failed: {}", e.what()));
  } catch (...) {
    LogError("[MediaCodec] the encoder thread failed");
  }
}

void Recording::EncodeFrame(Slot& slot) {
  if (!m_HaveFirst) {
    m_HaveFirst = true;
    m_FirstTimestamp = slot.timestamp;
    // Sound from before the first frame belongs to no frame.
    for (auto* in : {m_Mic.get(), m_App.get(), m_Notified.get()})
      if (in) in->Clear();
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
  if (m_Output && !m_Output->Failed()) m_Output->WriteVideo(slot.pixels, index);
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
    for (float& v : m_Mix) v = std::clamp(v, -1.0f, 1.0f);
    if (m_Output && !m_Output->Failed()) m_Output->WriteAudio(m_Mix.data(), n);
    m_AudioSamples += n;
  }
  if (!final) {
    int keep = int((kAudioLatency + kAudioMaxLead) * rate);
    for (const Source& s : sources)
      if (s.input) s.input->Trim(keep);
  }
}

int32_t Recording::Finish() {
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
      std::unique_lock lock(marker->m);
      marker->cv.wait_for(lock, std::chrono::seconds(2), [&] { return marker->reached; });
    } else {
      delete held;
    }
  }
  {
    std::lock_guard lock(m_Mutex);
    m_Stopping = true;
  }
  m_Cv.notify_all();
  JoinThreads();
  m_Running = false;
  // The sources stop after the final mix, which reads them up to the end.
  m_MicThread.reset();
  m_AppThread.reset();
  // The framebuffer and pixel buffers belong to the render thread: they go there, after every
  // copy (a copy that runs later sees m_Stopping and makes none).
  if (vexo) {
    auto* job = new std::shared_ptr<Recording>(shared_from_this());
    if (vexo->RunOnRenderThreadWithData(&Recording::ReleaseGlOnRenderThread, 0, job) != 0) delete job;
  }
  int32_t result = 0;
  int64_t frames = m_Output ? m_Output->VideoFramesWritten() : 0;
  if (!m_Output) {
    result = 1;
  } else {
    std::string e = m_Output->Finish();  // a failure was logged when it happened
    if (!e.empty()) {
      result = 1;
    } else if (frames == 0) {
      result = 1;
      LogError(fmt::format("[MediaCodec] no frame was recorded to {}", m_Config.outPutPath));
      if (m_Config.codecType == CodecType::Local && m_Output->CreatedFile())
        unlink(LocalPath(m_Config.outPutPath).c_str());
    }
  }
  int64_t busy = m_Dropped.load(), early = m_DroppedEarly.load();
  LogInfo(
      fmt::format("[MediaCodec] stopped {}: {} frames, {} dropped ({} with the encoder behind, {} faster than "
                  "the frame rate)",
                  m_Config.outPutPath, frames, busy + early, busy, early));
  RemoveSecrets(m_Config.outPutPath);
  return result;
}

Encoder::Encoder() = default;
Encoder::~Encoder() { Shutdown(); }

std::shared_ptr<Recording> Encoder::CurrentRecording() {
  std::lock_guard lock(m_RecordingMutex);
  return m_Recording;
}

int32_t Encoder::SetConfiguration(const char* json) {
  Config config;
  std::string e = ParseConfig(json, config);
  if (!e.empty()) {
    LogError("[MediaCodec] HWEncoderSetConfigration refused: " + e);
    return 2;
  }
  std::lock_guard lock(m_Mutex);
  m_Config = std::move(config);
  m_Configured = true;
  return 0;
}

int32_t Encoder::Start() {
  std::lock_guard lock(m_Mutex);
  if (CurrentRecording()) {
    LogWarning("[MediaCodec] HWEncoderStart: already recording");
    return 1;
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
  auto recording = std::make_shared<Recording>(m_Config, *this);
  std::string e = recording->Open(m_Projection.load());
  if (!e.empty()) {
    LogError("[MediaCodec] HWEncoderStart failed: " + e);
    return 1;
  }
  recording->Begin();
  LogInfo(fmt::format("[MediaCodec] recording {} x {} at {} fps to {}", m_Config.width, m_Config.height, m_Config.fps,
                      m_Config.outPutPath));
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
  return r->Finish();
}

// Delivers the microphone as 16-bit mono blocks of 20 ms at the configured rate to a callback, on
// its own thread; no callback runs once the destructor has returned.
class MicrophoneRecorder {
 public:
  MicrophoneRecorder(const Encoder& owner, int rate, HWEncoderAudioCallback callback)
      : m_Owner(owner), m_Rate(rate), m_Callback(callback), m_Input(rate) {}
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
      for (int i = 0; i < block; ++i) m_Block[size_t(i)] = Saturate(m_Samples[size_t(i)] * volume);
      m_Callback(m_Block.data(), uint32_t(m_Block.size() * sizeof(int16_t)));
    }
  }

  const Encoder& m_Owner;
  int m_Rate;
  HWEncoderAudioCallback m_Callback;
  AudioInput m_Input;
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
