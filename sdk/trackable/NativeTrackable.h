#pragma once
// Native side of the trackables: the lists a subsystem queries on the session's tracking object,
// and the getters of an acquired trackable handle. A list belongs to its caller (create, query,
// destroy); an acquired handle is read once and destroyed by Read. Main thread.
#include <cstdint>
#include <memory>

#include "trackable/LMTrackable.h"

namespace LMKernal {

class NativeInterface;

class NativeTrackable {
 public:
  // What a query asks for; the values of the glasses library.
  enum class Query : int32_t { All = 0, New = 1, Updated = 2 };

  // The wrapper of a session's native interface (not owned).
  explicit NativeTrackable(NativeInterface* nativeInterface) : m_NativeInterface(nativeInterface) {}

  // A new list, 0 when the library refuses.
  uint64_t CreateList();
  void DestroyList(uint64_t list);
  // Fills the list from the tracking object: planes, images, or both for type 0. False without a
  // tracking object or when the library refuses.
  bool QueryList(uint64_t list, int32_t type, Query query);
  int32_t ListSize(uint64_t list);
  // The item's values, as the kind of trackable it is; null when it cannot be read.
  std::unique_ptr<LMTrackable> ReadItem(uint64_t list, int32_t index);

 private:
  NativeInterface* m_NativeInterface;
};

}  // namespace LMKernal
