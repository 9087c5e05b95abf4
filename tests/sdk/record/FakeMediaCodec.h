/*
 * Lets tests run NativeEncoder without the native library by handing it a table of static
 * functions. These reach the one shared instance through Get, keep the data a test may ask for,
 * and end in Record, which logs the call and picks the return value. A test calls Install before
 * using the encoder, sets failures with SetResult, and calls Uninstall at the end. The accessors
 * return copies made under the lock, so a test can read them while other threads are still
 * calling.
 */
#pragma once
// A stand-in for libmedia_codec behind NativeEncoder's function table: records every call in
// order (with the thread it came on) and answers with the results a test sets.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "record/NativeEncoder.h"

namespace LMKernal::Testing {

class FakeMediaCodec {
 public:
  struct Call {
    std::string name;
    uint64_t handle = 0;
    std::thread::id thread;
  };
  // The table holds plain function pointers with no object argument, so its functions need one
  // instance they can find by themselves.
  static FakeMediaCodec& Get() {
    static FakeMediaCodec fake;
    return fake;
  }
  void Install() {
    // Clears the old records before the table goes live, so no call of the new test is lost.
    Reset();
    NativeEncoder::SetApi(&kApi);
  }
  void Uninstall() { NativeEncoder::SetApi(nullptr); }
  // Clears the records and the preset results only. The callback, the clock and the handle counter
  // carry over, so a test should not expect its first handle to be 100.
  void Reset() {
    std::lock_guard lock(m_Lock);
    m_Calls.clear();
    m_Results.clear();
    m_Configs.clear();
    m_Volumes.clear();
    m_Audio.clear();
  }
  void SetResult(const std::string& function, int32_t result) {
    std::lock_guard lock(m_Lock);
    // The key is the name passed to Record, such as "Start". The result holds for every later call
    // of that function until it is replaced or Reset clears it.
    m_Results[function] = result;
  }
  std::vector<Call> Calls() const {
    std::lock_guard lock(m_Lock);
    return m_Calls;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Locking happens inside Calls. Taking m_Lock here as well would deadlock, because std::mutex
    // is not recursive.
    for (const Call& c : Calls()) names.push_back(c.name);
    return names;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const Call& c : Calls()) n += c.name == name;
    return n;
  }
  // The last volume set per recorder index.
  std::map<int32_t, float> Volumes() const {
    std::lock_guard lock(m_Lock);
    return m_Volumes;
  }
  std::vector<std::string> Configs() const {
    std::lock_guard lock(m_Lock);
    return m_Configs;
  }
  // The blocks handed to NotifyAudioData, with their format.
  struct AudioBlock {
    std::vector<uint8_t> bytes;
    int32_t samples, bytesPerSample, channels, rate, format;
  };
  std::vector<AudioBlock> AudioBlocks() const {
    std::lock_guard lock(m_Lock);
    return m_Audio;
  }
  // Kept from StartOnlyAudioRecorder, so that a test can play the recorder and send audio through
  // it.
  NativeEncoder::NativeAudioCallback audioCallback = nullptr;
  std::atomic<int32_t> clock{-1};  // the last clock given to SetClock
  std::atomic<uint64_t> nextHandle{100};

 private:
  int32_t Record(const char* name, uint64_t handle) {
    std::lock_guard lock(m_Lock);
    // Logged before the result is looked up, so a call set to fail still appears in the list.
    // Without a preset result the answer is 0.
    m_Calls.push_back({name, handle, std::this_thread::get_id()});
    auto it = m_Results.find(name);
    return it == m_Results.end() ? 0 : it->second;
  }
  static int32_t Create(uint64_t* h) {
    *h = Get().nextHandle++;
    // The handle is written even when a failure is preset for Create.
    return Get().Record("Create", *h);
  }
  static int32_t SetConfigration(uint64_t h, const char* json) {
    {
      // The inner block ends the lock before Record takes the same mutex; holding it longer would
      // deadlock. NotifyAudioData and AdjustVolume do the same.
      std::lock_guard lock(Get().m_Lock);
      Get().m_Configs.push_back(json);
    }
    return Get().Record("SetConfigration", h);
  }
  static int32_t SetMediaProjection(uint64_t h, void*) { return Get().Record("SetMediaProjection", h); }
  static int32_t Start(uint64_t h) { return Get().Record("Start", h); }
  static int32_t UpdateSurface(uint64_t h, uint64_t, uint64_t) { return Get().Record("UpdateSurface", h); }
  static int32_t NotifyAudioData(uint64_t h, const void* data, int32_t samples, int32_t bytesPerSample,
                                 int32_t channels, int32_t rate, int32_t format) {
    {
      std::lock_guard lock(Get().m_Lock);
      const auto* bytes = static_cast<const uint8_t*>(data);
      // Copies samples * bytesPerSample bytes, without multiplying by channels: 480 samples of 2
      // bytes give 960 bytes for mono and stereo alike. A negative sample size is taken as 0, so
      // it cannot turn into a huge size_t.
      Get().m_Audio.push_back(
          {std::vector<uint8_t>(bytes, bytes + size_t(samples) * size_t(std::max(bytesPerSample, 0))), samples,
           bytesPerSample, channels, rate, format});
    }
    return Get().Record("NotifyAudioData", h);
  }
  static int32_t AdjustVolume(uint64_t h, int32_t index, float factor) {
    {
      std::lock_guard lock(Get().m_Lock);
      Get().m_Volumes[index] = factor;
    }
    return Get().Record("AdjustVolume", h);
  }
  static int32_t StartOnlyAudioRecorder(uint64_t h, NativeEncoder::NativeAudioCallback cb) {
    Get().audioCallback = cb;
    return Get().Record("StartOnlyAudioRecorder", h);
  }
  static int32_t StopOnlyAudioRecorder(uint64_t h) { return Get().Record("StopOnlyAudioRecorder", h); }
  static int32_t Stop(uint64_t h) { return Get().Record("Stop", h); }
  static int32_t Destroy(uint64_t h) { return Get().Record("Destroy", h); }
  static int32_t SetClock(uint64_t h, int32_t clock, uint32_t) {
    Get().clock = clock;
    return Get().Record("SetClock", h);
  }

  // Filled by position, so the order must match the fields of Api. Start, Stop and Destroy share
  // one signature, and swapping them would still compile.
  static constexpr NativeEncoder::Api kApi{&Create,
                                           &SetConfigration,
                                           &SetMediaProjection,
                                           &Start,
                                           &UpdateSurface,
                                           &NotifyAudioData,
                                           &AdjustVolume,
                                           &StartOnlyAudioRecorder,
                                           &StopOnlyAudioRecorder,
                                           &Stop,
                                           &Destroy,
                                           &SetClock,
                                           nullptr,
                                           nullptr};  // no status: a stand-in never loses a stream
  // Mutable so that the const accessors can lock it.
  mutable std::mutex m_Lock;
  std::vector<Call> m_Calls;
  std::map<std::string, int32_t> m_Results;
  std::vector<std::string> m_Configs;
  std::map<int32_t, float> m_Volumes;
  std::vector<AudioBlock> m_Audio;
};

}  // namespace LMKernal::Testing
