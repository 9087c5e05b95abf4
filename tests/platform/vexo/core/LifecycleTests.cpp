/*
 * Drives the behaviour lifecycle one frame at a time and compares the exact order in which
 * callbacks run. Probe components append tagged names to the shared Journal, and the tests drain
 * it with Take(), so a comparison sees what happened since the last drain. The journal outlives a
 * single test, which is why the fixture empties it during set-up. Other small behaviours spawn,
 * destroy, throw or quit from inside their own callbacks, to pin down what the engine does when
 * the scene changes under its loop.
 */
#include <cstdlib>
#include <stdexcept>

#include "EngineFixture.h"
#include "vexo/Application.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/PlayerLoop.h"
#include "vexo/Ref.h"
#include "vexo/ScriptExecutionOrder.h"

using namespace Vexo;
using VexoTest::Journal;

namespace {

class VexoCoreLifecycle : public VexoTest::EngineTest {
 protected:
  // The base set-up runs first, so anything it journals is cleared as well and a test starts from
  // an empty journal.
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
  }
  // Swapping with an empty local vector reads and empties the journal in one step. A bare Take()
  // throws away entries from building the scene, such as Awake and OnEnable.
  static std::vector<std::string> Take() {
    std::vector<std::string> j;
    j.swap(Journal());
    return j;
  }
};

// Writes "<tag>.<Callback>" for every callback.
class Probe : public Behaviour {
 public:
  // The default tag is where the "P." in the expected lists comes from. Tests with several probes
  // pass their own tag to tell them apart.
  explicit Probe(std::string tag = "P") : m_Tag(std::move(tag)) {}
  void Log(const char* what) { Journal().push_back(m_Tag + "." + what); }

