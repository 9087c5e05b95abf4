#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessGl.h"
#include "LmApiTestSupport.h"

namespace {

// A headless GL ES 3 context of its own, current on the test thread while the test runs: the
// same set-up as the camera's renderer.
class HeadlessGL {
public:
    bool Open() {
        std::string error;
        return m_Gl.Open("the compositor test", error);
    }

private:
    lmsim::HeadlessGl m_Gl;
};

constexpr int kEyeW = 64, kEyeH = 32;
constexpr float kK1 = 0.5f;

// R = 4 x column, G = 8 x row (row 0 at the bottom, as GL stores it), B = the eye's mark.
GLuint MakeEyeTexture(uint8_t blue) {
    std::vector<uint8_t> px(kEyeW * kEyeH * 4);
    for (int y = 0; y < kEyeH; ++y)
        for (int x = 0; x < kEyeW; ++x) {
            uint8_t* p = &px[(y * kEyeW + x) * 4];
            p[0] = uint8_t(4 * x);
            p[1] = uint8_t(8 * y);
            p[2] = blue;
            p[3] = 255;
        }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kEyeW, kEyeH, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

// Texel coordinate that a display pixel of one eye samples through the lens pass.
void Sampled(int x, int yFromBottom, int& tx, int& ty, bool& inside) {
    const float cx = (x + 0.5f) / kEyeW * 2 - 1, cy = (yFromBottom + 0.5f) / kEyeH * 2 - 1;
    const float f = 1 + kK1 * (cx * cx + cy * cy);
    const float sx = cx * f * 0.5f + 0.5f, sy = cy * f * 0.5f + 0.5f;
    inside = sx >= 0 && sx <= 1 && sy >= 0 && sy <= 1;
    tx = std::min(kEyeW - 1, int(sx * kEyeW));
    ty = std::min(kEyeH - 1, int(sy * kEyeH));
}

class LmApiCompositor : public LmApiTest {
protected:
    void SetUp() override {
        LmApiTest::SetUp();
        Configure(R"({"clock": "manual", "device": {"display": {"width": 64, "height": 32, "distortion": [0.5, 0]}}})");
        ASSERT_EQ(LMRenderingCreate(&rendering), LM_SUCCESS);
        ASSERT_EQ(LMRenderingStart(rendering), LM_SUCCESS);
        ASSERT_EQ(LMFrameCreate(rendering, &frame), LM_SUCCESS);
    }
    void TearDown() override {
        LMFrameDestroy(frame);
        LMRenderingDestroy(rendering);
        LmApiTest::TearDown();
    }
    uint64_t rendering = 0, frame = 0;
};

TEST_F(LmApiCompositor, WithoutGLItRecordsTheFrame) {
    ASSERT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    const uint64_t tex[2] = {7, 8};
    LMApiMat4f pose{};
    pose.column3 = {0.1f, 1.6f, -0.2f, 1};
    const LMApiVector3f focus{0, 0, -2}, normal{0, 0, 1};
    ASSERT_EQ(LMFrameSetColorTextures(frame, tex, 2), LM_SUCCESS);
    ASSERT_EQ(LMFrameSetRenderingPose(frame, &pose), LM_SUCCESS);
    ASSERT_EQ(LMFrameSetFocusPlanePoint(frame, &focus), LM_SUCCESS);
    ASSERT_EQ(LMFrameSetFocusPlaneNormal(frame, &normal), LM_SUCCESS);
    ASSERT_EQ(LMFrameSetPresentTime(frame, 123456789), LM_SUCCESS);
    ASSERT_EQ(LMFrameSetFlag(frame, LM_FRAME_CHANGED_FOCUS_PLANE), LM_SUCCESS);
    ASSERT_EQ(LMRenderingDoRenderEx(rendering, frame), LM_SUCCESS);
    EXPECT_EQ(LMSimGetComposedFrameCount(), 1u);
    LMSimFrameRecord r{};
    ASSERT_EQ(LMSimGetLastFrameRecord(&r), LM_SUCCESS);
    EXPECT_EQ(r.drawn, 0);
    EXPECT_EQ(r.textures[0], 7u);
    EXPECT_EQ(r.textures[1], 8u);
    EXPECT_FLOAT_EQ(r.rendering_pose.column3.Y, 1.6f);
    EXPECT_FLOAT_EQ(r.focus_point.Z, -2.f);
    EXPECT_EQ(r.present_time_nanos, 123456789u);
    EXPECT_EQ(r.flags, LM_FRAME_CHANGED_FOCUS_PLANE);
    std::vector<uint8_t> px(128 * 32 * 4);
    EXPECT_EQ(LMSimReadDisplayPixels(px.data(), int32_t(px.size())), LM_FAILURE);  // nothing was drawn

    ASSERT_EQ(LMRenderingPause(rendering), LM_SUCCESS);
    EXPECT_EQ(LMRenderingDoRenderEx(rendering, frame), LM_FAILURE);  // paused: not composed
    EXPECT_EQ(LMSimGetComposedFrameCount(), 1u);
}

TEST_F(LmApiCompositor, DrawsBothEyesThroughTheLensIntoTheDisplay) {
    HeadlessGL gl;
    if (!gl.Open()) GTEST_SKIP() << "no headless GL ES 3";
    const GLuint left = MakeEyeTexture(0), right = MakeEyeTexture(255);
    // Caller state that the compositor must leave as it found it.
    glViewport(1, 2, 3, 4);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, left);
    glEnable(GL_BLEND);

    const uint64_t tex[2] = {left, right};
    ASSERT_EQ(LMFrameSetColorTextures(frame, tex, 2), LM_SUCCESS);
    ASSERT_EQ(LMRenderingDoRenderEx(rendering, frame), LM_SUCCESS);
    LMSimFrameRecord r{};
    ASSERT_EQ(LMSimGetLastFrameRecord(&r), LM_SUCCESS);
    EXPECT_EQ(r.drawn, 1);

    GLint vp[4], boundTex = 0, fbo = -1, prog = -1;
    glGetIntegerv(GL_VIEWPORT, vp);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTex);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    glGetIntegerv(GL_CURRENT_PROGRAM, &prog);
    EXPECT_EQ(vp[0], 1);
    EXPECT_EQ(vp[3], 4);
    EXPECT_EQ(GLuint(boundTex), left);
    EXPECT_EQ(fbo, 0);
    EXPECT_EQ(prog, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    int32_t w = 0, h = 0;
    ASSERT_EQ(LMSimGetDisplaySize(&w, &h), LM_SUCCESS);
    ASSERT_EQ(w, 2 * kEyeW);
    ASSERT_EQ(h, kEyeH);
    std::vector<uint8_t> px(size_t(w) * h * 4);
    ASSERT_EQ(LMSimReadDisplayPixels(px.data(), int32_t(px.size())), LM_SUCCESS);
    auto at = [&](int x, int yFromTop) { return &px[(size_t(yFromTop) * w + x) * 4]; };

    struct Probe {
        int x, yFromTop;
    } probes[] = {{32, 16}, {56, 16}, {32, 8}, {8, 24}, {0, 0}, {63, 31}};
    for (int eye = 0; eye < 2; ++eye)
        for (const Probe& p : probes) {
            SCOPED_TRACE(testing::Message() << "eye " << eye << " at " << p.x << "," << p.yFromTop);
            int tx, ty;
            bool inside;
            Sampled(p.x, kEyeH - 1 - p.yFromTop, tx, ty, inside);
            const uint8_t* c = at(eye * kEyeW + p.x, p.yFromTop);
            if (!inside) {
                EXPECT_EQ(c[0] + c[1] + c[2], 0);  // outside the lens image: black
                continue;
            }
            EXPECT_NEAR(c[0], 4 * tx, 4);
            EXPECT_NEAR(c[1], 8 * ty, 8);
            EXPECT_EQ(c[2], eye == 0 ? 0 : 255);
        }
    // The pass really distorts: near the edge it samples well outside the undistorted texel.
    EXPECT_GT(at(56, 16)[0], 4 * 56 + 12);
    // Top of the display shows the top of the eye image.
    EXPECT_GT(at(32, 8)[1], 128);

    const ScopedTempFile file("lm_api_display.png");
    const std::string& path = file.path();
    ASSERT_EQ(LMSimWriteDisplayPng(path.c_str()), LM_SUCCESS);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[19], 2 * kEyeW);  // IHDR width, big-endian
    EXPECT_EQ(head[23], kEyeH);
    EXPECT_EQ(LMSimWriteDisplayPng("/nonexistent-dir/x.png"), LM_FAILURE);

