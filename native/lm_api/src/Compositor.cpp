/*
 * Turns each accepted frame into a record and, when needed, into display pixels. Compose checks
 * the eye textures, then runs the lens pass at once or parks the frame in the m_Pending fields. A
 * later read goes through CurrentPixelsLocked, which draws the parked frame, reads the framebuffer
 * and falls back to the stored copy when that read fails. One mutex guards this state: the public
 * methods take it, and the methods ending in Locked expect it to be held. EnsureGLLocked must
 * succeed before DrawLocked, and the GL objects are usable only while m_Context is current.
 */
#include "Compositor.h"

#include "GlProgram.h"

#include <chrono>

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lmsim {

namespace {

// The corners come from gl_VertexID alone, so no vertex buffer is needed: ids 0, 1, 2 give p =
// (0,0), (2,0), (0,2), which land at (-1,-1), (3,-1), (-1,3) in clip space. What remains inside
// the viewport has v_uv from 0 to 1.
const char* kVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
    // One triangle that covers the viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The display shows the eye image through the lens; the pass pre-distorts it
// radially so the lens straightens it again: a display point at radius r
// shows the eye texture at r * (1 + k1 r^2 + k2 r^4).
const char* kFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform sampler2D u_eye;
uniform vec2 u_k;
out vec4 o_color;
void main() {
    vec2 c = v_uv * 2.0 - 1.0;
    float r2 = dot(c, c);
    vec2 s = c * (1.0 + u_k.x * r2 + u_k.y * r2 * r2) * 0.5 + 0.5;
    if (any(lessThan(s, vec2(0.0))) || any(greaterThan(s, vec2(1.0)))) {
        o_color = vec4(0.0, 0.0, 0.0, 1.0);
    } else {
        o_color = vec4(texture(u_eye, s).rgb, 1.0);
    }
}
)";

// The GL state the pass changes, put back afterwards.
struct SavedState {
    GLint draw_fbo = 0, read_fbo = 0, program = 0, vao = 0, active = 0, tex0 = 0, sampler0 = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    GLboolean blend = 0, depth = 0, scissor = 0, cull = 0, stencil = 0;
    void Save() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_fbo);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fbo);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        // Texture and sampler bindings belong to a unit, so unit 0 is selected before they are
        // queried. The caller's active unit must already have been read above, or it would be
        // lost.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &tex0);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler0);
        glGetIntegerv(GL_VIEWPORT, viewport);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        stencil = glIsEnabled(GL_STENCIL_TEST);
    }
    static void Set(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    void Restore() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw_fbo));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read_fbo));
        glUseProgram(GLuint(program));
        glBindVertexArray(GLuint(vao));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, GLuint(tex0));
        glBindSampler(0, GLuint(sampler0));
        // Comes after the unit 0 bindings are put back; selecting the caller's unit earlier would
        // send the texture to the wrong unit.
        glActiveTexture(GLenum(active));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        Set(GL_BLEND, blend);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_SCISSOR_TEST, scissor);
        Set(GL_CULL_FACE, cull);
        Set(GL_STENCIL_TEST, stencil);
    }
};

}  // namespace

