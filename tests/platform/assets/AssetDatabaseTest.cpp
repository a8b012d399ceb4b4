// Data assets, prefabs, nested prefabs with overrides, instantiation and the scene, from the sample data.
#include <gtest/gtest.h>

#include "ProbeTypes.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonFieldWriter.h"
#include "platform/assets/PrefabBuilder.h"
#include "platform/assets/PrefabWriter.h"
#include "TempAssets.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace {
// Adjacent literals are joined at compile time, so GAME_SOURCE_DIR has to be a string literal.
const char* kData = GAME_SOURCE_DIR "/tests/platform/assets/data";

// Looks up a descendant by its path of names below go and gives null when there is none. go itself
// must not be null.
GameObject* Child(GameObject* go, const char* path) {
  Transform* t = go->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-5f; }
}  // namespace

TEST(AssetDatabase, DataAssetsAreSharedPerPathAndMayReferenceEachOther) {
  AssetDatabase db(kData);
  // Constructing a database makes it the current one.
  EXPECT_EQ(AssetDatabase::Current(), &db);
  EXPECT_EQ(db.Find<ProbeSettings>("data/Settings.json"), nullptr);  // Find never loads

  ProbeSettings* s = db.Load<ProbeSettings>("data/Settings.json");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(db.result().ok()) << db.result().errors[0];
  EXPECT_EQ(s->assetPath, "data/Settings.json");
  EXPECT_EQ(s->coins, 250);
  EXPECT_FLOAT_EQ(s->speed, 3.5f);
  EXPECT_EQ(s->mood, ProbeMood::Sleepy);
  EXPECT_EQ(s->tint, Color(0.2f, 0.4f, 0.6f, 1.f));
  ASSERT_EQ(s->stats.size(), 2u);
  EXPECT_EQ(s->stats[1].label, "atk");
  EXPECT_EQ(s->record.mood, ProbeMood::Angry);
  // Counts the OnLoaded calls: one, although Second.json refers back to this asset.
  EXPECT_EQ(s->loadedCalls, 1);

  // The two assets point at each other: one instance each, whichever way they are reached.
  ProbeSettings* second = s->next.Get();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->title, "Second");
  EXPECT_EQ(second->next.Get(), s);
  // The path is normalised before the lookup, so \"./data//Second.json\" and \"data/Second.json\"
  // share one entry.
  EXPECT_EQ(db.Load<ProbeSettings>("./data//Second.json"), second);
  EXPECT_EQ(db.Find<ProbeSettings>("data/Settings.json"), s);
  // This call names no database; it gives the same instance as the current one.
  EXPECT_EQ(LoadAsset<ProbeSettings>("data/Settings.json"), s);
  // Still 1 after Settings was reached again through Second, Find and LoadAsset: none of them
  // loaded it anew.
  EXPECT_EQ(s->loadedCalls, 1);

  // A prefab reference in a data asset is the shared template.
  ASSERT_TRUE(s->spawn);
  EXPECT_EQ(s->spawn.Get(), db.LoadPrefab("prefabs/Bullet.json"));
  EXPECT_EQ(s->spawn.path, "prefabs/Bullet.json");
  EXPECT_TRUE(db.result().ok());
}

TEST(AssetDatabase, AssetRefsEmptyWhenTheDatabaseGoes) {
  // Declared outside the inner scope so that it outlives the database that owns the asset.
  AssetRef<ProbeSettings> kept;
  {
    AssetDatabase db(kData);
    kept.Set(db.Load<ProbeSettings>("data/Settings.json"));
    EXPECT_TRUE(kept);
    EXPECT_EQ(kept.Base().path, "data/Settings.json");
  }
  // The reference has become empty instead of dangling, so code that tests it first can keep it
  // past the database's life.
  EXPECT_FALSE(kept);
  EXPECT_EQ(AssetDatabase::Current(), nullptr);
}

