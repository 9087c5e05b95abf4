/*
 * Keeps a registry of shared assets by path, and builds GameObjects from Prefab templates. Load
 * requests end in LoadSharedRaw, which checks the stored type before handing out an untyped
 * pointer. The Instantiate overloads lead to the one taking just a parent, which runs the builder.
 */
#include "vexo/Resources.h"

#include <fmt/format.h>

#include <map>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/World.h"

namespace Vexo {
namespace {

// shared_ptr<void> forgets what it points to, so the type registered with it is kept alongside.
struct Entry {
  const std::type_info* type;
  std::shared_ptr<void> asset;
};

// std::less<> lets find take a string_view without building a string.
std::map<std::string, Entry, std::less<>>& Registry() {
  static std::map<std::string, Entry, std::less<>> r;
  return r;
}

// "a/b/Cube" gives "Cube"; a path without a slash is returned whole.
std::string LastPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void Resources::RegisterRaw(std::string path, const std::type_info& type, std::shared_ptr<void> asset) {
  // Registering a path again replaces its entry. A raw pointer from Load doesn't keep the old
  // asset alive; a LoadShared result does.
  Registry().insert_or_assign(std::move(path), Entry{&type, std::move(asset)});
}

void Resources::RegisterPrefab(std::string path, Prefab::Builder builder) {
  // Must come before the next line, which moves path away.
  auto prefab = std::make_shared<Prefab>(LastPart(path), std::move(builder));
  Register<Prefab>(std::move(path), std::move(prefab));
}

std::shared_ptr<void> Resources::LoadSharedRaw(std::string_view path, const std::type_info& type) {
  auto& r = Registry();
  auto it = r.find(path);
  if (it == r.end()) {
    Debug::LogError(fmt::format("Resources: nothing is registered at '{}'.", path));
    return nullptr;
  }
  // The match is exact: an asset registered as a derived type isn't found under its base, because
  // the cast back from void* needs the very type it was stored with.
  if (*it->second.type != type) {
    Debug::LogError(fmt::format("Resources: '{}' holds a {}, not a {}.", path, detail::TypeName(*it->second.type),
                                detail::TypeName(type)));
    return nullptr;
  }
  return it->second.asset;
}

void* Resources::LoadRaw(std::string_view path, const std::type_info& type) { return LoadSharedRaw(path, type).get(); }

bool Resources::Exists(std::string_view path) { return Registry().find(path) != Registry().end(); }

void Resources::Unregister(std::string_view path) {
  auto it = Registry().find(path);
  if (it != Registry().end()) Registry().erase(it);
}

void Resources::Clear() { Registry().clear(); }

// ---- Instantiate ----

GameObject* Object::Instantiate(const Prefab* original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
  GameObject* go = Instantiate(original);
  if (!go) return nullptr;
  go->transform()->SetPositionAndRotation(position, rotation);
  if (parent) go->transform()->SetParent(parent, true);
  return go;
}

GameObject* Object::Instantiate(const Prefab* original, Transform* parent) {
  if (!original) {
    Debug::LogError("Instantiate: the template is null.");
    return nullptr;
  }
  // Build under an inactive holder so no Awake runs before the whole object exists.
  GameObject* holder = GameObject::Create("__instantiate__");
  holder->SetHideFlags(HideFlags::HideAndDontSave);
  holder->SetActive(false);
  GameObject* go = GameObject::Create(original->name() + "(Clone)");
  go->transform()->SetParent(holder->transform(), false);
  try {
    // After a throw, whatever the builder had finished is still placed and returned.
    if (original->builder()) original->builder()(*go);
  } catch (...) {
    detail::World::LogException(nullptr, fmt::format("the template '{}'", original->name()).c_str());
  }
  // Leave the holder before it is destroyed, or go would be destroyed with it. The builder may
  // have destroyed the root itself, hence the check.
  if (!go->IsDestroyed()) go->transform()->SetParent(parent, false);
  Object::DestroyImmediate(holder);
  // Going through Ref turns an object destroyed along the way into null for the caller.
  return Ref<GameObject>(go).Get();
}

GameObject* Object::Instantiate(const Prefab* original) {
  return Instantiate(original, static_cast<Transform*>(nullptr));
}

}  // namespace Vexo
