/*
 * Produces 16-bit audio for two kinds of record, a synthetic microphone and a capture of the
 * application's own sound. The open functions check the permission first, then build a record and
 * pass its ownership out; the C table offers the same operations through opaque handles. The sound
 * source's thread drives a capture, and a microphone on the host's clock, through a tap, while
 * readers wait on the record's condition variable. A tap calls into its record, so Stop and the
 * destructors both remove it.
 */
#include "android/AudioRecord.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <numbers>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "android/Log.h"
#include "android/MediaProjection.h"
#include "android/PermissionManager.h"

namespace Android {
namespace {

using Clock = std::chrono::steady_clock;

// Guards g_Policy, which is copied in and out whole.
std::mutex g_PolicyMutex;
MicrophoneSignal g_Policy;
// Counts records from construction to destruction, so a stopped record still counts until it is
// released.
std::atomic<int> g_OpenCount{0};
// Not owned. Open records keep their own pointer or reference to the source, so it has to stay
// alive until they are stopped or destroyed, even after another source is registered.
std::atomic<AppSoundSource*> g_AppSound{nullptr};

// The whole file as mono 16-bit samples at `rate`, or empty (logged) when it cannot be decoded.
std::vector<int16_t> DecodeWav(const std::string& path, int rate) {
  std::vector<int16_t> out;
  AVFormatContext* format = nullptr;
  AVDictionary* options = nullptr;
  // Limits FFmpeg to local files. The "file:" prefix below keeps a path that contains a colon from
  // being parsed as another protocol.
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  if (avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options) < 0) {
    av_dict_free(&options);
    Log::Error(fmt::format("[AudioRecord] cannot open the microphone's WAV file '{}'", path));
    return out;
  }
  // FFmpeg leaves the options it did not consume in the dictionary, so it is freed on success as
  // well as on failure.
  av_dict_free(&options);
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  int stream = -1;
  if (avformat_find_stream_info(format, nullptr) >= 0)
    stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (stream >= 0) {
    const AVCodec* decoder = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    // Freeing the context also nulls codec, which makes ok false below and skips decoding while
    // the cleanup still runs.
    if (codec && (avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
                  avcodec_open2(codec, decoder, nullptr) < 0))
      avcodec_free_context(&codec);
  }
  // Appends one decoded frame to out, or drains the resampler when f is null. The resampler is
  // built from the first frame's layout, format and rate, so a null call is valid only after a
  // real frame.
  auto convert = [&](AVFrame* f) {
    if (!swr) {
      AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
      if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_S16, rate, &f->ch_layout, AVSampleFormat(f->format),
                              f->sample_rate, 0, nullptr) < 0 ||
          swr_init(swr) < 0)
        return false;
    }
    // The estimate is an upper bound, so out is grown by it and then cut to what was written: with
    // 1000 samples held, a capacity of 600 and 512 converted, it ends at 1512.
    int capacity = swr_get_out_samples(swr, f ? f->nb_samples : 0);
    size_t at = out.size();
    out.resize(at + size_t(std::max(capacity, 0)));
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(out.data() + at)};
    int n = swr_convert(swr, dst, capacity, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                        f ? f->nb_samples : 0);
    out.resize(at + size_t(std::max(n, 0)));
    return n >= 0;
  };
  bool ok = codec && packet && frame;
  // A packet the decoder refuses is skipped, whereas a failed conversion clears ok and ends the
  // loop.
  while (ok && av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
      while (avcodec_receive_frame(codec, frame) >= 0) ok = ok && convert(frame);
    av_packet_unref(packet);
  }
  // Rate conversion holds back some samples, and without this call the end of the file would be
  // lost.
  if (ok && swr) convert(nullptr);
  // These free functions accept pointers that are still null, so one cleanup path serves each
  // outcome above.
  swr_free(&swr);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  // Samples decoded before a failure are dropped, so callers need only test for an empty result.
  if (!ok || out.empty()) {
    Log::Error(fmt::format("[AudioRecord] the microphone's WAV file '{}' holds no sound", path));
    out.clear();
  }
  return out;
}