 protected:
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnEndOfFrame() override { Log("OnEndOfFrame"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  // The flag becomes part of the entry, so pausing and resuming can be told apart in the journal.
  void OnApplicationPause(bool p) override { Log(p ? "Pause(True)" : "Pause(False)"); }
  void OnApplicationQuit() override { Log("OnApplicationQuit"); }

 private:
  std::string m_Tag;
};

using Strings = std::vector<std::string>;

TEST_F(VexoCoreLifecycle, CallbackOrderAcrossFramesEnableAndDestroy) {
  GameObject* go = GameObject::Create("Obj");
  // Held as a Ref because the test still queries it after the object is destroyed, when a raw
  // pointer would dangle.
  Ref<Probe> p = go->AddComponent<Probe>();
  EXPECT_EQ(Take(), (Strings{"P.Awake", "P.OnEnable"}));  // at once on an active object
  // A scope guard: the member initializer registers the system and the destructor removes it, so
  // no "Render" entries reach later tests. The system marks where the Render phase falls, which is
  // after LateUpdate and before OnEndOfFrame.
  struct System {
    int id = PlayerLoop::AddSystem(
        PlayerLoopPhase::Render, 0, [] { Journal().push_back("Render"); }, "probe");
    ~System() { PlayerLoop::RemoveSystem(id); }
  } render;
  Player::Step();
  EXPECT_EQ(Take(), (Strings{"P.Start", "P.Update", "P.LateUpdate", "Render", "P.OnEndOfFrame"}));
  Player::Step();
  EXPECT_EQ(Take(), (Strings{"P.Update", "P.LateUpdate", "Render", "P.OnEndOfFrame"}));

  // One comparison covers all three steps. OnDisable comes before the frame's Render, the disabled
  // frame itself adds nothing but Render, and OnEnable arrives without another Step.
  p->SetEnabled(false);
  Player::Step();
  p->SetEnabled(true);
  EXPECT_EQ(Take(), (Strings{"P.OnDisable", "Render", "P.OnEnable"}));  // no second Start

  Object::Destroy(go);
  EXPECT_TRUE(p);  // deferred to the end of the frame
  Player::Step();
  // The doomed object still gets its whole last frame; OnDisable and OnDestroy follow after
  // OnEndOfFrame.
  EXPECT_EQ(Take(), (Strings{"P.Update", "P.LateUpdate", "Render", "P.OnEndOfFrame", "P.OnDisable", "P.OnDestroy"}));
  EXPECT_FALSE(p);
  EXPECT_EQ(p.Get(), nullptr);
  Player::Step();
  EXPECT_EQ(Take(), (Strings{"Render"}));
}

TEST_F(VexoCoreLifecycle, InactiveObjectsWaitForActivationAndStartWaitsForEnable) {
  GameObject* go = GameObject::Create("Obj");
  // Must come before AddComponent, which would otherwise run Awake and OnEnable at once.
  go->SetActive(false);
  Probe* p = go->AddComponent<Probe>();
  EXPECT_TRUE(Take().empty());  // no Awake while inactive
  Player::Step();
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (Strings{"P.Awake", "P.OnEnable"}));

  // Disabled before its first frame: Awake only, and Start waits until it is enabled.
  GameObject* other = GameObject::Create("Other");
  other->SetActive(false);
  Probe* q = other->AddComponent<Probe>("Q");
  // Disabled while the object is still inactive, so that activation meets a disabled behaviour and
  // runs Awake without OnEnable.
  q->SetEnabled(false);
  other->SetActive(true);
  Player::Step();
  // Q.Awake comes from SetActive(true), before the step. The rest is P's first frame, since P was
  // activated earlier but had not yet been stepped.
  EXPECT_EQ(Take(), (Strings{"Q.Awake", "P.Start", "P.Update", "P.LateUpdate", "P.OnEndOfFrame"}));
  q->SetEnabled(true);
  Player::Step();
  // Q.Start comes ahead of P.Update because pending Starts are finished before the Updates begin.
  // Within a phase, P precedes Q as the one created first.
  EXPECT_EQ(Take(), (Strings{"Q.OnEnable", "Q.Start", "P.Update", "Q.Update", "P.LateUpdate", "Q.LateUpdate",
                             "P.OnEndOfFrame", "Q.OnEndOfFrame"}));
  (void)p;
}

TEST_F(VexoCoreLifecycle, DeactivatingAParentDisablesTheSubtree) {
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child");
  child->transform()->SetParent(root->transform());
  root->AddComponent<Probe>("R");
  child->AddComponent<Probe>("C");
  Take();
  root->SetActive(false);
  // activeSelf is the child's own flag, while activeInHierarchy also depends on its parents. The
  // child's flag stays true here, which is why activating the root alone brings the child back
  // below.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(Take(), (Strings{"R.OnDisable", "C.OnDisable"}));
  EXPECT_EQ(GameObject::Find("Child"), nullptr);  // Find skips inactive objects
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  // Passing true includes inactive objects in the search.
  EXPECT_NE(root->GetComponentInChildren<Probe>(true), nullptr);
  root->SetActive(true);
  EXPECT_EQ(Take(), (Strings{"R.OnEnable", "C.OnEnable"}));
  EXPECT_EQ(GameObject::Find("Child"), child);
  // Moving an active object under an inactive parent disables it too.
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  child->transform()->SetParent(off->transform());
  EXPECT_EQ(Take(), (Strings{"C.OnDisable"}));
}

// Spawns a probe in its first Update and then removes itself. The done flag limits it to one
// spawn, and the destroy call comes last so that no member is used after it.
struct Spawner : Behaviour {
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    GameObject::Create("Spawned")->AddComponent<Probe>("S");
    Object::DestroyImmediate(this);  // and leaves from inside its own Update
  }
};

TEST_F(VexoCoreLifecycle, BehavioursAddedDuringUpdateStartNextFrame) {
  GameObject::Create("Spawner")->AddComponent<Spawner>();
  GameObject::Create("Obj")->AddComponent<Probe>();
  Take();
  // The spawner was created first, so its Update runs before P.Update and S.Awake and S.OnEnable
  // land between P.Start and P.Update. S then gets no Update, LateUpdate or OnEndOfFrame in this
  // frame.
  Player::Step();
  // Nothing per-frame for the newcomer before its Start.
  EXPECT_EQ(Take(), (Strings{"P.Start", "S.Awake", "S.OnEnable", "P.Update", "P.LateUpdate", "P.OnEndOfFrame"}));
  Player::Step();
  EXPECT_EQ(Take(), (Strings{"S.Start", "P.Update", "S.Update", "P.LateUpdate", "S.LateUpdate", "P.OnEndOfFrame",
                             "S.OnEndOfFrame"}));
  // The spawner removed its component and not its object, so Find still returns an object to
  // query.
  EXPECT_EQ(GameObject::Find("Spawner")->GetComponent<Spawner>(), nullptr);
}

