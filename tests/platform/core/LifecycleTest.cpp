// The order of lifecycle hooks across a small tree, activation later, and changes made during Update.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
std::vector<std::string> gLog;

std::string Joined() {
  std::string s;
  for (auto& e : gLog) s += (s.empty() ? "" : " ") + e;
  gLog.clear();
  return s;
}

class Recorder : public Component {
  GAME_COMPONENT(Recorder)
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) { gLog.push_back(gameObject().name + "." + hook); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() {
    Time::Reset();
    gLog.clear();
  }
  ~LifecycleTest() override { gLog.clear(); }
  void Frame() { loop.Tick(1.f / 60.f, 1.f / 60.f); }

  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  FrameLoop loop{*scene};
};
}  // namespace

TEST_F(LifecycleTest, HooksRunInOrderAcrossATreeWithAnInactiveBranchActivatedLater) {
  GameObject* root = scene->CreateGameObject("root");
  root->AddComponent<Recorder>();
  GameObject* a = scene->CreateGameObject("a", &root->transform());
  a->AddComponent<Recorder>();
  GameObject* b = scene->CreateGameObject("b", &root->transform());
  b->SetActive(false);
  b->AddComponent<Recorder>();
  GameObject* b1 = scene->CreateGameObject("b1", &b->transform());
  b1->AddComponent<Recorder>();
  // Active objects wake when their component is added; the inactive branch sleeps.
  EXPECT_EQ(Joined(), "root.Awake root.OnEnable a.Awake a.OnEnable");

  Frame();
  EXPECT_EQ(Joined(), "root.Start a.Start root.Update a.Update root.LateUpdate a.LateUpdate");

  // Activated later: Awake then OnEnable, parent first; Start before its first Update, next frame.
  b->SetActive(true);
  EXPECT_EQ(Joined(), "b.Awake b.OnEnable b1.Awake b1.OnEnable");
  Frame();
  EXPECT_EQ(Joined(),
            "b.Start b1.Start root.Update a.Update b.Update b1.Update root.LateUpdate a.LateUpdate b.LateUpdate "
            "b1.LateUpdate");

  // Off and on again: no second Awake or Start.
  b->SetActive(false);
  EXPECT_EQ(Joined(), "b.OnDisable b1.OnDisable");
  Frame();
  EXPECT_EQ(Joined(), "root.Update a.Update root.LateUpdate a.LateUpdate");
  b->SetActive(true);
  EXPECT_EQ(Joined(), "b.OnEnable b1.OnEnable");

  // A disabled component skips Update; re-enabled, it carries on without Start.
  b1->GetComponent<Recorder>()->SetEnabled(false);
  EXPECT_EQ(Joined(), "b1.OnDisable");
  Frame();
  EXPECT_EQ(Joined(), "root.Update a.Update b.Update root.LateUpdate a.LateUpdate b.LateUpdate");
  b1->GetComponent<Recorder>()->SetEnabled(true);
  EXPECT_EQ(Joined(), "b1.OnEnable");

  // Destroy is deferred to the end of the frame: disables first, then OnDestroy children first.
  Destroy(root);
  EXPECT_EQ(Joined(), "");
  Frame();
  EXPECT_EQ(Joined(),
            "root.Update a.Update b.Update b1.Update root.LateUpdate a.LateUpdate b.LateUpdate b1.LateUpdate "
            "root.OnDisable a.OnDisable b.OnDisable b1.OnDisable b1.OnDestroy b.OnDestroy a.OnDestroy root.OnDestroy");
  EXPECT_EQ(scene->objectCount(), 0u);
}

TEST_F(LifecycleTest, AComponentDisabledBeforeItsFirstFrameStartsWhenFirstEnabledAndNeverAwakesTwice) {
  GameObject* g = scene->CreateGameObject("g");
  auto* r = g->AddComponent<Recorder>();
  r->SetEnabled(false);
  EXPECT_EQ(Joined(), "g.Awake g.OnEnable g.OnDisable");
  Frame();
  Frame();
  EXPECT_EQ(Joined(), "");
  r->SetEnabled(true);
  Frame();
  EXPECT_EQ(Joined(), "g.OnEnable g.Start g.Update g.LateUpdate");

  // An object that never became active gets no hooks at all, not even OnDestroy.
  GameObject* never = scene->CreateGameObject("never");
  never->SetActive(false);
  never->AddComponent<Recorder>();
  Destroy(never);
  Frame();
  EXPECT_EQ(Joined(), "g.Update g.LateUpdate");
}

