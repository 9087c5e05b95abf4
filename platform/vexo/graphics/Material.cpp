/*
 * Stores shader properties as a flat list keyed by the integer id that Shader::PropertyToID gives
 * for a name. Setters by name resolve the id and forward to the id versions, which write through
 * Slot; getters go through Find and fall back to a default when nothing was set. Lists are
 * searched linearly, which suits a handful of properties.
 */
#include "vexo/graphics/Material.h"

#include <cstring>

namespace Vexo {

Material::Material(Shader* shader) : Object(shader ? shader->name() : std::string("Material")), m_Shader(shader) {
  SetColor("_Color", Color::white());
  SetVector("_MainTex_ST", Vector4(1, 1, 0, 0));
}

// The copy has its own property list but refers to the same shader and textures. A null source
// gives the two default properties and no shader.
Material::Material(const Material* source) : Object(source ? source->name() : std::string("Material")) {
  if (source) {
    m_Shader = source->m_Shader;
    m_Properties = source->m_Properties;
    m_Transparent = source->m_Transparent;
    m_Cull = source->m_Cull;
  } else {
    SetColor("_Color", Color::white());
    SetVector("_MainTex_ST", Vector4(1, 1, 0, 0));
  }
}

// Finds or adds the entry for an id, so an id appears once. Setting an id again with another type
// changes the type but leaves the old numbers and texture in place. The reference lasts only until
// the next new property, which may move the list.
Material::Property& Material::Slot(int id, PropertyType type) {
  for (Property& p : m_Properties)
    if (p.id == id) {
      p.type = type;
      return p;
    }
  Property& p = m_Properties.emplace_back();
  p.id = id;
  p.type = type;
  return p;
}

const Material::Property* Material::Find(std::string_view name) const {
  int id = Shader::PropertyToID(name);
  for (const Property& p : m_Properties)
    if (p.id == id) return &p;
  return nullptr;
}

void Material::SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
void Material::SetFloat(int id, float value) {
  Property& p = Slot(id, PropertyType::Float);
  p.value[0] = value;
}

void Material::SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
void Material::SetVector(int id, Vector4 v) {
  Property& p = Slot(id, PropertyType::Vector);
  p.value[0] = v.x, p.value[1] = v.y, p.value[2] = v.z, p.value[3] = v.w;
}

void Material::SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
void Material::SetColor(int id, Color c) {
  Property& p = Slot(id, PropertyType::Color);
  p.value[0] = c.r, p.value[1] = c.g, p.value[2] = c.b, p.value[3] = c.a;
}

void Material::SetMatrix(std::string_view name, const Matrix4x4& value) {
  SetMatrix(Shader::PropertyToID(name), value);
}
void Material::SetMatrix(int id, const Matrix4x4& m) {
  Property& p = Slot(id, PropertyType::Matrix);
  m.CopyTo(p.value);
}

void Material::SetTexture(std::string_view name, Texture* texture) { SetTexture(Shader::PropertyToID(name), texture); }
void Material::SetTexture(int id, Texture* texture) {
  Property& p = Slot(id, PropertyType::Texture);
  p.texture = texture;
}

float Material::GetFloat(std::string_view name) const {
  const Property* p = Find(name);
  // The stored type is not checked: reading a colour as a float gives its red channel.
  return p ? p->value[0] : 0.0f;
}

Vector4 Material::GetVector(std::string_view name) const {
  const Property* p = Find(name);
  return p ? Vector4(p->value[0], p->value[1], p->value[2], p->value[3]) : Vector4();
}

Color Material::GetColor(std::string_view name) const {
  const Property* p = Find(name);
  return p ? Color(p->value[0], p->value[1], p->value[2], p->value[3]) : Color(0, 0, 0, 0);
}

Matrix4x4 Material::GetMatrix(std::string_view name) const {
  const Property* p = Find(name);
  return p ? Matrix4x4::FromColumnMajor(p->value) : Matrix4x4::identity();
}

Texture* Material::GetTexture(std::string_view name) const {
  const Property* p = Find(name);
  // The type is checked here because an entry that has since become a number may still hold its
  // old texture.
  return p && p->type == PropertyType::Texture ? p->texture.Get() : nullptr;
}

// A texture property set to null still counts as present.
bool Material::HasProperty(std::string_view name) const { return Find(name) != nullptr; }

}  // namespace Vexo