// Separate types are needed because an execution order belongs to a type, not to an instance.
struct Late : Probe {
  Late() : Probe("Late") {}
};
struct Early : Probe {
  Early() : Probe("Early") {}
};
struct Static : Probe {
  // An order declared in the type itself, with no call to Set. It has to sort between Early at
  // -1000 and the plain Probe, which has no order of its own.
  static constexpr int kExecutionOrder = -5;
  Static() : Probe("Static") {}
};

TEST_F(VexoCoreLifecycle, ExecutionOrderPerType) {
  ScriptExecutionOrder::Set<Late>(100);
  ScriptExecutionOrder::Set<Early>(-1000);
  GameObject* go = GameObject::Create("Obj");
  // Added in exactly the reverse of the expected order, so creation order alone cannot satisfy the
  // test.
  go->AddComponent<Late>();
  go->AddComponent<Probe>("Zero");
  go->AddComponent<Static>();
  go->AddComponent<Early>();
  Take();
  Player::Step();
  Strings j = Take();
  // Entries are grouped by phase: 0 to 3 are the four Starts and 4 to 7 the four Updates. The
  // iterators need at least eight entries.
  Strings starts(j.begin(), j.begin() + 4), updates(j.begin() + 4, j.begin() + 8);
  EXPECT_EQ(starts, (Strings{"Early.Start", "Static.Start", "Zero.Start", "Late.Start"}));
  EXPECT_EQ(updates, (Strings{"Early.Update", "Static.Update", "Zero.Update", "Late.Update"}));
  // Changing an order re-sorts existing behaviours.
  ScriptExecutionOrder::Set<Late>(-2000);
  Player::Step();
  // Nothing is left to Start in the second frame, so entry 0 is the first Update. Late at -2000
  // now precedes Early at -1000.
  EXPECT_EQ(Take()[0], "Late.Update");
  // Orders are set through static calls, so they are cleared here to keep them from affecting
  // later tests.
  ScriptExecutionOrder::Clear();
}

struct Thrower : Behaviour {
  int updates = 0;
  // Counts before throwing, so the counter records calls that fail as well.
  void Update() override {
    ++updates;
    throw std::runtime_error("boom in update");
  }
};
struct Counter : Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
};

TEST_F(VexoCoreLifecycle, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  GameObject* go = GameObject::Create("Obj");
  Thrower* t = go->AddComponent<Thrower>();
  Counter* c = go->AddComponent<Counter>();
  LogCapture log;
  Steps(2);
  // Two frames give two calls: throwing does not disable the behaviour, and Counter, added after
  // it on the same object, still updates.
  EXPECT_EQ(t->updates, 2);
  EXPECT_EQ(c->updates, 2);
  EXPECT_EQ(log.Count("boom in update"), 2u);
  EXPECT_TRUE(log.Contains(LogType::Error, "Update of Thrower on 'Obj'"));
}

struct Killer : Behaviour {
  // A Ref, so a victim that is already gone reads as null. Update goes on running in later frames
  // and passes the dead handle to the destroy call again.
  Ref<GameObject> victim;
  bool immediate = false;
  void Update() override {
    if (immediate)
      Object::DestroyImmediate(victim);
    else
      Object::Destroy(victim);
  }
};

