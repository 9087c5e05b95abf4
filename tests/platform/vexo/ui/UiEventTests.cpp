// Event execution, enter/exit handling, selection and the event system's frame.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Player.h"
#include "vexo/ui/BaseInputModule.h"
#include "vexo/ui/BaseRaycaster.h"
#include "vexo/ui/EventSystem.h"
#include "vexo/ui/ExecuteEvents.h"
#include "vexo/ui/PointerEventData.h"

namespace {

using namespace Vexo;

// Shared log of what every recorder received, as "object:event".
std::vector<std::string> g_Log;

// Each handler appends one entry to g_Log the moment it runs, so comparing the whole vector checks
// which objects were reached, in what order, and that nothing else was.
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public ISelectHandler,
                 public IDeselectHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnSelect(BaseEventData&) override { Note("select"); }
  void OnDeselect(BaseEventData&) override { Note("deselect"); }

 private:
  void Note(const char* what) { g_Log.push_back(gameObject()->name() + ":" + what); }
};

// Only takes clicks: used to check that down and click handlers are looked up separately.
class ClickOnly : public Behaviour, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { g_Log.push_back(gameObject()->name() + ":click-only"); }
};

// Throws before writing to g_Log, so it leaves no entry of its own; tests find it through the
// exception text in a LogCapture.
class Thrower : public Behaviour, public IPointerEnterHandler, public IPointerDownHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { throw std::runtime_error("enter broke"); }
  void OnPointerDown(PointerEventData&) override { throw std::runtime_error("down broke"); }
};

class SelfDestroyer : public Behaviour, public IPointerDownHandler {
 public:
  void OnPointerDown(PointerEventData&) override {
    // Logged before the destruction because the entry needs the object's name. After
    // DestroyImmediate this component's object is gone, so nothing may touch a member below that
    // call.
    g_Log.push_back(gameObject()->name() + ":destroying");
    Object::DestroyImmediate(gameObject());
  }
};

// A custom event kind, the way the SDK adds its own.
class IPressEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPressEnter(PointerEventData& data) = 0;
};
// The adapter handed to Execute and ExecuteHierarchy: they deal in BaseEventData, while the
// handler wants a PointerEventData. ValidateEventData does the narrowing, and a record of another
// type ends here without reaching OnPressEnter.
void PressEnter(IPressEnterHandler& h, BaseEventData& d) {
  h.OnPressEnter(ExecuteEvents::ValidateEventData<PointerEventData>(d));
}
class PressEnterRecorder : public Behaviour, public IPressEnterHandler {
 public:
  void OnPressEnter(PointerEventData& d) override {
    // Writing clickCount into the entry shows that the caller's own record arrived, not just that
    // some call was made.
    g_Log.push_back(gameObject()->name() + ":press-enter " + std::to_string(d.clickCount));
  }
};

// Resets the player and empties g_Log on both sides of a test, since both outlive the fixture
// object. g_ModuleLog is not covered here: a test that uses it has to clear it itself.
class UiEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    Player::Reset();
    g_Log.clear();
  }
  void TearDown() override {
    Player::Reset();
    g_Log.clear();
  }
  GameObject* Make(const char* name, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    return go;
  }
};

// A press the way a pointer module raises it: down bubbles up to the nearest down handler (or the
// click handler when nobody takes down); up goes to the pressed object; click when the release
// finds the same click handler.
void PressAndRelease(PointerEventData& data, GameObject* target) {
  data.eligibleForClick = true;
  // ExecuteHierarchy returns the object whose handler took the event, which may be an ancestor of
  // the target, or null when there was none.
  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(target, data, ExecuteEvents::pointerDownHandler);
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
  data.SetPointerPress(pressed);
  data.SetRawPointerPress(target);
  // Up is sent to the pressed object alone and does not bubble. If that object has no up handler,
  // nothing is logged for it.
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress(), data, ExecuteEvents::pointerUpHandler);
  // The null test matters: with neither a down nor a click handler in the chain, both sides of the
  // comparison would be null and therefore equal.
  if (data.pointerPress() && data.pointerPress() == ExecuteEvents::GetEventHandler<IPointerClickHandler>(target) &&
      data.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress(), data, ExecuteEvents::pointerClickHandler);
  // Ends the press. The record still remembers the object as lastPress, and rawPointerPress is
  // left as it was set above.
  data.SetPointerPress(nullptr);
}

