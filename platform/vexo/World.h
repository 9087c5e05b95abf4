#pragma once
// Engine internals shared by the core's sources: object registry, behaviour lists, coroutine and
// delayed-call tables. Not for use outside platform/vexo.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "vexo/Behaviour.h"
#include "vexo/Ref.h"

namespace Vexo::detail {

struct CoEntry {
  Coroutine::Handle handle;
  Behaviour* owner = nullptr;
  uint64_t id = 0;
  uint64_t parentId = 0;  // the coroutine waiting on this one
  bool dead = false;
  bool running = false;
};

struct InvokeEntry {
  Behaviour* owner = nullptr;
  int id = 0;
  double next = 0;
  double rate = -1;  // <= 0: once
  std::function<void()> fn;
  std::string name;
  bool dead = false;
};

struct PendingDestroy {
  Ref<Object> object;
  double time = 0;
};

// Demangled name of a type, for logs.
std::string TypeName(const std::type_info& type);

struct World {
  std::vector<GameObject*> gameObjects;
  std::vector<Behaviour*> behaviours;  // attached and not destroyed, creation order
  std::vector<Behaviour*> sorted, updateList, lateList, endOfFrameList;
  bool listsDirty = true;
  std::vector<Behaviour*> pendingStart, startScratch;
  std::vector<Object*> graveyard;
  std::vector<PendingDestroy> pendingDestroy;
  std::vector<CoEntry> coroutines;
  uint64_t nextCoroutineId = 0;
  uint64_t endOfFramePasses = 0;
  std::vector<std::unique_ptr<InvokeEntry>> invokes;
  std::vector<InvokeEntry*> dueInvokes;  // reused each frame so running calls allocates nothing
  int nextInvokeId = 0;
  uint64_t nextSequence = 0;
  int nextInstanceId = 0;
  std::vector<uint32_t> freeSlots;
  int inStep = 0;
  int destroyDepth = 0;
  int callbackDepth = 0;  // engine code that still reads an object after calling into it

  // Lifecycle.
  static void Reconcile(Behaviour* b);
  static void RefreshActive(GameObject* root);
  static void DestroyNow(Object* o);
  static void DestroyGameObject(GameObject* go);
  static void DestroyComponent(Component* c);
  static void ReleaseSlot(Object* o);
  static void FlushGraveyard();
  static void ProcessPendingDestroy();
  static void DestroyEverything();
  static void SetSceneRecursive(GameObject* go, int handle);
  // Callbacks guarded so one behaviour's exception never ends the frame.
  static void LogException(const Object* who, const char* callback);
  // Takes an active-and-enabled behaviour out of the frame and calls its OnDisable.
  static void Deactivate(Behaviour* b);

  // Per-frame dispatch.
  static void SetExecutionOrder(Behaviour* b, int order);
  static uint64_t SequenceOf(const Behaviour* b);
  static void RebuildLists();
  static void RunStarts();
  static void RunUpdates();
  static void RunLateUpdates();
  static void RunEndOfFrame();

  // Coroutines and delayed calls.
  static uint64_t StartEntry(Coroutine::Handle h, Behaviour* owner, uint64_t parentId);
  static void RunEntry(size_t index);
  static void StopEntry(uint64_t id);
  static void StopOwnerCoroutines(Behaviour* owner);
  static void RunCoroutines(bool endOfFrame);
  static void RunInvokes();
  static void CancelOwnerInvokes(Behaviour* owner);
  static void CompactCoroutines();
  static void Finish(CoEntry& e);
  template <void (Behaviour::*Method)()>
  static void RunList(std::vector<Behaviour*>& list, const char* what);
};

extern Immortal<World> g_WorldStorage;
inline constexpr World& g_World = g_WorldStorage.value;

// Held by engine code that calls a behaviour's callback outside a frame and reads the object
// afterwards: a DestroyImmediate inside the callback then frees the memory only when the
// outermost scope ends, not under the caller's feet.
struct DeferFrees {
  DeferFrees() { ++g_World.callbackDepth; }
  ~DeferFrees() {
    --g_World.callbackDepth;
    World::FlushGraveyard();
  }
  DeferFrees(const DeferFrees&) = delete;
  DeferFrees& operator=(const DeferFrees&) = delete;
};

}  // namespace Vexo::detail