// The simulated microphone: the policy's signal, mono, from its start on, paced by the real
// clock or (the host's clock) by the blocks the application's sound source renders.
class MicrophoneRecord final : public AudioRecord {
 public:
  MicrophoneRecord(MicrophoneSignal signal, std::vector<int16_t> wav, AppSoundSource* hostClock)
      : AudioRecord(kMicrophoneRate, 1),
        m_Signal(std::move(signal)),
        m_Wav(std::move(wav)),
        m_HostClock(hostClock),
        m_Start(Clock::now()) {
    if (m_HostClock) {
      const int rate = m_HostClock->SampleRate();
      // Registered in the constructor body, when the mutex and counters that OnBlock uses already
      // exist, because blocks may arrive at once on the source's thread.
      m_Tap = m_HostClock->AddTap([this, rate](const float*, int frames) { OnBlock(frames, rate); });
    }
  }
  ~MicrophoneRecord() override { RemoveTap(); }

  // Blocks until all the requested frames exist, and returns 0 once stopped, even if unread sound
  // remains.
  int32_t Read(int16_t* samples, int32_t frames) override {
    if (!samples || frames <= 0) return ANDROID_AUDIO_ERROR_ARGUMENT;
    int64_t ready = 0;
    {
      std::unique_lock lock(m_Mutex);
      if (m_HostClock) {
        m_Cv.wait(lock, [&] { return m_Stopped || m_Made >= m_Position + frames; });
      } else {
        // The deadline is computed from m_Start and the total position, not from the previous
        // read, so delays do not add up. Reading kMicrophoneRate frames from position 0 is due one
        // second after the start.
        auto due = m_Start + std::chrono::nanoseconds(int64_t(double(m_Position + frames) * 1e9 / kMicrophoneRate));
        m_Cv.wait_until(lock, due, [this] { return m_Stopped; });
      }
      if (m_Stopped) return 0;
      ready = m_HostClock ? std::clamp<int64_t>(m_Made - m_Position, 0, frames) : frames;
    }
    // Runs without the lock because m_Position belongs to the reader, so only one thread may read
    // a record at a time.
    for (int64_t i = 0; i < ready; ++i) samples[i] = Next();
    return int32_t(ready);
  }
  // Does not wait for sound to be made: with 960 frames made and 480 read, a request for 600
  // returns 480. After Stop it still hands out what existed at that moment.
  int32_t ReadAvailable(int16_t* samples, int32_t frames) override {
    if (!samples || frames < 0) return ANDROID_AUDIO_ERROR_ARGUMENT;
    int64_t ready = 0;
    {
      std::lock_guard lock(m_Mutex);
      ready = std::clamp<int64_t>(ExistingLocked() - m_Position, 0, frames);
    }
    for (int64_t i = 0; i < ready; ++i) samples[i] = Next();
    return int32_t(ready);
  }
  void Stop() override {
    {
      std::lock_guard lock(m_Mutex);
      // Recorded on the first Stop only, so a second call cannot extend the sound that
      // ReadAvailable may return.
      if (!m_Stopped && !m_HostClock) m_Made = ElapsedFrames();  // the real clock stops here
      m_Stopped = true;
      m_Cv.notify_all();
    }
    // Called after m_Mutex is released: removing a tap waits for a running one to finish, and
    // OnBlock needs that mutex, so holding it here could deadlock.
    RemoveTap();
  }

