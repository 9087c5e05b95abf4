#pragma once
// Creates providers on first request and keeps each for the life of the process, so switching
// back to a provider reuses the same object. Class-wide; main thread only.
#include <memory>
#include <vector>

#include "input/ControllerProviderBase.h"

namespace LMKernal {

class ControllerProviderFactory {
 public:
  // None for no type or a class that is not a provider; else the cached or a new instance built
  // with `states`.
  static ControllerProviderBase* GetOrCreateControllerProvider(ControllerProviderType providerType,
                                                               ControllerStates& states);
  // The default provider (controllerProviderType), cached or new.
  static ControllerProviderBase* CreateControllerProvider(ControllerStates& states);
  // The default provider's type: the glasses-controller provider.
  static ControllerProviderType controllerProviderType();

 private:
  struct Entry {
    ControllerProviderType type;
    std::unique_ptr<ControllerProviderBase> provider;
  };
  static std::vector<Entry>& m_ControllerProviderDict();
};

}  // namespace LMKernal