    // Frames the pass cannot draw are refused, not recorded as drawn.
    const uint64_t bogus[2] = {left, 987654};
    ASSERT_EQ(LMFrameSetColorTextures(frame, bogus, 2), LM_SUCCESS);
    EXPECT_EQ(LMRenderingDoRenderEx(rendering, frame), LM_INVALID_ARGUMENT);
    ASSERT_EQ(LMFrameSetColorTextures(frame, tex, 2), LM_SUCCESS);
    ASSERT_EQ(LMFrameSetColorTextureType(frame, LM_TEXTURE_2D_ARRAY), LM_SUCCESS);
    EXPECT_EQ(LMRenderingDoRenderEx(rendering, frame), LM_UNSUPPORTED);
    EXPECT_EQ(LMSimGetComposedFrameCount(), 1u);

    LMSimReleaseGLResources();
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &left);
    glDeleteTextures(1, &right);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(LmApiCompositor, LensPassIsDrawnOnlyForFramesThatAreRead) {
    HeadlessGL gl;
    if (!gl.Open()) GTEST_SKIP() << "no headless GL ES 3";
    const GLuint left = MakeEyeTexture(0), right = MakeEyeTexture(255);
    const uint64_t tex[2] = {left, right};
    ASSERT_EQ(LMFrameSetColorTextures(frame, tex, 2), LM_SUCCESS);
    // Blue of the centre of the left display after its eye texture was painted `blue` once the
    // frame was composed: what the display shows tells when the lens pass ran.
    auto centreBlueAfterRepaint = [&](uint8_t blue) {
        EXPECT_EQ(LMRenderingDoRenderEx(rendering, frame), LM_SUCCESS);
        std::vector<uint8_t> solid(kEyeW * kEyeH * 4, blue);
        glBindTexture(GL_TEXTURE_2D, left);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kEyeW, kEyeH, GL_RGBA, GL_UNSIGNED_BYTE, solid.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        int32_t w = 0, h = 0;
        EXPECT_EQ(LMSimGetDisplaySize(&w, &h), LM_SUCCESS);
        std::vector<uint8_t> px(size_t(w) * h * 4);
        EXPECT_EQ(LMSimReadDisplayPixels(px.data(), int32_t(px.size())), LM_SUCCESS);
        return px[(size_t(h / 2) * w + kEyeW / 2) * 4 + 2];
    };
    // By default the last frame is drawn when the display is read: it shows the repainted texture.
    EXPECT_EQ(centreBlueAfterRepaint(200), 200);
    LMSimFrameRecord r{};
    ASSERT_EQ(LMSimGetLastFrameRecord(&r), LM_SUCCESS);
    EXPECT_EQ(r.drawn, 1);
    // Drawn for every frame (a window), it shows the texture as it was at composition: the
    // repaint of the call before.
    LMSimSetDisplayDrawEveryFrame(1);
    EXPECT_EQ(centreBlueAfterRepaint(100), 200);
    LMSimSetDisplayDrawEveryFrame(0);
    // Likewise with the read-back copy, which copies every drawn frame.
    LMSimSetDisplayReadback(1);
    EXPECT_EQ(centreBlueAfterRepaint(50), 100);
    LMSimSetDisplayReadback(0);
    EXPECT_EQ(LMSimGetComposedFrameCount(), 3u);

    LMSimReleaseGLResources();
    glDeleteTextures(1, &left);
    glDeleteTextures(1, &right);
}

