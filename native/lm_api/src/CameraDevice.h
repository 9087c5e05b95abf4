// One RGB camera: a capture thread that draws each image (the test pattern,
// the world rendered from the head pose at the image's time, or a video
// frame) into pooled buffers at the set rate of glasses time and hands it to
// the callback. Buffers are allocated when capture starts; steady-state capture
// allocates nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CameraRenderer.h"
#include "SimState.h"
#include "VideoSource.h"

namespace lmsim {

class CameraDevice {
public:
    CameraDevice(Sim& sim, uint64_t handle) : m_Sim(sim), m_Handle(handle) {}
    ~CameraDevice() { Stop(); }
    CameraDevice(const CameraDevice&) = delete;
    CameraDevice& operator=(const CameraDevice&) = delete;

    // Both called without Sim::mu held.
    LMApiResult Start(const CameraConfig& config, LMCameraImageFormat format, std::shared_ptr<const World> world);
    // Returns after the capture thread has ended, except on the capture thread
    // itself (from the callback), where it only asks the thread to end.
    LMApiResult Stop();

    bool Capturing() const { return m_Running.load(); }
    // Every image due up to this glasses time has been handed out (or dropped), or capture ended.
    bool DeliveredUpTo(uint64_t t_ns) const { return !m_Running.load() || m_Stop.load() || m_NextDue.load() > t_ns; }
    bool OnCaptureThread() const;
    void ReleaseBuffer(const std::shared_ptr<CameraBuffer>& buffer);
    void Stats(LMSimCameraStats* out) const;

    // Written under Sim::mu.
    LMCameraImageFormat format = LM_IMAGE_FORMAT_RGB_888;
    LMRGBCameraCaptureCallback callback = nullptr;
    uint64_t user_data = 0;

private:
    void Run(uint64_t t0);
    // Fills the buffer with image `frame` due at `due`; false when the source failed.
    bool Draw(uint8_t* out, uint32_t frame, uint64_t due);
    std::shared_ptr<CameraBuffer> Acquire();

    Sim& m_Sim;
    const uint64_t m_Handle;
    std::mutex m_Control;  // start/stop/join
    std::thread m_Thread;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Running{false};

    mutable std::mutex m_PoolMu;
    std::vector<std::shared_ptr<CameraBuffer>> m_Pool;
    int32_t m_Width = 0, m_Height = 0;
    LMCameraImageFormat m_Format = LM_IMAGE_FORMAT_RGB_888;
    uint32_t m_Size = 0;
    double m_Fps = 30;
    CameraConfig m_Config;
    std::shared_ptr<const World> m_World;
    // Made and used on the capture thread only.
    std::unique_ptr<CameraRenderer> m_Renderer;
    std::unique_ptr<VideoSource> m_Video;
    std::vector<uint8_t> m_Rgba;
    bool m_SourceFailed = false;

    std::atomic<uint64_t> m_Delivered{0}, m_Dropped{0}, m_PatternNs{0}, m_LibraryNs{0}, m_CallbackNs{0};
    std::atomic<uint32_t> m_LastFrame{0};
    // Due time of the image the capture thread waits for or works on.
    std::atomic<uint64_t> m_NextDue{0};
};

}  // namespace lmsim
