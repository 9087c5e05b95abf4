/*
 * Keeps mesh data on the CPU, builds the primitive shapes, and copies the data to GL buffers when
 * a draw needs it. Setters replace an array and mark the mesh dirty; PrepareGpu then interleaves
 * the arrays and posts the GL work to the graphics device, so several changes cost one upload.
 * Vertices have to be set before triangles, because indices are checked against the current vertex
 * count. The shape builders all follow that order and wind their triangles clockwise as seen from
 * outside.
 */
#include "vexo/graphics/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vexo/Debug.h"
#include "vexo/Mathf.h"
#include "vexo/Ref.h"
#include "vexo/graphics/GpuResources.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/StagingPool.h"

namespace Vexo {

namespace {

constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4

// Appends one square with its own four vertices, starting at the current end of the arrays so that
// several faces can share them. `normal` and `up` must be unit length and perpendicular, or the
// square comes out skewed.
void AddFace(Mesh& mesh, std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<Vector2>& uv,
             std::vector<uint32_t>& t, Vector3 center, Vector3 normal, Vector3 up, float size) {
  (void)mesh;
  // Right as seen from outside, looking along -normal (left-handed: right = up x forward).
  Vector3 right = Vector3::Cross(up, normal * -1.0f);
  // Half extents. For normal (0, 0, -1) and up (0, 1, 0) right is (1, 0, 0), so the corners run
  // bottom left, top left, top right, bottom right, which is clockwise from outside.
  Vector3 hu = right * (0.5f * size), hv = up * (0.5f * size);
  uint32_t base = uint32_t(v.size());
  v.push_back(center - hu - hv);
  v.push_back(center - hu + hv);
  v.push_back(center + hu + hv);
  v.push_back(center + hu - hv);
  for (int i = 0; i < 4; ++i) n.push_back(normal);
  uv.insert(uv.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
  t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Faces do not share vertices, since each corner needs a different normal per face: 24 vertices
// and 36 indices.
Mesh* MakeCube() {
  auto* mesh = new Mesh();
  mesh->SetName("Cube");
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  const Vector3 faces[6][2] = {{{1, 0, 0}, {0, 1, 0}},   {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                               {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
  // Each face centre sits half a unit along its normal, which makes a unit cube around the origin.
  for (auto& f : faces) AddFace(*mesh, v, n, uv, t, f[0] * 0.5f, f[0], f[1], 1.0f);
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(t));
  return mesh;
}

Mesh* MakeFace(const char* name, Vector3 normal, Vector3 up, float size) {
  auto* mesh = new Mesh();
  mesh->SetName(name);
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  AddFace(*mesh, v, n, uv, t, Vector3(), normal, up, size);
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(t));
  return mesh;
}

Mesh* MakeSphere() {
  auto* mesh = new Mesh();
  mesh->SetName("Sphere");
  const int lon = 24, lat = 16;
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  for (int y = 0; y <= lat; ++y) {
    float theta = Mathf::PI * float(y) / lat;  // 0 at the top
    // The last column repeats the first one's positions with u = 1; without it the final strip
    // would run the texture backwards from 23/24 to 0. That makes 17 rows of 25 vertices.
    for (int x = 0; x <= lon; ++x) {
      float phi = 2.0f * Mathf::PI * float(x) / lon;
      Vector3 d(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      v.push_back(d * 0.5f);
      n.push_back(d);
      uv.emplace_back(float(x) / lon, 1.0f - float(y) / lat);
    }
  }
  auto push = [&](uint32_t a, uint32_t b, uint32_t c) {
    // Keep clockwise-from-outside winding whatever the parametrisation gives.
    Vector3 cross = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    // The sphere is centred on the origin, so the sum of the corners points outward and a negative
    // dot product means the triangle faces inward.
    if (Vector3::Dot(cross, v[a] + v[b] + v[c]) < 0) std::swap(b, c);
    t.insert(t.end(), {a, b, c});
  };
  for (int y = 0; y < lat; ++y)
    for (int x = 0; x < lon; ++x) {
      // Corners of one grid cell: i0 and i1 on this row, i2 and i3 on the next. For y = 1, x = 0
      // they are 25, 26, 50 and 51.
      uint32_t i0 = uint32_t(y * (lon + 1) + x), i1 = i0 + 1, i2 = i0 + uint32_t(lon + 1), i3 = i2 + 1;
      // At a pole the whole row falls on one point, so one of the cell's two triangles would have
      // no area and is skipped.
      if (y != 0) push(i0, i1, i2);
      if (y != lat - 1) push(i1, i3, i2);
    }
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(t));
  return mesh;
}

// Keeps clockwise-from-outside winding (the engine's front faces) whatever the parametrisation
// gives: `outward` is a direction pointing out of the surface at the triangle.
void PushOutward(std::vector<uint32_t>& t, const std::vector<Vector3>& v, uint32_t a, uint32_t b, uint32_t c,
                 Vector3 outward) {
  Vector3 cross = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
  if (Vector3::Dot(cross, outward) < 0) std::swap(b, c);
  t.insert(t.end(), {a, b, c});
}

// Moves the finished arrays into the mesh, vertices first so that SetTriangles can check the
// indices.
Mesh* Finish(Mesh* mesh, std::vector<Vector3> v, std::vector<Vector3> n, std::vector<Vector2> uv,
             std::vector<uint32_t> t) {
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(n));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(t));
  return mesh;
}

// Two units tall along y, one unit across, centred on the origin: the side, then two flat caps.
Mesh* MakeCylinder() {
  auto* mesh = new Mesh();
  mesh->SetName("Cylinder");
  const int segments = 24;
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  for (int x = 0; x <= segments; ++x) {
    float phi = 2.0f * Mathf::PI * float(x) / segments;
    Vector3 d(std::cos(phi), 0, std::sin(phi));
    for (float y : {-1.0f, 1.0f}) {
      v.push_back(d * 0.5f + Vector3(0, y, 0));
      n.push_back(d);
      uv.emplace_back(float(x) / segments, y > 0 ? 1.0f : 0.0f);
    }
  }
  for (int x = 0; x < segments; ++x) {
    uint32_t b0 = uint32_t(2 * x), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    // Removing the height leaves a horizontal vector from the axis to the middle of this strip.
    // Both bottom vertices have y = -1, so the sum's y of -2 is cancelled.
    Vector3 out = v[b0] + v[b1] - Vector3(0, v[b0].y * 2.0f, 0);
    PushOutward(t, v, b0, t0, t1, out);
    PushOutward(t, v, b0, t1, b1, out);
  }
  // The caps get their own rim vertices because their normals point along y, while the side's
  // point outward.
  for (float y : {-1.0f, 1.0f}) {
    const Vector3 normal(0, y, 0);
    uint32_t centre = uint32_t(v.size());
    // The caps lie at y = -1 and y = 1, so the unit normal is also the position of the cap's
    // centre.
    v.push_back(normal);
    n.push_back(normal);
    uv.emplace_back(0.5f, 0.5f);
    for (int x = 0; x <= segments; ++x) {
      float phi = 2.0f * Mathf::PI * float(x) / segments;
      v.emplace_back(0.5f * std::cos(phi), y, 0.5f * std::sin(phi));
      n.push_back(normal);
      uv.emplace_back(0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi));
    }
    for (int x = 0; x < segments; ++x)
      PushOutward(t, v, centre, centre + 1 + uint32_t(x), centre + 2 + uint32_t(x), normal);
  }
  return Finish(mesh, std::move(v), std::move(n), std::move(uv), std::move(t));
}

// Two units tall along y, one unit across: a cylinder one unit tall between two half spheres.
Mesh* MakeCapsule() {
  auto* mesh = new Mesh();
  mesh->SetName("Capsule");
  const int lon = 24, lat = 16;  // lat even: the equator splits into the two hemispheres
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<uint32_t> t;
  // Rows from the top pole to the bottom pole; the equator row appears twice, once per half,
  // so the straight middle section joins them.
  std::vector<float> rowTheta, rowShift;
  // Nine rows per half, 18 in all. The upper half is raised by 0.5 and the lower one dropped by
  // 0.5, so the poles land at y = 1 and y = -1.
  for (int y = 0; y <= lat / 2; ++y) rowTheta.push_back(Mathf::PI * float(y) / lat), rowShift.push_back(0.5f);
  for (int y = lat / 2; y <= lat; ++y) rowTheta.push_back(Mathf::PI * float(y) / lat), rowShift.push_back(-0.5f);
  const int rows = int(rowTheta.size());
  for (int r = 0; r < rows; ++r) {
    float theta = rowTheta[size_t(r)];
    for (int x = 0; x <= lon; ++x) {
      float phi = 2.0f * Mathf::PI * float(x) / lon;
      Vector3 d(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      v.push_back(d * 0.5f + Vector3(0, rowShift[size_t(r)], 0));
      n.push_back(d);
      uv.emplace_back(float(x) / lon, 1.0f - float(r) / float(rows - 1));
    }
  }
  for (int r = 0; r < rows - 1; ++r)
    for (int x = 0; x < lon; ++x) {
      uint32_t i0 = uint32_t(r * (lon + 1) + x), i1 = i0 + 1, i2 = i0 + uint32_t(lon + 1), i3 = i2 + 1;
      // Outward: away from the capsule's axis point at the triangle's height.
      Vector3 c = (v[i0] + v[i1] + v[i2] + v[i3]) * 0.25f;
      // In the middle section the axis point is level with the cell, so `out` is horizontal; in
      // the caps the clamp holds it at the centre of the half sphere.
      Vector3 axis(0, std::clamp(c.y, -0.5f, 0.5f), 0);
      Vector3 out = c - axis;
      // As on the sphere, the triangles that collapse at the two poles are left out.
      if (r != 0) PushOutward(t, v, i0, i1, i2, out);
      if (r != rows - 2) PushOutward(t, v, i1, i3, i2, out);
    }
  return Finish(mesh, std::move(v), std::move(n), std::move(uv), std::move(t));
}

}  // namespace

Mesh::Mesh() : Object("Mesh") {}

Mesh::~Mesh() {
  // Commands posted by PrepareGpu hold this raw pointer, so it is handed to Retire and not deleted
  // here.
  Retire(m_Gpu);
  m_Gpu = nullptr;
}

// Builds a shape on first request and returns the same mesh afterwards, so a change made to it
// shows for everyone who uses it. An unknown type gives null.
Mesh* Mesh::GetBuiltin(PrimitiveType type) {
  static Ref<Mesh> cache[6];
  int index = int(type);
  if (index < 0 || index >= 6) return nullptr;
  if (Mesh* m = cache[index].Get()) return m;
  Mesh* mesh = nullptr;
  switch (type) {
    case PrimitiveType::Cube:
      mesh = MakeCube();
      break;
    case PrimitiveType::Sphere:
      mesh = MakeSphere();
      break;
    case PrimitiveType::Quad:
      mesh = MakeFace("Quad", Vector3(0, 0, -1), Vector3(0, 1, 0), 1.0f);
      break;
    case PrimitiveType::Plane:
      mesh = MakeFace("Plane", Vector3(0, 1, 0), Vector3(0, 0, 1), 10.0f);
      break;
    case PrimitiveType::Cylinder:
      mesh = MakeCylinder();
      break;
    case PrimitiveType::Capsule:
      mesh = MakeCapsule();
      break;
    default:
      Debug::LogError(fmt::format("[Mesh] no built-in mesh for primitive {}", index));
      return nullptr;
  }
  mesh->SetHideFlags(HideFlags::HideAndDontSave);
  cache[index] = mesh;
  return mesh;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
  m_Vertices = std::move(v);
  m_Dirty = true;
}
void Mesh::SetNormals(std::vector<Vector3> n) {
  m_Normals = std::move(n);
  m_Dirty = true;
}
void Mesh::SetUV(std::vector<Vector2> uv) {
  m_UV = std::move(uv);
  m_Dirty = true;
}
void Mesh::SetColors(std::vector<Color> colors) {
  m_Colors = std::move(colors);
  m_Dirty = true;
}
// Takes the list only if it is whole triangles and every index has a vertex; a refused list leaves
// the old triangles in place.
void Mesh::SetTriangles(std::vector<uint32_t> triangles) {
  if (triangles.size() % 3 != 0) {
    Debug::LogError(fmt::format("[Mesh] '{}': index count {} is not a multiple of 3", name(), triangles.size()));
    return;
  }
  for (uint32_t i : triangles)
    if (i >= m_Vertices.size()) {
      Debug::LogError(fmt::format("[Mesh] '{}': index {} out of range of {} vertices", name(), i, m_Vertices.size()));
      return;
    }
  m_Triangles = std::move(triangles);
  m_Dirty = true;
}
void Mesh::Clear() {
  m_Vertices.clear(), m_Normals.clear(), m_UV.clear(), m_Colors.clear(), m_Triangles.clear();
  m_Dirty = true;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(m_Vertices.size());
  for (size_t i = 0; i + 2 < m_Triangles.size(); i += 3) {
    uint32_t a = m_Triangles[i], b = m_Triangles[i + 1], c = m_Triangles[i + 2];
    // The cross product is left unnormalised: its length is twice the triangle's area, so large
    // triangles weigh more in the sum. Vertices shared between triangles come out smooth, while
    // duplicated ones keep a hard edge.
    Vector3 f = Vector3::Cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
    n[a] = n[a] + f, n[b] = n[b] + f, n[c] = n[c] + f;
  }
  for (auto& x : n) x = x.normalized();
  SetNormals(std::move(n));
}

// Returns the GPU record at once, before the posted commands have necessarily run, so its GL names
// and index count are for later commands on the device to read. A clean mesh posts nothing.
GpuMesh* Mesh::PrepareGpu() {
  if (!m_Dirty) return m_Gpu;
  GraphicsDevice* device = GraphicsDevice::Get();
  // m_Dirty stays set here, so a later call with a device still uploads.
  if (!device) return nullptr;
  m_Dirty = false;
  if (!m_Gpu) {
    m_Gpu = new GpuMesh();
    // Runs once per mesh and has to be posted before the upload, which needs the buffer names it
    // creates.
    device->Post("CreateMesh", [gpu = m_Gpu] {
      glGenVertexArrays(1, &gpu->vao);
      glGenBuffers(1, &gpu->vbo);
      glGenBuffers(1, &gpu->ibo);
      glBindVertexArray(gpu->vao);
      glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
      // Bound while the vertex array is bound, so the vertex array remembers this index buffer.
      // The attribute pointers below likewise capture the bound vertex buffer.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
      const GLsizei stride = kFloatsPerVertex * sizeof(float);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
      glBindVertexArray(0);
    });
  }
  const size_t count = m_Vertices.size();
  std::vector<uint8_t> vertexData = StagingPool::Acquire(count * kFloatsPerVertex * sizeof(float));
  auto* f = reinterpret_cast<float*>(vertexData.data());
  for (size_t i = 0; i < count; ++i, f += kFloatsPerVertex) {
    Vector3 p = m_Vertices[i];
    // Normals, uvs and colours may be missing or shorter than the vertices; the gaps become zero,
    // zero and white.
    Vector3 nn = i < m_Normals.size() ? m_Normals[i] : Vector3();
    Vector2 t = i < m_UV.size() ? m_UV[i] : Vector2();
    Color c = i < m_Colors.size() ? m_Colors[i] : Color::white();
    const float vals[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, c.r, c.g, c.b, c.a};
    std::memcpy(f, vals, sizeof(vals));
  }
  std::vector<uint8_t> indexData = StagingPool::Acquire(m_Triangles.size() * sizeof(uint32_t));
  // Skipped when empty, as memcpy must not be given a null pointer even for zero bytes.
  if (!m_Triangles.empty()) std::memcpy(indexData.data(), m_Triangles.data(), indexData.size());
  device->Post("UploadMesh", [gpu = m_Gpu, vd = std::move(vertexData), id = std::move(indexData)]() mutable {
    // Unbinds any vertex array first; binding the index buffer below would otherwise replace the
    // one stored in whichever array was current.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vd.size()), vd.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(id.size()), id.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Set together with the buffer contents, so commands that run earlier still see the count that
    // matches the old indices.
    gpu->indexCount = GLsizei(id.size() / sizeof(uint32_t));
    // glBufferData has copied the bytes by now, so both buffers can go back to the pool.
    StagingPool::Release(std::move(vd));
    StagingPool::Release(std::move(id));
  });
  return m_Gpu;
}

}  // namespace Vexo
