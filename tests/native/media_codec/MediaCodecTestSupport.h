#pragma once
// Shared pieces of the encoder tests: a scene that renders a moving picture into a texture, a
// paced feed of its frames, temporary folders, and what ffprobe / ffmpeg say about the output.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "android/AndroidSimulation.h"
#include "android/AudioRecord.h"
#include "android/PermissionManager.h"
#include "media_codec.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/NativePlugins.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Shader.h"

namespace MediaCodecTesting {

namespace fs = std::filesystem;

// A folder of its own, removed with everything in it when the test ends (also on failure).
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "media_codec_XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (made) m_Path = made;
  }
  ~TempDir() {
    std::error_code ec;
    if (!m_Path.empty()) fs::remove_all(m_Path, ec);
  }
  const fs::path& path() const { return m_Path; }
  std::string File(const std::string& name) const { return (m_Path / name).string(); }

 private:
  fs::path m_Path;
};

// Output of a shell command (stdout only).
inline std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

struct Probe {
  bool ok = false;
  std::string videoCodec, audioCodec;
  int width = 0, height = 0, audioRate = 0, audioChannels = 0;
  double frameRate = 0, duration = 0, videoDuration = 0, audioDuration = 0;
  int videoFrames = 0;
};

inline Probe ProbeFile(const std::string& path) {
  Probe p;
  std::string text =
      Run("ffprobe -v error -count_frames -show_entries "
          "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,channels,nb_read_frames,duration"
          ":format=duration -of json '" +
          path + "' 2>/dev/null");
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.contains("streams")) return p;
  p.ok = true;
  for (auto& s : j["streams"]) {
    std::string type = s.value("codec_type", "");
    if (type == "video") {
      p.videoCodec = s.value("codec_name", "");
      p.width = s.value("width", 0);
      p.height = s.value("height", 0);
      std::string rate = s.value("r_frame_rate", "0/1");
      int num = 0, den = 1;
      std::sscanf(rate.c_str(), "%d/%d", &num, &den);
      p.frameRate = den ? double(num) / den : 0;
      p.videoFrames = std::atoi(s.value("nb_read_frames", "0").c_str());
      p.videoDuration = std::atof(s.value("duration", "0").c_str());
    } else if (type == "audio") {
      p.audioCodec = s.value("codec_name", "");
      p.audioRate = std::atoi(s.value("sample_rate", "0").c_str());
      p.audioChannels = s.value("channels", 0);
      p.audioDuration = std::atof(s.value("duration", "0").c_str());
    }
  }
  if (j.contains("format") && j["format"].contains("duration"))
    p.duration = std::atof(j["format"]["duration"].get<std::string>().c_str());
  return p;
}

// Frames written and dropped, from the library's "stopped ...: N frames, M dropped" line.
struct StopCounts {
  long written = -1, dropped = -1;
};
inline StopCounts StopLine(const Vexo::LogCapture& log) {
  StopCounts c;
  for (auto& l : log.Lines()) {
    size_t at = l.text.find("[MediaCodec] stopped ");
    if (at == std::string::npos) continue;
    size_t colon = l.text.rfind(": ");
    if (colon != std::string::npos)
      std::sscanf(l.text.c_str() + colon + 2, "%ld frames, %ld dropped", &c.written, &c.dropped);
  }
  return c;
}

// The configuration JSON with the keys in their order.
inline nlohmann::ordered_json Config(const std::string& path, int width = 320, int height = 240, int fps = 30,
                                     int codecType = 0, bool mic = false, bool app = false) {
  nlohmann::ordered_json j;
  j["width"] = width;
  j["height"] = height;
  j["bitRate"] = 2000000;
  j["fps"] = fps;
  j["codecType"] = codecType;
  j["outPutPath"] = path;
  j["useStepTime"] = 0;
  j["useAlpha"] = false;
  j["useLinnerTexture"] = false;
  j["addMicphoneAudio"] = mic;
  j["addInternalAudio"] = app;
  j["audioSampleRate"] = 16000;
  j["audioBitRate"] = 128000;
  return j;
}