TEST_F(LmApiCompositor, ScaleSetsTheDisplaySize) {
    Configure(
        R"({"clock": "manual", "device": {"display": {"width": 64, "height": 32}}, "compositor": {"scale": 0.5}})");
    int32_t w = 0, h = 0;
    ASSERT_EQ(LMSimGetDisplaySize(&w, &h), LM_SUCCESS);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 16);
    HeadlessGL gl;
    if (!gl.Open()) GTEST_SKIP() << "no headless GL ES 3";
    const GLuint left = MakeEyeTexture(0), right = MakeEyeTexture(255);
    const uint64_t tex[2] = {left, right};
    ASSERT_EQ(LMFrameSetColorTextures(frame, tex, 2), LM_SUCCESS);
    ASSERT_EQ(LMRenderingDoRenderEx(rendering, frame), LM_SUCCESS);
    std::vector<uint8_t> px(size_t(w) * h * 4);
    ASSERT_EQ(LMSimReadDisplayPixels(px.data(), int32_t(px.size())), LM_SUCCESS);
    // Each eye in its own half: the right display carries the right eye's mark.
    EXPECT_EQ(px[(size_t(h / 2) * w + w / 4) * 4 + 2], 0);
    EXPECT_EQ(px[(size_t(h / 2) * w + 3 * w / 4) * 4 + 2], 255);
    for (const char* bad : {R"({"compositor": {"scale": 0}})", R"({"compositor": {"scale": 2}})",
                            R"({"compositor": {"scale": "half"}})"}) {
        EXPECT_EQ(LMSimConfigure(bad), LM_INVALID_ARGUMENT) << bad;
        char message[256] = {};
        LMSimGetLastError(message, sizeof(message));
        EXPECT_NE(std::string(message).find("compositor.scale"), std::string::npos) << message;
    }
    LMSimReleaseGLResources();
    glDeleteTextures(1, &left);
    glDeleteTextures(1, &right);
}

}  // namespace