TEST(AssetDatabase, PrefabTemplateHoldsTheTreeFieldsAndInternalReferences) {
  AssetDatabase db(kData);
  GameObject* enemy = db.LoadPrefab("prefabs/Enemy.json");
  ASSERT_NE(enemy, nullptr);
  ASSERT_TRUE(db.result().ok()) << db.result().errors[0];
  EXPECT_EQ(db.LoadPrefab("prefabs/Enemy.json"), enemy);
  EXPECT_EQ(db.FindPrefab("prefabs/Enemy.json"), enemy);
  EXPECT_TRUE(enemy->isTemplate());
  EXPECT_EQ(enemy->name, "Enemy");
  EXPECT_EQ(enemy->tag, "Enemy");
  EXPECT_TRUE(Near(enemy->transform().localPosition(), {0, 0.5f, 0}));
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; the
  // absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(enemy->transform().localRotation(), Math::Euler(0, 90, 0))), 1.f, 1e-6f);

  GameObject* model = Child(enemy, "Model");
  GameObject* hand = Child(enemy, "Model/Hand");
  ASSERT_TRUE(model && hand);
  EXPECT_TRUE(Near(model->transform().localScale(), {2, 2, 2}));
  EXPECT_EQ(hand->tag, "LeftAttack");
  ASSERT_NE(hand->GetComponent<ProbeMarker>(), nullptr);
  EXPECT_EQ(hand->GetComponent<ProbeMarker>()->id, 1);
  EXPECT_FALSE(hand->GetComponent<ProbeMarker>()->enabled());

  auto* m = enemy->GetComponent<ProbeMover>();
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->speed, 4.f);
  EXPECT_EQ(m->hits, 2);
  EXPECT_EQ(m->mood, ProbeMood::Angry);
  EXPECT_TRUE(Near(m->offset, {1, 2, 3}));
  // The three references point to different kinds of thing, an object, a transform and a
  // component, and each resolves to the matching part inside this template.
  EXPECT_EQ(m->target.Get(), model);
  EXPECT_EQ(m->hand.Get(), &hand->transform());
  EXPECT_EQ(m->buddy.Get(), model->GetComponent<ProbeMover>());
  ASSERT_EQ(m->waypoints.size(), 3u);
  EXPECT_EQ(m->waypoints[0].Get(), model);
  EXPECT_EQ(m->waypoints[1].Get(), enemy);
  // An empty entry keeps its place in the list, so the size stays 3 and later indices would not
  // shift.
  EXPECT_FALSE(m->waypoints[2]);
  // Find never loads, so a match shows that loading the prefab had already loaded the settings
  // asset.
  EXPECT_EQ(m->settingsSO.Get(), db.Find<ProbeSettings>("data/Settings.json"));
  EXPECT_EQ(m->bullet.Get(), db.FindPrefab("prefabs/Bullet.json"));
  EXPECT_EQ(m->stat.label, "armour");
  EXPECT_EQ(m->stat.value, 12);
  EXPECT_EQ(m->awakeCalls, 0);  // templates never run hooks
}

TEST(AssetDatabase, InstantiatedPrefabReferencesPointIntoTheCopy) {
  AssetDatabase db(kData);
  // The Instantiate calls below name no scene, so one has to exist before them.
  Scene scene;
  GameObject* tmpl = db.LoadPrefab("prefabs/Enemy.json");
  ASSERT_NE(tmpl, nullptr);
  GameObject* a = Instantiate(*tmpl, glm::vec3(10, 0, 0), Math::Euler(0, 0, 0));
  GameObject* b = Instantiate(*tmpl, glm::vec3(-10, 0, 0), Math::Euler(0, 180, 0));
  for (GameObject* copy : {a, b}) {
    ASSERT_FALSE(copy->isTemplate());
    auto* m = copy->GetComponent<ProbeMover>();
    GameObject* model = Child(copy, "Model");
    EXPECT_EQ(m->target.Get(), model);
    EXPECT_EQ(m->hand.Get(), copy->transform().Find("Model/Hand"));
    EXPECT_EQ(m->buddy.Get(), model->GetComponent<ProbeMover>());
    // In the template this waypoint is the root itself, so in a copy it has to become the copy's
    // own root.
    EXPECT_EQ(m->waypoints[1].Get(), copy);
    EXPECT_EQ(model->GetComponent<ProbeMover>()->target.Get(), Child(copy, "Model/Hand"));
    // Shared things stay shared.
    EXPECT_EQ(m->settingsSO.Get(), db.Find<ProbeSettings>("data/Settings.json"));
    EXPECT_EQ(m->bullet.Get(), db.FindPrefab("prefabs/Bullet.json"));
    EXPECT_EQ(m->awakeCalls, 1);
    EXPECT_TRUE(m->awakeSawTargetInScene);
  }
  // The position given replaces the template's own (0, 0.5, 0) and is not added to it: y is 0, not
  // 0.5.
  EXPECT_TRUE(Near(a->transform().position(), {10, 0, 0}));
  EXPECT_TRUE(Near(Child(a, "Model")->transform().position(), {10, 1, 0}));
  Destroy(a);
  // Once a is gone, the references of b and of the template must still hold, since each points
  // into its own tree.
  scene.FlushDestroys();
  EXPECT_FALSE(b->GetComponent<ProbeMover>()->target.Get() == nullptr);
  EXPECT_EQ(tmpl->GetComponent<ProbeMover>()->target.Get(), Child(tmpl, "Model"));
}

