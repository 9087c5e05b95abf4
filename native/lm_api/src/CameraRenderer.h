// Draws the world as the RGB camera sees it, on a GL ES 3 context of its own (EGL, surfaceless)
// made current on the thread that uses it: the camera's capture thread. A pinhole view is drawn
// over the field the lens takes in, read back, and warped through the lens distortion into an
// image of the camera's size (each image pixel samples the pinhole view bilinearly where its
// undistorted ray lands; the table is computed once), then packed into RGB_888 or YUV_420_888.
// Without distortion the pinhole view is the image.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CameraModel.h"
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

    // Makes the context and uploads the world and the lens map. False with `error` on failure.
    bool Open(std::shared_ptr<const World> world, const CameraModel& camera, std::string& error);
    // Draws the view of a camera placed at `camera_world` (model world) into `out`.
    bool Render(const Pose& camera_world, uint8_t* out, LMCameraImageFormat format);

private:
    bool Program(const char* vs, const char* fs, unsigned& out, std::string& error);
    bool Target(int32_t w, int32_t h, unsigned& fbo, unsigned& color, unsigned& depth, std::string& error);

    std::shared_ptr<const World> m_World;
    CameraModel m_Camera;
    void* m_Display = nullptr;
    void* m_Context = nullptr;
    unsigned m_Scene = 0, m_Vao = 0, m_Vbo = 0, m_Ibo = 0;
    std::vector<unsigned> m_Textures;
    unsigned m_PinFbo = 0, m_PinColor = 0, m_PinDepth = 0;
    unsigned m_OutFbo = 0, m_OutColor = 0, m_OutDepth = 0;
    int m_LocMvp = -1, m_LocColor = -1, m_LocTextured = -1, m_LocTex = -1;
    bool m_Warped = false;
    int32_t m_PinW = 0, m_PinH = 0;
    double m_X0 = 0, m_X1 = 0, m_Y0 = 0, m_Y1 = 0;  // normalised window of the pinhole view
    std::vector<uint8_t> m_Rgba;
    std::vector<uint32_t> m_Pin;         // the pinhole view read back, RGBA
    std::vector<int32_t> m_WarpIndex;    // per image pixel; -1 outside the view
    std::vector<uint32_t> m_WarpWeight;  // x weight | y weight << 16, in 1/256
};

}  // namespace lmsim