// Makes the program and a framebuffer of the given size ready in the current context, reusing what
// already fits. Needs a current context and m_Mu held; on false nothing may be drawn.
bool Compositor::EnsureGLLocked(int32_t width, int32_t height) {
    void* ctx = eglGetCurrentContext();
    if (ctx != m_Context) {
        // Objects of another context cannot be deleted from here; that context owns them.
        m_Context = ctx;
        m_Program = m_Vao = m_Fbo = m_Texture = 0;
        m_Width = m_Height = 0;
        // The new context has no display yet, so ReadLocked must refuse until a pass has been
        // drawn in it.
        m_Drawn = false;
    }
    if (!m_Program) {
        std::string error;
        GLuint prog = LinkProgram(kVertex, kFragment, "compositor", error);
        if (!prog) {
            LogLine("Error", error);
            return false;
        }
        // Stored only after a successful link, so m_Program stays 0 after a failure and the next
        // call tries again.
        m_Program = prog;
        m_LocTex = glGetUniformLocation(prog, "u_eye");
        m_LocK = glGetUniformLocation(prog, "u_k");
        // An empty vertex array of its own keeps the caller's attribute arrays out of the draw.
        glGenVertexArrays(1, &m_Vao);
    }
    // Storage from glTexStorage2D is immutable, so a new size needs a new texture rather than a
    // resize.
    if (!m_Fbo || width != m_Width || height != m_Height) {
        if (m_Texture) glDeleteTextures(1, &m_Texture);
        if (m_Fbo) glDeleteFramebuffers(1, &m_Fbo);
        // Queried after the deletes: deleting a bound object resets its binding to 0, so a name
        // that no longer exists is not bound again below.
        GLint prevTex = 0, prevFbo = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTex);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
        glGenTextures(1, &m_Texture);
        glBindTexture(GL_TEXTURE_2D, m_Texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
        glGenFramebuffers(1, &m_Fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Texture, 0);
        // The check applies to the bound framebuffer, so its result is taken before the previous
        // one is bound again.
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prevFbo));
        glBindTexture(GL_TEXTURE_2D, GLuint(prevTex));
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            LogLine("Error", "compositor display framebuffer incomplete");
            return false;
        }
        m_Width = width;
        m_Height = height;
        // The new texture holds no image until DrawLocked fills it.
        m_Drawn = false;
    }
    return true;
}

void DisplaySize(const ComposeParams& p, int32_t& width, int32_t& height) {
    // Rounds one eye and then doubles it, so the width is always even and both halves are equal:
    // an eye width of 5 at scale 0.5 gives 2.5, rounded to 3, and a display 6 wide. The minimum of
    // 1 keeps a tiny scale from asking for an empty texture.
    const int32_t eye = std::max<int32_t>(1, int32_t(std::lround(p.eye_width * p.scale)));
    width = 2 * eye;
    height = std::max<int32_t>(1, int32_t(std::lround(p.eye_height * p.scale)));
}

