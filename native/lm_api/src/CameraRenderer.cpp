#include "CameraRenderer.h"

#include "GlProgram.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "SimState.h"

namespace lmsim {

namespace {

const char* kSceneVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_nrm;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_mvp;
uniform vec3 u_color;
out vec3 v_c;
out vec2 v_uv;
// A fixed light from above and in front, so faces of a box differ; per vertex, as faces are flat.
void main() {
    vec3 n = normalize(a_nrm);
    float light = 0.62 + 0.38 * max(dot(n, vec3(0.3, 0.85, 0.43)), 0.0) - 0.1 * max(-n.y, 0.0);
    v_c = u_color * light;
    v_uv = a_uv;
    gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

const char* kSceneFs = R"(#version 300 es
precision mediump float;
in vec3 v_c;
in vec2 v_uv;
uniform float u_textured;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
    vec3 c = v_c;
    if (u_textured > 0.5) c *= texture(u_tex, v_uv).rgb;
    o_color = vec4(c, 1.0);
}
)";

// Column-major projection of a camera (looking along -z, y up) onto the normalised window
// [x0, x1] x [y0, y1] (y down), with GL's row 0 holding the window's top row, so a read-back
// comes out top row first.
void Projection(double x0, double x1, double y0, double y1, double n, double f, float out[16]) {
    const double a = 2 / (x1 - x0), b = -2 * x0 / (x1 - x0) - 1;
    const double c = 2 / (y1 - y0), d = -2 * y0 / (y1 - y0) - 1;
    std::memset(out, 0, 16 * sizeof(float));
    // clip = (a X - b Z, -c Y - d Z, ..., -Z)
    out[0] = float(a);
    out[8] = float(-b);
    out[5] = float(-c);
    out[9] = float(-d);
    out[10] = float(-(f + n) / (f - n));
    out[14] = float(-2 * f * n / (f - n));
    out[11] = -1.f;
}

void Multiply(const float a[16], const float b[16], float out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = s;
        }
}

uint8_t Clamp8(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Packs rows [row0, row1) (even) of an RGBA8 image.
void PackRows(const uint8_t* rgba, int32_t width, int32_t height, LMCameraImageFormat format, uint8_t* out,
              int32_t row0, int32_t row1);

}  // namespace

CameraRenderer::~CameraRenderer() {
    if (!m_Context) return;
    EGLDisplay dpy = EGLDisplay(m_Display);
    if (eglGetCurrentContext() == EGLContext(m_Context)) {
        if (!m_Textures.empty()) glDeleteTextures(GLsizei(m_Textures.size()), m_Textures.data());
        const GLuint tex[] = {m_PinColor, m_OutColor};
        glDeleteTextures(2, tex);
        const GLuint rb[] = {m_PinDepth, m_OutDepth};
        glDeleteRenderbuffers(2, rb);
        const GLuint fb[] = {m_PinFbo, m_OutFbo};
        glDeleteFramebuffers(2, fb);
        const GLuint buf[] = {m_Vbo, m_Ibo};
        glDeleteBuffers(2, buf);
        glDeleteVertexArrays(1, &m_Vao);
        if (m_Scene) glDeleteProgram(m_Scene);
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(dpy, EGLContext(m_Context));
    // The display stays initialised: others in the process (the engine) share it.
}

bool CameraRenderer::Program(const char* vs, const char* fs, unsigned& out, std::string& error) {
    out = LinkProgram(vs, fs, "camera", error);
    return out != 0;
}

bool CameraRenderer::Target(int32_t w, int32_t h, unsigned& fbo, unsigned& color, unsigned& depth, std::string& error) {
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "camera framebuffer incomplete";
        return false;
    }
    return true;
}

