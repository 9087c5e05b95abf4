#pragma once
// What the bare baselines that redraw the engine's scene take from it (SDK programs only: this
// header needs lmsdk): eye targets of the renderer's size, the clear colour and lighting, and the
// scene's meshes uploaded once with each object's transform and colour.
#include <GLES3/gl3.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "BareGl.h"
#include "rendering/LMRenderer.h"
#include "session/LMSessionManager.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/MeshRenderer.h"

namespace BareGl {

// Two eye targets as the renderer draws into: its eye size, RGBA8 with a 24-bit depth buffer.
struct EyeTargets {
  GLuint fbo[2] = {}, colour[2] = {}, depth[2] = {};
  int width = 0, height = 0;
  bool Create() {
    LMKernal::LMRenderer* renderer = LMKernal::LMSessionManager::Instance().LMRenderer();
    if (renderer == nullptr || renderer->eyeTextures().empty()) return false;
    width = renderer->eyeTextures()[0]->width();
    height = renderer->eyeTextures()[0]->height();
    for (int e = 0; e < 2; ++e) {
      glGenTextures(1, &colour[e]);
      glBindTexture(GL_TEXTURE_2D, colour[e]);
      glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
      glGenRenderbuffers(1, &depth[e]);
      glBindRenderbuffer(GL_RENDERBUFFER, depth[e]);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glGenFramebuffers(1, &fbo[e]);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo[e]);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour[e], 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth[e]);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    }
    return true;
  }
};

// The left camera's clear colour (kept when there is none) and the main light: direction towards
// it, its colour, the ambient colour.
inline void SceneLighting(float clear[4], float light[3][3]) {
  if (LMKernal::LMHMDPoseTracker* tracker = LMKernal::LMSessionManager::Instance().LMHMDPoseTracker())
    if (tracker->leftCamera.Get() != nullptr) {
      const Vexo::Color bg = tracker->leftCamera->backgroundColor();
      clear[0] = bg.r, clear[1] = bg.g, clear[2] = bg.b, clear[3] = bg.a;
    }
  const Vexo::Vector3 toLight = Vexo::Graphics::mainLightDirection() * -1.0f;
  const Vexo::Color lc = Vexo::Graphics::mainLightColor(), amb = Vexo::Graphics::ambientLight();
  const float l[3][3] = {{toLight.x, toLight.y, toLight.z}, {lc.r, lc.g, lc.b}, {amb.r, amb.g, amb.b}};
  std::memcpy(light, l, sizeof(l));
}

struct SceneMesh {
  GLuint vao = 0, vbo[3] = {0, 0, 0}, ibo = 0;
  GLsizei count = 0;
};
struct SceneObject {
  size_t mesh;  // index into the meshes
  Vexo::MeshRenderer* renderer;
  float model[16], worldToObject[16], color[4];
  bool textured;  // left to the caller: drawn with its own texture rather than lit
};

// Every active mesh renderer of the scene, each mesh uploaded once: positions at location 0,
// normals at 1 and, with `uvs`, texture coordinates at 2.
inline void UploadScene(bool uvs, std::vector<SceneMesh>& meshes, std::vector<SceneObject>& objects) {
  const std::vector<Vexo::MeshRenderer*> renderers = Vexo::Object::FindObjectsOfType<Vexo::MeshRenderer>();
  std::vector<const Vexo::Mesh*> sources;
  meshes.reserve(renderers.size());
  auto attribute = [](GLuint vbo, GLuint location, int components, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(location);
  };
  for (Vexo::MeshRenderer* r : renderers) {
    const Vexo::Mesh* mesh = r->mesh();
    if (mesh == nullptr || !r->isActiveAndEnabled()) continue;
    size_t index = 0;
    while (index < sources.size() && sources[index] != mesh) ++index;
    if (index == sources.size()) {
      sources.push_back(mesh);
      SceneMesh m;
      glGenVertexArrays(1, &m.vao);
      glBindVertexArray(m.vao);
      glGenBuffers(uvs ? 3 : 2, m.vbo);
      attribute(m.vbo[0], 0, 3, mesh->vertices().data(), mesh->vertices().size() * sizeof(Vexo::Vector3));
      attribute(m.vbo[1], 1, 3, mesh->normals().data(), mesh->normals().size() * sizeof(Vexo::Vector3));
      if (uvs && !mesh->uv().empty())
        attribute(m.vbo[2], 2, 2, mesh->uv().data(), mesh->uv().size() * sizeof(Vexo::Vector2));
      glGenBuffers(1, &m.ibo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->triangles().size() * sizeof(uint32_t)),
                   mesh->triangles().data(), GL_STATIC_DRAW);
      m.count = GLsizei(mesh->triangles().size());
      meshes.push_back(m);
    }
    SceneObject o{};
    o.mesh = index;
    o.renderer = r;
    const Vexo::Matrix4x4& model = r->transform()->localToWorldMatrix();
    model.CopyTo(o.model);
    model.inverse().CopyTo(o.worldToObject);
    const Vexo::Color c = r->material() ? r->material()->color() : Vexo::Color::white();
    o.color[0] = c.r, o.color[1] = c.g, o.color[2] = c.b, o.color[3] = c.a;
    objects.push_back(o);
  }
  glBindVertexArray(0);
}

// Each eye camera's view and projection of one frame, as the run drew it.
struct EyeView {
  float view[16], proj[16];
};

// Appends this frame's eye views of the session's eye cameras to `views`.
inline void RecordEyeViews(std::vector<EyeView> views[2]) {
  LMKernal::LMHMDPoseTracker* tracker = LMKernal::LMSessionManager::Instance().LMHMDPoseTracker();
  if (tracker == nullptr) return;
  Vexo::Camera* cameras[2] = {tracker->leftCamera.Get(), tracker->rightCamera.Get()};
  for (int e = 0; e < 2; ++e) {
    if (cameras[e] == nullptr) continue;
    EyeView v;
    cameras[e]->worldToCameraMatrix().CopyTo(v.view);
    cameras[e]->projectionMatrix().CopyTo(v.proj);
    views[e].push_back(v);
  }
}

// Both eye passes of `frame` as the engine draws them: depth test, back faces culled with the
// engine's clockwise winding, each eye cleared, then every object; `bind(object, mvp)` sets its
// program and uniforms before it is drawn.
template <typename Bind>
void DrawEyePasses(const EyeTargets& eyes, const std::vector<EyeView> views[2], size_t frame, const float clear[4],
                   const std::vector<SceneMesh>& meshes, const std::vector<SceneObject>& objects, Bind bind) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // the engine's meshes wind clockwise seen from the front
  for (int e = 0; e < 2; ++e) {
    const EyeView& v = views[e][frame % views[e].size()];
    float vp[16];
    Mul(v.proj, v.view, vp);
    glBindFramebuffer(GL_FRAMEBUFFER, eyes.fbo[e]);
    glViewport(0, 0, eyes.width, eyes.height);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const SceneObject& o : objects) {
      float mvp[16];
      Mul(vp, o.model, mvp);
      bind(o, mvp);
      glBindVertexArray(meshes[o.mesh].vao);
      glDrawElements(GL_TRIANGLES, meshes[o.mesh].count, GL_UNSIGNED_INT, nullptr);
    }
  }
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace BareGl
