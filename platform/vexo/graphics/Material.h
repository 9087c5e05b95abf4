#pragma once
// A shader plus named properties ("_Color", "_MainTex", ...). Values are copied into each draw
// when it is recorded, so changing a material never races the render thread. An engine asset:
// made with `new`, freed with Object::Destroy. Main thread only.
#include <cstdint>
#include <string_view>
#include <vector>

#include "vexo/Color.h"
#include "vexo/Matrix4x4.h"
#include "vexo/Object.h"
#include "vexo/Ref.h"
#include "vexo/Vector4.h"
#include "vexo/graphics/Shader.h"
#include "vexo/graphics/Texture.h"

namespace Vexo {

class Material : public Object {
 public:
  enum class PropertyType : uint8_t { Float, Vector, Color, Matrix, Texture };
  struct Property {
    int id = 0;
    PropertyType type = PropertyType::Float;
    float value[16] = {};
    Ref<Texture> texture;
  };

  explicit Material(Shader* shader);
  // A copy of another material's shader and properties.
  explicit Material(const Material* source);

  Shader* shader() const { return m_Shader.Get(); }
  void SetShader(Shader* shader) { m_Shader = shader; }

  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  void SetInt(std::string_view name, int value) { SetFloat(name, float(value)); }
  void SetVector(std::string_view name, Vector4 value);
  void SetVector(int id, Vector4 value);
  void SetColor(std::string_view name, Color value);
  void SetColor(int id, Color value);
  void SetMatrix(std::string_view name, const Matrix4x4& value);
  void SetMatrix(int id, const Matrix4x4& value);
  void SetTexture(std::string_view name, Texture* texture);
  void SetTexture(int id, Texture* texture);

  float GetFloat(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  Color GetColor(std::string_view name) const;
  Matrix4x4 GetMatrix(std::string_view name) const;
  Texture* GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  // "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color value) { SetColor("_Color", value); }
  Texture* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }

  // Alpha blending without depth writes, drawn after opaque draws of the same sorting order.
  bool transparent() const { return m_Transparent; }
  void SetTransparent(bool value) { m_Transparent = value; }
  // Back faces are culled unless turned off (two-sided quads, UI).
  bool cullBackFaces() const { return m_Cull; }
  void SetCullBackFaces(bool value) { m_Cull = value; }

  const std::vector<Property>& properties() const { return m_Properties; }

 private:
  Property& Slot(int id, PropertyType type);
  const Property* Find(std::string_view name) const;

  Ref<Shader> m_Shader;
  std::vector<Property> m_Properties;
  bool m_Transparent = false;
  bool m_Cull = true;
};

}  // namespace Vexo
