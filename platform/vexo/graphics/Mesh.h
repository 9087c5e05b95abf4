#pragma once
// Triangle mesh: positions, normals, texture coordinates, colours and indices. Front faces wind
// clockwise as seen from outside (left-handed). Uploaded in stream order when drawn after a change.
// An engine asset (new / Object::Destroy). Main thread only.
#include <cstdint>
#include <span>
#include <vector>

#include "vexo/Color.h"
#include "vexo/Object.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"

namespace Vexo {

struct GpuMesh;

enum class PrimitiveType : int32_t { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Mesh : public Object {
 public:
  Mesh();
  ~Mesh() override;

  // Shared built-in meshes: unit cube and sphere (diameter 1), 1x1 quad facing -z, 10x10 plane
  // facing +y, cylinder and capsule two units tall along y and one across.
  static Mesh* GetBuiltin(PrimitiveType type);

  const std::vector<Vector3>& vertices() const { return m_Vertices; }
  void SetVertices(std::vector<Vector3> v);
  const std::vector<Vector3>& normals() const { return m_Normals; }
  void SetNormals(std::vector<Vector3> n);
  const std::vector<Vector2>& uv() const { return m_UV; }
  void SetUV(std::vector<Vector2> uv);
  const std::vector<Color>& colors() const { return m_Colors; }
  void SetColors(std::vector<Color> colors);
  const std::vector<uint32_t>& triangles() const { return m_Triangles; }
  // Indices must be below the vertex count; bad ones are refused with an error.
  void SetTriangles(std::vector<uint32_t> triangles);
  void Clear();
  void RecalculateNormals();
  int vertexCount() const { return int(m_Vertices.size()); }

  // Posts the upload when something changed; returns the render-thread mesh (null when empty).
  GpuMesh* PrepareGpu();

 private:
  std::vector<Vector3> m_Vertices;
  std::vector<Vector3> m_Normals;
  std::vector<Vector2> m_UV;
  std::vector<Color> m_Colors;
  std::vector<uint32_t> m_Triangles;
  GpuMesh* m_Gpu = nullptr;
  bool m_Dirty = true;
};

}  // namespace Vexo
