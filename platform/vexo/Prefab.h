#pragma once
// A template for GameObjects: a builder that fills a fresh GameObject. Object::Instantiate builds
// the whole object while it is inactive, then activates it, so Awake runs once everything exists.
// The builder may deactivate the root (SetActive(false)) to make an inactive instance.
#include <functional>
#include <string>

namespace Vexo {

class GameObject;

class Prefab {
 public:
  using Builder = std::function<void(GameObject&)>;
  Prefab(std::string name, Builder builder) : m_Name(std::move(name)), m_Builder(std::move(builder)) {}
  const std::string& name() const { return m_Name; }
  const Builder& builder() const { return m_Builder; }

 private:
  std::string m_Name;
  Builder m_Builder;
};

}  // namespace Vexo