 private:
  // Rounds down, so a frame counts only when its whole duration has passed.
  int64_t ElapsedFrames() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m_Start).count() * kMicrophoneRate /
           1000000000;
  }
  // The frames that exist now (m_Mutex held).
  int64_t ExistingLocked() const { return m_HostClock || m_Stopped ? m_Made : ElapsedFrames(); }
  // The source's thread, as it renders a block: that block's time of sound exists now.
  void OnBlock(int frames, int rate) {
    std::lock_guard lock(m_Mutex);
    if (m_Stopped || rate <= 0) return;
    m_SourceFrames += frames;
    // Converts the running total rather than each block, so rounding does not pile up. With a
    // source at three times the microphone's rate, three blocks of 100 frames make 100 frames,
    // where separate conversion would give 33 each, or 99.
    m_Made = m_SourceFrames * kMicrophoneRate / rate;
    m_Cv.notify_all();
  }
  void RemoveTap() {
    // The exchange lets only one caller see the id, so Stop followed by the destructor removes the
    // tap once.
    int tap = m_Tap.exchange(0);
    if (tap) m_HostClock->RemoveTap(tap);
  }
  // Each sample depends only on its index since the start, so the sound is the same however reads
  // are split up. Silence advances the position too.
  int16_t Next() {
    int64_t n = m_Position++;
    switch (m_Signal.kind) {
      case MicrophoneSignal::Kind::Silence:
        return 0;
      case MicrophoneSignal::Kind::Tone: {
        // Clamping clips a level above 1 instead of letting the 16-bit conversion overflow. A
        // level of 0.5 at the sine's peak gives 16383.5, which default rounding takes to the even
        // 16384.
        double v = m_Signal.level * std::sin(2.0 * std::numbers::pi * m_Signal.frequency * double(n) / kMicrophoneRate);
        return int16_t(std::lrint(std::clamp(v, -1.0, 1.0) * 32767.0));
      }
      case MicrophoneSignal::Kind::WavFile:
        // The file repeats without end: with 3 samples, index 4 plays sample 1. The empty test
        // prevents a modulo by zero.
        return m_Wav.empty() ? 0 : m_Wav[size_t(n) % m_Wav.size()];
    }
    return 0;
  }

  MicrophoneSignal m_Signal;
  std::vector<int16_t> m_Wav;
  AppSoundSource* const m_HostClock;  // null: the real clock
  Clock::time_point m_Start;
  std::atomic<int> m_Tap{0};
  int64_t m_Position = 0;  // the reader's
  std::mutex m_Mutex;
  std::condition_variable m_Cv;
  int64_t m_SourceFrames = 0;  // host clock: frames the source has rendered since the open
  int64_t m_Made = 0;          // host clock: microphone frames that exist; real clock: at Stop
  bool m_Stopped = false;
};

// The application's sound: the registered source's blocks, as it renders them.
class PlaybackCaptureRecord final : public AudioRecord {
 public:
  // The ring holds two seconds of interleaved samples; a 48000 Hz stereo source gives 48000 * 2 *
  // 2 = 192000.
  PlaybackCaptureRecord(std::shared_ptr<MediaProjection> projection, AppSoundSource& source)
      : AudioRecord(source.SampleRate(), source.Channels()),
        m_Projection(std::move(projection)),
        m_Source(source),
        m_Capacity(size_t(source.SampleRate()) * 2 * size_t(source.Channels())) {
    m_Tap = m_Source.AddTap([this](const float* s, int frames) { OnMix(s, frames); });
  }
  ~PlaybackCaptureRecord() override { RemoveTap(); }

  // Returns either the full number of frames or 0, never a part.
  int32_t Read(int16_t* samples, int32_t frames) override {
    if (!samples || frames <= 0) return ANDROID_AUDIO_ERROR_ARGUMENT;
    const size_t want = size_t(frames) * size_t(channelCount());
    std::unique_lock lock(m_Mutex);
    for (;;) {
      // The grant ending ends the capture, as it does on the phone.
      if (m_Stopped || m_Projection->IsStopped()) return 0;
      if (m_Ring.size() >= want) break;
      // New blocks and Stop signal m_Cv, but the end of the grant does not, so the wait wakes at
      // least every 50 ms to check it.
      m_Cv.wait_for(lock, std::chrono::milliseconds(50));
    }
    std::copy(m_Ring.begin(), m_Ring.begin() + long(want), samples);
    m_Ring.erase(m_Ring.begin(), m_Ring.begin() + long(want));
    return frames;
  }
  int32_t ReadAvailable(int16_t* samples, int32_t frames) override {
    if (!samples || frames < 0) return ANDROID_AUDIO_ERROR_ARGUMENT;
    std::lock_guard lock(m_Mutex);
    if (m_Stopped || m_Projection->IsStopped()) return 0;
    const size_t channels = size_t(channelCount());
    // Counts whole frames only, so channels stay aligned: 7 stereo samples would yield 3 frames
    // and leave one sample behind.
    const size_t n = std::min(size_t(frames), m_Ring.size() / channels);
    const size_t want = n * channels;
    std::copy(m_Ring.begin(), m_Ring.begin() + long(want), samples);
    m_Ring.erase(m_Ring.begin(), m_Ring.begin() + long(want));
    return int32_t(n);
  }
  void Stop() override {
    {
      std::lock_guard lock(m_Mutex);
      m_Stopped = true;
      m_Cv.notify_all();
    }
    // Done outside the lock, because OnMix takes m_Mutex and removal waits for it to return.
    RemoveTap();
  }

