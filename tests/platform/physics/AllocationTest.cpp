// Heap allocations of physics in play, counted by replacing operator new for this test binary: a room
// prepared at level preparation wakes its hidden volumes without allocating, and bodies that leave and
// rejoin the broadphase's tree of resting proxies reuse Bullet's memory once warm.
#include "../../../bench/AllocCounter.h"
#include "PhysicsFixture.h"
#include "platform/physics/BulletHeap.h"

namespace {
// Counts trigger entries without keeping names, so counting allocates nothing itself.
class EnterCounter : public Component {
  GAME_COMPONENT(EnterCounter)

 public:
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};

// A room as the level builder makes it from its template: a floor and walls, an exit trigger and a door
// that stay hidden until the room is won, an enemy whose strike volume is hidden until it strikes, and a
// walker standing in the exit's place. Hidden in the template, those colliders were never enabled.
class PreparedRoom : public PhysicsTest {
 public:
  std::vector<std::unique_ptr<GameObject>> nodes;  // the template's; a node does not own its children
  GameObject* room = nullptr;
  GameObject* exit = nullptr;
  GameObject* door = nullptr;
  GameObject* strike = nullptr;
  EnterCounter* exitHeard = nullptr;

  void Build() {
    nodes.clear();
    auto node = [&](const char* name, GameObject* parent) {
      nodes.push_back(GameObject::CreateDetached(name));
      if (parent) nodes.back()->transform().SetParent(&parent->transform(), false);
      return nodes.back().get();
    };
    GameObject* roomTemplate = node("Room", nullptr);
    auto part = [&](const char* name, glm::vec3 at, glm::vec3 size, bool trigger, bool active,
                    GameObject* parent = nullptr) {
      GameObject* o = node(name, parent ? parent : roomTemplate);
      o->transform().SetLocalPosition(at);
      auto* b = o->AddComponent<BoxCollider>();
      b->size = size;
      b->isTrigger = trigger;
      o->SetActive(active);
      return o;
    };
    part("Floor", {0, -0.5f, 0}, {20, 1, 20}, false, true);
    for (int i = 0; i < 8; ++i) part("Wall", {-8.f + 2.f * float(i), 1.5f, 9.5f}, {2, 3, 1}, false, true);
    part("Exit", {0, 1.5f, -5}, {2, 2, 2}, true, false)->AddComponent<EnterCounter>();
    part("Door", {0, 1.5f, -9.5f}, {4, 3, 1}, false, false);
    auto walker = [&](const char* name, glm::vec3 foot) {
      GameObject* o = node(name, roomTemplate);
      o->transform().SetLocalPosition(foot);
      auto* c = o->AddComponent<CharacterController>();
      c->center = {0, 1, 0};
      return o;
    };
    part("Strike", {0, 1, 1}, {1, 1, 1}, true, false, walker("Enemy", {5, 0.08f, 0}));
    walker("Hero", {0, 0.08f, -5});
    room = scene.Instantiate(*roomTemplate, glm::vec3(0.f), glm::quat(1, 0, 0, 0));
    auto find = [&](const char* path) { return &room->transform().Find(path)->gameObject(); };
    exit = find("Exit");
    exitHeard = exit->GetComponent<EnterCounter>();
    door = find("Door");
    strike = find("Enemy/Strike");
    // The scene's own lists reach their size with a throwaway object switched on and off, so what is
    // counted below is the physics alone.
    GameObject* warm = scene.CreateGameObject("Warm", &room->transform());
    for (int i = 0; i < 8; ++i) warm->AddComponent<EnterCounter>();
    warm->SetActive(false);
    warm->SetActive(true);
    warm->SetActive(false);
  }
};

TEST_F(PreparedRoom, HiddenVolumesOfAPreparedRoomWakeWithoutAllocating) {
  // Unprepared, each hidden volume gets its body at its first enable; prepared, it has it already.
  struct Case {
    bool prepare;
    bool allocates;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.prepare ? "prepared" : "not prepared");
    Build();
    EXPECT_EQ(physics->keptBodyCount(), 0u) << "hidden in the template, never enabled";
    if (c.prepare) {
      physics->Prepare(*room);
      EXPECT_EQ(physics->keptBodyCount(), 3u) << "the exit, the door and the strike volume";
    }
    Frames(4);
    const uint64_t before = AllocCounter::Allocations();
    exit->SetActive(true);
    door->SetActive(true);
    strike->SetActive(true);
    Frames(3);
    const uint64_t allocations = AllocCounter::Allocations() - before;
    EXPECT_EQ(exitHeard->enters, 1) << "the hero standing in the exit's place is heard at once";
    if (c.allocates) EXPECT_GT(allocations, 0u);
    else EXPECT_EQ(allocations, 0u);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 1.5f, -5}, {0, 0, -1}, 10, &hit)) << "the door blocks";
    EXPECT_EQ(hit.gameObject, door);
    scene.Destroy(room);
    Frames(1);
  }
}

