/*
 * Draws the world as a camera sees it, with OpenGL ES, and packs the picture as RGB or as planar
 * luma and chroma. Open uploads the geometry and textures, links the programs and picks one of two
 * paths. Without distortion, Render draws at image size and packs the read-back directly. With
 * distortion, LensGrid first works out a pinhole view wide enough for the lens; Render draws that
 * view, reads it back and resamples it on the CPU. A helper thread then warps the lower rows,
 * handed over by a job counter under m_Mu, while the calling thread warps the upper ones. Render
 * relies on an Open that succeeded.
 */
#include "CameraRenderer.h"

#include "GlProgram.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "SimState.h"

namespace lmsim {

namespace {

// The scene's shaders, after "#version 300 es" and the kind's definitions: SHADE is `flat` when
// a batch's triangles each have one normal (the colour is then not interpolated, which the
// software rasteriser pays for per pixel), TEXTURED when its material has a texture. Without
// branches: each kind is its own program.
const char* kSceneVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_nrm;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_mvp;
uniform vec3 u_color;
SHADE out vec3 v_c;
#ifdef TEXTURED
out vec2 v_uv;
#endif
// A fixed light from above and in front, so faces of a box differ.
void main() {
    vec3 n = normalize(a_nrm);
    float light = 0.62 + 0.38 * max(dot(n, vec3(0.3, 0.85, 0.43)), 0.0) - 0.1 * max(-n.y, 0.0);
    v_c = u_color * light;
#ifdef TEXTURED
    v_uv = a_uv;
#endif
    gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

// Both stages are compiled behind the same header, so SHADE and TEXTURED agree between them; a
// `flat` output paired with a smooth input would not link.
const char* kSceneFs = R"(
precision mediump float;
SHADE in vec3 v_c;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_tex;
#endif
out vec4 o_color;
void main() {
#ifdef TEXTURED
    o_color = vec4(v_c * texture(u_tex, v_uv).rgb, 1.0);
#else
    o_color = vec4(v_c, 1.0);
#endif
}
)";

// Program kind: textured (2) or plain, flat (1) or smooth.
std::string SceneHeader(int kind) {
    // The two bits are independent, so kind 3 is textured and flat. The #version line has to come
    // first in the source, which is why the header goes in front of the shader text and not inside
    // it.
    return std::string("#version 300 es\n#define SHADE ") + (kind & 1 ? "flat" : "") + "\n" +
           (kind & 2 ? "#define TEXTURED 1\n" : "");
}

// True when every triangle of the batch has one normal at its three vertices.
bool FlatBatch(const World& w, const WorldBatch& b) {
    // The bound k + 2 leaves out a trailing group of fewer than three indices. The normals are
    // compared exactly, because a `flat` varying takes its value from one vertex of the triangle:
    // any difference would change the shading. An empty batch counts as flat.
    for (uint32_t k = b.first; k + 2 < b.first + b.count; k += 3) {
        const float* n0 = w.vertices[w.indices[k]].n;
        for (uint32_t v = 1; v < 3; ++v) {
            const float* n = w.vertices[w.indices[k + v]].n;
            if (n[0] != n0[0] || n[1] != n0[1] || n[2] != n0[2]) return false;
        }
    }
    return true;
}

// Used for the near plane and also for the margin that decides on culling in Render; the two have
// to stay the same distance.
constexpr double kNear = 0.03;  // m

// True when `p` lies in a box of the world or within `margin` of one.
bool NearABox(const World& w, Vec3 p, double margin) {
    for (const WorldBox& b : w.boxes) {
        // In the box's own frame the test is one comparison per axis. It is generous at the
        // corners: a point 0.9 margins outside on all three axes counts as near, though its
        // distance is about 1.56 margins.
        const Vec3 l = Rotate(Conjugate(b.pose.q), p - b.pose.p);
        if (std::fabs(l.x) < b.half.x + margin && std::fabs(l.y) < b.half.y + margin &&
            std::fabs(l.z) < b.half.z + margin)
            return true;
    }
    return false;
}

// Column-major projection of a camera (looking along -z, y up) onto the normalised window
// [x0, x1] x [y0, y1] (y down), with GL's row 0 holding the window's top row, so a read-back
// comes out top row first.
void Projection(double x0, double x1, double y0, double y1, double n, double f, float out[16]) {
    // These map the window's edges to -1 and 1. With x0 = -1 and x1 = 3, a is 0.5 and b is -0.5,
    // so x = -1 gives -1 and x = 3 gives 1. In y the top edge y0 goes to -1, which is GL's row 0.
    const double a = 2 / (x1 - x0), b = -2 * x0 / (x1 - x0) - 1;
    const double c = 2 / (y1 - y0), d = -2 * y0 / (y1 - y0) - 1;
    std::memset(out, 0, 16 * sizeof(float));
    // clip = (a X - b Z, -c Y - d Z, ..., -Z)
    out[0] = float(a);
    out[8] = float(-b);
    out[5] = float(-c);
    out[9] = float(-d);
    // Depth for w = -Z: a point at Z = -n comes out at -1 and one at Z = -f at 1.
    out[10] = float(-(f + n) / (f - n));
    out[14] = float(-2 * f * n / (f - n));
    out[11] = -1.f;
}

// out = a * b, column-major, so b is applied to a point first. `out` must not be one of the
// inputs, as they are still read while it is being written.
void Multiply(const float a[16], const float b[16], float out[16]) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = s;
        }
}