// Runs the lens pass once per eye into m_Fbo. EnsureGLLocked must have succeeded just before with
// the size DisplaySize gives for the same parameters, since the viewports are computed from them
// and not from m_Width.
void Compositor::DrawLocked(const uint64_t textures[2], const ComposeParams& p) {
    int32_t width = 0, height = 0;
    DisplaySize(p, width, height);
    SavedState saved;
    saved.Save();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glUseProgram(m_Program);
    glBindVertexArray(m_Vao);
    glActiveTexture(GL_TEXTURE0);
    // A sampler object would override the filtering and wrapping set on the eye textures
    // themselves.
    glBindSampler(0, 0);
    glUniform1i(m_LocTex, 0);
    // With k1 = 0.1 and k2 = 0, the middle of the right edge has r2 = 1 and samples at 1.1 * 0.5 +
    // 0.5 = 1.05, outside the texture, so it is drawn black.
    glUniform2f(m_LocK, float(p.k1), float(p.k2));
    for (int eye = 0; eye < 2; ++eye) {
        // Eye 0 fills the left half and eye 1 the right; the viewport alone confines the oversized
        // triangle to its half.
        glViewport(eye * (width / 2), 0, width / 2, height);
        glBindTexture(GL_TEXTURE_2D, GLuint(textures[eye]));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // Set before the read-back below, because ReadLocked refuses while it is false.
    m_Drawn = true;
    if (p.readback) {
        int32_t w = 0, h = 0;
        if (ReadLocked(m_Readback, w, h) == LM_SUCCESS) {
            m_ReadbackW = w;
            m_ReadbackH = h;
        }
    }
    saved.Restore();
}

void Compositor::DrawPendingLocked() {
    // In another context the frame stays pending, so a later read from the right one can still
    // draw it.
    if (!m_Pending || eglGetCurrentContext() != m_PendingContext) return;
    // Cleared before the checks, so a frame that cannot be drawn is given up after one attempt.
    m_Pending = false;
    // The eye textures may have gone since the frame was composed; then the display keeps what
    // it showed before.
    for (uint64_t t : m_PendingTextures)
        if (!glIsTexture(GLuint(t))) return;
    int32_t width = 0, height = 0;
    DisplaySize(m_PendingParams, width, height);
    if (!EnsureGLLocked(width, height)) return;
    ComposeParams p = m_PendingParams;
    p.readback = false;  // this draw is itself a read
    DrawLocked(m_PendingTextures, p);
}

// Without a current context the frame is only recorded. A frame refused here returns before the
// record is made, so neither the count nor the last record changes.
LMApiResult Compositor::Compose(uint64_t rendering_handle, const FrameObj& frame, const ComposeParams& p) {
    std::lock_guard<std::mutex> lock(m_Mu);
    const auto started = std::chrono::steady_clock::now();
    bool drawn = false;
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
        if (frame.texture_type != LM_TEXTURE_2D) return LM_UNSUPPORTED;
        if (frame.texture_count < 2) return LM_INVALID_ARGUMENT;
        for (int eye = 0; eye < 2; ++eye)
            if (frame.textures[eye] == 0 || frame.textures[eye] > 0xFFFFFFFFull ||
                !glIsTexture(GLuint(frame.textures[eye])))
                return LM_INVALID_ARGUMENT;
        if (p.readback || p.draw_all) {
            int32_t width = 0, height = 0;
            DisplaySize(p, width, height);
            if (!EnsureGLLocked(width, height)) return LM_FAILURE;
            DrawLocked(frame.textures, p);
            // This frame replaces any parked one; a later read must not draw the older frame over
            // it.
            m_Pending = false;
        } else {
            // Nobody looks at every frame: the pass is drawn for this one only if the display is
            // read before the next frame comes.
            m_Pending = true;
            m_PendingContext = eglGetCurrentContext();
            m_PendingTextures[0] = frame.textures[0];
            m_PendingTextures[1] = frame.textures[1];
            m_PendingParams = p;
        }
        // Also set for a parked frame, so the record's drawn field does not tell whether the lens
        // pass has already run.
        drawn = true;
    }
    LMSimFrameRecord r{};
    // The index is the count before this frame, so the first one after a Reset has index 0.
    r.index = m_Count;
    r.rendering_handle = rendering_handle;
    r.textures[0] = frame.textures[0];
    r.textures[1] = frame.textures[1];
    r.texture_count = frame.texture_count;
    r.texture_type = frame.texture_type;
    r.rendering_pose = frame.pose;
    r.focus_point = frame.focus_point;
    r.focus_normal = frame.focus_normal;
    r.present_time_nanos = frame.present_ns;
    r.flags = frame.flags;
    r.drawn = drawn ? 1 : 0;
    r.composed_at_nanos = p.now_ns;
    // Real time spent in this call on the steady clock, unlike composed_at_nanos, which is the
    // caller's time. For a parked frame it leaves out the lens pass.
    r.compose_real_nanos = uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count());
    m_Last = r;
    m_HasRecord = true;
    ++m_Count;
    return LM_SUCCESS;
}

uint64_t Compositor::Count() {
    std::lock_guard<std::mutex> lock(m_Mu);
    return m_Count;
}

// Leaves the output untouched when no frame has been recorded since the start or the last Reset.
bool Compositor::LastRecord(LMSimFrameRecord* out) {
    std::lock_guard<std::mutex> lock(m_Mu);
    if (!m_HasRecord) return false;
    *out = m_Last;
    return true;
}

LMApiResult Compositor::ReadLocked(std::vector<uint8_t>& out, int32_t& w, int32_t& h) {
    if (!m_Drawn || !m_Fbo || eglGetCurrentContext() != m_Context) return LM_FAILURE;
    w = m_Width;
    h = m_Height;
    const size_t row = size_t(w) * 4;
    m_Scratch.resize(row * h);
    out.resize(row * h);
    GLint prevRead = 0, prevPack = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prevRead);
    glGetIntegerv(GL_PACK_ALIGNMENT, &prevPack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, m_Scratch.data());
    glPixelStorei(GL_PACK_ALIGNMENT, prevPack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(prevRead));
    // GL returns the bottom row first, so the rows are reversed: with h = 3, output row 0 comes
    // from scratch row 2.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(out.data() + size_t(y) * row, m_Scratch.data() + size_t(h - 1 - y) * row, row);
    return LM_SUCCESS;
}

