/*
 * Drives the life of behaviours: Awake, OnEnable and Start, the update phases, coroutines and
 * delayed calls, all on the shared g_World and without locking. Attaching registers a behaviour,
 * and Reconcile brings its active state in line with its flags; the first activation queues it for
 * RunStarts, which makes it runnable for RunList. Phase lists are rebuilt only when a phase begins
 * and listsDirty is set, so callbacks can change the world without disturbing the running loop.
 * Exceptions from script callbacks are caught and logged, so the other scripts still run.
 */
#include "vexo/Behaviour.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <typeindex>
#include <unordered_map>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/PlayerLoop.h"
#include "vexo/ScriptExecutionOrder.h"
#include "vexo/Time.h"
#include "vexo/World.h"

namespace Vexo {

using detail::g_World;
using detail::World;

namespace {
std::unordered_map<std::type_index, int>& OrderRegistry() {
  static std::unordered_map<std::type_index, int> registry;
  return registry;
}
}  // namespace

// ---- execution order ----

namespace detail {
// The lookup uses the exact type, so a derived class does not inherit an order registered for its
// base.
int ExecutionOrderOf(const std::type_info& type, int fallback) {
  auto& r = OrderRegistry();
  auto it = r.find(type);
  return it == r.end() ? fallback : it->second;
}
}  // namespace detail

void ScriptExecutionOrder::Set(const std::type_info& type, int order) {
  OrderRegistry()[type] = order;
  // Live behaviours are updated too, which marks the lists dirty so that the next phase sorts them
  // again.
  for (Behaviour* b : g_World.behaviours)
    if (typeid(*b) == type) World::SetExecutionOrder(b, order);
}

int ScriptExecutionOrder::Get(const std::type_info& type) { return detail::ExecutionOrderOf(type, 0); }

// Behaviours that already exist keep the order they were given.
void ScriptExecutionOrder::Clear() { OrderRegistry().clear(); }

// ---- Behaviour ----

void Behaviour::Update() {
  // Running this base body keeps the behaviour out of the update list from the next rebuild on, so
  // a class without an override soon stops costing a virtual call per frame.
  m_Missing |= kNoUpdate;
  g_World.listsDirty = true;
}
void Behaviour::LateUpdate() {
  m_Missing |= kNoLateUpdate;
  g_World.listsDirty = true;
}
void Behaviour::OnEndOfFrame() {
  m_Missing |= kNoEndOfFrame;
  g_World.listsDirty = true;
}

void Behaviour::OnAttached() {
  // The behaviour is numbered and registered before Reconcile, which may run Awake and OnEnable at
  // once.
  m_Sequence = ++g_World.nextSequence;
  g_World.behaviours.push_back(this);
  g_World.listsDirty = true;
  World::Reconcile(this);
}

void Behaviour::OnDetaching() {}

void Behaviour::SetEnabled(bool value) {
  if (m_Enabled == value) return;
  m_Enabled = value;
  if (!IsDestroyed()) World::Reconcile(this);
}

namespace detail {

void World::SetExecutionOrder(Behaviour* b, int order) {
  b->m_ExecutionOrder = order;
  g_World.listsDirty = true;
}

void World::Deactivate(Behaviour* b) {
  // The flags are cleared before the callback, so a Reconcile triggered inside OnDisable does not
  // disable it a second time.
  b->m_ActiveAndEnabled = false;
  b->m_Runnable = false;
  try {
    b->OnDisable();
  } catch (...) {
    LogException(b, "OnDisable");
  }
}

void World::Reconcile(Behaviour* b) {
  if (b->m_Destroyed) return;
  // The callbacks below may destroy b, yet b and go are read again after they return, so their
  // memory must outlive this call.
  DeferFrees keep;
  GameObject* go = b->m_GameObject;
  if (!go) return;
  // Awake needs only an active object, not an enabled behaviour. The flag is set first, so
  // re-entry or an exception cannot make it run twice.
  if (go->m_ActiveInHierarchy && !b->m_Awoken) {
    b->m_Awoken = true;
    try {
      b->Awake();
    } catch (...) {
      LogException(b, "Awake");
    }
    if (b->m_Destroyed) return;
  }
  // Worked out after Awake, which may have changed the enabled flag or the object's activity.
  bool want = b->m_Enabled && go->m_ActiveInHierarchy && b->m_Awoken;
  if (want && !b->m_ActiveAndEnabled) {
    b->m_ActiveAndEnabled = true;
    // A behaviour that has had its Start runs again at once; otherwise it waits for RunStarts. The
    // pending flag prevents a second queue entry when it is disabled and enabled again before
    // then.
    if (b->m_Started) {
      b->m_Runnable = true;
    } else if (!b->m_InPendingStart) {
      b->m_InPendingStart = true;
      g_World.pendingStart.push_back(b);
    }
    try {
      b->OnEnable();
    } catch (...) {
      LogException(b, "OnEnable");
    }
  } else if (!want && b->m_ActiveAndEnabled) {
    Deactivate(b);
  }
  // Disabling a behaviour leaves its coroutines running; only deactivating its object stops them
  // here.
  if (!b->m_Destroyed && !go->m_ActiveInHierarchy && b->m_Coroutines > 0) StopOwnerCoroutines(b);
}

namespace {
// Lower orders come first, and ties go by attach sequence, which keeps the sorted order repeatable
// although std::sort is not stable.
bool Earlier(const Behaviour* a, const Behaviour* b) {
  if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
  return World::SequenceOf(a) < World::SequenceOf(b);
}
}  // namespace

uint64_t World::SequenceOf(const Behaviour* b) { return b->m_Sequence; }

void World::RebuildLists() {
  World& w = g_World;
  w.sorted.assign(w.behaviours.begin(), w.behaviours.end());
  std::sort(w.sorted.begin(), w.sorted.end(), Earlier);
  w.updateList.clear();
  w.lateList.clear();
  w.endOfFrameList.clear();
  // Disabled behaviours stay in the lists and are skipped by RunList through m_Runnable, so
  // enabling and disabling need no rebuild.
  for (Behaviour* b : w.sorted) {
    if (!(b->m_Missing & Behaviour::kNoUpdate)) w.updateList.push_back(b);
    if (!(b->m_Missing & Behaviour::kNoLateUpdate)) w.lateList.push_back(b);
    if (!(b->m_Missing & Behaviour::kNoEndOfFrame)) w.endOfFrameList.push_back(b);
  }
  w.listsDirty = false;
}

void World::RunStarts() {
  World& w = g_World;
  if (w.pendingStart.empty()) return;
  w.startScratch.clear();
  // After the swap, behaviours activated by a Start callback collect in the emptied pendingStart
  // and wait for the next RunStarts.
  w.startScratch.swap(w.pendingStart);
  std::sort(w.startScratch.begin(), w.startScratch.end(), Earlier);
  // Entries stay valid: destroying a behaviour removes it from pendingStart only, and memory is
  // freed after the frame; so check the flag that destruction clears.
  for (size_t i = 0; i < w.startScratch.size(); ++i) {
    Behaviour* b = w.startScratch[i];
    if (!b->m_InPendingStart) continue;
    b->m_InPendingStart = false;
    // A behaviour disabled before its Start leaves the queue here; Reconcile queues it again when
    // it is next enabled.
    if (b->m_Destroyed || !b->m_ActiveAndEnabled || b->m_Started) continue;
    // Set before the call, so a Start that throws is not repeated and the behaviour still gets its
    // updates.
    b->m_Started = true;
    b->m_Runnable = true;
    try {
      b->Start();
    } catch (...) {
      LogException(b, "Start");
    }
  }
  w.startScratch.clear();
}

namespace {
PlayerLoop::BehaviourTimer g_BehaviourTimer = nullptr;
void* g_BehaviourTimerUser = nullptr;
long long SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

// Dispatch over a list that is not rebuilt while it runs (rebuilds wait for the next phase).
template <void (Behaviour::*Method)()>
void World::RunList(std::vector<Behaviour*>& list, const char* what) {
  const size_t n = list.size();
  Behaviour* const* items = list.data();
  size_t i = 0;
  while (i < n) {
    // The try block surrounds the inner loop and is entered again only after an exception. The
    // index still points at the behaviour that threw: if item 2 of 5 throws, it is logged and the
    // loop resumes at item 3.
    try {
      for (; i < n; ++i) {
        Behaviour* b = items[i];
        if (!b->m_Runnable) continue;
        if (g_BehaviourTimer) {
          const long long start = SteadyNanos();
          (b->*Method)();
          g_BehaviourTimer(b, SteadyNanos() - start, g_BehaviourTimerUser);
        } else {
          (b->*Method)();
        }
      }
    } catch (...) {
      World::LogException(items[i], what);
      ++i;
    }
  }
}

void World::RunUpdates() {
  if (g_World.listsDirty) RebuildLists();
  RunList<&Behaviour::Update>(g_World.updateList, "Update");
}

void World::RunLateUpdates() {
  // Each phase checks for itself, so an order changed during Update already counts in LateUpdate.
  if (g_World.listsDirty) RebuildLists();
  RunList<&Behaviour::LateUpdate>(g_World.lateList, "LateUpdate");
}

void World::RunEndOfFrame() {
  if (g_World.listsDirty) RebuildLists();
  RunList<&Behaviour::OnEndOfFrame>(g_World.endOfFrameList, "OnEndOfFrame");
}

// ---- coroutines ----

void SetWait(CoWait& w, WaitKind kind, double seconds) {
  // The stored frame and end-of-frame pass let Ready refuse a wait in the same frame or pass in
  // which it began. The reset clears any predicate, so one must be set after this call. A wait of
  // 1.5 seconds begun at time 10 is due at 11.5.
  w.kind = kind;
  w.frame = Time::frameCount();
  w.eofPass = g_World.endOfFramePasses;
  w.childDone = false;
  w.predicate = nullptr;
  if (kind == WaitKind::Seconds)
    w.until = Time::timeAsDouble() + seconds;
  else if (kind == WaitKind::Realtime)
    w.until = Time::RealtimeSinceStartupAsDouble() + seconds;
}

uint64_t World::StartEntry(Coroutine::Handle h, Behaviour* owner, uint64_t parentId) {
  World& w = g_World;
  uint64_t id = ++w.nextCoroutineId;
  // The promise is filled in before the first step, because a nested await reads the id and owner
  // from it.
  h.promise().entryId = id;
  h.promise().owner = owner;
  h.promise().wait.kind = WaitKind::None;
  w.coroutines.push_back(CoEntry{h, owner, id, parentId, false, false});
  if (owner) ++owner->m_Coroutines;
  // The coroutine runs to its first suspension right here, so it may already be finished and freed
  // when the id is returned.
  RunEntry(w.coroutines.size() - 1);
  return id;
}

// The pointer holds only until the table grows, so callers that run coroutines keep the id
// instead.
static CoEntry* FindEntry(uint64_t id) {
  for (CoEntry& e : g_World.coroutines)
    if (e.id == id && !e.dead) return &e;
  return nullptr;
}

void World::Finish(CoEntry& e) {
  // Marks dead and frees the frame unless it is on the stack right now.
  if (!e.dead) {
    e.dead = true;
    // Counted down once per entry thanks to the dead flag; Reconcile uses the count to skip a
    // needless search.
    if (e.owner) --e.owner->m_Coroutines;
  }
  if (!e.running && e.handle) {
    Coroutine::Handle h = e.handle;
    // The entry gives up its handle before the destroy, so re-entry cannot destroy the frame
    // twice.
    e.handle = {};
    h.destroy();
  }
}

void World::RunEntry(size_t index) {
  World& w = g_World;
  Coroutine::Handle h = w.coroutines[index].handle;
  uint64_t id = w.coroutines[index].id;
  w.coroutines[index].running = true;
  h.promise().wait.kind = WaitKind::None;
  h.resume();
  // The table may have grown (never shrunk) while the coroutine ran: index it again.
  CoEntry& e = w.coroutines[index];
  (void)id;
  e.running = false;
  // It was stopped while running, for instance by calling StopAllCoroutines from its own body.
  // Finish could not free the frame then and does so now that it is suspended.
  if (e.dead) {
    Finish(e);
    return;
  }
  if (h.done()) {
    // Copied out first, because Finish destroys the frame and with it the promise that holds the
    // error.
    std::exception_ptr error = h.promise().error;
    uint64_t parentId = e.parentId;
    Behaviour* owner = e.owner;
    Finish(e);
    if (error) {
      try {
        std::rethrow_exception(error);
      } catch (...) {
        LogException(owner, "a coroutine");
      }
      // The coroutines waiting on it stop too.
      while (parentId) {
        CoEntry* p = FindEntry(parentId);
        if (!p) break;
        parentId = p->parentId;
        StopEntry(p->id);
      }
    } else if (parentId) {
      // The parent is only flagged here. It sits earlier in the table than its child, so a scan
      // that has reached the child resumes the parent on the next scan, end-of-frame scans
      // included.
      if (CoEntry* p = FindEntry(parentId)) p->handle.promise().wait.childDone = true;
    }
  }
}

void World::StopEntry(uint64_t id) {
  CoEntry* e = FindEntry(id);
  if (!e) return;
  Finish(*e);
  // Nested coroutines started by it go with it.
  for (size_t i = 0; i < g_World.coroutines.size(); ++i)
    if (g_World.coroutines[i].parentId == id && !g_World.coroutines[i].dead) StopEntry(g_World.coroutines[i].id);
}

// Nested coroutines share their parent's owner, so one flat pass stops whole trees.
void World::StopOwnerCoroutines(Behaviour* owner) {
  for (size_t i = 0; i < g_World.coroutines.size(); ++i) {
    CoEntry& e = g_World.coroutines[i];
    if (e.owner == owner && !e.dead) Finish(e);
  }
}

void World::CompactCoroutines() {
  // Erasing shifts the indexes that RunCoroutines and RunEntry work with, so dead entries stay in
  // place until the scan is over.
  std::erase_if(g_World.coroutines, [](const CoEntry& e) { return e.dead && !e.running && !e.handle; });
}

static bool Ready(const CoWait& w, bool endOfFrame) {
  const int frame = Time::frameCount();
  switch (w.kind) {
    case WaitKind::None:
      return false;
    case WaitKind::EndOfFrame:
      // RunCoroutines raises the counter before scanning. A wait begun during pass 7 stores 7, is
      // refused for the rest of that pass and is ready in pass 8.
      return endOfFrame && w.eofPass < g_World.endOfFramePasses;
    case WaitKind::NextFrame:
      return !endOfFrame && frame > w.frame;
    // A small tolerance so a wait of N fixed steps ends on the Nth frame despite rounding.
    case WaitKind::Seconds:
      return !endOfFrame && frame > w.frame && Time::timeAsDouble() + 1e-6 >= w.until;
    case WaitKind::Realtime:
      return !endOfFrame && frame > w.frame && Time::RealtimeSinceStartupAsDouble() + 1e-6 >= w.until;
    case WaitKind::Until:
      // The frame test comes first, so the predicate is not called in the frame the wait began.
      // Without a predicate an Until wait never ends, while a While wait ends on the next frame.
      return !endOfFrame && frame > w.frame && w.predicate && w.predicate();
    case WaitKind::While:
      return !endOfFrame && frame > w.frame && !(w.predicate && w.predicate());
    case WaitKind::Child:
      return w.childDone;
  }
  return false;
}

void World::RunCoroutines(bool endOfFrame) {
  World& w = g_World;
  if (endOfFrame) ++w.endOfFramePasses;
  // The size is read again on each turn, so coroutines started during the scan are visited too,
  // but a frame or timed wait they have just begun is not yet due.
  for (size_t i = 0; i < w.coroutines.size(); ++i) {
    CoEntry& e = w.coroutines[i];
    if (e.dead || e.running) continue;
    bool ready;
    try {
      ready = Ready(e.handle.promise().wait, endOfFrame);
    } catch (...) {
      LogException(e.owner, "a coroutine's wait condition");
      // Left alone, a condition that throws would be evaluated again on later scans.
      StopEntry(e.id);
      continue;
    }
    if (!ready) continue;
    if (g_BehaviourTimer) {
      const Behaviour* owner = e.owner;  // the table may grow while the coroutine runs
      const long long start = SteadyNanos();
      RunEntry(i);
      g_BehaviourTimer(owner, SteadyNanos() - start, g_BehaviourTimerUser);
    } else {
      RunEntry(i);
    }
  }
  CompactCoroutines();
}

// ---- delayed calls ----

void World::RunInvokes() {
  World& w = g_World;
  // Calls added while these run wait for the next frame. Due calls run by their due time; calls
  // due at the same time keep the order they were set up in.
  std::vector<InvokeEntry*>& due = w.dueInvokes;
  due.clear();
  for (auto& entry : w.invokes)
    if (!entry->dead && Time::timeAsDouble() + 1e-6 >= entry->next) due.push_back(entry.get());
  std::stable_sort(due.begin(), due.end(),
                   [](const InvokeEntry* a, const InvokeEntry* b) { return a->next < b->next; });
  // These raw pointers stay valid while callbacks add calls: growing w.invokes moves the
  // unique_ptrs, not the entries, and cancelled entries are only marked dead until the loop ends.
  for (InvokeEntry* e : due) {
    if (e->dead) continue;  // cancelled by an earlier call of this frame
    // The next time counts from the due time, not from now, so repeats do not drift. With a rate
    // of 0.1 and a call due at 1.0 but run at 1.35, the next is due at 1.1 and runs on the
    // following frame: late calls catch up one per frame.
    if (e->rate > 0)
      e->next += e->rate;
    else
      e->dead = true;
    try {
      e->fn();
    } catch (...) {
      LogException(e->owner, e->name.empty() ? "an invoked call" : e->name.c_str());
    }
  }
  std::erase_if(w.invokes, [](const std::unique_ptr<InvokeEntry>& e) { return e->dead; });
}

void World::CancelOwnerInvokes(Behaviour* owner) {
  // Entries are marked rather than erased, because the caller may be inside one of these
  // functions.
  for (auto& e : g_World.invokes)
    if (e->owner == owner) e->dead = true;
}

}  // namespace detail

bool Coroutine::NestedAwaiter::await_suspend(Handle parent) {
  Behaviour* owner = parent.promise().owner;
  uint64_t parentId = parent.promise().entryId;
  // The wait is set before the child starts, since a child that finishes at once sets childDone
  // and a later reset would lose it.
  detail::SetWait(parent.promise().wait, detail::WaitKind::Child);
  uint64_t childId = World::StartEntry(child, owner, parentId);
  // The table owns the child's frame now and may already have destroyed it, so the awaiter lets go
  // of its handle.
  child = {};
  (void)childId;
  // A failure of the child has already stopped the parent: stay suspended so it is freed.
  if (!detail::FindEntry(parentId)) return true;
  // Finished at once: go straight on.
  return !parent.promise().wait.childDone;
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
  if (!routine) return {};
  // The object must be active, but the behaviour itself may be disabled.
  if (IsDestroyed() || !gameObject() || !gameObject()->activeInHierarchy()) {
    Debug::LogError(
        fmt::format("Coroutine not started: '{}' is {}.", name(), IsDestroyed() ? "destroyed" : "inactive"));
    return {};
  }
  return CoroutineHandle{World::StartEntry(routine.Release(), this, 0)};
}

void Behaviour::StopCoroutine(CoroutineHandle handle) {
  if (!handle) return;
  // A handle that belongs to another behaviour's coroutine is ignored.
  for (auto& e : g_World.coroutines)
    if (e.id == handle.id && e.owner == this && !e.dead) {
      World::StopEntry(handle.id);
      return;
    }
}

void Behaviour::StopAllCoroutines() { World::StopOwnerCoroutines(this); }

int Behaviour::Invoke(std::function<void()> fn, float delay, std::string name) {
  if (!fn || IsDestroyed()) return 0;
  auto e = std::make_unique<detail::InvokeEntry>();
  e->owner = this;
  e->id = ++g_World.nextInvokeId;
  // A negative delay counts as zero, and even then the call waits for RunInvokes instead of
  // running here.
  e->next = Time::timeAsDouble() + std::max(0.0f, delay);
  e->fn = std::move(fn);
  e->name = std::move(name);
  int id = e->id;
  g_World.invokes.push_back(std::move(e));
  return id;
}

int Behaviour::InvokeRepeating(std::function<void()> fn, float delay, float rate, std::string name) {
  if (rate <= 0.0f) {
    Debug::LogError(
        fmt::format("InvokeRepeating on '{}' refused: the repeat rate must be above 0 (was {}).", this->name(), rate));
    return 0;
  }
  int id = Invoke(std::move(fn), delay, std::move(name));
  // The call is created as a single one and becomes repeating once its rate is set; no delayed
  // call can run in between.
  if (id)
    for (auto& e : g_World.invokes)
      if (e->id == id) e->rate = rate;
  return id;
}

void Behaviour::CancelInvoke() { World::CancelOwnerInvokes(this); }

void Behaviour::CancelInvoke(int id) {
  for (auto& e : g_World.invokes)
    if (e->owner == this && e->id == id) e->dead = true;
}

void Behaviour::CancelInvoke(std::string_view name) {
  for (auto& e : g_World.invokes)
    if (e->owner == this && e->name == name) e->dead = true;
}

// A single call is marked dead before its function runs, so it no longer counts when asked from
// inside that function; a repeating call still does.
bool Behaviour::IsInvoking() const {
  for (auto& e : g_World.invokes)
    if (e->owner == this && !e->dead) return true;
  return false;
}

bool Behaviour::IsInvoking(std::string_view name) const {
  for (auto& e : g_World.invokes)
    if (e->owner == this && !e->dead && e->name == name) return true;
  return false;
}

void PlayerLoop::SetBehaviourTimer(BehaviourTimer timer, void* user) {
  // A null timer turns measuring off, and the clock is then not read at all.
  detail::g_BehaviourTimer = timer;
  detail::g_BehaviourTimerUser = user;
}

}  // namespace Vexo
