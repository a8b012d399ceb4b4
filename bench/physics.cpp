// Physics costs in a room-sized world: one 60 Hz frame with 13 walking controllers, 10 boxes and
// 8 triggers; building and removing the 80 bodies of one room; heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "AllocCounter.h"
#include "platform/app/World.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ControllerHit.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {
// Walks in a slowly turning direction, as an enemy chasing or the player steering would, and
// shoves the boxes it runs into the way the game's hit handler does.
class Walker : public Component {
  GAME_COMPONENT(Walker)

 public:
  float heading = 0.f, turn = 40.f, speed = 5.f;
  CharacterController* controller = nullptr;
  void Update() override {
    heading += turn * Time::deltaTime;
    const float a = heading * Math::kDeg2Rad;
    controller->SimpleMove(glm::vec3(std::sin(a), 0.f, std::cos(a)) * speed);
  }
  void OnControllerColliderHit(const ControllerHit& hit) override {
    if (!hit.gameObject->CompareTag("CoinBox") || hit.moveDirection.y <= -0.3f) return;
    if (Rigidbody* rb = hit.rigidbody()) rb->SetVelocity({hit.moveDirection.x * 10, 0, hit.moveDirection.z * 10});
  }
};

GameObject* AddBox(Scene& s, Transform* parent, const char* name, glm::vec3 pos, glm::vec3 size,
                   glm::quat rot = glm::quat(1, 0, 0, 0), bool trigger = false) {
  GameObject* o = s.CreateGameObject(name, parent);
  o->transform().SetLocalPositionAndRotation(pos, rot);
  auto* b = o->AddComponent<BoxCollider>();
  b->size = size;
  b->isTrigger = trigger;
  return o;
}

// A 40 x 40 room: floor, 44 wall pieces (the outline and four inner partitions), 4 bridges tilted
// 11 degrees, 10 boxes, 8 trigger volumes and 13 walkers: 80 bodies.
GameObject* BuildRoom(Scene& s) {
  GameObject* room = s.CreateGameObject("Room");
  Transform* r = &room->transform();
  AddBox(s, r, "Floor", {0, -0.5f, 0}, {40, 1, 40});
  for (int side = 0; side < 4; ++side)
    for (int i = 0; i < 10; ++i) {
      const float along = -18.f + 4.f * static_cast<float>(i);
      const bool ns = side < 2;
      const float across = (side % 2 == 0) ? 20.5f : -20.5f;
      AddBox(s, r, "Wall", ns ? glm::vec3(along, 1.5f, across) : glm::vec3(across, 1.5f, along),
             ns ? glm::vec3(4, 3, 1) : glm::vec3(1, 3, 4));
    }
  for (int i = 0; i < 4; ++i) AddBox(s, r, "Wall", {-12.f + 8.f * static_cast<float>(i), 1.5f, 10}, {2, 3, 2});
  const float a = 11.f * Math::kDeg2Rad;
  for (int i = 0; i < 4; ++i)
    AddBox(s, r, "Bridge", {-12.f + 8.f * static_cast<float>(i), 0.5f, -8}, {3, 0.4f, 8},
           glm::angleAxis(-a, glm::vec3(1, 0, 0)));
  for (int i = 0; i < 10; ++i) {
    GameObject* box = AddBox(s, r, "Crate", {-13.5f + 3.f * static_cast<float>(i), 0.5f, 4}, {1, 1, 1});
    box->tag = "CoinBox";
    box->AddComponent<Rigidbody>();
  }
  for (int i = 0; i < 8; ++i)
    AddBox(s, r, "Area", {-14.f + 4.f * static_cast<float>(i), 1, -15}, {3, 2, 3}, glm::quat(1, 0, 0, 0), true);
  for (int i = 0; i < 13; ++i) {
    GameObject* o = s.CreateGameObject(i == 0 ? "Player" : "Enemy", r);
    o->transform().SetLocalPosition({-12.f + 2.f * static_cast<float>(i), 0.08f, static_cast<float>(i % 3) * 3.f});
    auto* cc = o->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    auto* w = o->AddComponent<Walker>();
    w->controller = cc;
    w->heading = 27.f * static_cast<float>(i);
    w->turn = (i % 2 ? 35.f : -50.f);
  }
  return room;
}

void BM_RoomFrame60Hz(benchmark::State& state) {
  World world;
  auto* physics = world.AddService(std::make_unique<PhysicsWorld>());
  BuildRoom(world.scene());
  world.Advance(3.f);  // boxes settle, walkers spread out, pools and caches reach their size
  const uint64_t before = AllocCounter::Allocations();
  for (auto _ : state) world.Step(1.f / 60.f);
  state.counters["allocs/frame"] = AllocCounter::PerIteration(state, before);
  state.counters["bodies"] = static_cast<double>(physics->bodyCount());
}
BENCHMARK(BM_RoomFrame60Hz)->Unit(benchmark::kMillisecond);

void BM_RoomCreateAndRemove80Bodies(benchmark::State& state) {
  World world;
  auto* physics = world.AddService(std::make_unique<PhysicsWorld>());
  size_t bodies = 0;
  for (auto _ : state) {
    GameObject* room = BuildRoom(world.scene());
    // One whole frame with one fixed step: the bodies are built by it, the walkers start and move.
    world.Step(Time::fixedDeltaTime);
    bodies = physics->bodyCount();
    Destroy(room);
    world.scene().FlushDestroys();
  }
  state.counters["bodies"] = static_cast<double>(bodies);
}
BENCHMARK(BM_RoomCreateAndRemove80Bodies)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
