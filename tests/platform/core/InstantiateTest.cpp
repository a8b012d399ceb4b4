// Deep copies of templates: references into the tree follow the copy; weak references die with objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace {
class Marker : public Component {
  GAME_COMPONENT(Marker)
 public:
  int value = 0;
  void Reflect(FieldVisitor& v) override { Visit(v, "value", value); }
};

class Holder : public Component {
  GAME_COMPONENT(Holder)
 public:
  Ref<Transform> body;
  Ref<GameObject> outside;
  Ref<Holder> self;
  Ref<Marker> weapon;
  std::vector<Ref<Marker>> markers;
  void Reflect(FieldVisitor& v) override {
    Visit(v, "body", body);
    Visit(v, "outside", outside);
    Visit(v, "self", self);
    Visit(v, "weapon", weapon);
    Visit(v, "markers", markers);
  }
};

// Templates own their nodes; a node's children are not owned by it.
struct Template {
  std::vector<std::unique_ptr<GameObject>> nodes;
  GameObject* Add(const char* name, GameObject* parent) {
    nodes.push_back(GameObject::CreateDetached(name));
    GameObject* g = nodes.back().get();
    if (parent) g->transform().SetParent(&parent->transform(), false);
    return g;
  }
};
}  // namespace

TEST(Instantiate, RemapsReferencesIntoTheCopyAndKeepsOutsideOnes) {
  Scene scene;
  GameObject* world = scene.CreateGameObject("world");
  Template t;
  GameObject* root = t.Add("Enemy", nullptr);
  GameObject* body = t.Add("Body", root);
  GameObject* weapon = t.Add("Weapon", body);
  body->transform().SetLocalPosition({0.f, 1.f, 0.f});
  auto* holder = root->AddComponent<Holder>();
  auto* marker = weapon->AddComponent<Marker>();
  marker->value = 7;
  holder->body = &body->transform();
  holder->outside = world;
  holder->self = holder;
  holder->weapon = marker;
  holder->markers = {Ref<Marker>(marker), Ref<Marker>()};

  GameObject* parent = scene.CreateGameObject("parent");
  parent->transform().SetPosition({10.f, 0.f, 0.f});
  const glm::quat turn = Math::Euler(0.f, 90.f, 0.f);
  GameObject* a = scene.Instantiate(*root, {5.f, 0.f, 5.f}, turn, &parent->transform());
  GameObject* b = Instantiate(*root, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));

  auto* ha = a->GetComponent<Holder>();
  ASSERT_NE(ha, nullptr);
  EXPECT_EQ(ha->body.Get(), a->transform().Find("Body"));
  EXPECT_EQ(ha->self.Get(), ha);
  EXPECT_EQ(ha->weapon.Get(), a->transform().Find("Body/Weapon")->gameObject().GetComponent<Marker>());
  EXPECT_EQ(ha->weapon->value, 7);
  ASSERT_EQ(ha->markers.size(), 2u);
  EXPECT_EQ(ha->markers[0].Get(), ha->weapon.Get());
  EXPECT_FALSE(ha->markers[1]);
  EXPECT_EQ(ha->outside.Get(), world);  // outside the tree: kept
  // Each copy points into itself; the template is untouched.
  EXPECT_EQ(b->GetComponent<Holder>()->body.Get(), b->transform().Find("Body"));
  EXPECT_EQ(holder->body.Get(), &body->transform());
  EXPECT_EQ(holder->self.Get(), holder);
  // The pose is the world pose asked for, under the parent; the children keep their local poses.
  EXPECT_EQ(a->transform().parent(), &parent->transform());
  EXPECT_LT(glm::length(a->transform().position() - glm::vec3(5.f, 0.f, 5.f)), 1e-5f);
  EXPECT_LT(Math::Angle(a->transform().rotation(), turn), 1e-3f);
  EXPECT_LT(glm::length(ha->body->position() - glm::vec3(5.f, 1.f, 5.f)), 1e-5f);
  EXPECT_EQ(scene.objectCount(), 2u + 3u + 3u);

  // A copy of a live object remaps the same way.
  GameObject* c = scene.Instantiate(*a, nullptr);
  EXPECT_EQ(c->GetComponent<Holder>()->body.Get(), c->transform().Find("Body"));
  EXPECT_EQ(c->GetComponent<Holder>()->outside.Get(), world);
}

TEST(Instantiate, WeakReferencesReadEmptyOnceTheirObjectIsDestroyed) {
  Scene scene;
  GameObject* parent = scene.CreateGameObject("parent");
  GameObject* child = scene.CreateGameObject("child", &parent->transform());
  GameObject* other = scene.CreateGameObject("other");
  auto* marker = child->AddComponent<Marker>();
  auto* lone = other->AddComponent<Marker>();
  Ref<GameObject> toChild(child);
  Ref<Transform> toChildTransform(&child->transform());
  Ref<Marker> toMarker(marker), toLone(lone);
  Ref<GameObject> toOther(other);

  Destroy(parent);
  Destroy(lone);
  // Deferred: everything still reads alive until the end of the frame.
  EXPECT_EQ(toChild.Get(), child);
  EXPECT_EQ(toMarker.Get(), marker);
  scene.FlushDestroys();
  EXPECT_FALSE(toChild);
  EXPECT_EQ(toChildTransform.Get(), nullptr);
  EXPECT_EQ(toMarker.Get(), nullptr);
  EXPECT_EQ(toLone.Get(), nullptr);  // a component destroyed alone
  EXPECT_TRUE(toOther);              // its object lives on
  EXPECT_EQ(other->GetComponent<Marker>(), nullptr);
  EXPECT_TRUE(toChild == Ref<GameObject>());
  // A copy of a dead reference is dead too.
  Ref<Marker> copy = toMarker;
  EXPECT_FALSE(copy);
}