uint8_t Clamp8(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Packs two rows (y even) of RGBA pixels into the image.
void PackPair(const uint8_t* r0, const uint8_t* r1, int32_t width, int32_t height, int32_t y,
              LMCameraImageFormat format, uint8_t* out) {
    // The luma and chroma branch writes rows y and y + 1 and the one chroma row y / 2, so pairs
    // with different even y touch separate bytes. That lets two threads pack parts of the same
    // image.
    const size_t w = size_t(width);
    if (format == LM_IMAGE_FORMAT_RGB_888) {
        for (int k = 0; k < 2; ++k) {
            const uint8_t* src = k ? r1 : r0;
            uint8_t* dst = out + (size_t(y) + size_t(k)) * w * 3;
            for (size_t i = 0; i < w; ++i) {
                dst[3 * i] = src[4 * i];
                dst[3 * i + 1] = src[4 * i + 1];
                dst[3 * i + 2] = src[4 * i + 2];
            }
        }
        return;
    }
    // Full-range BT.601, as the test pattern; chroma from the mean of each 2 x 2 block.
    const size_t n = w * size_t(height);
    uint8_t* yp = out + size_t(y) * w;
    for (size_t i = 0; i < w; ++i) {
        const uint8_t* p = r0 + 4 * i;
        const uint8_t* q = r1 + 4 * i;
        // The weights add up to 256, so greys keep their value: white gives (255 * 256 + 128) >> 8
        // = 255. The 128 rounds to nearest.
        yp[i] = Clamp8((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
        yp[w + i] = Clamp8((77 * q[0] + 150 * q[1] + 29 * q[2] + 128) >> 8);
    }
    const size_t cw = w / 2;
    // The planes follow each other: luma, then two chroma planes of a quarter of its size. For 640
    // x 480 they start at 0, 307200 and 384000, and rows y = 2 and 3 fill chroma row 1, at 320
    // bytes into each plane. This layout needs an even width and height.
    uint8_t* up = out + n + size_t(y / 2) * cw;
    uint8_t* vp = out + n + n / 4 + size_t(y / 2) * cw;
    for (size_t x = 0; x < cw; ++x) {
        const int r = r0[8 * x] + r0[8 * x + 4] + r1[8 * x] + r1[8 * x + 4];
        const int g = r0[8 * x + 1] + r0[8 * x + 5] + r1[8 * x + 1] + r1[8 * x + 5];
        const int b = r0[8 * x + 2] + r0[8 * x + 6] + r1[8 * x + 2] + r1[8 * x + 6];
        // r, g and b are sums over four pixels, hence a shift by 10 where luma shifts by 8. The
        // weights add up to zero, so a grey block gives exactly 128. A pure blue block reaches
        // (128 * 1020 + 512) >> 10 = 128, thus 256 in all, which is why the clamp is needed.
        up[x] = Clamp8(((-43 * r - 85 * g + 128 * b + 512) >> 10) + 128);
        vp[x] = Clamp8(((128 * r - 107 * g - 21 * b + 512) >> 10) + 128);
    }
}

// Bilinear sample of an RGBA image at (sx, sy) in texels, 16.16 fixed point, with 8-bit weights:
// two channels per 32-bit lane (red and blue, green alone).
inline uint32_t Sample(const uint32_t* src, size_t stride, int32_t limit_x, int32_t limit_y, int32_t sx, int32_t sy) {
    // The limits lie one unit below the last texel's coordinate, so the right and lower neighbours
    // exist after clamping. For a view 16 texels wide the limit is (15 << 16) - 1, whose whole
    // part is 14, and p[1] is then texel 15.
    sx = std::clamp(sx, 0, limit_x);
    sy = std::clamp(sy, 0, limit_y);
    // Takes the top 8 bits of each fraction and drops the rest, so a caller that wants rounding
    // adds 128 beforehand.
    const uint32_t fx = (uint32_t(sx) >> 8) & 0xFFu, fy = (uint32_t(sy) >> 8) & 0xFFu;
    const uint32_t* p = src + size_t(sy >> 16) * stride + size_t(sx >> 16);
    const uint32_t a = p[0], b = p[1], c = p[stride], d = p[stride + 1];
    const uint32_t gx = 256 - fx, gy = 256 - fy;
    // The weights add up to 256, so a channel reaches at most 255 * 256 = 65280 and cannot carry
    // into the other one in the same word. The mask removes what the shift moves down from the
    // upper channel. With 100 and 200 and fx = 64, the result is (100 * 192 + 200 * 64) >> 8 =
    // 125.
    const uint32_t rb_top = (((a & 0xFF00FFu) * gx + (b & 0xFF00FFu) * fx) >> 8) & 0xFF00FFu;
    const uint32_t rb_bot = (((c & 0xFF00FFu) * gx + (d & 0xFF00FFu) * fx) >> 8) & 0xFF00FFu;
    const uint32_t g_top = (((a >> 8) & 0xFFu) * gx + ((b >> 8) & 0xFFu) * fx) >> 8;
    const uint32_t g_bot = (((c >> 8) & 0xFFu) * gx + ((d >> 8) & 0xFFu) * fx) >> 8;
    const uint32_t rb = ((rb_top * gy + rb_bot * fy) >> 8) & 0xFF00FFu;
    const uint32_t g = (g_top * gy + g_bot * fy) >> 8;
    return 0xFF000000u | rb | (g << 8);
}

// Samples `n` pixels into `dst`, starting at (sx, sy) and stepping by (dx, dy); kClamp keeps the
// samples inside the view (not needed when the run's two ends are inside).
template <bool kClamp>
void SampleRun(const uint32_t* src, size_t stride, int32_t limit_x, int32_t limit_y, int32_t sx, int32_t sy, int32_t dx,
               int32_t dy, uint32_t* dst, int32_t n) {
    // Shared by the vector loop and the scalar loop at the end: the first leaves the number of
    // pixels done, the second carries on from there, or does them all where SSE2 is not available.
    int32_t k = 0;
#if defined(__SSE2__)
    // Four pixels at a time, with the same arithmetic as Sample.
    const __m128i zero = _mm_setzero_si128(), limX = _mm_set1_epi32(limit_x), limY = _mm_set1_epi32(limit_y);
    const __m128i w256 = _mm_set1_epi16(256), low8 = _mm_set1_epi32(0xFF), alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    // Each lane holds the 16-bit pair (1, stride), so the multiply-add below yields ix + iy *
    // stride at once. It works on signed 16-bit values, so the stride and the row and column
    // numbers must stay below 32768; LensGrid caps the view at 4096.
    const __m128i rowStep = _mm_set1_epi32(int32_t(1u | (uint32_t(stride) << 16)));
    const __m128i stepX = _mm_set1_epi32(4 * dx), stepY = _mm_set1_epi32(4 * dy);
    // _mm_set_epi32 takes the highest lane first, so lane 0 is the leftmost pixel and the store at
    // the end keeps their order.
    __m128i vx = _mm_set_epi32(sx + 3 * dx, sx + 2 * dx, sx + dx, sx);
    __m128i vy = _mm_set_epi32(sy + 3 * dy, sy + 2 * dy, sy + dy, sy);
    auto clamp = [](__m128i v, __m128i hi) {
        // SSE2 has no 32-bit minimum or maximum. The shift makes a mask of all ones for negative
        // lanes, which become 0; the comparison then picks `hi` for lanes above it.
        v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);
        const __m128i over = _mm_cmpgt_epi32(v, hi);
        return _mm_or_si128(_mm_and_si128(over, hi), _mm_andnot_si128(over, v));
    };
    alignas(16) int32_t at[4];
    for (; k + 4 <= n; k += 4, vx = _mm_add_epi32(vx, stepX), vy = _mm_add_epi32(vy, stepY)) {
        const __m128i cx = kClamp ? clamp(vx, limX) : vx, cy = kClamp ? clamp(vy, limY) : vy;
        // Texel offsets iy * stride + ix, from 16-bit pairs (ix, iy).
        const __m128i pair = _mm_or_si128(_mm_srli_epi32(cx, 16), _mm_slli_epi32(_mm_srli_epi32(cy, 16), 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(pair, rowStep));
        const __m128i fx = _mm_and_si128(_mm_srli_epi32(cx, 8), low8), fy = _mm_and_si128(_mm_srli_epi32(cy, 8), low8);
        // Weights per pixel, 16-bit: (gx x 4, fx x 4) for the horizontal pass, (gy x 4 | fy x 4) per
        // pair of pixels for the vertical one.
        const __m128i fx16 = _mm_packs_epi32(fx, fx), gx16 = _mm_sub_epi16(w256, fx16);
        const __m128i gf = _mm_unpacklo_epi16(gx16, fx16);
        const __m128i gfA = _mm_unpacklo_epi16(gf, gf), gfB = _mm_unpackhi_epi16(gf, gf);
        const __m128i w[4] = {_mm_unpacklo_epi32(gfA, gfA), _mm_unpackhi_epi32(gfA, gfA), _mm_unpacklo_epi32(gfB, gfB),
                              _mm_unpackhi_epi32(gfB, gfB)};
        const __m128i fy16 = _mm_packs_epi32(fy, fy), gy16 = _mm_sub_epi16(w256, fy16);
        const __m128i gyA = _mm_unpacklo_epi16(gy16, gy16), fyA = _mm_unpacklo_epi16(fy16, fy16);
        __m128i top[4], bot[4];
        for (int i = 0; i < 4; ++i) {
            const uint32_t* p = src + at[i];
            // Loads eight bytes, which are the texel and its right neighbour; widened to 16 bits
            // they line up with w[i], four left weights and then four right ones.
            const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride));
            // The products reach 65280, too large for a signed 16-bit lane but right as unsigned
            // bits. The shifts further down therefore have to be logical, not arithmetic.
            top[i] = _mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), w[i]);
            bot[i] = _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w[i]);
        }
        __m128i res[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i& t0 = top[2 * h];
            const __m128i& t1 = top[2 * h + 1];
            const __m128i& b0 = bot[2 * h];
            const __m128i& b1 = bot[2 * h + 1];
            // The low halves hold the left texels' products of two pixels, the high halves the
            // right ones', so one addition finishes the horizontal blend for both pixels.
            const __m128i tt = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1)), 8);
            const __m128i bb = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(b0, b1), _mm_unpackhi_epi64(b0, b1)), 8);
            const __m128i gy = h ? _mm_unpackhi_epi32(gyA, gyA) : _mm_unpacklo_epi32(gyA, gyA);
            const __m128i fyv = h ? _mm_unpackhi_epi32(fyA, fyA) : _mm_unpacklo_epi32(fyA, fyA);
            res[h] = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(tt, gy), _mm_mullo_epi16(bb, fyv)), 8);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_or_si128(_mm_packus_epi16(res[0], res[1]), alpha));
    }
    // Moves the start on to the first pixel not done yet. The steps are integers, so the remaining
    // pixels, at most three, get the same coordinates as they would have had in the vector loop.
    sx += k * dx;
    sy += k * dy;
