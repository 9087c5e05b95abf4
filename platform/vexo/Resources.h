#pragma once
// Things registered under a path ("Record/Blueprints/LMCaptureBehaviour", "Record/Shaders/X"):
// GameObject templates (Prefab) and any other type (shader sources, textures, settings), held by
// shared_ptr. Load<T> gives the thing, or null with an error log naming the path when nothing of
// type T is registered there. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "vexo/Prefab.h"

namespace Vexo {

class Resources {
 public:
  template <class T>
  static void Register(std::string path, std::shared_ptr<T> asset) {
    std::shared_ptr<void> raw = std::static_pointer_cast<void>(std::move(asset));
    RegisterRaw(std::move(path), typeid(T), std::move(raw));
  }
  // A GameObject template named after the last part of the path.
  static void RegisterPrefab(std::string path, Prefab::Builder builder);

  template <class T>
  static T* Load(std::string_view path) {
    return static_cast<T*>(LoadRaw(path, typeid(T)));
  }
  template <class T>
  static std::shared_ptr<T> LoadShared(std::string_view path) {
    return std::static_pointer_cast<T>(LoadSharedRaw(path, typeid(T)));
  }
  static bool Exists(std::string_view path);
  static void Unregister(std::string_view path);
  static void Clear();

 private:
  static void RegisterRaw(std::string path, const std::type_info& type, std::shared_ptr<void> asset);
  static void* LoadRaw(std::string_view path, const std::type_info& type);
  static std::shared_ptr<void> LoadSharedRaw(std::string_view path, const std::type_info& type);
};

}  // namespace Vexo
