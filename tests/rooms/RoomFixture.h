// Room templates built in code, laid out as a level designer builds them, for the room and level tests.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "rooms/IPlatformEnemy.h"
#include "rooms/PlatformController.h"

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
};

struct RoomSpec {
  PlatformType type = PlatformType::Regular;
  float size = 30.f;
  // Enemy positions in the room's space.
  std::vector<glm::vec3> enemies;
};

// A room of side `size` centred on its pivot: the entrance on the -z edge, the three exits on the +z, -x
// and +x edges, each exit with its bridge (a 10-unit span leaving the edge), wall group and door.
// Exits start hidden, doors and the entrance start shown (closed).
inline std::unique_ptr<RoomTemplate> MakeRoom(const RoomSpec& spec) {
  auto t = std::make_unique<RoomTemplate>();
  const float h = spec.size * 0.5f;
  GameObject* root = t->Add("Room", nullptr);
  auto* pc = root->AddComponent<PlatformController>();
  pc->platformType = spec.type;
  auto tr = [](GameObject* g) { return &g->transform(); };

  if (spec.type != PlatformType::Start) {
    pc->dorIn.Set(tr(t->Add("DorIn", root, {0, 0, -h})));
    pc->activatorArea.Set(tr(t->Add("ActivatorArea", root, {0, 0, -h - 3})));
    t->Add("Icon", &pc->activatorArea->gameObject(), {0, 1, 0});
  }
  if (spec.type == PlatformType::Regular) {
    pc->platformCloser.Set(tr(t->Add("PlatformCloser", root, {0, 0, -h + 4})));
    t->Add("Icon", &pc->platformCloser->gameObject(), {0, 1, 0});
  }
  if (spec.type != PlatformType::Finish) {
    struct Side {
      const char* name;
      glm::vec3 edge;
      float yaw;
      Ref<Transform>* transition;
      Ref<Transform>* exit;
      Ref<Transform>* walls;
      Ref<Transform>* door;
    };
    const Side sides[] = {
        {"Forward", {0, 0, h}, 0.f, &pc->forwardTransition, &pc->forwardExit, &pc->forwardWalls, &pc->dorForward},
        {"Left", {-h, 0, 0}, -90.f, &pc->leftTransition, &pc->leftExit, &pc->leftWalls, &pc->dorLeft},
        {"Right", {h, 0, 0}, 90.f, &pc->rightTransition, &pc->rightExit, &pc->rightWalls, &pc->dorRight},
    };
    for (const Side& s : sides) {
      // The start room leads only forward.
      if (spec.type == PlatformType::Start && s.yaw != 0.f) continue;
      GameObject* bridge = t->Add(std::string(s.name) + "Transition", root, s.edge, s.yaw);
      s.transition->Set(tr(bridge));
      t->Add("DoorTrigger", bridge, {0, 0, 3});
      s.walls->Set(tr(t->Add(std::string(s.name) + "Walls", root, s.edge, s.yaw)));
      if (spec.type == PlatformType::Regular) {
        GameObject* exit = t->Add(std::string(s.name) + "Exit", root, s.edge * ((h - 1.5f) / h), s.yaw);
        exit->SetActive(false);
        t->Add("Icon", exit, {0, 1, 0});
        s.exit->Set(tr(exit));
        s.door->Set(tr(t->Add("Dor" + std::string(s.name), root, s.edge, s.yaw)));
      }
    }
  }
  if (spec.type == PlatformType::Finish) {
    GameObject* victory = t->Add("VictoryArea", root, {0, 0, 0});
    t->Add("Icon", victory, {0, 1, 0});
  }
  if (spec.type == PlatformType::Regular) {
    GameObject* container = t->Add("Enemies", root);
    pc->enemiesContainer.Set(tr(container));
    for (size_t i = 0; i < spec.enemies.size(); ++i)
      t->Add("Enemy" + std::to_string(i), container, spec.enemies[i])->AddComponent<FixtureEnemy>();
  }
  return t;
}
