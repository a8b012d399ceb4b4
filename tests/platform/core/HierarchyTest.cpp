// Component lookup in an object, its children and its ancestors; re-parenting with or without the world pose.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace {
class Part : public Component {
  GAME_COMPONENT(Part)
};
class Special : public Part {
  GAME_COMPONENT(Special)
};
class Other : public Component {
  GAME_COMPONENT(Other)
};

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }
}  // namespace

TEST(Hierarchy, LookupOnTheObjectItsChildrenInHierarchyOrderAndItsAncestors) {
  Scene scene;
  // root{Other} -> c1 -> c1a{Part}
  //             -> c2{Special, Part} -> c2a{Part}
  GameObject* root = scene.CreateGameObject("root");
  GameObject* c1 = scene.CreateGameObject("c1", &root->transform());
  GameObject* c1a = scene.CreateGameObject("c1a", &c1->transform());
  GameObject* c2 = scene.CreateGameObject("c2", &root->transform());
  GameObject* c2a = scene.CreateGameObject("c2a", &c2->transform());
  auto* other = root->AddComponent<Other>();
  auto* p1a = c1a->AddComponent<Part>();
  auto* s2 = c2->AddComponent<Special>();
  auto* p2 = c2->AddComponent<Part>();
  auto* p2a = c2a->AddComponent<Part>();

  EXPECT_EQ(c2->GetComponent<Part>(), s2);  // first in list order, derived types match
  EXPECT_EQ(c2->GetComponent<Special>(), s2);
  EXPECT_EQ(root->GetComponent<Part>(), nullptr);
  std::vector<Part*> parts;
  c2->GetComponents(parts);
  EXPECT_EQ(parts, (std::vector<Part*>{s2, p2}));

  EXPECT_EQ(root->GetComponentInChildren<Part>(), p1a);  // depth first: c1's branch before c2
  parts.clear();
  root->GetComponentsInChildren(parts);
  EXPECT_EQ(parts, (std::vector<Part*>{p1a, s2, p2, p2a}));
  EXPECT_EQ(root->GetComponentInChildren<Other>(), other);  // itself first

  // Inactive objects are skipped unless asked for.
  c1->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Part>(), s2);
  EXPECT_EQ(root->GetComponentInChildren<Part>(true), p1a);
  EXPECT_EQ(c1->GetComponentInChildren<Part>(), nullptr);
  parts.clear();
  root->GetComponentsInChildren(parts, true);
  EXPECT_EQ(parts.size(), 4u);

  // Ancestors: this object first, then up.
  EXPECT_EQ(c2a->GetComponentInParent<Part>(), p2a);
  EXPECT_EQ(c2a->GetComponentInParent<Special>(), s2);
  EXPECT_EQ(c2a->GetComponentInParent<Other>(), other);
  EXPECT_EQ(root->GetComponentInParent<Part>(), nullptr);

  // A component being destroyed is no longer found.
  Destroy(s2);
  EXPECT_EQ(c2->GetComponent<Part>(), p2);

  // Paths, tags, children in order.
  EXPECT_EQ(root->transform().Find("c2/c2a"), &c2a->transform());
  EXPECT_EQ(root->transform().Find("c2/nothing"), nullptr);
  c2a->tag = "Enemy";
  EXPECT_TRUE(c2a->CompareTag("Enemy"));
  EXPECT_FALSE(c2a->CompareTag("enemy"));
  EXPECT_EQ(scene.FindWithTag("Enemy"), c2a);
  c2->SetActive(false);
  EXPECT_EQ(scene.FindWithTag("Enemy"), nullptr);  // active objects only
  ASSERT_EQ(root->transform().childCount(), 2u);
  EXPECT_EQ(root->transform().GetChild(0), &c1->transform());
  EXPECT_EQ(c2->transform().GetSiblingIndex(), 1u);
}

TEST(Hierarchy, SetParentKeepsTheWorldPoseOrTheLocalPose) {
  Scene scene;
  GameObject* a = scene.CreateGameObject("a");
  a->transform().SetLocalPosition({1.f, 2.f, 3.f});
  a->transform().SetLocalEulerAngles({0.f, 90.f, 0.f});
  a->transform().SetLocalScale(glm::vec3(2.f));
  GameObject* b = scene.CreateGameObject("b");
  b->transform().SetLocalPosition({-4.f, 0.f, 1.f});
  b->transform().SetLocalEulerAngles({0.f, -30.f, 10.f});

  GameObject* kept = scene.CreateGameObject("kept");
  kept->transform().SetPosition({5.f, 1.f, -2.f});
  kept->transform().SetEulerAngles({20.f, 40.f, 0.f});
  const glm::vec3 wp = kept->transform().position();
  const glm::quat wr = kept->transform().rotation();

  kept->transform().SetParent(&a->transform());  // keeps the world pose by default
  EXPECT_TRUE(Near(kept->transform().position(), wp));
  EXPECT_LT(Math::Angle(kept->transform().rotation(), wr), 1e-2f);
  EXPECT_TRUE(Near(kept->transform().lossyScale(), glm::vec3(1.f)));
  EXPECT_TRUE(Near(kept->transform().localScale(), glm::vec3(0.5f)));
  kept->transform().SetParent(&b->transform(), true);
  EXPECT_TRUE(Near(kept->transform().position(), wp));
  EXPECT_LT(Math::Angle(kept->transform().rotation(), wr), 1e-2f);
  kept->transform().SetParent(nullptr);
  EXPECT_TRUE(Near(kept->transform().position(), wp));
  EXPECT_TRUE(Near(kept->transform().localPosition(), wp));

  GameObject* local = scene.CreateGameObject("local");
  local->transform().SetLocalPosition({1.f, 0.f, 0.f});
  local->transform().SetParent(&a->transform(), false);  // local pose kept: the world pose moves with a
  EXPECT_EQ(local->transform().localPosition(), glm::vec3(1.f, 0.f, 0.f));
  EXPECT_TRUE(Near(local->transform().position(), {1.f, 2.f, 1.f}));  // a's right is -z, scaled by 2
  EXPECT_EQ(a->transform().GetChild(a->transform().childCount() - 1), &local->transform());  // appended last

  // Parenting under an inactive object deactivates in hierarchy.
  b->SetActive(false);
  local->transform().SetParent(&b->transform());
  EXPECT_TRUE(local->activeSelf());
  EXPECT_FALSE(local->activeInHierarchy());
  local->transform().SetParent(nullptr);
  EXPECT_TRUE(local->activeInHierarchy());
  EXPECT_EQ(scene.roots().back(), local);
}
