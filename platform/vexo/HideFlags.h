#pragma once
// How an object shows and whether it belongs to a scene.
#include <cstdint>

namespace Vexo {

enum class HideFlags : uint32_t {
  None = 0,
  HideInHierarchy = 1,  // skipped by GameObject::Find and Scene::GetRootGameObjects
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,  // not part of any scene: survives scene loads
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};

constexpr HideFlags operator|(HideFlags a, HideFlags b) { return HideFlags(uint32_t(a) | uint32_t(b)); }
constexpr HideFlags operator&(HideFlags a, HideFlags b) { return HideFlags(uint32_t(a) & uint32_t(b)); }
constexpr HideFlags operator~(HideFlags a) { return HideFlags(~uint32_t(a)); }
constexpr bool HasFlag(HideFlags set, HideFlags f) { return (uint32_t(set) & uint32_t(f)) != 0; }

}  // namespace Vexo