#endif
    for (; k < n; ++k, sx += dx, sy += dy) dst[k] = Sample(src, stride, limit_x, limit_y, sx, sy);
}

// Node i of the lens grid along a side of n pixels, with cells of `cell` pixels: a pixel centre,
// the last node the last pixel's.
double Node(int32_t i, int32_t cell, int32_t n) { return std::min(i * cell, n - 1) + 0.5; }

// Texels in 16.16 fixed point, rounded half away from zero.
int32_t Fixed(double texels) {
    // The clamp keeps the product within 32 bits (1e4 * 65536 is about 6.6e8), since converting a
    // double that does not fit is undefined. The conversion cuts towards zero, so half a unit is
    // added with the value's own sign.
    const double v = std::clamp(texels, -1e4, 1e4) * 65536.0;
    return int32_t(v + (v >= 0 ? 0.5 : -0.5));
}

}  // namespace

CameraRenderer::~CameraRenderer() {
    // The helper reads this object's buffers, so it has to end before anything is torn down.
    // m_Quit is set under the mutex, so the helper cannot miss it between testing its condition
    // and going to sleep. A job in progress is finished first.
    if (m_Thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_Mu);
            m_Quit = true;
        }
        m_Cv.notify_all();
        m_Thread.join();
    }
    // Deleting names needs the current context. GL ignores the name 0 in these calls, so objects
    // that were not created need no test of their own.
    if (m_Gl.Current()) {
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
        for (const Program& p : m_Programs)
            if (p.id) glDeleteProgram(p.id);
    }
    m_Gl.Close();
}

