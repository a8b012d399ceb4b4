// A headless world with physics, and builders for the small scenes the physics tests use.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app/World.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ControllerHit.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// Records every contact hook it receives, by the other object's name.
class ContactRecorder : public Component {
  GAME_COMPONENT(ContactRecorder)

 public:
  std::vector<std::string> enters, exits;
  std::vector<Collision> collisions;
  std::vector<ControllerHit> hits;
  std::function<void(Collider&)> onEnter;
  std::function<void(const ControllerHit&)> onHit;

  void OnTriggerEnter(Collider& other) override {
    enters.push_back(other.gameObject().name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override { exits.push_back(other.gameObject().name); }
  void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
  void OnControllerColliderHit(const ControllerHit& h) override {
    hits.push_back(h);
    if (onHit) onHit(h);
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& e : enters) n += e == name;
    return n;
  }
};

// Captures the log lines written while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  int id;
  LogCapture() {
    Log::SetQuiet(true);
    id = Log::AddSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~LogCapture() {
    Log::RemoveSink(id);
    Log::SetQuiet(false);
  }
  int CountContaining(const std::string& a, const std::string& b = "") const {
    int n = 0;
    for (auto& l : lines) n += l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    return n;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  World world;
  PhysicsWorld* physics = world.AddService(std::make_unique<PhysicsWorld>());
  Scene& scene = world.scene();

  GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, glm::quat rot = glm::quat(1, 0, 0, 0),
                  bool trigger = false) {
    GameObject* o = scene.CreateGameObject(name);
    o->transform().SetPositionAndRotation(pos, rot);
    auto* b = o->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return o;
  }
  GameObject* Floor(float y = 0.f) { return Box("Floor", {0, y - 0.5f, 0}, {100, 1, 100}); }
  // The object's origin is at the capsule's foot.
  CharacterController* Walker(const std::string& name, glm::vec3 foot, float radius = 0.5f, float height = 2.f) {
    GameObject* o = scene.CreateGameObject(name);
    o->transform().SetPosition(foot);
    auto* c = o->AddComponent<CharacterController>();
    c->radius = radius;
    c->height = height;
    c->center = {0, height * 0.5f, 0};
    return c;
  }
  GameObject* DynamicBox(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1)) {
    GameObject* o = Box(name, pos, size);
    o->AddComponent<Rigidbody>();
    return o;
  }
  // Frames at a fixed rate; `each` runs first in each frame, as an Update would.
  void Frames(int n, float dt = 1.f / 60.f, const std::function<void()>& each = {}) {
    for (int i = 0; i < n; ++i) {
      Time::deltaTime = dt;  // what Update code sees; the loop sets it again in Step
      if (each) each();
      world.Step(dt);
    }
  }
};