namespace {
// In its first Update: instantiates a template and destroys a victim.
class Spawner : public Component {
  GAME_COMPONENT(Spawner)
 public:
  const GameObject* prefab = nullptr;
  GameObject* victim = nullptr;
  GameObject* spawned = nullptr;
  void Update() override {
    gLog.push_back("spawner.Update");
    if (!spawned) {
      spawned = Instantiate(*prefab, glm::vec3(1.f, 2.f, 3.f), glm::quat(1.f, 0.f, 0.f, 0.f));
      Destroy(victim);
      Destroy(victim);  // twice is once
    }
  }
};
}  // namespace

TEST_F(LifecycleTest, InstantiateAndDestroyDuringUpdateTakeEffectAtTheRightPoints) {
  auto prefab = GameObject::CreateDetached("spawned");
  prefab->AddComponent<Recorder>();  // no hooks on a template
  GameObject* victim = scene->CreateGameObject("victim");
  victim->AddComponent<Recorder>();
  GameObject* spawnerObject = scene->CreateGameObject("spawner");
  auto* spawner = spawnerObject->AddComponent<Spawner>();
  spawner->prefab = prefab.get();
  spawner->victim = victim;
  EXPECT_EQ(Joined(), "victim.Awake victim.OnEnable");

  Frame();
  // The copy wakes at once but starts next frame; the victim lives to the end of this one.
  EXPECT_EQ(Joined(),
            "victim.Start victim.Update spawner.Update spawned.Awake spawned.OnEnable victim.LateUpdate "
            "victim.OnDisable victim.OnDestroy");
  ASSERT_NE(spawner->spawned, nullptr);
  EXPECT_EQ(spawner->spawned->transform().position(), glm::vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(scene->Find("victim"), nullptr);
  EXPECT_FALSE(prefab->GetComponent<Recorder>()->awoken());

  Frame();
  EXPECT_EQ(Joined(), "spawned.Start spawner.Update spawned.Update spawned.LateUpdate");
  scene.reset();  // teardown runs the remaining hooks
  EXPECT_EQ(Joined(), "spawned.OnDisable spawned.OnDestroy");
}

namespace {
// Destroys another object from its own OnDestroy.
class Chain : public Component {
  GAME_COMPONENT(Chain)
 public:
  GameObject* next = nullptr;
  void OnDestroy() override {
    gLog.push_back(gameObject().name + ".OnDestroy");
    if (next) Destroy(next);
  }
};
}  // namespace

TEST_F(LifecycleTest, InactivePartsOfACopySleepUntilActivatedAndDestroysCascadeWithinTheFrame) {
  std::vector<std::unique_ptr<GameObject>> nodes;
  nodes.push_back(GameObject::CreateDetached("copy"));
  nodes.push_back(GameObject::CreateDetached("hidden"));
  GameObject* tRoot = nodes[0].get();
  GameObject* tHidden = nodes[1].get();
  tHidden->transform().SetParent(&tRoot->transform(), false);
  tHidden->SetActive(false);
  tRoot->AddComponent<Recorder>();
  tHidden->AddComponent<Recorder>();

  GameObject* copy = scene->Instantiate(*tRoot);
  EXPECT_EQ(Joined(), "copy.Awake copy.OnEnable");
  GameObject* hidden = &copy->transform().GetChild(0)->gameObject();
  EXPECT_FALSE(hidden->activeInHierarchy());
  hidden->SetActive(true);
  EXPECT_EQ(Joined(), "hidden.Awake hidden.OnEnable");

  // An inactive root copies as inactive and wakes on activation.
  tRoot->SetActive(false);
  GameObject* sleeper = scene->Instantiate(*tRoot);
  EXPECT_EQ(Joined(), "");
  sleeper->SetActive(true);
  EXPECT_EQ(Joined(), "copy.Awake copy.OnEnable");
  Destroy(sleeper);
  Frame();
  Joined();

  // A parent and its child both destroyed in one frame, and a destroy made from an OnDestroy.
  GameObject* third = scene->CreateGameObject("third");
  third->AddComponent<Chain>();
  GameObject* second = scene->CreateGameObject("second");
  second->AddComponent<Chain>()->next = third;
  Destroy(hidden);
  Destroy(copy);
  Destroy(second);
  Frame();
  const std::string log = Joined();
  EXPECT_NE(log.find("hidden.OnDestroy"), std::string::npos);
  EXPECT_NE(log.find("copy.OnDestroy"), std::string::npos);
  EXPECT_NE(log.find("second.OnDestroy third.OnDestroy"), std::string::npos);
  EXPECT_EQ(log.find("hidden.OnDestroy"), log.rfind("hidden.OnDestroy"));  // once
  EXPECT_EQ(scene->objectCount(), 0u);
}