// The search climbs from label through icon and stops at panel, so root stays silent although it
// has the same recorder.
TEST_F(UiEvents, DownBubblesToNearestHandlerAndUpAndClickReachIt) {
  GameObject* root = Make("root");
  root->AddComponent<Recorder>();
  GameObject* panel = Make("panel", root);
  panel->AddComponent<Recorder>();
  GameObject* icon = Make("icon", panel);
  GameObject* label = Make("label", icon);  // no handlers on icon or label

  PointerEventData data;
  PressAndRelease(data, label);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"panel:down", "panel:up", "panel:click"}));
  EXPECT_EQ(data.lastPress(), panel);
  EXPECT_EQ(data.rawPointerPress(), label);
}

// With no down handler in the chain, root is picked through its click handler instead. It takes no
// up event either, so the click is the one entry.
TEST_F(UiEvents, PressWithoutDownHandlerGoesToClickHandler) {
  GameObject* root = Make("root");
  root->AddComponent<ClickOnly>();
  GameObject* leaf = Make("leaf", root);
  PointerEventData data;
  PressAndRelease(data, leaf);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"root:click-only"}));
}

// Goes through the ways a target can be unable to receive: component disabled, object inactive,
// object destroyed. The single "a:down" expected at the end comes from the one call made while the
// object was active and its recorder enabled.
TEST_F(UiEvents, ExecuteSkipsDisabledInactiveAndDestroyedTargets) {
  GameObject* a = Make("a");
  Recorder* r = a->AddComponent<Recorder>();
  PointerEventData data;

  r->SetEnabled(false);
  EXPECT_FALSE(ExecuteEvents::Execute<IPointerDownHandler>(a, data, ExecuteEvents::pointerDownHandler));
  EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerDownHandler>(a), nullptr);
  r->SetEnabled(true);
  a->SetActive(false);
  EXPECT_FALSE(ExecuteEvents::Execute<IPointerDownHandler>(a, data, ExecuteEvents::pointerDownHandler));
  a->SetActive(true);
  EXPECT_TRUE(ExecuteEvents::Execute<IPointerDownHandler>(a, data, ExecuteEvents::pointerDownHandler));

  // Taken while the object is still alive: after DestroyImmediate the raw pointer must not be
  // used, whereas the Ref can still be asked.
  Ref<GameObject> ref = a;
  Object::DestroyImmediate(a);
  EXPECT_FALSE(ExecuteEvents::Execute<IPointerDownHandler>(ref.Get(), data, ExecuteEvents::pointerDownHandler));
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(ref.Get(), data, ExecuteEvents::pointerDownHandler),
            nullptr);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"a:down"}));
}

TEST_F(UiEvents, ThrowingHandlerIsLoggedAndOthersStillRun) {
  LogCapture log;
  GameObject* root = Make("root");
  root->AddComponent<Recorder>();
  GameObject* mid = Make("mid", root);
  mid->AddComponent<Thrower>();
  mid->AddComponent<Recorder>();  // same object, after the thrower
  GameObject* leaf = Make("leaf", mid);
  leaf->AddComponent<Recorder>();

  PointerEventData data;
  BaseInputModule::HandlePointerExitAndEnter(data, leaf);
  // "mid:enter" is the entry that counts: the recorder on mid comes after the thrower on the same
  // object and still gets its turn, and the walk then goes on to root.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"leaf:enter", "mid:enter", "root:enter"}));
  EXPECT_TRUE(log.Contains(LogType::Error, "enter broke"));

  g_Log.clear();
  // A throwing handler still counts as having taken the event: mid is returned and the bubbling
  // stops there, so root logs no down.
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(mid, data, ExecuteEvents::pointerDownHandler), mid);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"mid:down"}));
  EXPECT_TRUE(log.Contains(LogType::Error, "down broke"));
}

TEST_F(UiEvents, HandlerDestroyingItsObjectEndsDispatchSafely) {
  GameObject* root = Make("root");
  root->AddComponent<Recorder>();
  GameObject* leaf = Make("leaf", root);
  leaf->AddComponent<SelfDestroyer>();
  leaf->AddComponent<Recorder>();  // destroyed with its object before its turn
  PointerEventData data;
  // Null, not root: the event was taken by leaf, so it does not bubble on to root's recorder, and
  // leaf no longer exists to be returned.
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(leaf, data, ExecuteEvents::pointerDownHandler),
            nullptr);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"leaf:destroying"}));
}