 private:
  void RemoveTap() {
    int tap = m_Tap.exchange(0);
    if (tap) m_Source.RemoveTap(tap);
  }
  // The source's thread.
  void OnMix(const float* s, int frames) {
    std::lock_guard lock(m_Mutex);
    size_t n = size_t(frames) * size_t(channelCount());
    // Clamps before scaling so that loud mixes clip instead of wrapping: 1.5 becomes 32767.
    for (size_t i = 0; i < n; ++i) m_Ring.push_back(int16_t(std::lrint(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f)));
    // A reader that falls behind loses the oldest sound (beyond two seconds), never the newest.
    if (m_Ring.size() > m_Capacity) m_Ring.erase(m_Ring.begin(), m_Ring.begin() + long(m_Ring.size() - m_Capacity));
    m_Cv.notify_all();
  }

  // Shared ownership keeps the projection object alive for as long as the record checks it.
  std::shared_ptr<MediaProjection> m_Projection;
  AppSoundSource& m_Source;
  // A whole number of frames, so dropping the excess from the front keeps the channels in order.
  const size_t m_Capacity;  // samples
  std::atomic<int> m_Tap{0};
  std::mutex m_Mutex;
  std::condition_variable m_Cv;
  std::deque<int16_t> m_Ring;
  bool m_Stopped = false;
};

// The C table.
int32_t COpenMicrophone(AndroidAudioRecord** out) {
  // On success the caller owns the handle and must give it back through CRelease; on failure *out
  // is null.
  if (!out) return ANDROID_AUDIO_ERROR_ARGUMENT;
  std::unique_ptr<AudioRecord> r;
  int32_t result = AudioRecord::OpenMicrophone(r);
  *out = result == ANDROID_AUDIO_OK ? reinterpret_cast<AndroidAudioRecord*>(r.release()) : nullptr;
  return result;
}
int32_t COpenPlaybackCapture(void* projection, AndroidAudioRecord** out) {
  if (!out) return ANDROID_AUDIO_ERROR_ARGUMENT;
  std::unique_ptr<AudioRecord> r;
  int32_t result = AudioRecord::OpenPlaybackCapture(projection, r);
  *out = result == ANDROID_AUDIO_OK ? reinterpret_cast<AndroidAudioRecord*>(r.release()) : nullptr;
  return result;
}
// A handle is the AudioRecord base pointer itself, so it may only be made from an AudioRecord*, as
// the open functions do.
AudioRecord* Of(AndroidAudioRecord* r) { return reinterpret_cast<AudioRecord*>(r); }
int32_t CGetFormat(const AndroidAudioRecord* record, int32_t* rate, int32_t* channels) {
  if (!record || !rate || !channels) return ANDROID_AUDIO_ERROR_ARGUMENT;
  auto* r = reinterpret_cast<const AudioRecord*>(record);
  *rate = r->sampleRate();
  *channels = r->channelCount();
  return ANDROID_AUDIO_OK;
}
int32_t CRead(AndroidAudioRecord* record, int16_t* samples, int32_t frames) {
  if (!record) return ANDROID_AUDIO_ERROR_ARGUMENT;
  // Exceptions must not cross into C callers, so they become a device error.
  try {
    return Of(record)->Read(samples, frames);
  } catch (...) {
    return ANDROID_AUDIO_ERROR_DEVICE;
  }
}
void CStop(AndroidAudioRecord* record) {
  if (record) Of(record)->Stop();
}
// A null handle does nothing. The virtual destructor removes the tap of a record that was not
// stopped.
void CRelease(AndroidAudioRecord* record) { delete Of(record); }
int32_t CReadAvailable(AndroidAudioRecord* record, int16_t* samples, int32_t frames) {
  if (!record) return ANDROID_AUDIO_ERROR_ARGUMENT;
  try {
    return Of(record)->ReadAvailable(samples, frames);
  } catch (...) {
    return ANDROID_AUDIO_ERROR_DEVICE;
  }
}