bool CameraRenderer::Open(std::shared_ptr<const World> world, const CameraModel& camera, std::string& error) {
    m_World = std::move(world);
    m_Camera = camera;
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay dpy = getDisplay ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                : eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, nullptr, nullptr)) {
        error = "no EGL display for the camera";
        return false;
    }
    const EGLint configAttr[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config;
    EGLint n = 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(dpy, configAttr, &config, 1, &n) || n < 1) {
        error = "no EGL configuration for GL ES 3";
        return false;
    }
    const EGLint ctxAttr[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttr);
    if (ctx == EGL_NO_CONTEXT) {
        error = "cannot create the camera's GL ES 3 context";
        return false;
    }
    m_Display = dpy;
    m_Context = ctx;
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        error = "cannot make the camera's context current";
        return false;
    }
    if (!Program(kSceneVs, kSceneFs, m_Scene, error)) return false;
    m_LocMvp = glGetUniformLocation(m_Scene, "u_mvp");
    m_LocColor = glGetUniformLocation(m_Scene, "u_color");
    m_LocTextured = glGetUniformLocation(m_Scene, "u_textured");
    m_LocTex = glGetUniformLocation(m_Scene, "u_tex");

    const World& w = *m_World;
    glGenVertexArrays(1, &m_Vao);
    glBindVertexArray(m_Vao);
    glGenBuffers(1, &m_Vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(w.vertices.size() * sizeof(WorldVertex)), w.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m_Ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(w.indices.size() * sizeof(uint32_t)), w.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(24));
    glBindVertexArray(0);

    m_Textures.resize(w.textures.size());
    if (!m_Textures.empty()) glGenTextures(GLsizei(m_Textures.size()), m_Textures.data());
    for (size_t i = 0; i < w.textures.size(); ++i) {
        const WorldTexture& t = w.textures[i];
        glBindTexture(GL_TEXTURE_2D, m_Textures[i]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    const CameraModel& c = m_Camera;
    m_Warped = c.HasDistortion();
    if (!m_Warped) {
        if (!Target(c.width, c.height, m_OutFbo, m_OutColor, m_OutDepth, error)) return false;
        m_X0 = -c.cx / c.fx;
        m_X1 = (c.width - c.cx) / c.fx;
        m_Y0 = -c.cy / c.fy;
        m_Y1 = (c.height - c.cy) / c.fy;
    } else {
        // Where each pixel's centre looks, undistorted; the pinhole view covers all of them.
        std::vector<float> map(size_t(c.width) * c.height * 2);
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (int32_t j = 0; j < c.height; ++j) {
            double gx = (0.5 - c.cx) / c.fx, gy = (j + 0.5 - c.cy) / c.fy;
            for (int32_t i = 0; i < c.width; ++i) {
                const double xd = (i + 0.5 - c.cx) / c.fx, yd = (j + 0.5 - c.cy) / c.fy;
                double x = gx, y = gy;
                if (!c.Undistort(xd, yd, x, y)) {
                    x = xd;
                    y = yd;
                    if (!c.Undistort(xd, yd, x, y)) x = y = 1e9;  // shown as background
                }
                if (x < 1e8) {
                    gx = x;
                    gy = y;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
                map[(size_t(j) * c.width + i) * 2] = float(x);
                map[(size_t(j) * c.width + i) * 2 + 1] = float(y);
            }
        }
        if (!(x1 > x0) || !(y1 > y0)) {
            error = "the camera's distortion leaves no field of view";
            return false;
        }
        // A margin of a pixel, so bilinear samples at the edge stay inside.
        const double mx = 2 / c.fx, my = 2 / c.fy;
        x0 -= mx, x1 += mx, y0 -= my, y1 += my;
        m_X0 = x0, m_X1 = x1, m_Y0 = y0, m_Y1 = y1;
        m_PinW = std::clamp(int32_t(std::ceil((x1 - x0) * c.fx)), 16, std::min(4096, 2 * c.width));
        m_PinH = std::clamp(int32_t(std::ceil((y1 - y0) * c.fy)), 16, std::min(4096, 2 * c.height));
        // Each image pixel: the top left of its four pinhole texels and the bilinear weights in 1/256.
        m_WarpIndex.resize(size_t(c.width) * c.height);
        m_WarpWeight.resize(size_t(c.width) * c.height);
        for (size_t k = 0; k < m_WarpIndex.size(); ++k) {
            if (map[2 * k] > 1e8f) {
                m_WarpIndex[k] = -1;
                continue;
            }
            const double sx = (map[2 * k] - x0) / (x1 - x0) * m_PinW - 0.5;
            const double sy = (map[2 * k + 1] - y0) / (y1 - y0) * m_PinH - 0.5;
            const int32_t ix = std::clamp(int32_t(std::floor(sx)), 0, m_PinW - 2);
            const int32_t iy = std::clamp(int32_t(std::floor(sy)), 0, m_PinH - 2);
            const int32_t fx = std::clamp(int32_t(std::lround((sx - ix) * 256)), 0, 256);
            const int32_t fy = std::clamp(int32_t(std::lround((sy - iy) * 256)), 0, 256);
            m_WarpIndex[k] = iy * m_PinW + ix;
            m_WarpWeight[k] = uint32_t(fx) | (uint32_t(fy) << 16);
        }
        m_Pin.resize(size_t(m_PinW) * m_PinH);
        if (!Target(m_PinW, m_PinH, m_PinFbo, m_PinColor, m_PinDepth, error)) return false;
    }
    m_Rgba.resize(size_t(c.width) * c.height * 4);
    if (glGetError() != GL_NO_ERROR) {
        error = "GL error while setting up the camera";
        return false;
    }
    return true;
}

bool CameraRenderer::Render(const Pose& camera_world, uint8_t* out, LMCameraImageFormat format) {
    const CameraModel& c = m_Camera;
    const World& w = *m_World;
    // View: world to camera, in double before it goes to float.
    const Pose inv = Inverse(camera_world);
    const LMApiMat4f vm = ToMat4(inv);
    float view[16], proj[16], mvp[16];
    std::memcpy(view, &vm, sizeof(view));
    Projection(m_X0, m_X1, m_Y0, m_Y1, 0.03, 200.0, proj);
    Multiply(proj, view, mvp);

    glBindFramebuffer(GL_FRAMEBUFFER, m_Warped ? m_PinFbo : m_OutFbo);
    glViewport(0, 0, m_Warped ? m_PinW : c.width, m_Warped ? m_PinH : c.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glClearColor(w.background[0], w.background[1], w.background[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(m_Scene);
    glUniformMatrix4fv(m_LocMvp, 1, GL_FALSE, mvp);
    glUniform1i(m_LocTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_Vao);
    for (const WorldBatch& b : w.batches) {
        const WorldMaterial& m = w.materials[size_t(b.material)];
        glUniform3f(m_LocColor, m.color[0], m.color[1], m.color[2]);
        const bool textured = m.texture >= 0 && size_t(m.texture) < m_Textures.size();
        glUniform1f(m_LocTextured, textured ? 1.f : 0.f);
        glBindTexture(GL_TEXTURE_2D, textured ? m_Textures[size_t(m.texture)] : 0);
        glDrawElements(GL_TRIANGLES, GLsizei(b.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(b.first) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!m_Warped) {
        glReadPixels(0, 0, c.width, c.height, GL_RGBA, GL_UNSIGNED_BYTE, m_Rgba.data());
        if (glGetError() != GL_NO_ERROR) return false;
        PackImage(m_Rgba.data(), c.width, c.height, format, out);
        return true;
    }
    glReadPixels(0, 0, m_PinW, m_PinH, GL_RGBA, GL_UNSIGNED_BYTE, m_Pin.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // The lens warp on the CPU, in two halves at once: cheaper than a second pass of the
    // software rasteriser, and exact to 1/256 of a texel.
    const uint32_t bg = uint32_t(std::lround(w.background[0] * 255)) |
                        uint32_t(std::lround(w.background[1] * 255)) << 8 |
                        uint32_t(std::lround(w.background[2] * 255)) << 16 | 0xFF000000u;
    auto warp = [&](int32_t row0, int32_t row1) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(m_Rgba.data());
        const uint32_t* src = m_Pin.data();
        const size_t stride = size_t(m_PinW);
        for (int32_t pair = row0; pair < row1; pair += 2) {
            for (size_t k = size_t(pair) * c.width; k < size_t(pair + 2) * c.width; ++k) {
                const int32_t i = m_WarpIndex[k];
                if (i < 0) {
                    dst[k] = bg;
                    continue;
                }
                const uint32_t fx = m_WarpWeight[k] & 0xFFFF, fy = m_WarpWeight[k] >> 16;
                const uint32_t a = src[size_t(i)], b = src[size_t(i) + 1], cc = src[size_t(i) + stride],
                               d = src[size_t(i) + stride + 1];
                // Two channels per 32-bit lane (red and blue, green alone), 8-bit weights.
                const uint32_t gx = 256 - fx, gy = 256 - fy;
                const uint32_t rb_top = (((a & 0xFF00FFu) * gx + (b & 0xFF00FFu) * fx) >> 8) & 0xFF00FFu;
                const uint32_t rb_bot = (((cc & 0xFF00FFu) * gx + (d & 0xFF00FFu) * fx) >> 8) & 0xFF00FFu;
                const uint32_t g_top = (((a >> 8) & 0xFFu) * gx + ((b >> 8) & 0xFFu) * fx) >> 8;
                const uint32_t g_bot = (((cc >> 8) & 0xFFu) * gx + ((d >> 8) & 0xFFu) * fx) >> 8;
                const uint32_t rb = ((rb_top * gy + rb_bot * fy) >> 8) & 0xFF00FFu;
                const uint32_t g = (g_top * gy + g_bot * fy) >> 8;
                const uint32_t px = 0xFF000000u | rb | (g << 8);
                dst[k] = px;
            }
            // Packed while the two rows are still in the cache.
            PackRows(m_Rgba.data(), c.width, c.height, format, out, pair, pair + 2);
        }
    };
    const int32_t half = (c.height / 2) & ~1;
    std::thread other([&] { warp(half, c.height); });
    warp(0, half);
    other.join();
    return true;
}

namespace {
void PackRows(const uint8_t* rgba, int32_t width, int32_t height, LMCameraImageFormat format, uint8_t* out,
              int32_t row0, int32_t row1) {
    const size_t n = size_t(width) * height;
    if (format == LM_IMAGE_FORMAT_RGB_888) {
        for (size_t i = size_t(row0) * width; i < size_t(row1) * width; ++i) {
            out[3 * i] = rgba[4 * i];
            out[3 * i + 1] = rgba[4 * i + 1];
            out[3 * i + 2] = rgba[4 * i + 2];
        }
        return;
    }
    // Full-range BT.601, as the test pattern; chroma from the mean of each 2 x 2 block.
    uint8_t* yp = out;
    uint8_t* up = out + n;
    uint8_t* vp = up + n / 4;
    for (size_t i = size_t(row0) * width; i < size_t(row1) * width; ++i) {
        const uint8_t* p = rgba + 4 * i;
        yp[i] = Clamp8((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
    }
    const int32_t cw = width / 2;
    for (int32_t y = row0 / 2; y < row1 / 2; ++y) {
        const uint8_t* r0 = rgba + size_t(2 * y) * width * 4;
        const uint8_t* r1 = r0 + size_t(width) * 4;
        for (int32_t x = 0; x < cw; ++x) {
            const int r = r0[8 * x] + r0[8 * x + 4] + r1[8 * x] + r1[8 * x + 4];
            const int g = r0[8 * x + 1] + r0[8 * x + 5] + r1[8 * x + 1] + r1[8 * x + 5];
            const int b = r0[8 * x + 2] + r0[8 * x + 6] + r1[8 * x + 2] + r1[8 * x + 6];
            up[size_t(y) * cw + x] = Clamp8(((-43 * r - 85 * g + 128 * b + 512) >> 10) + 128);
            vp[size_t(y) * cw + x] = Clamp8(((128 * r - 107 * g - 21 * b + 512) >> 10) + 128);
        }
    }
}

}  // namespace

void PackImage(const uint8_t* rgba, int32_t width, int32_t height, LMCameraImageFormat format, uint8_t* out) {
    PackRows(rgba, width, height, format, out, 0, height);
}

}  // namespace lmsim