TEST_F(UiEvents, CustomEventKindReachesItsHandlers) {
  GameObject* root = Make("root");
  root->AddComponent<PressEnterRecorder>();
  root->AddComponent<Recorder>();
  GameObject* leaf = Make("leaf", root);
  PointerEventData data;
  data.clickCount = 2;
  // Execute looks at the given object only, and leaf has no handler. ExecuteHierarchy, given the
  // same arguments, climbs to root.
  EXPECT_FALSE(ExecuteEvents::Execute<IPressEnterHandler>(leaf, data, &PressEnter));
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPressEnterHandler>(leaf, data, &PressEnter), root);
  EXPECT_EQ(g_Log, (std::vector<std::string>{"root:press-enter 2"}));

  // A record of the wrong type is refused by the event function and logged, not crashed on.
  LogCapture log;
  BaseEventData plain;
  // True although the handler body never ran: the result says that a matching handler was found
  // and called, not that the call succeeded.
  EXPECT_TRUE(ExecuteEvents::Execute<IPressEnterHandler>(root, plain, &PressEnter));
  EXPECT_TRUE(log.Contains(LogType::Error, "wrong type"));
}

// Enter/exit between two targets of one tree: exits go from the old target up to (not including)
// the common root, enters from the new target up to it.
TEST_F(UiEvents, EnterExitStopAtCommonAncestor) {
  // Two branches of unequal depth under one root, a > a1 > a2 and b > b1, so that the walks up
  // from the old and the new target differ in length.
  GameObject* root = Make("root");
  GameObject* a = Make("a", root);
  GameObject* a1 = Make("a1", a);
  GameObject* a2 = Make("a2", a1);
  GameObject* b = Make("b", root);
  GameObject* b1 = Make("b1", b);
  GameObject* other = Make("other");  // a separate tree: no common root
  for (GameObject* go : {root, a, a1, a2, b, b1, other}) go->AddComponent<Recorder>();

  // One move of the pointer: events is what the move from `from` to `to` logs, and hovered is the
  // content of data.hovered afterwards, in order.
  struct Case {
    const char* name;
    GameObject* from;
    GameObject* to;
    std::vector<std::string> events;
    std::vector<GameObject*> hovered;
  };
  // The hovered lists show how the record is kept: exited objects are removed, those still under
  // the pointer keep their place, and entered ones are appended. Going from a2 to b1, the list
  // {a2, a1, a, root} shrinks to {root} and then grows to {root, b1, b}.
  const std::vector<Case> cases = {
      {"from nothing", nullptr, a2, {"a2:enter", "a1:enter", "a:enter", "root:enter"}, {a2, a1, a, root}},
      {"to a cousin", a2, b1, {"a2:exit", "a1:exit", "a:exit", "b1:enter", "b:enter"}, {root, b1, b}},
      {"to an ancestor", a2, a, {"a2:exit", "a1:exit"}, {a, root}},
      {"to a descendant", a, a2, {"a2:enter", "a1:enter"}, {a, root, a2, a1}},
      {"to the same object", a1, a1, {}, {a1, a, root}},
      {"to another tree", a1, other, {"a1:exit", "a:exit", "root:exit", "other:enter"}, {other}},
      {"to nothing", a2, nullptr, {"a2:exit", "a1:exit", "a:exit", "root:exit"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, so that no hover state carries over from the case before.
    PointerEventData data;
    BaseInputModule::HandlePointerExitAndEnter(data, c.from);
    // The first call only puts the pointer on `from`; its enter events are dropped so that the log
    // holds the second move alone.
    g_Log.clear();
    BaseInputModule::HandlePointerExitAndEnter(data, c.to);
    EXPECT_EQ(g_Log, c.events);
    EXPECT_EQ(data.pointerEnter(), c.to);
    std::vector<GameObject*> hovered;
    for (const Ref<GameObject>& h : data.hovered) hovered.push_back(h.Get());
    EXPECT_EQ(hovered, c.hovered);
  }
}

TEST_F(UiEvents, DestroyedEnterTargetStillExitsWhatIsLeft) {
  GameObject* root = Make("root");
  root->AddComponent<Recorder>();
  GameObject* leaf = Make("leaf", root);
  leaf->AddComponent<Recorder>();
  GameObject* b = Make("b", root);
  b->AddComponent<Recorder>();
  PointerEventData data;
  BaseInputModule::HandlePointerExitAndEnter(data, leaf);
  Object::DestroyImmediate(leaf);
  g_Log.clear();
  BaseInputModule::HandlePointerExitAndEnter(data, b);
  // Root exits and enters again, unlike in a move between two living cousins. With the old target
  // destroyed there is no common root to stop at, so what is left of the hovered list is exited in
  // full, and b's whole chain is then entered.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"root:exit", "b:enter", "root:enter"}));
}

// The arguments may lie at different depths, and an object counts as its own ancestor: for b1 and
// its parent b the answer is b itself. Separate trees or a null argument give null.
TEST_F(UiEvents, CommonRoot) {
  GameObject* root = Make("root");
  GameObject* a = Make("a", root);
  GameObject* b = Make("b", root);
  GameObject* b1 = Make("b1", b);
  GameObject* other = Make("other");
  EXPECT_EQ(BaseInputModule::FindCommonRoot(a, b1), root);
  EXPECT_EQ(BaseInputModule::FindCommonRoot(b1, b), b);
  EXPECT_EQ(BaseInputModule::FindCommonRoot(a, other), nullptr);
  EXPECT_EQ(BaseInputModule::FindCommonRoot(nullptr, a), nullptr);
}

// ---- Event system: modules, raycasters and selection ----

std::vector<std::string> g_ModuleLog;

// Logs "object/tag:step" for each call from the event system. The tag tells apart two modules that
// sit on one object.
class CountingModule : public BaseInputModule {
 public:
  void UpdateModule() override { g_ModuleLog.push_back(gameObject()->name() + "/" + tag + ":update"); }
  void Process() override { g_ModuleLog.push_back(gameObject()->name() + "/" + tag + ":process"); }
  // Adds a switch to the base class's own condition, so a module can be enabled and still decline
  // to become the current one.
  bool ShouldActivateModule() const override { return BaseInputModule::ShouldActivateModule() && wantsActive; }
  std::string tag;
  bool wantsActive = true;
};

// Reports a prepared list of hits whatever the pointer position, which leaves the sorting of
// results as the thing under test.
class FixedRaycaster : public BaseRaycaster {
 public:
  void Raycast(PointerEventData&, std::vector<RaycastResult>& out) override {
    for (const RaycastResult& h : hits) {
      // Stamps a copy, so the prepared hits stay unchanged between raycasts. The index is the size
      // of the output list before the append, so it keeps counting when the list already holds
      // entries.
      RaycastResult r = h;
      r.module = this;
      r.index = static_cast<int>(out.size());
      out.push_back(r);
    }
  }
  Camera* eventCamera() const override { return nullptr; }
  int sortOrderPriority() const override { return priority; }
  std::vector<RaycastResult> hits;
  // The lowest possible value, so a raycaster given any higher priority sorts ahead of one left at
  // the default.
  int priority = INT_MIN;
};

TEST_F(UiEvents, EventSystemUpdatesEveryModuleAndProcessesTheCurrentOne) {
  g_ModuleLog.clear();
  GameObject* esObject = Make("es");
  EventSystem* es = esObject->AddComponent<EventSystem>();
  auto* first = esObject->AddComponent<CountingModule>();
  first->tag = "first";
  // The module added first declines, so the second one has to be chosen; the first is still
  // updated every tick.
  first->wantsActive = false;
  auto* second = esObject->AddComponent<CountingModule>();
  second->tag = "second";
  ASSERT_EQ(EventSystem::current(), es);

  es->Tick();  // the frame the current module is chosen: updates only
  EXPECT_EQ(es->currentInputModule(), second);
  EXPECT_EQ(g_ModuleLog, (std::vector<std::string>{"es/first:update", "es/second:update"}));
  g_ModuleLog.clear();
  es->Tick();
  EXPECT_EQ(g_ModuleLog, (std::vector<std::string>{"es/first:update", "es/second:update", "es/second:process"}));

  g_ModuleLog.clear();
  second->SetEnabled(false);
  first->wantsActive = true;
  es->Tick();
  es->Tick();
  EXPECT_EQ(es->currentInputModule(), first);
  // The same two-step change as before: the first tick switches to the other module and only
  // updates it, the second updates and processes it. The disabled module gets no update at all.
  EXPECT_EQ(g_ModuleLog, (std::vector<std::string>{"es/first:update", "es/first:update", "es/first:process"}));
  g_ModuleLog.clear();
}

TEST_F(UiEvents, PlayerFramesDriveTheEventSystem) {
  g_ModuleLog.clear();
  GameObject* esObject = Make("es");
  esObject->AddComponent<EventSystem>();
  esObject->AddComponent<CountingModule>()->tag = "m";
  Player::Step();
  Player::Step();
  // No Tick call here: Player::Step alone gives the same sequence, with the module chosen in the
  // first frame and processed from the second.
  EXPECT_EQ(g_ModuleLog, (std::vector<std::string>{"es/m:update", "es/m:update", "es/m:process"}));

  // An object destroyed at the end of a frame receives nothing afterwards.
  GameObject* target = Make("target");
  target->AddComponent<Recorder>();
  Ref<GameObject> ref = target;
  // Destroy is deferred, unlike DestroyImmediate, so a frame has to pass before the Ref is asked.
  Object::Destroy(target);
  Player::Step();
  PointerEventData data;
  EXPECT_FALSE(ExecuteEvents::Execute<IPointerDownHandler>(ref.Get(), data, ExecuteEvents::pointerDownHandler));
  EXPECT_TRUE(g_Log.empty());
  g_ModuleLog.clear();
}

TEST_F(UiEvents, RaycastAllSortsHitsOfAllRaycasters) {
  GameObject* esObject = Make("es");
  EventSystem* es = esObject->AddComponent<EventSystem>();
  GameObject* near = Make("near");
  GameObject* far = Make("far");
  GameObject* top = Make("top");
  auto* plain = Make("plain")->AddComponent<FixedRaycaster>();
  // One record is reused for all three hits; push_back copies it, so the later changes do not
  // touch the hits already stored. Far is stored before near so that the order expected below
  // can't come from insertion.
  RaycastResult r;
  r.gameObject = far;
  r.distance = 5;
  plain->hits.push_back(r);
  r.gameObject = near;
  r.distance = 1;
  plain->hits.push_back(r);
  auto* urgent = Make("urgent")->AddComponent<FixedRaycaster>();
  urgent->priority = 10;
  r.gameObject = top;
  // Farther away than both plain hits, so it can come first only if priority is compared before
  // distance.
  r.distance = 50;
  urgent->hits.push_back(r);

  PointerEventData data(es);
  std::vector<RaycastResult> results;
  es->RaycastAll(data, results);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].gameObject.Get(), top);  // higher sort-order priority first
  EXPECT_EQ(results[1].gameObject.Get(), near);
  EXPECT_EQ(results[2].gameObject.Get(), far);
  EXPECT_EQ(BaseInputModule::FindFirstRaycast(results).gameObject.Get(), top);

  urgent->SetEnabled(false);  // unregisters
  es->RaycastAll(data, results);
  // Two and not five: RaycastAll replaces what the list held from the previous call.
  EXPECT_EQ(results.size(), 2u);
  // The results were gathered while near was alive. Its entry stays in the list but turns invalid,
  // and FindFirstRaycast passes over it to the next one.
  Object::DestroyImmediate(near);
  EXPECT_FALSE(results[0].isValid());
  EXPECT_EQ(BaseInputModule::FindFirstRaycast(results).gameObject.Get(), far);
}

TEST_F(UiEvents, SelectionSendsDeselectThenSelect) {
  GameObject* esObject = Make("es");
  EventSystem* es = esObject->AddComponent<EventSystem>();
  GameObject* a = Make("a");
  a->AddComponent<Recorder>();
  GameObject* b = Make("b");
  b->AddComponent<Recorder>();

  es->SetSelectedGameObject(a);
  es->SetSelectedGameObject(a);  // no change, no events
  es->SetSelectedGameObject(b);
  es->SetSelectedGameObject(nullptr);
  // Four calls that change the selection or repeat it give four events: the repeated a adds none,
  // the change to b sends a's deselect before b's select, and null sends only the deselect.
  EXPECT_EQ(g_Log, (std::vector<std::string>{"a:select", "a:deselect", "b:select", "b:deselect"}));
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);

  es->SetSelectedGameObject(a);
  Object::DestroyImmediate(a);
  // Nobody cleared the selection here: a destroyed object simply reads back as null.
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
}

}  // namespace