TEST_F(VexoCoreLifecycle, DestroyedObjectsReadAsNullAndNeverCrashCallers) {
  // Destroyed in the middle of the update loop, before its own Update: it must not run.
  GameObject* killerGo = GameObject::Create("Killer");
  // Created before the victim so that its Update runs first, while the victim's own Update is
  // still pending in the same frame.
  Killer* k = killerGo->AddComponent<Killer>();
  GameObject* victim = GameObject::Create("Victim");
  GameObject* child = GameObject::Create("Child");
  child->transform()->SetParent(victim->transform());
  Ref<Probe> vp = victim->AddComponent<Probe>("V");
  Ref<Probe> cp = child->AddComponent<Probe>("C");
  Ref<Transform> ct = child->transform();
  k->victim = victim;
  k->immediate = true;
  Take();
  Player::Step();
  Strings j = Take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "V.Update"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "C.OnDestroy"), 1);
  EXPECT_FALSE(vp);
  EXPECT_FALSE(cp);  // children go with their parent
  EXPECT_FALSE(ct);
  EXPECT_FALSE(k->victim);
  EXPECT_EQ(GameObject::Find("Child"), nullptr);

  // Every entry point takes a dead or null object quietly.
  Object::Destroy(nullptr);
  Object::DestroyImmediate(k->victim);
  Object::DontDestroyOnLoad(k->victim);
  Ref<GameObject> none;
  EXPECT_EQ(none.Get(), nullptr);
  // The killer is still alive, so this frame destroys the dead victim once more, this time from
  // inside the update loop.
  Steps(1);

  // A destroyed component goes alone; the object stays.
  Ref<Counter> counter = killerGo->AddComponent<Counter>();
  Object::Destroy(counter.Get());
  Player::Step();
  EXPECT_FALSE(counter);
  EXPECT_EQ(killerGo->GetComponent<Counter>(), nullptr);
  EXPECT_NE(killerGo->GetComponent<Killer>(), nullptr);

  // The Transform cannot be destroyed on its own.
  LogCapture log;
  Object::Destroy(killerGo->transform());
  // Destroy is deferred, so the frame has to run before the transform's survival proves anything.
  Player::Step();
  EXPECT_TRUE(log.Contains(LogType::Error, "Transform of 'Killer'"));
  EXPECT_NE(killerGo->transform(), nullptr);

  // A slot reused by a new object does not revive an old handle.
  Ref<GameObject> old = GameObject::Create("Old");
  // Frees the slot before Fresh is created. A handle that knew only its slot would then read as
  // Fresh instead of null.
  Object::DestroyImmediate(old);
  GameObject* fresh = GameObject::Create("Fresh");
  EXPECT_FALSE(old);
  EXPECT_TRUE(Ref<GameObject>(fresh));
}

// Destroys at once, from its own callback, outside any frame (where nothing else defers the free).
struct SelfDestroyer : Behaviour {
  enum class When { Awake, OnEnable } when;
  bool wholeObject;
  SelfDestroyer(When w, bool object) : when(w), wholeObject(object) {}
  // Removes the whole object or just this behaviour. Both callers return right after it, so no
  // member is read once the destroy call has been made.
  void Go() {
    if (wholeObject)
      Object::DestroyImmediate(gameObject());
    else
      Object::DestroyImmediate(this);
  }
  void Awake() override {
    if (when == When::Awake) Go();
  }
  void OnEnable() override {
    if (when == When::OnEnable) Go();
  }
};

TEST_F(VexoCoreLifecycle, DestroyImmediateFromOwnCallbackOutsideAFrameLeavesNoDanglingObject) {
  // The engine reads the behaviour again after each callback; under the address sanitizer a
  // too-early free shows up here as a use after free.
  for (auto when : {SelfDestroyer::When::Awake, SelfDestroyer::When::OnEnable}) {
    // Two callbacks times two scopes give four combinations, and the trace message names the one
    // that fails.
    for (bool wholeObject : {false, true}) {
      SCOPED_TRACE(testing::Message() << "OnEnable=" << (when == SelfDestroyer::When::OnEnable)
                                      << " wholeObject=" << wholeObject);
      Ref<GameObject> go = GameObject::Create("Doomed");
      // On an active object AddComponent runs Awake and OnEnable before it returns. The behaviour
      // is gone by then, so the result is null.
      EXPECT_EQ(go->AddComponent<SelfDestroyer>(when, wholeObject), nullptr);
      // The object outlives the call just when the component alone was removed, so wholeObject ==
      // false expects a live handle.
      EXPECT_EQ(bool(go), !wholeObject);
      if (go) {
        EXPECT_EQ(go->GetComponent<SelfDestroyer>(), nullptr);
      }

      // The same through activation of an inactive object.
      Ref<GameObject> later = GameObject::Create("Later");
      later->SetActive(false);
      // No callback runs while the object is inactive, so this AddComponent returns a live
      // behaviour. Its destruction happens inside SetActive(true).
      Ref<SelfDestroyer> s = later->AddComponent<SelfDestroyer>(when, wholeObject);
      ASSERT_TRUE(s);
      later->SetActive(true);
      EXPECT_FALSE(s);
      EXPECT_EQ(bool(later), !wholeObject);
    }
  }
  // Runs a full frame after behaviours were removed outside any frame.
  Steps(1);
}