// Initialized by position, so the entries must follow the field order of AndroidAudioInterface.
const AndroidAudioInterface kInterface = {ANDROID_AUDIO_INTERFACE_VERSION,
                                          COpenMicrophone,
                                          COpenPlaybackCapture,
                                          CGetFormat,
                                          CRead,
                                          CStop,
                                          CRelease,
                                          CReadAvailable};

}  // namespace

AudioRecord::AudioRecord(int sampleRate, int channels) : m_SampleRate(sampleRate), m_Channels(channels) {
  g_OpenCount.fetch_add(1);
}
AudioRecord::~AudioRecord() { g_OpenCount.fetch_sub(1); }

void AudioRecord::SetMicrophoneSignal(MicrophoneSignal signal) {
  std::lock_guard lock(g_PolicyMutex);
  g_Policy = std::move(signal);
}

// Returns a copy made under the lock, so later policy changes cannot reach a microphone being
// opened.
MicrophoneSignal AudioRecord::MicrophoneSignalPolicy() {
  std::lock_guard lock(g_PolicyMutex);
  return g_Policy;
}

int32_t AudioRecord::OpenMicrophone(std::unique_ptr<AudioRecord>& out) {
  if (!PermissionManager::CheckSelfPermission(PermissionManager::RECORD_AUDIO)) {
    Log::Error("[AudioRecord] the microphone needs the permission 'android.permission.RECORD_AUDIO'");
    return ANDROID_AUDIO_ERROR_PERMISSION;
  }
  MicrophoneSignal signal = MicrophoneSignalPolicy();
  std::vector<int16_t> wav;
  if (signal.kind == MicrophoneSignal::Kind::WavFile) {
    // Decoded before the record is constructed, since m_Start is taken there and decoding time
    // would otherwise count as recorded sound.
    wav = DecodeWav(signal.path, kMicrophoneRate);
    if (wav.empty()) return ANDROID_AUDIO_ERROR_DEVICE;
  }
  // The host's clock mode is set before anything records, so reading it here is safe.
  AppSoundSource* source = g_AppSound.load();
  // A source that does not pace in fixed steps is ignored here, and the microphone follows the
  // real clock.
  AppSoundSource* hostClock = source && source->PacesFixedStep() ? source : nullptr;
  out = std::make_unique<MicrophoneRecord>(std::move(signal), std::move(wav), hostClock);
  return ANDROID_AUDIO_OK;
}

// Checks the permission, then the grant, then the source, each with its own error code; out is
// left untouched on failure.
int32_t AudioRecord::OpenPlaybackCapture(void* projectionRawObject, std::unique_ptr<AudioRecord>& out) {
  if (!PermissionManager::CheckSelfPermission(PermissionManager::RECORD_AUDIO)) {
    Log::Error("[AudioRecord] capturing the application's sound needs 'android.permission.RECORD_AUDIO'");
    return ANDROID_AUDIO_ERROR_PERMISSION;
  }
  std::shared_ptr<MediaProjection> projection = MediaProjection::FromRawObject(projectionRawObject);
  if (!projection || projection->IsStopped()) {
    Log::Error("[AudioRecord] capturing the application's sound needs a granted MediaProjection");
    return ANDROID_AUDIO_ERROR_PROJECTION;
  }
  AppSoundSource* source = g_AppSound.load();
  if (!source) {
    Log::Error("[AudioRecord] capturing the application's sound needs a source of it, and none is registered");
    return ANDROID_AUDIO_ERROR_DEVICE;
  }
  out = std::make_unique<PlaybackCaptureRecord>(std::move(projection), *source);
  return ANDROID_AUDIO_OK;
}

int AudioRecord::OpenCount() { return g_OpenCount.load(); }

const AndroidAudioInterface* AudioRecord::Interface() { return &kInterface; }

// Returns the previous source so the caller can restore it. Null unregisters, and open records
// keep using the source they started with.
AppSoundSource* AudioRecord::SetAppSoundSource(AppSoundSource* source) { return g_AppSound.exchange(source); }

}  // namespace Android
