// The compositor: records every composed frame and draws a frame's two eye
// textures through the lens distortion into the display framebuffer (both
// displays side by side, at the configured scale) on the caller's GL ES 3
// context. The lens pass is drawn only for frames something reads: every frame
// with the read-back copy or draw_every_frame on (a window), otherwise the last
// frame, when the display is read. GL is only touched by the thread that calls
// Compose/ReadPixels/ReleaseGL with a context current; the caller's GL state is
// restored afterwards.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SimState.h"

namespace lmsim {

struct ComposeParams {
    int32_t eye_width = 0, eye_height = 0;
    double k1 = 0, k2 = 0;
    bool readback = false;
    bool draw_all = false;
    double scale = 1.0;
    uint64_t now_ns = 0;
};

// Size of the display framebuffer for these parameters.
void DisplaySize(const ComposeParams& p, int32_t& width, int32_t& height);

class Compositor {
public:
    ~Compositor() = default;

    LMApiResult Compose(uint64_t rendering_handle, const FrameObj& frame, const ComposeParams& p);
    uint64_t Count();
    bool LastRecord(LMSimFrameRecord* out);
    // RGBA8, rows top to bottom.
    LMApiResult ReadPixels(uint8_t* out, size_t size, int32_t* width, int32_t* height);
    LMApiResult WritePng(const char* path);
    // Deletes the GL objects when their context is current here.
    void ReleaseGL();
    // Forgets the records and the read-back copy (GL objects stay for reuse).
    void Reset();

private:
    bool EnsureGLLocked(int32_t width, int32_t height);
    void DrawLocked(const uint64_t textures[2], const ComposeParams& p);
    // Draws the last composed frame when it was not drawn yet and its context is current.
    void DrawPendingLocked();
    LMApiResult ReadLocked(std::vector<uint8_t>& out, int32_t& w, int32_t& h);
    // The display now: read from the GL objects, else the read-back copy.
    LMApiResult CurrentPixelsLocked(std::vector<uint8_t>& pixels, int32_t& w, int32_t& h);

    std::mutex m_Mu;
    uint64_t m_Count = 0;
    bool m_HasRecord = false;
    LMSimFrameRecord m_Last{};

    void* m_Context = nullptr;  // EGLContext of the objects below
    unsigned m_Program = 0, m_Vao = 0, m_Fbo = 0, m_Texture = 0;
    int m_LocTex = -1, m_LocK = -1;
    int32_t m_Width = 0, m_Height = 0;
    bool m_Drawn = false;

    // The last composed frame, when its lens pass was left for a read of the display.
    bool m_Pending = false;
    void* m_PendingContext = nullptr;
    uint64_t m_PendingTextures[2] = {0, 0};
    ComposeParams m_PendingParams;

    std::vector<uint8_t> m_Readback;  // last drawn display, when read-back is on
    int32_t m_ReadbackW = 0, m_ReadbackH = 0;
    std::vector<uint8_t> m_Scratch;
};

}  // namespace lmsim