// Makes a colour texture and a depth buffer of the given size and leaves their framebuffer bound.
// The names go straight into the caller's variables, so they are known for deletion even when the
// framebuffer turns out incomplete.
bool CameraRenderer::Target(int32_t w, int32_t h, unsigned& fbo, unsigned& color, unsigned& depth, std::string& error) {
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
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

// Finds the coarsest grid, from cells of 32 pixels halved down to 1, on which bilinear
// interpolation follows the lens to 1/32 pixel at the points tested. From the rays' bounds it then
// sizes the pinhole view, and stores the nodes as texel positions in it. WarpRow depends on all of
// these values.
bool CameraRenderer::LensGrid(std::string& error) {
    const CameraModel& c = m_Camera;
    struct Ray {
        double x = 0, y = 0;
        bool ok = false;
    };
    // The undistorted ray through a point of the image, from a neighbour's ray as the guess.
    auto undistort = [&](double u, double v, const Ray* guess) {
        const double xd = (u - c.cx) / c.fx, yd = (v - c.cy) / c.fy;
        Ray r;
        // The ray is both the starting guess and the result. A neighbour's ray is usually close to
        // the answer; if the search from there fails, it is tried once more from the distorted
        // point before the ray is given up.
        r.x = guess && guess->ok ? guess->x : xd;
        r.y = guess && guess->ok ? guess->y : yd;
        r.ok = c.Undistort(xd, yd, r.x, r.y);
        if (!r.ok && guess && guess->ok) {
            r.x = xd;
            r.y = yd;
            r.ok = c.Undistort(xd, yd, r.x, r.y);
        }
        return r;
    };
    std::vector<Ray> grid;
    int32_t cell = 32, gw = 0, gh = 0;
    for (;; cell /= 2) {
        // The number of cells is (width - 1) / cell rounded up, plus one for the nodes. For 640
        // pixels and cells of 32 that is 20 cells and 21 nodes; the last node is at 639.5, so the
        // last cell spans only 31 pixels between its nodes.
        gw = (c.width - 1 + cell - 1) / cell + 1;
        gh = (c.height - 1 + cell - 1) / cell + 1;
        grid.assign(size_t(gw) * gh, Ray{});
        for (int32_t j = 0; j < gh; ++j)
            for (int32_t i = 0; i < gw; ++i) {
                // The guess is the left neighbour, or the node above in the first column. Both
                // come earlier in this loop order, which must be kept.
                const Ray* guess = i > 0 ? &grid[size_t(j) * gw + i - 1] : j > 0 ? &grid[size_t(j - 1) * gw] : nullptr;
                grid[size_t(j) * gw + i] = undistort(Node(i, cell, c.width), Node(j, cell, c.height), guess);
            }
        // With cells of one pixel each node is a pixel centre, so there is no interpolation error
        // left to measure.
        if (cell == 1) break;
        // Bilinear between the four nodes against the lens, at the middle of each cell and of
        // its top and left sides.
        double worst = 0;
        for (int32_t j = 0; j + 1 < gh; ++j)
            for (int32_t i = 0; i + 1 < gw; ++i) {
                const Ray& r00 = grid[size_t(j) * gw + i];
                const Ray& r10 = grid[size_t(j) * gw + i + 1];
                const Ray& r01 = grid[size_t(j + 1) * gw + i];
                const Ray& r11 = grid[size_t(j + 1) * gw + i + 1];
                // Cells with a failed node do not use interpolation, so they must not force a
                // finer grid.
                if (!r00.ok || !r10.ok || !r01.ok || !r11.ok) continue;
                const double u0 = Node(i, cell, c.width), u1 = Node(i + 1, cell, c.width);
                const double v0 = Node(j, cell, c.height), v1 = Node(j + 1, cell, c.height);
                for (const auto& [a, b] : {std::pair{0.5, 0.5}, std::pair{0.5, 0.0}, std::pair{0.0, 0.5}}) {
                    const Ray e = undistort(u0 + a * (u1 - u0), v0 + b * (v1 - v0), &r00);
                    if (!e.ok) continue;
                    const double x = (1 - b) * ((1 - a) * r00.x + a * r10.x) + b * ((1 - a) * r01.x + a * r11.x);
                    const double y = (1 - b) * ((1 - a) * r00.y + a * r10.y) + b * ((1 - a) * r01.y + a * r11.y);
                    // Multiplying by the focal lengths turns the error in normalised coordinates
                    // into pixels, the unit of the limit below.
                    worst = std::max(worst, std::max(std::fabs(e.x - x) * c.fx, std::fabs(e.y - y) * c.fy));
                }
            }
        if (worst <= 1.0 / 32) break;
    }
    // The bounds start inside out, so if no ray at all can be found x1 > x0 stays false and the
    // check further down reports the error.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const Ray& r : grid)
        if (r.ok) {
            x0 = std::min(x0, r.x);
            x1 = std::max(x1, r.x);
            y0 = std::min(y0, r.y);
            y1 = std::max(y1, r.y);
        }
    // Cells with a node the lens cannot undo get their pixels' own rays.
    std::vector<std::vector<Ray>> exact;
    // -1 marks a cell that is interpolated. Other cells first hold an index into `exact`, which is
    // replaced at the end by the offset of their values in m_Exact.
    m_CellExact.assign(size_t(gw - 1) * (gh - 1), -1);
    for (int32_t j = 0; j + 1 < gh; ++j)
        for (int32_t i = 0; i + 1 < gw; ++i) {
            const size_t a = size_t(j) * gw + i;
            if (grid[a].ok && grid[a + 1].ok && grid[a + gw].ok && grid[a + gw + 1].ok) continue;
            // The last cell also takes the pixel of the last node. With 641 pixels and cells of
            // 32, cell 19 runs from 608 to 641 and has 33 pixels. WarpRow must split the image the
            // same way, as it computes its place in m_Exact from these bounds.
            const int32_t px0 = i * cell, px1 = i + 2 == gw ? c.width : (i + 1) * cell;
            const int32_t py0 = j * cell, py1 = j + 2 == gh ? c.height : (j + 1) * cell;
            std::vector<Ray> rays;
            for (int32_t y = py0; y < py1; ++y)
                for (int32_t x = px0; x < px1; ++x) {
                    const Ray r = undistort(x + 0.5, y + 0.5, rays.empty() ? nullptr : &rays.back());
                    if (r.ok) {
                        x0 = std::min(x0, r.x);
                        x1 = std::max(x1, r.x);
                        y0 = std::min(y0, r.y);
                        y1 = std::max(y1, r.y);
                    }
                    rays.push_back(r);
                }
            m_CellExact[size_t(j) * (gw - 1) + i] = int32_t(exact.size());
            exact.push_back(std::move(rays));
        }
    if (!(x1 > x0) || !(y1 > y0)) {
        error = "the camera's distortion leaves no field of view";
        return false;
    }
    // A margin of two pixels, so bilinear samples at the edge stay inside.
    const double mx = 2 / c.fx, my = 2 / c.fy;
    x0 -= mx, x1 += mx, y0 -= my, y1 += my;
    m_X0 = x0, m_X1 = x1, m_Y0 = y0, m_Y1 = y1;
    // Aims at one texel per pixel at the camera's focal length. A very wide lens runs into the cap
    // of twice the image's size or 4096 and gets coarser texels; the scale from rays to texels is
    // taken from the clamped size, so positions still agree.
    m_PinW = std::clamp(int32_t(std::ceil((x1 - x0) * c.fx)), 16, std::min(4096, 2 * c.width));
    m_PinH = std::clamp(int32_t(std::ceil((y1 - y0) * c.fy)), 16, std::min(4096, 2 * c.height));
    // Rays to texels of the pinhole view (texel i's centre at i + 0.5).
    const double kx = m_PinW / (x1 - x0), ky = m_PinH / (y1 - y0);
    m_Cell = cell;
    m_GridW = gw;
    m_GridH = gh;
    m_Grid.resize(grid.size() * 2);
    for (size_t k = 0; k < grid.size(); ++k) {
        // The sampler takes whole coordinates as texel centres, hence the -0.5. The zeros for
        // failed nodes are not used, since the cells around such a node have entries in m_Exact.
        m_Grid[2 * k] = grid[k].ok ? (grid[k].x - x0) * kx - 0.5 : 0;
        m_Grid[2 * k + 1] = grid[k].ok ? (grid[k].y - y0) * ky - 0.5 : 0;
    }
    m_Exact.clear();
    std::vector<int32_t> starts;
    for (const auto& rays : exact) {
        starts.push_back(int32_t(m_Exact.size()));
        for (const Ray& r : rays) {
            // -1e9 marks a pixel without a ray. Rays that were found lie inside the bounds with
            // their margin, so their positions cannot be mistaken for it.
            m_Exact.push_back(r.ok ? float((r.x - x0) * kx - 0.5) : -1e9f);
            m_Exact.push_back(r.ok ? float((r.y - y0) * ky - 0.5) : -1e9f);
        }
    }
    for (int32_t& s : m_CellExact)
        if (s >= 0) s = starts[size_t(s)];
    return true;
}

void CameraRenderer::WarpRow(int32_t y, uint32_t* dst) const {
    const CameraModel& c = m_Camera;
    const int32_t cell = m_Cell, gw = m_GridW;
    // The row of the last node still belongs to the last row of cells. With 481 rows and cells of
    // 32, y = 480 would give 15, but the last cell row is 14; there b comes out as 1, which is the
    // bottom node itself.
    const int32_t j = std::min(y / cell, m_GridH - 2);
    const double v0 = Node(j, cell, c.height), v1 = Node(j + 1, cell, c.height);
    const double b = (y + 0.5 - v0) / (v1 - v0);
    const size_t stride = size_t(m_PinW);
    const int32_t limX = ((m_PinW - 1) << 16) - 1, limY = ((m_PinH - 1) << 16) - 1;
    const uint32_t* src = m_Pin.data();
    const double* top = &m_Grid[size_t(j) * gw * 2];
    const double* bot = top + size_t(gw) * 2;
    for (int32_t i = 0; i + 1 < gw; ++i) {
        const int32_t x0 = i * cell, x1 = i + 2 == gw ? c.width : (i + 1) * cell;
        const int32_t slot = m_CellExact[size_t(j) * (gw - 1) + i];
        if (slot >= 0) {
            const int32_t cw = x1 - x0;
            // Values are stored row by row within the cell, two floats per pixel, so the offset
            // counts the rows above y by the cell's own width.
            const float* e = &m_Exact[size_t(slot) + size_t(y - j * cell) * size_t(cw) * 2];
            for (int32_t x = x0; x < x1; ++x, e += 2)
                dst[x] = e[0] < -1e8f ? m_Background : Sample(src, stride, limX, limY, Fixed(e[0]), Fixed(e[1]));
            continue;
        }
        // Along the row the bilinear interpolation is linear: a start and a step per cell.
        const double u0 = Node(i, cell, c.width), u1 = Node(i + 1, cell, c.width);
        const double lx = top[2 * i] + b * (bot[2 * i] - top[2 * i]);
        const double ly = top[2 * i + 1] + b * (bot[2 * i + 1] - top[2 * i + 1]);
        const double rx = top[2 * i + 2] + b * (bot[2 * i + 2] - top[2 * i + 2]);
        const double ry = top[2 * i + 3] + b * (bot[2 * i + 3] - top[2 * i + 3]);
        const double dx = (rx - lx) / (u1 - u0), dy = (ry - ly) / (u1 - u0);
        int32_t sx = Fixed(lx + (x0 + 0.5 - u0) * dx), sy = Fixed(ly + (x0 + 0.5 - u0) * dy);
        // Rounding a step costs at most 1/131072 texel. Starting afresh in each cell limits this
        // to 32 steps, so the drift stays under 1/4000 texel.
        const int32_t stepX = Fixed(dx), stepY = Fixed(dy);
        // Rounded to the nearest 1/256 texel.
        sx += 128;
        sy += 128;
        const int32_t n = x1 - x0;
        // Positions change linearly along the run, so its two ends bound all of them and decide
        // whether clamping can be left out. 64 bits are needed because the clamped step times the
        // pixel count can exceed 32 bits.
        const int64_t ex = int64_t(sx) + int64_t(n - 1) * stepX, ey = int64_t(sy) + int64_t(n - 1) * stepY;
        const bool inside = std::min<int64_t>(sx, ex) >= 0 && std::max<int64_t>(sx, ex) <= limX &&
                            std::min<int64_t>(sy, ey) >= 0 && std::max<int64_t>(sy, ey) <= limY;
        if (inside)
            SampleRun<false>(src, stride, limX, limY, sx, sy, stepX, stepY, dst + x0, n);
        else
            SampleRun<true>(src, stride, limX, limY, sx, sy, stepX, stepY, dst + x0, n);
    }
}

// row0 must be even, as rows are packed in pairs, and `scratch` must hold two image rows.
// Otherwise the call only reads members and writes its own rows of `out`, so two calls can run at
// once on separate rows with separate scratch buffers.
void CameraRenderer::Warp(int32_t row0, int32_t row1, LMCameraImageFormat format, uint8_t* out,
                          uint32_t* scratch) const {
    const CameraModel& c = m_Camera;
    for (int32_t y = row0; y < row1; y += 2) {
        WarpRow(y, scratch);
        WarpRow(y + 1, scratch + c.width);
        PackPair(reinterpret_cast<const uint8_t*>(scratch), reinterpret_cast<const uint8_t*>(scratch + c.width),
                 c.width, c.height, y, format, out);
    }
}

void CameraRenderer::Helper() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_Mu);
    while (true) {
        // Comparing job numbers, not a flag, means that each job is taken once and a stray wake-up
        // goes back to sleep.
        m_Cv.wait(lock, [&] { return m_Quit || m_Job != seen; });
        if (m_Quit) return;
        seen = m_Job;
        // The job is copied while the mutex is held, then the mutex is released for the warp;
        // holding it would not let Render get to its wait until this half was done.
        const int32_t row0 = m_JobRow0, row1 = m_JobRow1;
        const LMCameraImageFormat format = m_JobFormat;
        uint8_t* out = m_JobOut;
        lock.unlock();
        Warp(row0, row1, format, out, m_Scratch[1].data());
        lock.lock();
        // Set under the mutex, so when Render sees this number it also sees the rows written
        // before it.
        m_Done = seen;
        m_Cv.notify_all();
    }
}