TEST_F(VexoCoreLifecycle, ExitInTheMiddleOfASceneKeepsLiveObjectsReachable) {
  // A process may end with objects still in the scene (a forced kill, a death test). Under the
  // leak checker that exit must not be reported as leaks of engine-owned objects.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in a child process, which in "threadsafe" style re-executes the test binary.
  // std::exit skips the destructors of locals but runs those of statics, and a leak checker that
  // ends the process with another code fails the test.
  EXPECT_EXIT(
      {
        GameObject* go = GameObject::Create("Alive");
        go->AddComponent<Probe>("A");
        GameObject::Create("Child")->transform()->SetParent(go->transform());
        Player::Step();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(VexoCoreLifecycle, FindsObjectsAndComponents) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  b->transform()->SetParent(a->transform());
  b->AddComponent<Counter>();
  a->AddComponent<Probe>();
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->SetHideFlags(HideFlags::HideInHierarchy);
  GameObject* off = GameObject::Create("Off");
  off->AddComponent<Counter>();
  off->SetActive(false);
  EXPECT_EQ(GameObject::Find("B"), b);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::Find("Nope"), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Counter>(), b->GetComponent<Counter>());
  EXPECT_EQ(b->GetComponentInParent<Probe>(), a->GetComponent<Probe>());
  // Counter sits on B and on the inactive Off, which gives 1 by default and 2 when inactive
  // objects are included.
  EXPECT_EQ(Object::FindObjectsOfType<Counter>().size(), 1u);
  EXPECT_EQ(Object::FindObjectsOfType<Counter>(true).size(), 2u);
  EXPECT_EQ(Object::FindObjectOfType<Probe>(), a->GetComponent<Probe>());
  // A search by base type matches derived types, so the Probe is found as a Behaviour. The
  // object's Transform is not counted.
  EXPECT_EQ(a->GetComponents<Behaviour>().size(), 1u);
  EXPECT_EQ(b->GetComponent<Counter>()->gameObject(), b);
  EXPECT_EQ(b->GetComponent<Counter>()->name(), "B");
  LogCapture log;
  // Layers serve as bit positions in an int mask, so 31 is the highest usable one. The refused
  // call leaves the old layer, 0, in place.
  b->SetLayer(32);
  EXPECT_TRUE(log.Contains(LogType::Error, "Layer 32"));
  EXPECT_EQ(b->layer(), 0);
}

TEST_F(VexoCoreLifecycle, PauseQuitAndShutdown) {
  GameObject* go = GameObject::Create("Obj");
  go->AddComponent<Probe>();
  Player::Step();
  Take();
  Player::SetPaused(true);
  Player::SetPaused(true);  // no change, no callback
  Player::SetPaused(false);
  EXPECT_EQ(Take(), (Strings{"P.Pause(True)", "P.Pause(False)"}));

  struct Quitter : Behaviour {
    void Update() override { Application::Quit(); }
  };
  go->AddComponent<Quitter>();
  // Up to 100 frames are allowed, but Quit is called in the first Update, so the count returned is
  // 1.
  EXPECT_EQ(Player::Run(100), 1);  // quits after the first frame, then shuts down
  Strings j = Take();
  // Guards the indexing below: with fewer than three entries, j.size() - 3 would wrap around to a
  // huge unsigned index.
  ASSERT_GE(j.size(), 3u);
  EXPECT_EQ(j[j.size() - 3], "P.OnApplicationQuit");
  EXPECT_EQ(j[j.size() - 2], "P.OnDisable");
  EXPECT_EQ(j[j.size() - 1], "P.OnDestroy");
  EXPECT_FALSE(Application::isPlaying());
  EXPECT_EQ(GameObject::Find("Obj"), nullptr);
}

}  // namespace