LMApiResult Compositor::CurrentPixelsLocked(std::vector<uint8_t>& pixels, int32_t& w, int32_t& h) {
    DrawPendingLocked();
    if (ReadLocked(pixels, w, h) == LM_SUCCESS) return LM_SUCCESS;
    // The copy lives in ordinary memory, so it can be served from a thread without the context or
    // after ReleaseGL.
    if (m_Readback.empty()) return LM_FAILURE;
    pixels = m_Readback;
    w = m_ReadbackW;
    h = m_ReadbackH;
    return LM_SUCCESS;
}

LMApiResult Compositor::ReadPixels(uint8_t* out, size_t size, int32_t* width, int32_t* height) {
    std::lock_guard<std::mutex> lock(m_Mu);
    std::vector<uint8_t> pixels;
    int32_t w = 0, h = 0;
    // Relies on LM_SUCCESS being zero: any other result is returned as it is.
    if (LMApiResult r = CurrentPixelsLocked(pixels, w, h)) return r;
    // The size is reported before the buffer is checked, so a caller can pass a null buffer first
    // to learn it. A display of 200 x 100 then needs 80000 bytes.
    if (width) *width = w;
    if (height) *height = h;
    if (!out) return LM_SUCCESS;
    if (size < pixels.size()) return LM_INVALID_ARGUMENT;
    std::memcpy(out, pixels.data(), pixels.size());
    return LM_SUCCESS;
}

LMApiResult Compositor::WritePng(const char* path) {
    std::vector<uint8_t> pixels;
    int32_t w = 0, h = 0;
    {
        // The lock covers only the copy of the pixels; encoding and disk work run without it and
        // do not hold up Compose.
        std::lock_guard<std::mutex> lock(m_Mu);  // one read of the display
        if (CurrentPixelsLocked(pixels, w, h) != LM_SUCCESS) return LM_FAILURE;
    }
    // Written beside the target and renamed, so a failed write leaves no half file. Fast, light
    // compression: the display is written at the end of every run.
    const std::string tmp = std::string(path) + ".tmp";
    png_image image;
    // libpng's simplified API expects a zeroed structure with the version filled in before any
    // call.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    image.flags = PNG_IMAGE_FLAG_FAST;
    if (!png_image_write_to_file(&image, tmp.c_str(), 0, pixels.data(), w * 4, nullptr)) {
        LogLine("Error", std::string("cannot write display PNG ") + path + ": " + image.message);
        png_image_free(&image);
        std::remove(tmp.c_str());
        return LM_FAILURE;
    }
    png_image_free(&image);
    if (std::rename(tmp.c_str(), path) != 0) {
        std::remove(tmp.c_str());
        return LM_FAILURE;
    }
    return LM_SUCCESS;
}

// Does nothing unless the owning context is current. A parked frame has to be read before this
// call, since it is dropped along with the objects needed to draw it.
void Compositor::ReleaseGL() {
    std::lock_guard<std::mutex> lock(m_Mu);
    if (!m_Context || eglGetCurrentContext() != m_Context) return;
    if (m_Texture) glDeleteTextures(1, &m_Texture);
    if (m_Fbo) glDeleteFramebuffers(1, &m_Fbo);
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
    if (m_Program) glDeleteProgram(m_Program);
    m_Program = m_Vao = m_Fbo = m_Texture = 0;
    m_Width = m_Height = 0;
    m_Context = nullptr;
    m_Drawn = false;
    m_Pending = false;
}

void Compositor::Reset() {
    std::lock_guard<std::mutex> lock(m_Mu);
    m_Count = 0;
    m_HasRecord = false;
    m_Last = {};
    m_Readback.clear();
    m_ReadbackW = m_ReadbackH = 0;
    // A parked frame is forgotten too, so a read after the reset does not draw it.
    m_Pending = false;
}

}  // namespace lmsim