// A camera drawing a cube that moves across a changing background into a render texture.
class FeedScene {
 public:
  FeedScene(int width, int height) {
    m_Target = new Vexo::RenderTexture(width, height, 24, Vexo::RenderTextureFormat::ARGB32);
    m_Target->Create();
    Vexo::GameObject* cam = Vexo::GameObject::Create("Camera");
    cam->transform()->SetPosition(Vexo::Vector3(0, 0, -5));
    m_Camera = cam->AddComponent<Vexo::Camera>();
    m_Camera->SetTargetTexture(m_Target);
    m_Camera->SetClearFlags(Vexo::CameraClearFlags::SolidColor);
    Vexo::GameObject* cube = Vexo::GameObject::Create("Cube");
    auto* mat = new Vexo::Material(Vexo::Shader::Find(Vexo::Shader::kUnlitColor));
    mat->SetColor(Vexo::Color(1, 0.5f, 0.1f, 1));
    cube->AddComponent<Vexo::MeshRenderer>(Vexo::PrimitiveType::Cube, mat);
    m_Cube = cube->transform();
  }
  uint64_t Texture() const { return uint64_t(reinterpret_cast<uintptr_t>(m_Target->GetNativeTexturePtr())); }
  // Frames handed to the encoder so far.
  int FramesFed() const { return m_Frame; }

  // Renders frame k of the picture.
  void Frame(int k) {
    float t = float(k % 90) / 90.0f;
    m_Camera->SetBackgroundColor(Vexo::Color(0.1f, t, 1.0f - t, 1));
    m_Cube->SetPosition(Vexo::Vector3(-2.0f + 4.0f * t, 0, 0));
    Vexo::Player::Step();
  }

  // How Feed paces the frames: as fast as the engine goes; by the real clock (frame k handed at
  // k / fps, or as soon after as the machine gets there); or by the real clock, leaving out a frame
  // whose time has passed by more than a frame (never the last), as an app too slow for its frame
  // rate would, so the pictures never fall behind the sound of real-time sources.
  enum class Pace { Fast, RealTime, KeepUp };

  // Renders and hands the frames of `frames` / `fps` seconds to the encoder, frame k stamped
  // k / fps after the first. Returns how many frames were handed over.
  int Feed(uint64_t handle, int frames, int fps, Pace pace, uint64_t firstTimestamp = 1000000000ull) {
    const auto start = std::chrono::steady_clock::now();
    const auto period = std::chrono::nanoseconds(1000000000 / fps);
    int handed = 0;
    for (int k = 0; k < frames; ++k) {
      const int frame = m_Frame++;
      if (pace != Pace::Fast) {
        const auto due = start + period * k;
        if (pace == Pace::KeepUp && k + 1 < frames && std::chrono::steady_clock::now() > due + period) continue;
        std::this_thread::sleep_until(due);
      }
      Frame(frame);
      HWEncoderUpdateSurface(handle, Texture(), firstTimestamp + uint64_t(frame) * 1000000000ull / uint64_t(fps));
      ++handed;
    }
    return handed;
  }
  int Feed(uint64_t handle, int frames, int fps, bool realtime) {
    return Feed(handle, frames, fps, realtime ? Pace::RealTime : Pace::Fast);
  }

 private:
  Vexo::RenderTexture* m_Target;
  Vexo::Camera* m_Camera;
  Vexo::Transform* m_Cube;
  int m_Frame = 0;
};

// Every test starts from a fresh engine and phone, with the library loaded into the engine and
// the microphone permission granted.
class MediaCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    Android::AndroidSimulation::Reset();
    ASSERT_TRUE(Vexo::NativePlugins::LoadLinked(reinterpret_cast<const void*>(&HWEncoderCreate)));
    GrantMicrophone(true);
  }
  void TearDown() override {
    Vexo::Player::Reset();
    Android::AndroidSimulation::Reset();
  }
  static void GrantMicrophone(bool grant) {
    Android::PermissionManager::SetPolicy(Android::PermissionManager::RECORD_AUDIO, grant);
    Android::PermissionManager::RequestPermission(Android::PermissionManager::RECORD_AUDIO, nullptr);
    Android::PermissionManager::Pump();
  }
};

}  // namespace MediaCodecTesting

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}
#include <cmath>
#include <numbers>