TEST(AssetDatabase, NestedPrefabsTakeOverridesAndKeepTheirOwnReferences) {
  AssetDatabase db(kData);
  GameObject* room = db.LoadPrefab("prefabs/Room.json");
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(db.result().ok()) << db.result().errors[0];
  // Found without loading it here: loading the room brought in the Enemy prefab as a template of
  // its own.
  GameObject* enemyTmpl = db.FindPrefab("prefabs/Enemy.json");
  ASSERT_NE(enemyTmpl, nullptr);

  GameObject* e1 = Child(room, "Enemy1");
  GameObject* e2 = Child(room, "Enemy2");
  ASSERT_TRUE(e1 && e2);
  // The nesting gives a position, which replaces the prefab's (0, 0.5, 0).
  EXPECT_TRUE(Near(e1->transform().localPosition(), {1, 0, 0}));
  // Members the nesting does not give keep the prefab's values.
  EXPECT_NEAR(std::abs(glm::dot(e1->transform().localRotation(), Math::Euler(0, 90, 0))), 1.f, 1e-6f);
  EXPECT_EQ(e1->tag, "Boss");
  EXPECT_EQ(e2->tag, "Enemy");

  // Overrides change only the one instance.
  EXPECT_FLOAT_EQ(Child(e1, "Model")->GetComponent<ProbeMover>()->speed, 9.f);
  EXPECT_EQ(Child(e1, "Model")->GetComponent<ProbeMover>()->hits, 4);
  EXPECT_FLOAT_EQ(Child(e2, "Model")->GetComponent<ProbeMover>()->speed, 5.f);
  // The template still has 5, so the override of 9 was written to the nested copy and not to the
  // shared prefab.
  EXPECT_FLOAT_EQ(Child(enemyTmpl, "Model")->GetComponent<ProbeMover>()->speed, 5.f);
  EXPECT_FALSE(Child(e1, "Model/Hand")->activeSelf());
  EXPECT_TRUE(Child(e2, "Model/Hand")->activeSelf());
  EXPECT_EQ(Child(e1, "Model/Hand")->GetComponent<ProbeMarker>()->id, 8);
  // In the Enemy prefab this marker is disabled and has id 1, so the nesting can change the
  // enabled flag as well as plain fields.
  EXPECT_TRUE(Child(e1, "Model/Hand")->GetComponent<ProbeMarker>()->enabled());
  EXPECT_EQ(Child(e2, "Model/Hand")->GetComponent<ProbeMarker>()->id, 1);
  // Components added by the nesting sit after the prefab's own.
  ASSERT_EQ(e1->components().size(), 2u);
  EXPECT_EQ(e1->GetComponent<ProbeMarker>()->id, 7);
  EXPECT_EQ(e2->GetComponent<ProbeMarker>(), nullptr);

  // The nested copy's internal references point into that copy, not into the Enemy template.
  auto* m1 = e1->GetComponent<ProbeMover>();
  EXPECT_EQ(m1->target.Get(), Child(e1, "Model"));
  EXPECT_EQ(e2->GetComponent<ProbeMover>()->target.Get(), Child(e2, "Model"));
  // The room's own references reach into its nested copies.
  auto* rm = room->GetComponent<ProbeMover>();
  // The path crosses from the room into the nested Enemy, so it can only be resolved once the
  // nested copy has been built.
  EXPECT_EQ(rm->target.Get(), Child(room, "Enemy1/Model/Hand"));
  EXPECT_EQ(rm->buddy.Get(), e2->GetComponent<ProbeMover>());

  Scene scene;
  GameObject* copy = Instantiate(*room, glm::vec3(0, 0, 30), glm::quat(1, 0, 0, 0));
  // Copying the room has to redirect references at every depth: the room's own into its nested
  // enemies, and each enemy's into itself.
  EXPECT_EQ(copy->GetComponent<ProbeMover>()->target.Get(), Child(copy, "Enemy1/Model/Hand"));
  EXPECT_EQ(copy->GetComponent<ProbeMover>()->buddy.Get(), Child(copy, "Enemy2")->GetComponent<ProbeMover>());
  EXPECT_EQ(Child(copy, "Enemy1")->GetComponent<ProbeMover>()->target.Get(), Child(copy, "Enemy1/Model"));
  EXPECT_FALSE(Child(copy, "Enemy1/Model/Hand")->activeInHierarchy());
  EXPECT_FALSE(Child(copy, "Door")->activeInHierarchy());
  EXPECT_EQ(Child(copy, "Enemy1/Model/Hand")->GetComponent<ProbeMarker>()->id, 8);
}

