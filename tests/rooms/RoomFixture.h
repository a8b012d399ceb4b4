// Room templates built in code, laid out as a level designer builds them, for the room and level tests
// and the level benchmark: floors, walls and doors are solid boxes, the areas are trigger boxes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "rooms/DoorLocker.h"
#include "rooms/IPlatformEnemy.h"
#include "rooms/PlatformActivator.h"
#include "rooms/PlatformController.h"
#include "rooms/PlatformExiter.h"
#include "rooms/PlatformLocker.h"
#include "rooms/VictoryAreaActivator.h"

// An enemy that only does what a room asks of one: wake up, report whether it is awake, and die.
class FixtureEnemy : public Component, public IPlatformEnemy {
  GAME_COMPONENT(FixtureEnemy)

 public:
  bool awake = false;
  int activations = 0;
  bool IsActive() const override { return awake; }
  void ActivateEnemy() override {
    awake = true;
    ++activations;
  }
};

// A template tree: the root and every object under it, owned here for the whole test.
struct RoomTemplate {
  std::vector<std::unique_ptr<GameObject>> objects;
  GameObject* root() const { return objects.front().get(); }

  GameObject* Add(const std::string& name, GameObject* parent, glm::vec3 localPos = {}, float yaw = 0.f) {
    objects.push_back(GameObject::CreateDetached(name));
    GameObject* g = objects.back().get();
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->transform().SetLocalPositionAndRotation(localPos, Math::Euler(0.f, yaw, 0.f));
    return g;
  }
  BoxCollider* Box(GameObject* g, glm::vec3 size, bool trigger, glm::vec3 center = {}) {
    auto* b = g->AddComponent<BoxCollider>();
    b->size = size;
    b->center = center;
    b->isTrigger = trigger;
    return b;
  }
};

struct RoomSpec {
  PlatformType type = PlatformType::Regular;
  float size = 30.f;
  // Enemy positions on the floor, in the room's space.
  std::vector<glm::vec3> enemies;
  // Breakable boxes (dynamic bodies) on the floor, in the room's space.
  std::vector<glm::vec3> boxes;
};