namespace MediaCodecTesting {

// The sound of a file decoded by ffmpeg, mono at `rate`.
inline std::vector<float> DecodeAudio(const std::string& path, int rate) {
  std::string raw =
      Run("ffmpeg -v error -i '" + path + "' -map 0:a:0 -f s16le -ac 1 -ar " + std::to_string(rate) + " - 2>/dev/null");
  std::vector<float> out(raw.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    int16_t s;
    std::memcpy(&s, raw.data() + 2 * i, 2);
    out[i] = float(s) / 32768.0f;
  }
  return out;
}

// The sound of a file as ffmpeg decodes it, as floats (so a sample beyond full scale shows), mono.
inline std::vector<float> DecodeAudioFloat(const std::string& path, int rate) {
  std::string raw =
      Run("ffmpeg -v error -i '" + path + "' -map 0:a:0 -f f32le -ac 1 -ar " + std::to_string(rate) + " - 2>/dev/null");
  std::vector<float> out(raw.size() / 4);
  std::memcpy(out.data(), raw.data(), out.size() * 4);
  return out;
}

// The amplitude of the tone at `hz` in `count` samples from `start`: the Fourier transform at that
// frequency under a flat-top window (which reads a tone's level whatever the window's length).
inline double ToneLevel(const std::vector<float>& samples, size_t start, size_t count, int rate, double hz) {
  if (start + count > samples.size() || count < 2) return 0.0;
  double re = 0, im = 0, sum = 0;
  for (size_t i = 0; i < count; ++i) {
    const double x = 2.0 * std::numbers::pi * double(i) / double(count - 1);
    const double w = 0.21557895 - 0.41663158 * std::cos(x) + 0.277263158 * std::cos(2 * x) -
                     0.083578947 * std::cos(3 * x) + 0.006947368 * std::cos(4 * x);
    const double phase = 2.0 * std::numbers::pi * hz * double(i) / rate;
    re += samples[start + i] * w * std::cos(phase);
    im -= samples[start + i] * w * std::sin(phase);
    sum += w;
  }
  return 2.0 * std::hypot(re, im) / sum;
}

inline double Db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-12)); }

// Amplitude spectrum (flat-top window, so a tone between two bins reads its true level; FFT by
// libavutil) of `count` samples from `start`: one value per bin of rate / count Hz.
inline std::vector<float> Spectrum(const std::vector<float>& samples, size_t start, int count) {
  std::vector<float> mags;
  if (start + size_t(count) > samples.size()) return mags;
  AVTXContext* tx = nullptr;
  av_tx_fn fn = nullptr;
  float scale = 1.0f;
  if (av_tx_init(&tx, &fn, AV_TX_FLOAT_FFT, 0, count, &scale, 0) < 0) return mags;
  // The transform's SIMD code wants its buffers aligned as av_malloc aligns them.
  auto* in = static_cast<AVComplexFloat*>(av_malloc(sizeof(AVComplexFloat) * size_t(count)));
  auto* out = static_cast<AVComplexFloat*>(av_malloc(sizeof(AVComplexFloat) * size_t(count)));
  for (int i = 0; in && out && i < count; ++i) {
    double x = 2.0 * std::numbers::pi * double(i) / double(count - 1);
    auto w = float(0.21557895 - 0.41663158 * std::cos(x) + 0.277263158 * std::cos(2 * x) -
                   0.083578947 * std::cos(3 * x) + 0.006947368 * std::cos(4 * x));
    in[i] = {samples[start + size_t(i)] * w, 0.0f};
  }
  if (in && out) fn(tx, out, in, sizeof(AVComplexFloat));
  av_tx_uninit(&tx);
  if (!in || !out) {
    av_free(in);
    av_free(out);
    return mags;
  }
  mags.resize(size_t(count / 2));
  for (size_t i = 0; i < mags.size(); ++i)
    mags[i] = std::hypot(out[i].re, out[i].im) * 2.0f / (0.21557895f * float(count));
  av_free(in);
  av_free(out);
  return mags;
}

// The peak amplitude around `hz` (a few bins either side, for the window's spread).
inline float LevelAt(const std::vector<float>& spectrum, double binHz, double hz) {
  int centre = int(std::lround(hz / binHz));
  float best = 0;
  for (int b = centre - 3; b <= centre + 3; ++b)
    if (b >= 0 && size_t(b) < spectrum.size()) best = std::max(best, spectrum[size_t(b)]);
  return best;
}

}  // namespace MediaCodecTesting