TEST(AssetDatabase, SceneRootsKeepTheirReferencesAndWakeOnceWired) {
  AssetDatabase db(kData);
  Scene scene;
  const LoadResult r = db.LoadScene("scenes/Main.json", scene);
  ASSERT_TRUE(r.ok()) << r.errors[0];
  // Has to be an ASSERT, because the lines below index all four roots.
  ASSERT_EQ(scene.roots().size(), 4u);
  GameObject* manager = scene.roots()[0];
  GameObject* player = scene.roots()[1];
  EXPECT_EQ(manager->name, "Manager");
  EXPECT_EQ(player->name, "Player");
  EXPECT_EQ(scene.roots()[2]->name, "Room1");
  EXPECT_EQ(scene.roots()[3]->name, "Hidden");

  auto* mm = manager->GetComponent<ProbeMover>();
  auto* pm = player->GetComponent<ProbeMover>();
  EXPECT_EQ(mm->target.Get(), player);
  EXPECT_EQ(mm->hand.Get(), player->transform().Find("Body"));
  EXPECT_EQ(mm->buddy.Get(), pm);
  // Manager and Player point at each other, so neither could wake right after being built without
  // one reference still open. All roots are built and wired first, and Awake follows.
  EXPECT_EQ(pm->target.Get(), manager);
  // Awake ran after every reference between roots had been pointed at the scene's objects.
  EXPECT_TRUE(mm->awakeSawTargetInScene);
  EXPECT_TRUE(pm->awakeSawTargetInScene);
  EXPECT_TRUE(Near(player->transform().position(), {0, 0, 5}));

  GameObject* room = scene.roots()[2];
  // Enemy1 is at (1, 0, 0) within the room, and the room's own place in the scene adds the 20 on
  // z.
  EXPECT_TRUE(Near(Child(room, "Enemy1")->transform().position(), {1, 0, 20}));
  EXPECT_EQ(room->GetComponent<ProbeMover>()->target.Get(), Child(room, "Enemy1/Model/Hand"));
  // The search goes below the roots, and it sees the tag from the nesting, not the prefab's
  // \"Enemy\".
  EXPECT_EQ(scene.FindWithTag("Boss"), Child(room, "Enemy1"));

  GameObject* hidden = scene.roots()[3];
  EXPECT_FALSE(hidden->activeSelf());
  // Awake waits until an object is active. It then runs inside SetActive, without a frame in
  // between.
  EXPECT_EQ(hidden->GetComponent<ProbeMover>()->awakeCalls, 0);
  hidden->SetActive(true);
  EXPECT_EQ(hidden->GetComponent<ProbeMover>()->awakeCalls, 1);
}

TEST(AssetDatabase, AllSampleDataChecksClean) {
  AssetDatabase db(kData);
  const LoadResult r = db.CheckAll();
  EXPECT_TRUE(r.ok()) << r.errors[0];
  // Neither asset was loaded by name here, so CheckAll has to have loaded them and kept them.
  EXPECT_NE(db.FindPrefab("prefabs/Room.json"), nullptr);
  EXPECT_NE(db.Find<ProbeSettings>("data/Second.json"), nullptr);
}