TEST_F(PreparedRoom, PreparingBuildsWhatIsActiveAndKeepsNoRigidBody) {
  Build();
  // Switched off before any step built its body: kept all the same, so its next enable is free too.
  GameObject* crate = scene.CreateGameObject("Crate", &room->transform());
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>();
  crate->SetActive(false);
  GameObject* pickup = scene.CreateGameObject("Pickup", &room->transform());
  pickup->AddComponent<SphereCollider>()->isTrigger = true;
  pickup->SetActive(false);
  EXPECT_EQ(physics->keptBodyCount(), 1u) << "the pickup; the crate's body would still be simulated while kept";
  const size_t bodies = physics->bodyCount();
  physics->Prepare(*room);
  EXPECT_EQ(physics->keptBodyCount(), 4u) << "and the crate is still left to its enable";
  EXPECT_EQ(physics->bodyCount(), bodies) << "the enabled ones were already counted, now built";
  // Prepared twice, or prepared and then enabled and disabled: one body each, nothing built twice.
  physics->Prepare(*room);
  EXPECT_EQ(physics->keptBodyCount(), 4u);
  exit->SetActive(true);
  exit->SetActive(false);
  EXPECT_EQ(physics->keptBodyCount(), 4u);
  crate->SetActive(true);
  Frames(2);
  EXPECT_NE(crate->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, ADoorShutAndOpenedAgainReusesBulletsMemoryOnceWarm) {
  // A resting proxy that moves leaves the broadphase's tree of resting ones, and goes back after two
  // steps: a tree node allocated and another freed each way. Recycled, the cycle is free once warm.
  Floor();
  GameObject* door = Box("Door", {0, 1.5f, 5}, {4, 3, 1});
  GameObject* gate = Box("Gate", {6, 1.5f, 5}, {4, 3, 1});
  CharacterController* walker = Walker("Walker", {0, 0.08f, 0});
  Frames(4);
  uint64_t before = 0;
  for (int cycle = 0; cycle < 6; ++cycle) {
    if (cycle == 2) before = AllocCounter::Allocations();
    door->SetActive(false);
    gate->transform().SetPosition({6, 1.5f, cycle % 2 ? 5.f : 7.f});
    Frames(3, 1.f / 60.f, [&] { walker->Move({0, 0, 0.01f}); });
    door->SetActive(true);
    Frames(3, 1.f / 60.f, [&] { walker->Move({0, 0, -0.01f}); });
  }
  EXPECT_EQ(AllocCounter::Allocations() - before, 0u) << "four cycles after two of warm-up";
  EXPECT_GT(BulletHeap::FreeBlocks(), 0u);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, 10, &hit));
  EXPECT_EQ(hit.gameObject, door) << "the door is back in the queries";
}
}  // namespace

TEST_F(PhysicsTest, ACrowdMeetingInPlayAddsItsPairsWithoutAllocating) {
  // Ten volumes far apart, then brought together at once: 45 new pairs in one step, more than the world
  // ever held, found and reported without growing Bullet's pair cache mid-frame.
  constexpr int kCrowd = 10;
  std::vector<GameObject*> crowd;
  std::vector<EnterCounter*> heard;
  for (int i = 0; i < kCrowd; ++i) {
    crowd.push_back(Box("Volume", {20.f * float(i), 5, 0}, {1, 1, 1}, glm::quat(1, 0, 0, 0), true));
    heard.push_back(crowd.back()->AddComponent<EnterCounter>());
  }
  Frames(4);
  const uint64_t before = AllocCounter::Allocations();
  for (int i = 0; i < kCrowd; ++i) crowd[size_t(i)]->transform().SetPosition({0.1f * float(i), 5, 0});
  Frames(2);
  EXPECT_EQ(AllocCounter::Allocations() - before, 0u);
  for (EnterCounter* h : heard) EXPECT_EQ(h->enters, kCrowd - 1) << "each hears every other once";
}

TEST_F(PhysicsTest, SweepingStrikesThatEnterOnceAllocateNothingOnceWarm) {
  // A strike as the hero makes them: switched on at its start, flown several of its sizes per step past
  // a row of enemies (swept, each entered once), switched off at the end of its way (the last stretch
  // swept as it goes), and again. After a warm-up strike none of that allocates.
  Floor();
  GameObject* strike = scene.CreateGameObject("Strike");
  auto* volume = strike->AddComponent<SphereCollider>();
  volume->isTrigger = true;
  volume->radius = 0.5f;
  volume->sweepPath = true;
  volume->enterOnce = true;
  volume->SetEnabled(false);
  std::vector<EnterCounter*> heard;
  for (int i = 0; i < 6; ++i) {
    CharacterController* enemy = Walker("Enemy", {0, 0.08f, 3.f + 3.f * float(i)});
    heard.push_back(enemy->gameObject().AddComponent<EnterCounter>());
  }
  Frames(4);
  uint64_t before = 0;
  for (int n = 0; n < 4; ++n) {
    if (n == 1) before = AllocCounter::Allocations();
    strike->transform().SetPosition({0, 1, 0});
    volume->SetEnabled(true);
    volume->RestartPass();
    for (int frame = 1; frame <= 4; ++frame) {
      strike->transform().SetPosition({0, 1, 5.f * float(frame)});
      world.Step(1.f / 15.f);
    }
    volume->SetEnabled(false);
    world.Step(1.f / 15.f);
  }
  EXPECT_EQ(AllocCounter::Allocations() - before, 0u) << "three strikes after one of warm-up";
  for (EnterCounter* h : heard) EXPECT_EQ(h->enters, 4) << "each enemy entered once per strike " << h->transform().position().z;
}
