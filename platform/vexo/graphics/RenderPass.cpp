/*
 * Records draws on the main thread and replays them with OpenGL on the render thread. AddDraw
 * copies what a draw needs into the pass's item and property lists, where an item refers to its
 * properties by index range. Submit posts the pass; ExecutePass draws it into the target and
 * resolves it, after which the pass returns to a mutex-guarded pool for Acquire to hand out again.
 * The stream buffer and the white texture are shared between passes and used on the render thread
 * alone, so they have no lock.
 */
#include "vexo/graphics/RenderPass.h"

#include <mutex>

#include "vexo/graphics/EngineQuery.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/RenderTargets.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Shader.h"

namespace Vexo {

namespace {

// The lock is needed because Acquire takes passes on the main thread while finished ones come back
// on the render thread.
struct PassPool {
  std::mutex mutex;
  std::vector<RenderPass*> free;
};

PassPool& Pool() {
  static PassPool* pool = new PassPool();
  return *pool;
}

// Render-thread state.
GLuint g_WhiteTexture = 0;
GLuint g_StreamVao = 0, g_StreamVbo = 0;
// Size in bytes of the storage behind the stream buffer; it grows and does not shrink.
size_t g_StreamCapacity = 0;

GLuint WhiteTexture() {
  if (!g_WhiteTexture) {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g_WhiteTexture);
    glBindTexture(GL_TEXTURE_2D, g_WhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return g_WhiteTexture;
}

// The vertex array is set up once and remembers the buffer's name, so new storage for that buffer
// needs no new layout. With sizes 3, 3, 2 and 4 the attributes start at bytes 0, 12, 24 and 32 of
// a 48-byte vertex.
void UploadStream(const std::vector<float>& data) {
  if (!g_StreamVao) {
    glGenVertexArrays(1, &g_StreamVao);
    glGenBuffers(1, &g_StreamVbo);
    glBindVertexArray(g_StreamVao);
    glBindBuffer(GL_ARRAY_BUFFER, g_StreamVbo);
    const GLsizei stride = 12 * sizeof(float);
    const int sizes[4] = {3, 3, 2, 4};
    size_t offset = 0;
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
      offset += size_t(sizes[i]) * sizeof(float);
    }
    glBindVertexArray(0);
  }
  glBindBuffer(GL_ARRAY_BUFFER, g_StreamVbo);
  size_t bytes = data.size() * sizeof(float);
  if (bytes > g_StreamCapacity) {
    // Twice the need is allocated so that slowly growing data does not reallocate each time: 4800
    // bytes reserve 9600, which then serves up to 200 vertices.
    g_StreamCapacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g_StreamCapacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

const PassProperty* FindProp(const RenderPass& pass, const DrawItem& item, int id) {
  for (uint32_t i = item.propBegin; i < item.propBegin + item.propCount; ++i)
    if (pass.props[i].id == id) return &pass.props[i];
  return nullptr;
}

// Samplers are bound to their texture unit and fall back to white, which leaves a colour
// multiplied by it unchanged. The fallback also covers a texture whose GL name has not been made.
// Other uniforms are set by their GL type from the 16 copied floats.
void SetUniform(const GpuUniform& u, const PassProperty* p) {
  if (u.unit >= 0) {
    glActiveTexture(GL_TEXTURE0 + GLenum(u.unit));
    GLuint tex = p && p->texture && p->texture->tex ? p->texture->tex : WhiteTexture();
    glBindTexture(GL_TEXTURE_2D, tex);
    return;
  }
  if (!p) return;
  switch (u.type) {
    case GL_FLOAT:
      glUniform1f(u.location, p->value[0]);
      break;
    case GL_FLOAT_VEC2:
      glUniform2fv(u.location, 1, p->value);
      break;
    case GL_FLOAT_VEC3:
      glUniform3fv(u.location, 1, p->value);
      break;
    case GL_FLOAT_VEC4:
      glUniform4fv(u.location, 1, p->value);
      break;
    case GL_FLOAT_MAT4:
      glUniformMatrix4fv(u.location, 1, GL_FALSE, p->value);
      break;
    case GL_INT:
    case GL_BOOL:
      glUniform1i(u.location, int(p->value[0]));
      break;
    default:
      break;
  }
}

// Column-major product a * b, with row r of column c at index c * 4 + r, so a translation sits in
// elements 12 to 14. The out array must not be a or b, as both are read while it is written.
void Mul(const float a[16], const float b[16], float out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
      out[c * 4 + r] = s;
    }
}

}  // namespace

// Clearing the vectors keeps their memory for the next recording. The viewport, matrices, clear
// colour, light and time keep their old values, so whoever records must set those it uses.
void RenderPass::Reset() {
  target = nullptr;
  clearColor = clearDepth = false;
  depthTest = true;
  items.clear();
  props.clear();
  dynVertices.clear();
}

bool RenderPass::AddDraw(const Material* material, GpuMesh* mesh, const float model[16], const float w2o[16],
                         Texture* mainTexOverride) {
  Shader* shader = material ? material->shader() : nullptr;
  // Checked before anything is appended, so a refused draw leaves no half-filled item behind.
  if (!shader || !shader->Gpu()) return false;
  DrawItem& item = items.emplace_back();
  item.program = shader->Gpu();
  item.mesh = mesh;
  // Marks where this item's properties start; the count follows from the list size at the end. If
  // 10 entries exist and 3 are added, the item covers 10 to 12. Nothing else may append to props
  // in between.
  item.propBegin = uint32_t(props.size());
  item.transparent = material->transparent();
  item.cull = material->cullBackFaces();
  std::copy(model, model + 16, item.model);
  std::copy(w2o, w2o + 16, item.worldToObject);
  const bool linear = detail::LinearColorSpace();
  static const int kMainTex = Shader::PropertyToID("_MainTex");
  bool overridden = false;
  bool mainTexture = false;
  for (const Material::Property& mp : material->properties()) {
    PassProperty& p = props.emplace_back();
    p.id = mp.id;
    p.type = uint8_t(mp.type);
    std::copy(mp.value, mp.value + 16, p.value);
    // Colours are converted here, once per recording, when the engine works in linear space. Only
    // the first three components change, since alpha is not gamma-encoded.
    if (mp.type == Material::PropertyType::Color && linear)
      for (int i = 0; i < 3; ++i) p.value[i] = Color::GammaToLinear(p.value[i]);
    if (mp.type == Material::PropertyType::Texture) {
      Texture* tex = mp.id == kMainTex && mainTexOverride ? mainTexOverride : mp.texture.Get();
      if (mp.id == kMainTex && mainTexOverride) overridden = true;
      // A render texture is created on demand here, on the main thread, so its creation is queued
      // ahead of the pass that samples it.
      if (auto* rt = dynamic_cast<RenderTexture*>(tex)) rt->EnsureCreated();
      p.texture = tex ? tex->Gpu() : nullptr;
      if (mp.id == kMainTex && p.texture) mainTexture = true;
    }
  }
  // The material has no main texture entry to replace, so the override gets an entry of its own
  // inside the item's range.
  if (mainTexOverride && !overridden) {
    PassProperty& p = props.emplace_back();
    p.id = kMainTex;
    p.type = uint8_t(Material::PropertyType::Texture);
    if (auto* rt = dynamic_cast<RenderTexture*>(mainTexOverride)) rt->EnsureCreated();
    p.texture = mainTexOverride->Gpu();
    mainTexture = p.texture != nullptr;
  }
  // A main texture property without GPU texture counts as none, so such an item can use the
  // cheaper program variant.
  item.noMainTexture = !mainTexture;
  item.propCount = uint32_t(props.size()) - item.propBegin;
  return true;
}

RenderPass* RenderPass::Acquire() {
  PassPool& pool = Pool();
  {
    std::lock_guard lock(pool.mutex);
    if (!pool.free.empty()) {
      RenderPass* pass = pool.free.back();
      pool.free.pop_back();
      pass->Reset();
      return pass;
    }
    // Reserved under the lock by the main thread, so the render thread can give back up to 16
    // passes without allocating.
    pool.free.reserve(16);
  }
  return new RenderPass();
}

void RenderPass::ReleaseUnsubmitted(RenderPass* pass) {
  PassPool& pool = Pool();
  std::lock_guard lock(pool.mutex);
  pool.free.push_back(pass);
}

// The pass belongs to the render thread once posted and must not be touched by the caller. If
// there is no device or the post is refused, it goes straight back to the pool, so it is released
// once on either path.
void RenderPass::Submit(RenderPass* pass) {
  GraphicsDevice* device = GraphicsDevice::Get();
  if (!device || !device->Post("RenderPass", [pass] {
        ExecutePass(*pass);
        ReleaseUnsubmitted(pass);
      }))
    ReleaseUnsubmitted(pass);
}

void ExecutePass(const RenderPass& pass) {
  const GpuTexture* target = pass.target;
  if (!target || !target->fbo) return;
  glBindFramebuffer(GL_FRAMEBUFFER, target->DrawFbo());
  glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
  if (pass.clearColor || pass.clearDepth) {
    // glClear ignores the viewport but obeys the scissor box, so this limits the clear to the
    // pass's own rectangle. The test is switched off again so that it clips neither the draws nor
    // the resolving blit.
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    GLbitfield bits = 0;
    if (pass.clearColor) {
      glClearColor(pass.clear[0], pass.clear[1], pass.clear[2], pass.clear[3]);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      bits |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth) {
      // glClear also obeys the depth mask, so depth writes must be on here.
      glDepthMask(GL_TRUE);
      glClearDepthf(1.0f);
      bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
  }
  if (pass.depthTest && target->depthBits > 0) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glFrontFace(GL_CW);  // engine meshes wind clockwise seen from the front
  glCullFace(GL_BACK);
  if (!pass.dynVertices.empty()) UploadStream(pass.dynVertices);

  float viewProj[16];
  Mul(pass.proj, pass.view, viewProj);
  GLuint current = 0;
  // -1 matches neither 0 nor 1, so the first item drawn sets both states whatever was left in the
  // context; later items touch GL only on a change.
  int cullState = -1, blendState = -1;
  for (const DrawItem& item : pass.items) {
    const GpuProgram* prog = item.program;
    // Without a main texture, skip sampling the white one: a large part of a software
    // rasteriser's cost per fragment.
    if (item.noMainTexture && prog->noMainTexture && prog->noMainTexture->program) prog = prog->noMainTexture.get();
    if (!prog->program) continue;  // failed to compile: draws nothing
    if (item.mesh && (!item.mesh->vao || item.mesh->indexCount == 0)) continue;
    // Uniforms live in the program object, so the per-pass values are sent on each program switch.
    // Items that follow each other with the same program skip this; the order A, B, A sends them
    // three times.
    if (prog->program != current) {
      current = prog->program;
      glUseProgram(current);
      if (prog->view >= 0) glUniformMatrix4fv(prog->view, 1, GL_FALSE, pass.view);
      if (prog->proj >= 0) glUniformMatrix4fv(prog->proj, 1, GL_FALSE, pass.proj);
      if (prog->viewProj >= 0) glUniformMatrix4fv(prog->viewProj, 1, GL_FALSE, viewProj);
      if (prog->lightDir >= 0) glUniform3fv(prog->lightDir, 1, pass.lightDir);
      if (prog->lightColor >= 0) glUniform3fv(prog->lightColor, 1, pass.lightColor);
      if (prog->ambient >= 0) glUniform3fv(prog->ambient, 1, pass.ambient);
      if (prog->cameraPos >= 0) glUniform3fv(prog->cameraPos, 1, pass.cameraPos);
      if (prog->time >= 0) glUniform1f(prog->time, pass.time);
    }
    if (prog->mvp >= 0) {
      float mvp[16];
      Mul(viewProj, item.model, mvp);
      glUniformMatrix4fv(prog->mvp, 1, GL_FALSE, mvp);
    }
    if (prog->objectToWorld >= 0) glUniformMatrix4fv(prog->objectToWorld, 1, GL_FALSE, item.model);
    if (prog->worldToObject >= 0) glUniformMatrix4fv(prog->worldToObject, 1, GL_FALSE, item.worldToObject);
    for (const GpuUniform& u : prog->uniforms) SetUniform(u, FindProp(pass, item, u.propId));
    if (int(item.cull) != cullState) {
      cullState = int(item.cull);
      if (item.cull)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
    }
    if (int(item.transparent) != blendState) {
      blendState = int(item.transparent);
      if (item.transparent) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that the target's coverage adds up: 0.5 drawn over 0.5
        // gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5. Depth writes are
        // off so a transparent surface does not hide what is drawn behind it later. Items are
        // drawn in recorded order; nothing is sorted here.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    if (item.mesh) {
      glBindVertexArray(item.mesh->vao);
      glDrawElements(item.mode, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    } else {
      glBindVertexArray(g_StreamVao);
      glVertexAttrib4f(3, 1, 1, 1, 1);
      glDrawArrays(item.mode, GLint(item.dynFirst), GLsizei(item.dynCount));
    }
  }
  glBindVertexArray(0);
  glUseProgram(0);
  // The last item may have been transparent, so blending and the depth mask are put back for
  // whatever runs next in the stream.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
  ResolveRenderTarget(*target);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace Vexo
