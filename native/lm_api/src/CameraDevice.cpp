/*
 * Runs a camera's capture thread and manages the buffers it fills. Start prepares the pool and
 * settings while no capture thread runs, then launches Run, which waits for each due time, takes a
 * free buffer, has Draw or the test pattern fill it, registers it as an image and calls the user's
 * callback. A buffer stays taken until ReleaseBuffer, so slow users cause drops rather than new
 * allocations. m_Control serialises starting and stopping, m_PoolMu guards the pool, and Sim::mu
 * guards the callback and the image table; none of them is held by Run during the callback.
 */
#include "CameraDevice.h"

#include <cmath>

#include "HeadMotion.h"
#include "TestPattern.h"

namespace lmsim {

namespace {
// Set by Run for its own thread, so a callback that stops its own camera is told apart from one
// that stops another camera, where joining is possible.
thread_local const CameraDevice* tl_CaptureCamera = nullptr;
}

bool CameraDevice::OnCaptureThread() const { return tl_CaptureCamera == this; }

LMApiResult CameraDevice::Start(const CameraConfig& config, LMCameraImageFormat format,
                                std::shared_ptr<const World> world) {
    std::lock_guard<std::mutex> control(m_Control);
    // A camera that is already running keeps its settings; the new config, format and world are
    // ignored.
    if (m_Running.load()) return LM_SUCCESS;
    // Assigning to a std::thread that is still joinable terminates the process, so a finished
    // thread, for instance one ended by an exception, has to be joined before the assignment
    // below.
    if (m_Thread.joinable()) m_Thread.join();  // ended from its own callback
    {
        std::lock_guard<std::mutex> lock(m_PoolMu);
        const uint32_t size = ImageSize(config.width, config.height, format);
        // An unchanged size and count keep the old pool together with its in_use flags, so buffers
        // still held by images are not handed out twice.
        if (size != m_Size || int32_t(m_Pool.size()) != config.pool) {
            // Buffers still held by undestroyed images stay alive through their images.
            m_Pool.clear();
            for (int i = 0; i < config.pool; ++i) {
                auto b = std::make_shared<CameraBuffer>();
                b->bytes.resize(size);
                m_Pool.push_back(std::move(b));
            }
        }
        // The capture thread reads these without a lock, which works because they are written only
        // here, before that thread exists.
        m_Width = config.width;
        m_Height = config.height;
        m_Format = format;
        m_Size = size;
        m_Fps = config.fps;
        m_Config = config;
        m_World = std::move(world);
    }
    m_Stop.store(false);
    // The capture grid starts at the call, not when the thread gets to run.
    const uint64_t t0 = m_Sim.clock.Now();
    m_NextDue.store(t0);  // the first image is due before the thread has run at all
    // Set before the thread is created, so a thread that fails at once can store false without
    // being overwritten. m_NextDue is stored earlier still, so DeliveredUpTo never judges this run
    // by the due time of the last one.
    m_Running.store(true);
    try {
        m_Thread = std::thread([this, t0] {
            try {
                Run(t0);
            } catch (...) {
                // A thread's entry must not let an exception out; capture just ends.
                LogLine("Error", "RGB camera capture thread ended by an exception");
                m_Running.store(false);
            }
        });
    } catch (...) {
        m_Running.store(false);
        return LM_NOT_ENOUGH_MEMORY;
    }
    return LM_SUCCESS;
}

LMApiResult CameraDevice::Stop() {
    // The capture thread cannot join itself, and waiting for m_Control could deadlock with another
    // thread that holds it while joining. So only the flag is raised, and Run sees it after the
    // callback returns.
    if (OnCaptureThread()) {
        m_Stop.store(true);
        return LM_SUCCESS;
    }
    std::lock_guard<std::mutex> control(m_Control);
    {
        // Raising the flag under wait_mu closes the gap between a waiter's check of the flag and
        // its going to sleep; without it the notify could be missed.
        std::lock_guard<std::mutex> lock(m_Sim.wait_mu);
        m_Stop.store(true);
    }
    m_Sim.wait_cv.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
    m_Running.store(false);
    return LM_SUCCESS;
}

// Returns null when every buffer is taken, which Run counts as a drop. The shared pointer keeps
// the buffer alive even if Start replaces the pool.
std::shared_ptr<CameraBuffer> CameraDevice::Acquire() {
    std::lock_guard<std::mutex> lock(m_PoolMu);
    for (auto& b : m_Pool)
        if (!b->in_use) {
            b->in_use = true;
            return b;
        }
    return nullptr;
}

void CameraDevice::ReleaseBuffer(const std::shared_ptr<CameraBuffer>& buffer) {
    if (!buffer) return;
    std::lock_guard<std::mutex> lock(m_PoolMu);
    buffer->in_use = false;
}

// The counters are read one after another while capture may go on, so they need not describe the
// same instant. Start does not reset them; they add up over all runs.
void CameraDevice::Stats(LMSimCameraStats* out) const {
    out->delivered = m_Delivered.load();
    out->dropped = m_Dropped.load();
    out->pattern_nanos = m_PatternNs.load();
    out->library_nanos = m_LibraryNs.load();
    out->callback_nanos = m_CallbackNs.load();
    out->last_frame_number = m_LastFrame.load();
    std::lock_guard<std::mutex> lock(m_PoolMu);
    out->pool_size = int32_t(m_Pool.size());
}

void CameraDevice::Run(uint64_t t0) {
    tl_CaptureCamera = this;
    // A source that failed in an earlier run gets a new try after each start.
    m_SourceFailed = false;
    Sim& s = m_Sim;
    // At 30 images a second this is 33,333,333 ns.
    const uint64_t period = uint64_t(std::llround(1e9 / m_Fps));
    uint64_t k = 0;
    while (true) {
        // Due times are computed from t0 and not from the last wake-up, so a late wake-up does not
        // shift the images after it.
        uint64_t due = t0 + k * period;
        m_NextDue.store(due);
        s.WaitUntil(due, m_Stop);
        if (m_Stop.load()) break;
        const uint64_t now = s.clock.Now();
        // A late real-time camera drops what it missed. On the manual clock time jumps by
        // design, so due images are caught up (within a bound), keeping runs reproducible.
        const uint64_t maxLag = s.clock.IsManual() ? 30 : 1;
        // Whole periods of delay. The subtraction is unsigned, so now must not lie before due
        // here.
        const uint64_t lag = (now - due) / period;
        if (lag >= maxLag) {
            // On the real-time clock a lag of 3 skips 3 images and draws the newest one due. On
            // the manual clock a lag of 29 skips none, while 45 skips 16 and leaves 29 to catch
            // up.
            const uint64_t skip = lag - (maxLag - 1);
            k += skip;
            m_Dropped.fetch_add(skip);
            due = t0 + k * period;
        }
        // Numbers follow the time grid, so dropped images leave gaps. Those passed while
        // disconnected leave gaps as well, but are not counted as dropped.
        const uint32_t frame = uint32_t(k++);
        if (!s.connected.load()) continue;

        const int64_t a = GlassesClock::SteadyNs();
        std::shared_ptr<CameraBuffer> buffer = Acquire();
        if (!buffer) {
            m_Dropped.fetch_add(1);
            continue;
        }
        const int64_t p0 = GlassesClock::SteadyNs();
        if (!Draw(buffer->bytes.data(), frame, due))
            DrawTestPattern(buffer->bytes.data(), m_Width, m_Height, m_Format, frame);
        const int64_t p1 = GlassesClock::SteadyNs();

        LMRGBCameraCaptureCallback cb = nullptr;
        uint64_t user = 0, image = 0;
        {
            // The camera may have been stopped, destroyed or given another callback during
            // drawing, so this is checked again under the lock. The callback itself runs after the
            // lock is released, because it may call API functions that take Sim::mu.
            std::lock_guard<std::mutex> lock(s.mu);
            if (!m_Stop.load() && s.cameras.Get(m_Handle) && callback) {
                cb = callback;
                user = user_data;
                CameraImageObj obj;
                obj.camera = m_Handle;
                obj.device = this;
                obj.buffer = buffer;
                obj.size = m_Size;
                obj.width = m_Width;
                obj.height = m_Height;
                obj.format = m_Format;
                obj.time_ns = due;
                obj.frame = frame;
                image = s.images.Add(std::move(obj));
            }
        }
        // No image was registered to own the buffer, so it goes back to the pool here.
        if (!cb) {
            ReleaseBuffer(buffer);
            m_Dropped.fetch_add(1);
            continue;
        }
        buffer.reset();
        m_LastFrame.store(frame);
        const int64_t c0 = GlassesClock::SteadyNs();
        try {
            cb(m_Handle, image, user);
        } catch (...) {
            LogLine("Error", "RGB camera capture callback threw; the exception was dropped");
        }
        const int64_t c1 = GlassesClock::SteadyNs();
        m_PatternNs.fetch_add(uint64_t(p1 - p0));
        m_CallbackNs.fetch_add(uint64_t(c1 - c0));
        // What remains after drawing and callback: 10 ms in total with 4 ms drawing and 5 ms
        // callback gives 1 ms.
        m_LibraryNs.fetch_add(uint64_t((c1 - a) - (p1 - p0) - (c1 - c0)));
        m_Delivered.fetch_add(1);
    }
    // The GL context and the decoder belong to this thread.
    m_Renderer.reset();
    m_Video.reset();
    tl_CaptureCamera = nullptr;
}

bool CameraDevice::Draw(uint8_t* out, uint32_t frame, uint64_t due) {
    using Source = CameraConfig::Source;
    // After one failure the source is not tried again in this run, so the error is logged once and
    // not for every image.
    if (m_Config.source == Source::Pattern || m_SourceFailed) return false;
    const size_t px = size_t(m_Width) * m_Height;
    if (m_Rgba.size() != px * 4) m_Rgba.assign(px * 4, 0);
    std::string error;
    if (m_Config.source == Source::World) {
        if (!m_Renderer) {
            m_Renderer = std::make_unique<CameraRenderer>();
            if (!m_World || !m_Renderer->Open(m_World, CameraModel::From(m_Config), error)) {
                LogLine("Error", "RGB camera: the world cannot be drawn (" + error + "); showing the test pattern");
                m_Renderer.reset();
                m_SourceFailed = true;
                return false;
            }
        }
        Pose head;
        {
            // Held only to read the head settings, not while rendering. The pose is taken at the
            // due time, which is also the image's timestamp, so a late drawing still matches it.
            std::lock_guard<std::mutex> lock(m_Sim.mu);
            head = HeadPoseAt(m_Sim.config.head, due);
        }
        if (!m_Renderer->Render(Compose(head, m_Config.pose), out, m_Format)) {
            LogLine("Error", "RGB camera: drawing the world failed; showing the test pattern");
            m_SourceFailed = true;
            return false;
        }
    } else {
        if (!m_Video) {
            m_Video = std::make_unique<VideoSource>();
            if (!m_Video->Open(m_Config.video_file, m_Config.video_loop, m_Width, m_Height, error)) {
                LogLine("Error", "RGB camera: " + error + "; showing the test pattern");
                m_Video.reset();
                m_SourceFailed = true;
                return false;
            }
        }
        if (!m_Video->FrameAt(due, m_Rgba.data())) {
            LogLine("Error", "RGB camera: the video gives no frame; showing the test pattern");
            m_SourceFailed = true;
            return false;
        }
        PackImage(m_Rgba.data(), m_Width, m_Height, m_Format, out);
    }
    // Only world and video images get the strip here; the test pattern receives the frame number
    // in its own call.
    if (m_Config.frame_strip) DrawFrameStrip(out, m_Width, m_Height, m_Format, frame);
    return true;
}

}  // namespace lmsim
