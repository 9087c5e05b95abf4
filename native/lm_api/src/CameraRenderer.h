// Draws the world as the RGB camera sees it, on a GL ES 3 context of its own (EGL, surfaceless)
// made current on the thread that uses it: the camera's capture thread. A pinhole view is drawn
// over the field the lens takes in, read back, and warped through the lens distortion into an
// image of the camera's size: each image pixel samples the pinhole view bilinearly where its
// undistorted ray lands. The rays are computed once on a grid of pixels, fine enough that
// interpolating them between its nodes stays within 1/32 pixel of the lens (down to every pixel
// where the lens needs it), and the warp steps along each row in fixed point, packing RGB_888 or
// YUV_420_888 as it goes. Without distortion the pinhole view is the image.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CameraModel.h"
#include "HeadlessGl.h"
#include "World.h"

namespace lmsim {

// Packs an RGBA8 image (rows top first) into RGB_888 or YUV_420_888 (full-range BT.601, chroma
// from the mean of each 2 x 2 block).
void PackImage(const uint8_t* rgba, int32_t width, int32_t height, LMCameraImageFormat format, uint8_t* out);

class CameraRenderer {
public:
    CameraRenderer() = default;
    // Releases the GL objects and the context; on the thread that rendered.
    ~CameraRenderer();
    CameraRenderer(const CameraRenderer&) = delete;
    CameraRenderer& operator=(const CameraRenderer&) = delete;

    // Makes the context and uploads the world and the lens grid. False with `error` on failure.
    bool Open(std::shared_ptr<const World> world, const CameraModel& camera, std::string& error);
    // Draws the view of a camera placed at `camera_world` (model world) into `out`.
    bool Render(const Pose& camera_world, uint8_t* out, LMCameraImageFormat format);

private:
    bool Target(int32_t w, int32_t h, unsigned& fbo, unsigned& color, unsigned& depth, std::string& error);
    bool LensGrid(std::string& error);
    // Warps image rows [row0, row1) (even) into `out`, with `scratch` for two rows of RGBA.
    void Warp(int32_t row0, int32_t row1, LMCameraImageFormat format, uint8_t* out, uint32_t* scratch) const;
    void WarpRow(int32_t y, uint32_t* dst) const;
    void Helper();

    std::shared_ptr<const World> m_World;
    CameraModel m_Camera;
    HeadlessGl m_Gl;
    // The scene's programs, by kind: textured or plain, colour per face (flat) or per vertex.
    struct Program {
        unsigned id = 0;
        int mvp = -1, color = -1, tex = -1;
    };
    Program m_Programs[4];
    struct Batch {
        int32_t program = 0;  // index into m_Programs
        unsigned texture = 0;
    };
    std::vector<Batch> m_Batches;  // per batch of the world
    unsigned m_Vao = 0, m_Vbo = 0, m_Ibo = 0;
    std::vector<unsigned> m_Textures;
    unsigned m_PinFbo = 0, m_PinColor = 0, m_PinDepth = 0;
    unsigned m_OutFbo = 0, m_OutColor = 0, m_OutDepth = 0;
    bool m_Warped = false;
    int32_t m_PinW = 0, m_PinH = 0;
    double m_X0 = 0, m_X1 = 0, m_Y0 = 0, m_Y1 = 0;  // normalised window of the pinhole view
    std::vector<uint8_t> m_Rgba;
    std::vector<uint32_t> m_Pin;  // the pinhole view read back, RGBA

    // The lens grid: nodes every m_Cell pixels (at pixel centres, the last row and column at the
    // image's last pixels) holding where their rays land in the pinhole view, in texels (x, y).
    int32_t m_Cell = 0, m_GridW = 0, m_GridH = 0;
    std::vector<double> m_Grid;
    // Per cell, -1, or where its pixels' own samples start in m_Exact: cells with a ray the lens
    // cannot undo are sampled pixel by pixel (x, y in texels; x < -1e8 shows the background).
    std::vector<int32_t> m_CellExact;
    std::vector<float> m_Exact;
    uint32_t m_Background = 0;  // RGBA

    // A second thread for half of the warp, waiting between images.
    std::thread m_Thread;
    std::mutex m_Mu;
    std::condition_variable m_Cv;
    uint64_t m_Job = 0, m_Done = 0;
    bool m_Quit = false;
    int32_t m_JobRow0 = 0, m_JobRow1 = 0;
    LMCameraImageFormat m_JobFormat = LM_IMAGE_FORMAT_RGB_888;
    uint8_t* m_JobOut = nullptr;
    std::vector<uint32_t> m_Scratch[2];
};

}  // namespace lmsim