bool CameraRenderer::Open(std::shared_ptr<const World> world, const CameraModel& camera, std::string& error) {
    m_World = std::move(world);
    m_Camera = camera;
    if (!m_Gl.Open("the camera", error)) return false;
    const World& w = *m_World;
    glGenVertexArrays(1, &m_Vao);
    glBindVertexArray(m_Vao);
    glGenBuffers(1, &m_Vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(w.vertices.size() * sizeof(WorldVertex)), w.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m_Ibo);
    // The vertex array object is bound here, so it records this index buffer and the attribute
    // layout below; Render then only has to bind m_Vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(w.indices.size() * sizeof(uint32_t)), w.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The offsets are bytes: three floats of position, three of normal, then two of texture
    // coordinates at 24. They must follow the layout of WorldVertex.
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
        // Has to come after the upload, as it derives the smaller levels from level 0. The
        // minifying filter reads those levels, and without them the texture would be incomplete.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // Only the kinds of program the world's batches use.
    m_Batches.clear();
    for (const WorldBatch& b : w.batches) {
        const WorldMaterial& m = w.materials[size_t(b.material)];
        // A material whose texture number is negative or out of range is drawn plain, in its
        // colour alone.
        const bool textured = m.texture >= 0 && size_t(m.texture) < m_Textures.size();
        Batch batch;
        batch.program = (textured ? 2 : 0) | (FlatBatch(w, b) ? 1 : 0);
        batch.texture = textured ? m_Textures[size_t(m.texture)] : 0;
        // Added in the order of the world's batches, because Render looks both lists up with the
        // same index.
        m_Batches.push_back(batch);
        Program& p = m_Programs[batch.program];
        if (p.id) continue;
        const std::string header = SceneHeader(batch.program);
        p.id = LinkProgram((header + kSceneVs).c_str(), (header + kSceneFs).c_str(), "camera", error);
        if (!p.id) return false;
        p.mvp = glGetUniformLocation(p.id, "u_mvp");
        p.color = glGetUniformLocation(p.id, "u_color");
        p.tex = glGetUniformLocation(p.id, "u_tex");
        glUseProgram(p.id);
        // Plain programs have no sampler, so its location is -1. Unit 0 is the one Render makes
        // active before binding textures.
        if (p.tex >= 0) glUniform1i(p.tex, 0);
    }
    glUseProgram(0);

    const CameraModel& c = m_Camera;
    // Red goes in the lowest byte, the order in which a little-endian machine reads the RGBA
    // pixels, so pixels without a ray match the cleared background. A component of 0.5 becomes
    // lround(127.5) = 128.
    m_Background = uint32_t(std::lround(w.background[0] * 255)) | uint32_t(std::lround(w.background[1] * 255)) << 8 |
                   uint32_t(std::lround(w.background[2] * 255)) << 16 | 0xFF000000u;
    m_Warped = c.HasDistortion();
    if (!m_Warped) {
        if (!Target(c.width, c.height, m_OutFbo, m_OutColor, m_OutDepth, error)) return false;
        // The window runs between the image's outer edges, not between pixel centres. With width
        // 640, cx 320 and fx 500 it is -0.64 to 0.64, and GL's own sampling at pixel centres then
        // matches the model's half-pixel convention.
        m_X0 = -c.cx / c.fx;
        m_X1 = (c.width - c.cx) / c.fx;
        m_Y0 = -c.cy / c.fy;
        m_Y1 = (c.height - c.cy) / c.fy;
        m_Rgba.resize(size_t(c.width) * c.height * 4);
    } else {
        // Must run before the allocations below, which take their sizes from the view it chooses.
        // The thread comes last, when the buffers it uses are in place.
        if (!LensGrid(error)) return false;
        m_Pin.resize(size_t(m_PinW) * m_PinH);
        for (auto& s : m_Scratch) s.resize(size_t(c.width) * 2);
        if (!Target(m_PinW, m_PinH, m_PinFbo, m_PinColor, m_PinDepth, error)) return false;
        try {
            m_Thread = std::thread([this] { Helper(); });
        } catch (...) {
            // Without a second thread the warp runs whole on this one.
        }
    }
    // GL keeps an error until it is asked for, so this one check covers the calls above.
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
    Projection(m_X0, m_X1, m_Y0, m_Y1, kNear, 200.0, proj);
    Multiply(proj, view, mvp);

    glBindFramebuffer(GL_FRAMEBUFFER, m_Warped ? m_PinFbo : m_OutFbo);
    glViewport(0, 0, m_Warped ? m_PinW : c.width, m_Warped ? m_PinH : c.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    // Faces of closed boxes seen from behind are skipped, unless the camera is in a box (or so
    // near one that the near plane cuts into it). The projection turns rows upside down, so
    // faces counter-clockwise from outside come out clockwise.
    const bool cull =
        !NearABox(w, camera_world.p,
                  kNear * std::sqrt(1 + std::max(m_X0 * m_X0, m_X1 * m_X1) + std::max(m_Y0 * m_Y0, m_Y1 * m_Y1)));
    // The margin passed above is the distance from the camera to the farthest corner of the near
    // plane. For a window reaching 1 in x and 0.75 in y it is 0.03 * sqrt(2.5625), about 0.048 m.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    // Mirrors GL's culling state, which was just switched off, so the loop changes it only where a
    // batch needs the other setting. The two must start out equal.
    bool culling = false;
    glClearColor(w.background[0], w.background[1], w.background[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_Vao);
    // No program has this number, so the first batch always selects its program and sets the
    // matrix.
    int32_t current = -1;
    for (size_t i = 0; i < w.batches.size(); ++i) {
        const WorldBatch& b = w.batches[i];
        const Batch& batch = m_Batches[i];
        const Program& p = m_Programs[batch.program];
        if (batch.program != current) {
            current = batch.program;
            glUseProgram(p.id);
            glUniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp);
        }
        if ((cull && b.closed) != culling) {
            culling = !culling;
            culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        }
        const WorldMaterial& m = w.materials[size_t(b.material)];
        // Set for each batch, even when the program stays the same, since a uniform keeps the
        // previous batch's value.
        glUniform3f(p.color, m.color[0], m.color[1], m.color[2]);
        if (batch.texture) glBindTexture(GL_TEXTURE_2D, batch.texture);
        // With an index buffer bound, the pointer is a byte offset into it: first = 6 starts at
        // byte 24.
        glDrawElements(GL_TRIANGLES, GLsizei(b.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(b.first) * sizeof(uint32_t)));
    }
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!m_Warped) {
        glReadPixels(0, 0, c.width, c.height, GL_RGBA, GL_UNSIGNED_BYTE, m_Rgba.data());
        if (glGetError() != GL_NO_ERROR) return false;
        PackImage(m_Rgba.data(), c.width, c.height, format, out);
        return true;
    }
    glReadPixels(0, 0, m_PinW, m_PinH, GL_RGBA, GL_UNSIGNED_BYTE, m_Pin.data());
    // Also catches errors left by the drawing calls. The function returns before anything is
    // written to `out`.
    if (glGetError() != GL_NO_ERROR) return false;
    // The lens warp on the CPU, in two halves at once: cheaper than a second pass of the
    // software rasteriser, which samples textures slowly.
    const int32_t half = (c.height / 2) & ~1;
    if (!m_Thread.joinable()) {
        Warp(0, c.height, format, out, m_Scratch[0].data());
        return true;
    }
    uint64_t job = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mu);
        // `half` is rounded down to an even row so that no chroma row is shared by the threads.
        // With 486 rows it is 242: this thread takes 0 to 241, the helper 242 to 485.
        m_JobRow0 = half;
        m_JobRow1 = c.height;
        m_JobFormat = format;
        m_JobOut = out;
        job = ++m_Job;
    }
    m_Cv.notify_all();
    Warp(0, half, format, out, m_Scratch[0].data());
    std::unique_lock<std::mutex> lock(m_Mu);
    // Returning earlier would hand back an unfinished image, and the next frame would overwrite
    // m_Pin while the helper still reads it.
    m_Cv.wait(lock, [&] { return m_Done == job; });
    return true;
}

void PackImage(const uint8_t* rgba, int32_t width, int32_t height, LMCameraImageFormat format, uint8_t* out) {
    // Expects tightly packed RGBA rows, top row first. It goes two rows at a time because each
    // chroma row is the mean of two image rows.
    const size_t row = size_t(width) * 4;
    for (int32_t y = 0; y + 1 < height; y += 2)
        PackPair(rgba + size_t(y) * row, rgba + size_t(y + 1) * row, width, height, y, format, out);
}

}  // namespace lmsim