// Layout: a square room of side `size` centred on its pivot, floor top at height 0. The entrance is on
// the -z edge with the activation area 3 units outside it and the lock point 4 units inside; the three
// exits (+z forward, -x left, +x right) each have an exit trigger 1.5 units inside the edge, a door on
// the edge, a wall group beside the door and a 10-unit bridge beyond it. A bridge's pivot is the middle
// of its span and its model faces back into the room, so the room's lift and tilt make it a ramp up to
// a higher next room. The door trigger lies on the bridge, 3 units past the door.
inline std::unique_ptr<RoomTemplate> MakeRoom(const RoomSpec& roomShape) {
  auto t = std::make_unique<RoomTemplate>();
  const float h = roomShape.size * 0.5f;
  GameObject* root = t->Add("Room", nullptr);
  auto* pc = root->AddComponent<PlatformController>();
  pc->platformType = roomShape.type;
  auto tr = [](GameObject* g) { return &g->transform(); };
  t->Box(t->Add("Floor", root, {0, -0.5f, 0}), {roomShape.size, 1.f, roomShape.size}, false);

  if (roomShape.type != PlatformType::Start) {
    GameObject* dorIn = t->Add("DorIn", root, {0, 1.5f, -h});
    t->Box(dorIn, {4.f, 3.f, 0.5f}, false);
    pc->dorIn.Set(tr(dorIn));
    GameObject* area = t->Add("ActivatorArea", root, {0, 1, -h - 3});
    t->Box(area, {4.f, 2.f, 2.f}, true);
    auto* activator = area->AddComponent<PlatformActivator>();
    activator->activatorIcon.Set(tr(t->Add("Icon", area)));
    pc->activatorArea.Set(tr(area));
  }
  if (roomShape.type == PlatformType::Regular) {
    GameObject* closer = t->Add("PlatformCloser", root, {0, 1, -h + 4});
    t->Box(closer, {roomShape.size - 2.f, 2.f, 2.f}, true);
    auto* locker = closer->AddComponent<PlatformLocker>();
    locker->activatorIcon.Set(tr(t->Add("Icon", closer)));
    pc->platformCloser.Set(tr(closer));
  }
  if (roomShape.type != PlatformType::Finish) {
    struct Side {
      const char* name;
      float yaw;
      Ref<Transform>* transition;
      Ref<Transform>* exit;
      Ref<Transform>* walls;
      Ref<Transform>* door;
    };
    const Side sides[] = {
        {"Forward", 0.f, &pc->forwardTransition, &pc->forwardExit, &pc->forwardWalls, &pc->dorForward},
        {"Left", -90.f, &pc->leftTransition, &pc->leftExit, &pc->leftWalls, &pc->dorLeft},
        {"Right", 90.f, &pc->rightTransition, &pc->rightExit, &pc->rightWalls, &pc->dorRight},
    };
    for (const Side& s : sides) {
      // The start room leads only forward.
      if (roomShape.type == PlatformType::Start && s.yaw != 0.f) continue;
      const glm::vec3 out = Math::Euler(0.f, s.yaw, 0.f) * Math::kForward;
      GameObject* bridge = t->Add(std::string(s.name) + "Transition", root, out * (h + 5.f), s.yaw + 180.f);
      t->Box(bridge, {4.f, 0.5f, 10.2f}, false, {0, -0.25f, 0});
      s.transition->Set(tr(bridge));
      GameObject* doorTrigger = t->Add("DoorTrigger", bridge, {0, 1, 2});
      t->Box(doorTrigger, {4.f, 2.f, 1.f}, true);
      doorTrigger->AddComponent<DoorLocker>();
      GameObject* walls = t->Add(std::string(s.name) + "Walls", root, out * h, s.yaw);
      for (float side : {-1.f, 1.f}) t->Box(t->Add("Wall", walls, {side * (h + 2.f) * 0.5f, 1.5f, 0}), {h - 2.f, 3.f, 0.5f}, false);
      s.walls->Set(tr(walls));
      if (roomShape.type == PlatformType::Regular) {
        GameObject* exit = t->Add(std::string(s.name) + "Exit", root, out * (h - 1.5f) + glm::vec3(0, 1, 0), s.yaw);
        t->Box(exit, {4.f, 2.f, 1.f}, true);
        auto* exiter = exit->AddComponent<PlatformExiter>();
        exiter->activatorIcon.Set(tr(t->Add("Icon", exit)));
        exit->SetActive(false);
        s.exit->Set(tr(exit));
        GameObject* door = t->Add("Dor" + std::string(s.name), root, out * h + glm::vec3(0, 1.5f, 0), s.yaw);
        t->Box(door, {4.f, 3.f, 0.5f}, false);
        s.door->Set(tr(door));
      }
    }
  }
  if (roomShape.type == PlatformType::Finish) {
    GameObject* victory = t->Add("VictoryArea", root, {0, 1, 0});
    t->Box(victory, {6.f, 2.f, 6.f}, true);
    auto* v = victory->AddComponent<VictoryAreaActivator>();
    v->activatorIcon.Set(tr(t->Add("Icon", victory)));
  }
  // Any room may hold enemies as scenery; only a regular room collects and wakes them.
  if (roomShape.type == PlatformType::Regular || !roomShape.enemies.empty()) {
    GameObject* container = t->Add("Enemies", root);
    pc->enemiesContainer.Set(tr(container));
    for (size_t i = 0; i < roomShape.enemies.size(); ++i) {
      GameObject* e = t->Add("Enemy" + std::to_string(i), container, roomShape.enemies[i] + glm::vec3(0, 1.1f, 0));
      e->tag = "Enemy";
      e->AddComponent<CharacterController>();
      e->AddComponent<FixtureEnemy>();
      // The attack volumes an enemy carries: a close-attack sphere and a projectile box.
      t->Add("CloseTrigger", e, {0, 0, 1})->AddComponent<SphereCollider>()->isTrigger = true;
      t->Box(t->Add("DistanceTrigger", e, {0, 0, 0.5f}), {0.5f, 0.5f, 0.5f}, true);
    }
  }
  for (size_t i = 0; i < roomShape.boxes.size(); ++i) {
    GameObject* b = t->Add("CoinBox" + std::to_string(i), root, roomShape.boxes[i] + glm::vec3(0, 0.5f, 0));
    b->tag = "CoinBox";
    t->Box(b, glm::vec3(1.f), false);
    b->AddComponent<Rigidbody>();
  }
  return t;
}
