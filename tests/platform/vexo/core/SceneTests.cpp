/*
 * Tests switching scenes and creating objects from registered resources. A scene is a callback
 * given to AddToBuild that creates its objects when the scene loads; LoadScene only queues the
 * switch, and the next Step carries it out at the end of the frame. Noted behaviours write to the
 * shared Journal when destroyed, which shows what a load removed.
 */
#include <memory>

#include "EngineFixture.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Ref.h"
#include "vexo/Resources.h"
#include "vexo/SceneManager.h"

using namespace Vexo;
using VexoTest::Journal;

namespace {

class VexoCoreScene : public VexoTest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
  }
  // Resources are registered through static calls, so they are cleared here to keep them out of
  // the next test.
  void TearDown() override {
    Resources::Clear();
    EngineTest::TearDown();
  }
};

struct Noted : Behaviour {
  void OnDestroy() override { Journal().push_back(name() + ".OnDestroy"); }
};

struct Loader : Behaviour {
  std::string target;
  // Idle while target is empty. Clearing it after the request keeps the load from being asked for
  // again in a later frame.
  void Update() override {
    if (!target.empty()) SceneManager::LoadScene(target);
    target.clear();
  }
};

TEST_F(VexoCoreScene, LoadReplacesTheActiveSceneAtFrameEndKeepingSurvivors) {
  SceneManager::AddToBuild("Menu", [] {
    GameObject::Create("MenuCamera")->AddComponent<Noted>();
    GameObject* services = GameObject::Create("Services");
    services->AddComponent<Noted>();
    GameObject::Create("ServiceChild")->transform()->SetParent(services->transform());
    Object::DontDestroyOnLoad(services);
    GameObject::Create("Switcher")->AddComponent<Loader>();
  });
  SceneManager::AddToBuild("Level", [] { GameObject::Create("LevelObject"); });
  EXPECT_TRUE(SceneManager::IsInBuild("Level"));
  // Scene names are case-sensitive.
  EXPECT_FALSE(SceneManager::IsInBuild("level"));
  std::vector<std::string> loaded;
  SceneManager::AddSceneLoadedListener([&](Scene s) { loaded.push_back(s.name()); });

  SceneManager::LoadScene("Menu");
  // LoadScene has only queued the menu, so its objects can be found once this frame has ended.
  Player::Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
  // Build indices follow the order of the AddToBuild calls, so Menu is 0.
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
  // Held as Refs because the next load destroys the camera, and its handle is queried afterwards.
  Ref<GameObject> camera = GameObject::Find("MenuCamera");
  Ref<GameObject> services = GameObject::Find("Services");
  ASSERT_TRUE(camera);
  EXPECT_EQ(services->scene().name(), "DontDestroyOnLoad");
  // Only the root was passed to DontDestroyOnLoad; the child moves to that scene along with it.
  EXPECT_EQ(GameObject::Find("Services/ServiceChild")->scene(), services->scene());

  // Asked for during Update: the old scene lives until the frame's end.
  struct Check : Behaviour {
    bool sawCamera = false;
    void LateUpdate() override { sawCamera = GameObject::Find("MenuCamera") != nullptr; }
  };
  // Placed on Services so that it survives the load and can be read afterwards. Its LateUpdate
  // runs after the Loader's Update in the same frame, so finding the camera there proves that the
  // old scene was still alive.
  Check* check = services->AddComponent<Check>();
  GameObject::Find("Switcher")->GetComponent<Loader>()->target = "Level";
  Player::Step();
  EXPECT_TRUE(check->sawCamera);
  EXPECT_FALSE(camera);
  EXPECT_TRUE(services);
  EXPECT_NE(GameObject::Find("Services/ServiceChild"), nullptr);
  EXPECT_NE(GameObject::Find("LevelObject"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
  // Services also carries a Noted but survives, so the camera's entry is the only one.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"MenuCamera.OnDestroy"}));
  EXPECT_EQ(loaded, (std::vector<std::string>{"Menu", "Level"}));
  // Services is a root of its own scene and is not counted here, which leaves LevelObject.
  EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), 1u);
}

TEST_F(VexoCoreScene, MissingSceneLogsItsNameAndChangesNothing) {
  SceneManager::AddToBuild("Only", [] { GameObject::Create("FromOnly"); });
  GameObject::Create("Here");
  Scene before = SceneManager::GetActiveScene();
  LogCapture log;
  SceneManager::LoadScene("Nowhere");
  SceneManager::LoadScene(7);
  // Both requests fail at the call itself, so nothing is queued for the step below. With one scene
  // in the build, index 7 is out of range.
  EXPECT_FALSE(SceneManager::isLoadPending());
  Player::Step();
  EXPECT_TRUE(log.Contains(LogType::Error, "'Nowhere'"));
  EXPECT_TRUE(log.Contains(LogType::Error, "build index 7"));
  EXPECT_EQ(SceneManager::GetActiveScene(), before);
  EXPECT_NE(GameObject::Find("Here"), nullptr);
  EXPECT_EQ(GameObject::Find("FromOnly"), nullptr);
}

struct SeesChild : Behaviour {
  bool childAtAwake = false;
  // Records whether the child existed at the moment of Awake, which a later search could not tell.
  void Awake() override { childAtAwake = transform()->Find("Muzzle") != nullptr; }
};

TEST_F(VexoCoreScene, ResourcesLoadAndInstantiate) {
  // SeesChild is added before Muzzle exists, on purpose. If Awake ran inside AddComponent, as it
  // does on an active object, it would find no child.
  Resources::RegisterPrefab("Record/Blueprints/Gun", [](GameObject& root) {
    root.AddComponent<SeesChild>();
    GameObject::Create("Muzzle")->transform()->SetParent(root.transform(), false);
  });
  Resources::Register("Record/Shaders/Flat", std::make_shared<std::string>("void main() {}"));

  const Prefab* gun = Resources::Load<Prefab>("Record/Blueprints/Gun");
  ASSERT_NE(gun, nullptr);
  GameObject* a = Object::Instantiate(gun, Vector3(1, 2, 3), Quaternion::identity());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "Gun(Clone)");
  EXPECT_TRUE(a->GetComponent<SeesChild>()->childAtAwake);  // Awake once the whole object exists
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_TRUE(a->activeInHierarchy());
  // A count of 1 shows that registering and loading the prefab leaves no extra instance in the
  // scene.
  EXPECT_EQ(Object::FindObjectsOfType<SeesChild>().size(), 1u);
  EXPECT_EQ(*Resources::Load<std::string>("Record/Shaders/Flat"), "void main() {}");

  LogCapture log;
  EXPECT_EQ(Resources::Load<Prefab>("Record/Blueprints/Missing"), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "'Record/Blueprints/Missing'"));
  EXPECT_EQ(Resources::Load<Prefab>("Record/Shaders/Flat"), nullptr);  // wrong type
  EXPECT_TRUE(log.Contains(LogType::Error, "'Record/Shaders/Flat' holds a"));
  // The cast gives the null pointer a type, so that the Prefab overload is chosen.
  EXPECT_EQ(Object::Instantiate(static_cast<const Prefab*>(nullptr)), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "Instantiate"));
  EXPECT_EQ(Object::FindObjectsOfType<GameObject>().size(), 2u);  // the clone and its child only
}

}  // namespace