namespace {
// Names objects of one template by their path from its root, as prefab files write them.
struct TemplateNamer : JsonRefNamer {
  // Has to be set before the namer is used; paths are built relative to this object.
  GameObject* root;
  // Gives \".\" for the root and an empty string for anything that is neither an object nor a
  // component. For Hand under Model it starts with \"Hand\", then puts the parent in front:
  // \"Model/Hand\".
  std::string PathOf(const Object* o) override {
    const GameObject* go = dynamic_cast<const GameObject*>(o);
    // A component is named by the object it sits on, so the path alone does not tell which
    // component was meant.
    if (auto* c = dynamic_cast<const Component*>(o)) go = &c->gameObject();
    if (!go) return {};
    if (go == root) return ".";
    std::string p;
    // Stops before the root, so the root's own name is never part of the path.
    for (const GameObject* g = go; g && g != root; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
      p = p.empty() ? g->name : g->name + "/" + p;
    return p;
  }
};
}  // namespace

TEST(AssetDatabase, WriterGivesBackTheFieldsAsAPrefabWritesThem) {
  AssetDatabase db(kData);
  GameObject* enemy = db.LoadPrefab("prefabs/Enemy.json");
  ASSERT_NE(enemy, nullptr);
  TemplateNamer namer;
  namer.root = enemy;
  // The ordered variant keeps members in the order they are written, which the text comparison
  // below depends on.
  nlohmann::ordered_json out;
  JsonFieldWriter w(out, JsonWriteOptions{}, &namer);
  enemy->GetComponent<ProbeMover>()->Reflect(w);
  // References inside the prefab become objects with a path, assets become plain path strings, and
  // an empty list entry becomes null.
  EXPECT_EQ(out.dump(),
            R"({"speed":4.0,"hits":2,"mood":"Angry","offset":[1.0,2.0,3.0],"turn":[0.0,0.0,0.0],)"
            R"("target":{"object":"Model"},"hand":{"object":"Model/Hand"},"buddy":{"object":"Model"},)"
            R"("waypoints":[{"object":"Model"},{"object":"."},null],"settingsSO":"data/Settings.json",)"
            R"("bullet":"prefabs/Bullet.json","stat":{"label":"armour","value":12}})");
}

TEST(AssetDatabase, PrefabWriterOutputLoadsBackToTheSameTree) {
  AssetDatabase db(kData);
  GameObject* room = db.LoadPrefab("prefabs/Room.json");
  ASSERT_NE(room, nullptr);
  const nlohmann::ordered_json first = PrefabWriter::ToJson(*room);
  // Nesting is flattened; the overridden values and the references into the nested copies survive.
  EXPECT_EQ(first["children"][0]["name"], "Enemy1");
  EXPECT_EQ(first["children"][0]["tag"], "Boss");
  // In the flattened file this path runs from the room's root through what used to be a nested
  // prefab.
  EXPECT_EQ(first["components"][0]["target"]["object"], "Enemy1/Model/Hand");
  EXPECT_EQ(first["children"][0]["children"][0]["components"][0]["speed"], 9.0);
  // The three nested children are Enemy1, Model and Hand.
  EXPECT_EQ(first["children"][0]["children"][0]["children"][0]["active"], false);

  TempAssets dir;
  dir.Write("prefabs/Flat.json", first.dump(2));
  // The flattened prefab still refers to these assets by path, so they have to exist or the load
  // would report errors. Bare ones do, because the writer puts out only their paths.
  dir.Write("data/Settings.json", R"({"type": "ProbeSettings"})");
  dir.Write("data/Second.json", R"({"type": "ProbeSettings"})");
  dir.Write("prefabs/Bullet.json", R"({"type": "Prefab", "name": "Bullet"})");
  // A fresh database on the temporary folder, so the tree has to come from the written file and
  // not from what is already loaded.
  AssetDatabase again(dir.dir());
  GameObject* flat = again.LoadPrefab("prefabs/Flat.json");
  ASSERT_NE(flat, nullptr);
  ASSERT_TRUE(again.result().ok()) << again.result().errors[0];
  // Comparing the text covers every written field and also the order of children and components.
  EXPECT_EQ(PrefabWriter::ToJson(*flat).dump(), first.dump());
  EXPECT_EQ(flat->GetComponent<ProbeMover>()->target.Get(), Child(flat, "Enemy1/Model/Hand"));
}
