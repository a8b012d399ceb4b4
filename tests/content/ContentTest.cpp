// The shipped game data: every file under assets/ loads without an error with the game's own content checks
// on, the main scene builds, and the data holds what the components rely on (a hero per type, a template per
// requested effect and sound, rooms that a level can be built from and walked through) and what the design
// asks of it beyond that (room sizes, melody length, effect lengths). Each check lists every fault it finds,
// by file and field.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "enemies/EnemiesStorage.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyState.h"
#include "game/DependencyContainer.h"
#include "game/GameTypes.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Slider.h"
#include "presentation/ParticleController.h"
#include "presentation/ParticleObject.h"
#include "presentation/SoundsStorage.h"
#include "profile/HeroSkinObject.h"
#include "profile/SkinsStorage.h"
#include "rooms/DoorLocker.h"
#include "rooms/PlatformActivator.h"
#include "rooms/PlatformController.h"
#include "rooms/PlatformExiter.h"
#include "rooms/PlatformLocker.h"
#include "rooms/VictoryAreaActivator.h"
#include "support/EngineWorld.h"
#include "world/PlatformsStorage.h"

namespace {
constexpr const char* kScene = "scenes/Main.json";

// Faults of one check, reported together so one run names all of them.
struct Faults {
  // Faults build up in the order the checks meet them. A test passes on an empty list, so adding
  // an entry never stops the run, and later checks must still cope with whatever was just
  // reported.
  std::vector<std::string> list;
  void Add(const std::string& where, const std::string& what) { list.push_back(where + ": " + what); }
  std::string Text() const {
    std::string s;
    for (const auto& f : list) s += "\n  " + f;
    return s;
  }
};

// Gives the enumerator's registered name for use in fault messages. NameOf returns null for a
// value without a name, and the number is then printed instead, so an unnamed value 12 reads "12".
template <class E>
std::string Name(E t) {
  const char* n = EnumNames<E>::Get()->NameOf(int(t));
  return n ? n : std::to_string(int(t));
}

// A world with every engine service on the shipped assets/ folder, loading it as the game does: every
// catalogue checked for all the entries the game can ask for.
class ContentTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so db() already reaches a working engine. Setting
  // the flag here puts the full checks on before any test body loads its first asset.
  ContentTest() { db().SetWholeGame(true); }
  // GoogleTest constructs a new fixture for each test, so no test sees the scene, loaded assets or
  // spawned objects of another.
  EngineWorld w;
  AssetDatabase& db() { return *w.engine().assets; }
  // Records a failed load as a fault and still returns the null pointer. The caller has to test
  // the result before using it, which the tests do with ASSERT.
  template <class T>
  T* Load(const char* path, Faults& f) {
    T* a = db().Load<T>(path);
    if (!a) f.Add(path, "does not load");
    return a;
  }
};

// Names every reference field that is empty, as "Type.field" (list elements as "field[i]").
class EmptyRefs : public NullFieldVisitor {
 public:
  // Results gathered during one Reflect call, in the order the fields are visited. Nothing clears
  // them, so a visitor reused for a second component would report the first one's fields again.
  std::vector<std::string> found;
  // Must be set before Reflect runs, because Check writes it into the text of each finding at
  // once.
  std::string type;
  void ObjectRef(const char* name, RefBase& v, const RefInfo&) override { Check(name, v.GetObject() != nullptr); }
  void AssetField(const char* name, AssetRefBase& v, const AssetTypeInfo&) override { Check(name, v.GetAsset() != nullptr); }
  void Prefab(const char* name, PrefabRef& v) override { Check(name, v.Get() != nullptr); }
  // A record without a name is a list element, so its position stands in for the name. Returning
  // true makes the walk enter the record, so references nested inside it are checked too.
  bool BeginRecord(const char* name) override {
    path_.push_back(name ? name : Index());
    return true;
  }
  void EndRecord() override { path_.pop_back(); }
  // Pushes onto both stacks, and EndList pops both. The top of index_ therefore belongs to the
  // innermost open list, and nested lists keep separate positions. The size is left untouched,
  // since this visitor only reads.
  bool BeginList(const char* name, size_t&) override {
    path_.push_back(name ? name : "");
    index_.push_back(0);
    return true;
  }
  void BeginElement(size_t i) override { index_.back() = i; }
  void EndList() override {
    path_.pop_back();
    index_.pop_back();
  }

 private:
  std::string Index() const { return index_.empty() ? "" : "[" + std::to_string(index_.back()) + "]"; }
  // Joins the open records and lists into one path, with a dot before names but none before an
  // index. With path_ holding "rows" and "[2]", an empty field "icon" becomes "rows[2].icon". A
  // reference that is itself element 2 of "rows" has no name and becomes "rows[2]".
  void Check(const char* name, bool set) {
    if (set) return;
    std::string f;
    for (const auto& p : path_) f += (f.empty() || p.front() == '[' ? "" : ".") + p;
    f += name ? (f.empty() ? "" : ".") + std::string(name) : Index();
    found.push_back(type + "." + f);
  }
  std::vector<std::string> path_;
  std::vector<size_t> index_;
};

// References a component may leave empty by design: a builtin shape instead of a mesh file, a plain colour
// instead of a sprite, a control that tints its own graphic, a pooled source that gets its clip when played.
bool Optional(const std::string& f) {
  // Entries must match the whole text that EmptyRefs builds, component type included. The same
  // field name on another component stays mandatory, and a reference inside a list would need its
  // index in the entry.
  static const std::set<std::string> ok = {"MeshFilter.mesh", "Image.sprite", "Button.targetGraphic",
                                           "Toggle.targetGraphic", "Slider.targetGraphic", "Slider.handleRect",
                                           "AudioSource.clip", "AudioSource.follow", "Joystick.targetGraphic",
                                           "HeroSkinObject.objectInHand"};
  return ok.count(f) != 0;
}

// Visits the components of this object, then recurses into its children. The same where is passed
// all the way down, so a fault names the scene or template it came from plus the object that owns
// the field.
void CheckWiring(GameObject& go, const std::string& where, Faults& f) {
  for (const auto& c : go.components()) {
    // Start and finish rooms use a few of the room's fields; the catalogue check names the ones they need.
    if (auto* pc = dynamic_cast<PlatformController*>(c.get()); pc && pc->platformType != PlatformType::Regular) continue;
    // A new visitor for each component starts with empty findings and an empty path, so nothing
    // carries over from the one before.
    EmptyRefs v;
    v.type = c->TypeName();
    c->Reflect(v);
    for (const auto& field : v.found)
      if (!Optional(field)) f.Add(where, go.name + ": " + field + " is empty");
  }
  for (Transform* ch : go.transform().children()) CheckWiring(ch->gameObject(), where, f);
}

TEST_F(ContentTest, EveryReferenceOfTheSceneAndTheTemplatesIsWired) {
  Faults f;
  LoadResult r = db().LoadScene(kScene, w.scene());
  ASSERT_TRUE(r.ok()) << "the scene does not load; see MainSceneBuildsAndRunsAFewSeconds";
  // The walk looks at the scene after one step, so a reference that a component fills in for
  // itself by then counts as wired.
  w.Step();
  for (GameObject* root : w.scene().roots()) CheckWiring(*root, kScene, f);
  auto* storage = Load<PlatformsStorage>("data/PlatformsStorage.json", f);
  auto* skins = Load<SkinsStorage>("data/SkinsStorage.json", f);
  ASSERT_TRUE(storage && skins);
  // An entry with an empty platformPrefab is passed over here; CheckRoom reports it in the
  // catalogue test.
  for (const Platform& p : storage->platformsContainer)
    if (p.platformPrefab) CheckWiring(*p.platformPrefab.Get(), p.platformPrefab.path, f);
  for (const Hero& h : skins->heroes) {
    // Pointers to the four references let one loop cover them in place. Empty ones are skipped:
    // the hero test reports a missing heroPrefab, mutagenPrefab or superAttackParticle, while an
    // empty attackObject is accepted.
    for (const PrefabRef* t : {&h.heroPrefab, &h.mutagenPrefab, &h.attackObject, &h.superAttackParticle})
      if (t->Get()) CheckWiring(*t->Get(), t->path, f);
  }
  EXPECT_TRUE(f.list.empty()) << f.list.size() << " empty reference(s):" << f.Text();
}

TEST_F(ContentTest, EveryFileUnderAssetsLoadsWithoutError) {
  LoadResult r = db().CheckAll();
  std::string all;
  for (const auto& e : r.errors) all += "\n  " + e;
  EXPECT_TRUE(r.ok()) << r.errors.size() << " error(s):" << all;
}

TEST_F(ContentTest, MainSceneBuildsAndRunsAFewSeconds) {
  LoadResult r = db().LoadScene(kScene, w.scene());
  std::string all;
  for (const auto& e : r.errors) all += "\n  " + e;
  ASSERT_TRUE(r.ok()) << r.errors.size() << " error(s):" << all;
  // Guards against a scene that loads without errors yet is nearly empty, which r.ok() alone would
  // let through.
  EXPECT_GT(w.scene().objectCount(), 50u);
  // No expectation follows; getting through three seconds of running components is the check
  // itself.
  w.Advance(3.f);
}

TEST_F(ContentTest, EveryHeroTypeHasOneCompleteEntryAndTheZeroHeroAModel) {
  Faults f;
  auto* skins = Load<SkinsStorage>("data/SkinsStorage.json", f);
  ASSERT_NE(skins, nullptr);
  std::set<std::string> names;
  // Shared by the typed heroes and the zero hero. A missing model ends the check at once, because
  // the component lookups below would dereference it.
  auto checkModel = [&](const Hero& h, const std::string& where) {
    GameObject* model = h.HeroPrefab();
    if (!model) return f.Add(where, "heroPrefab is empty");
    if (!model->GetComponent<HeroSkinObject>()) f.Add(where, "heroPrefab has no HeroSkinObject on its root");
    auto* anim = model->GetComponent<Animator>();
    if (!anim || !anim->controller) f.Add(where, "heroPrefab has no Animator with a controller on its root");
    // The wiring test treats HeroSkinObject.objectInHand as optional, so this is where a hero that
    // claims to hold something but has nothing assigned is caught.
    if (h.hasObbjectInHand) {
      auto* skin = model->GetComponent<HeroSkinObject>();
      if (!skin || !skin->objectInHand) f.Add(where, "hasObbjectInHand but HeroSkinObject.objectInHand is empty");
    }
    if (!h.superAttackParticle || !h.superAttackParticle.Get()->GetComponent<ParticleSystem>())
      f.Add(where, "superAttackParticle is not a template with a ParticleSystem on its root");
  };
  // The range is written out as numbers, so a hero type added with value 9 goes unchecked until
  // the bound is raised. Value 0 is left out.
  for (int t = 1; t <= 8; ++t) {
    const auto type = static_cast<HeroType>(t);
    int count = 0;
    // Each comparison adds 0 or 1. Only a count of exactly one goes on, so the GetHeroByType
    // lookup below is made for a type known to have a single entry.
    for (const Hero& h : skins->heroes) count += h.heroType == type;
    const std::string where = "data/SkinsStorage.json: heroes[" + Name(type) + "]";
    if (count != 1) {
      f.Add(where, "appears " + std::to_string(count) + " times; every hero type needs exactly one entry");
      continue;
    }
    const Hero* h = skins->GetHeroByType(type);
    if (h->heroName.empty()) f.Add(where, "heroName is empty");
    // The set lives across the whole loop, and insert reports false for a name already in it. The
    // fault therefore lands on the second hero with that name, not the first.
    if (!names.insert(h->heroName).second) f.Add(where, "heroName \"" + h->heroName + "\" is used twice");
    if (!h->heroIcon) f.Add(where, "heroIcon is empty");
    if (!h->mutagenIcon) f.Add(where, "mutagenIcon is empty");
    if (!h->mutagenPrefab) f.Add(where, "mutagenPrefab is empty");
    if (h->heroAttackSound == SoundType::None || h->heroSuperAttackSound == SoundType::None)
      f.Add(where, "heroAttackSound and heroSuperAttackSound must name sounds");
    checkModel(*h, where);
  }
  for (const Hero& h : skins->heroes)
    if (h.heroType == HeroType::None) f.Add("data/SkinsStorage.json: heroes", "an entry has heroType None");
  // The zero hero is held to the model checks only; its name, icons, mutagen and sounds are not
  // examined.
  checkModel(skins->GetZeroHero(), "data/SkinsStorage.json: zeroHero");
  EXPECT_TRUE(f.list.empty()) << f.Text();
}

TEST_F(ContentTest, EverySoundTypeHasOneToThreeClipsAndTheMelodyLoopsForHalfAMinute) {
  Faults f;
  auto* sounds = Load<SoundsStorage>("data/SoundsStorage.json", f);
  ASSERT_NE(sounds, nullptr);
  // VinomSuperAttack is the upper bound, so a sound type added after it in the enum is skipped
  // until this line changes.
  for (int t = 1; t <= int(SoundType::VinomSuperAttack); ++t) {
    const auto type = static_cast<SoundType>(t);
    const std::string where = "data/SoundsStorage.json: someSounds[" + Name(type) + "]";
    const SomeSound* s = sounds->GetConcreteSound(type);
    if (!s) {
      f.Add(where, "missing");
      continue;
    }
    if (s->audioClip.empty() || s->audioClip.size() > 3)
      f.Add(where, "holds " + std::to_string(s->audioClip.size()) + " clips; give one to three variants");
    for (const auto& c : s->audioClip) {
      // The empty slot is tested first because the length check dereferences the clip. "Silent" is
      // judged by duration alone: 0.01 s or less is a fault, whatever the samples hold.
      if (!c) f.Add(where, "a clip slot is empty or does not load");
      else if (c.Get()->length() <= 0.01f) f.Add(where, c.Base().path + " is silent");
    }
  }
  // Holds for every variant of the melody, since any of them may be the one that loops. A clip of
  // exactly 30 s passes.
  if (const SomeSound* m = sounds->GetConcreteSound(SoundType::MainMelody))
    for (const auto& c : m->audioClip)
      if (c && c.Get()->length() < 30.f)
        f.Add("data/SoundsStorage.json: MainMelody", c.Base().path + " lasts " + std::to_string(c.Get()->length()) +
                                                         " s; the loop must last at least 30 s");
  EXPECT_TRUE(f.list.empty()) << f.Text();
}

TEST_F(ContentTest, EveryRequestedParticleTypeHasATemplateInTheScene) {
  Faults f;
  LoadResult r = db().LoadScene(kScene, w.scene());
  ASSERT_TRUE(r.ok()) << "the scene does not load; see MainSceneBuildsAndRunsAFewSeconds";
  ParticleController* pc = nullptr;
  for (GameObject* root : w.scene().roots())
    if (!pc) pc = root->GetComponentInChildren<ParticleController>(true);
  ASSERT_NE(pc, nullptr) << "no ParticleController in " << kScene;
  // The types are listed by hand rather than taken from the enum, so a newly requested effect has
  // to be added here to be covered.
  for (ParticleType t : {ParticleType::Hit, ParticleType::EnemyDie, ParticleType::BoxDestroy,
                         ParticleType::PickUpDiamond, ParticleType::EnemySpown}) {
    bool found = false;
    for (const PrefabRef& p : pc->particles) {
      // A hole in the list is not a fault by itself; it shows up only if it leaves one of the
      // requested types without a template.
      if (!p) continue;
      auto* po = p.Get()->GetComponent<ParticleObject>();
      // The first template of the type settles the matter and the loop stops. If entries 2 and 5
      // both carry Hit, only entry 2 has its effect and duration checked.
      if (po && po->particleType == t) {
        found = true;
        if (!po->particleEffect) f.Add(p.path, "ParticleObject.particleEffect is empty");
        else if (po->particleEffect.Get()->duration() > 3.f) f.Add(p.path, "lasts over 3 s; a pooled hit stays busy");
        break;
      }
    }
    if (!found) f.Add(std::string(kScene) + ": ParticleController.particles", "no template for " + Name(t));
  }
  EXPECT_TRUE(f.list.empty()) << f.Text();
}

// What a room component needs of its template, by room type.
void CheckRoom(const Platform& p, Faults& f, std::set<EnemyType>& kinds) {
  const std::string where = p.platformPrefab.path;
  GameObject* root = p.platformPrefab.Get();
  if (!root) return f.Add(where, "platformPrefab is empty");
  auto* pc = root->GetComponent<PlatformController>();
  if (!pc) return f.Add(where, "no PlatformController on the root");
  if (pc->platformType != p.platformType) f.Add(where, "PlatformController.platformType differs from the catalogue's");
  if (!pc->dependencyContainer) f.Add(where, "PlatformController.dependencyContainer is empty");
  // Reports an empty reference and hands back the raw pointer, possibly null, so callers can nest
  // further checks in an if and one missing field does not hide the others.
  auto need = [&](const Ref<Transform>& r, const char* field) -> Transform* {
    if (!r) f.Add(where, std::string("PlatformController.") + field + " is empty");
    return r.Get();
  };
  // Looks at the object's own active flag, not its parents'. A null pointer is ignored because
  // need has already reported it.
  auto shown = [&](Transform* t, bool expect, const char* field) {
    if (t && t->gameObject().activeSelf() != expect)
      f.Add(where, std::string(field) + (expect ? " must start shown" : " must start hidden"));
  };
  // The branches follow the catalogue's type, not the component's, so a room whose two types
  // disagree is still checked as what the generator takes it for. A start room needs only its
  // forward bridge.
  if (p.platformType == PlatformType::Start) {
    if (Transform* t = need(pc->forwardTransition, "forwardTransition"))
      if (!t->gameObject().GetComponentInChildren<DoorLocker>(true)) f.Add(where, "forwardTransition has no DoorLocker");
    return;
  }
  if (Transform* t = need(pc->dorIn, "dorIn")) shown(t, true, "dorIn");
  if (Transform* t = need(pc->activatorArea, "activatorArea"))
    if (!t->gameObject().GetComponent<PlatformActivator>()) f.Add(where, "activatorArea has no PlatformActivator");
  if (p.platformType == PlatformType::Finish) {
    need(pc->platformCloser, "platformCloser");
    if (!root->GetComponentInChildren<VictoryAreaActivator>(true)) f.Add(where, "no VictoryAreaActivator");
    return;
  }
  if (Transform* t = need(pc->platformCloser, "platformCloser"))
    if (!t->gameObject().GetComponent<PlatformLocker>()) f.Add(where, "platformCloser has no PlatformLocker");
  // The members are references into the PlatformController, so the table copies nothing and is
  // valid only while that component lives. It lets one loop apply the same rules to all three
  // sides.
  const struct {
    const Ref<Transform>& bridge;
    const Ref<Transform>& exit;
    const Ref<Transform>& walls;
    const Ref<Transform>& door;
    const char* side;
  } sides[] = {{pc->forwardTransition, pc->forwardExit, pc->forwardWalls, pc->dorForward, "forward"},
               {pc->leftTransition, pc->leftExit, pc->leftWalls, pc->dorLeft, "left"},
               {pc->rightTransition, pc->rightExit, pc->rightWalls, pc->dorRight, "right"}};
  for (const auto& s : sides) {
    const std::string side = s.side;
    if (Transform* t = need(s.bridge, (side + "Transition").c_str()))
      if (!t->gameObject().GetComponentInChildren<DoorLocker>(true)) f.Add(where, side + "Transition has no DoorLocker");
    if (Transform* t = need(s.exit, (side + "Exit").c_str())) {
      shown(t, false, (side + "Exit").c_str());
      if (!t->gameObject().GetComponent<PlatformExiter>()) f.Add(where, side + "Exit has no PlatformExiter");
    }
    need(s.walls, (side + "Walls").c_str());
    // Rebuilds the field name for the message: subtracting 32 turns a lowercase ASCII letter into
    // its capital, so "left" gives "dorLeft". This works only while the side names start with a
    // lowercase letter.
    if (Transform* t = need(s.door, ("dor" + std::string(1, char(side[0] - 32)) + side.substr(1)).c_str()))
      shown(t, true, ("door of the " + side + " side").c_str());
  }
  int count = 0;
  if (Transform* c = need(pc->enemiesContainer, "enemiesContainer")) {
    std::vector<EnemyController*> enemies;
    c->gameObject().GetComponentsInChildren<EnemyController>(enemies, true);
    count = int(enemies.size());
    // Collects the kinds across all rooms for the caller, which afterwards looks up a record for
    // each one.
    for (EnemyController* e : enemies) kinds.insert(e->enemyType);
  }
  if (count < 1) f.Add(where, "a regular room needs at least one enemy under enemiesContainer");
  // Applies on top of the minimum of one: a Normal room with 0 enemies gets both faults, one with
  // 1 or 7 gets this fault, and 2 or 6 pass.
  if (p.platformDifficult == PlatformDifficult::Normal && (count < 2 || count > 6))
    f.Add(where, "holds " + std::to_string(count) + " enemies; a Normal room holds 2 to 6");
}

TEST_F(ContentTest, TheCatalogueBuildsLevelsAndEveryRoomHoldsWhatItsComponentNeeds) {
  Faults f;
  auto* storage = Load<PlatformsStorage>("data/PlatformsStorage.json", f);
  auto* enemies = Load<EnemiesStorage>("data/EnemiesStorage.json", f);
  ASSERT_TRUE(storage && enemies);
  const auto& s = storage->platformsBaseSettings;
  for (PlatformType t : {PlatformType::Start, PlatformType::Regular, PlatformType::Finish}) {
    int normal = 0;
    for (const Platform& p : storage->platformsContainer)
      normal += p.platformType == t && p.platformDifficult == PlatformDifficult::Normal;
    const int want = t == PlatformType::Regular ? 6 : 1;
    if (normal < want)
      f.Add("data/PlatformsStorage.json: platformsContainer",
            std::to_string(normal) + " Normal entries of type " + EnumNames<PlatformType>::Get()->NameOf(int(t)) +
                "; the generator needs at least " + std::to_string(want));
  }
  if (s.worldColors.size() < 6) f.Add("data/PlatformsStorage.json: worldColors", "fewer than six presets");
  // Equal bounds count as empty too, so x = 5 with y = 5 is a fault while 5 and 6 is accepted.
  if (s.easyPlatformCount.x >= s.easyPlatformCount.y || s.normalPlatformCount.x >= s.normalPlatformCount.y)
    f.Add("data/PlatformsStorage.json: platformsBaseSettings", "a room count range is empty (x must be below y)");
  std::set<EnemyType> kinds;
  // This pass has to finish before the lookup below, because CheckRoom is what fills kinds. The
  // set keeps each kind once, so a missing record is reported once however many rooms use it.
  for (const Platform& p : storage->platformsContainer) CheckRoom(p, f, kinds);
  for (EnemyType k : kinds)
    if (!enemies->GetConcreteEnemy(k)) f.Add("data/EnemiesStorage.json", "no record for " + Name(k) + ", used in rooms");
  EXPECT_TRUE(f.list.empty()) << f.Text();
}

TEST_F(ContentTest, EveryEnemyKindHasARecordAModelAndAStateGraph) {
  Faults f;
  auto* enemies = Load<EnemiesStorage>("data/EnemiesStorage.json", f);
  ASSERT_NE(enemies, nullptr);
  for (int t = 1; t <= int(EnemyType::Brander); ++t)
    if (!enemies->GetConcreteEnemy(static_cast<EnemyType>(t)))
      f.Add("data/EnemiesStorage.json: enemyUnits", "no record for " + Name(static_cast<EnemyType>(t)));
  for (const char* name : {"Grunt", "Brute", "Spitter", "Caster", "Runner", "Brander"}) {
    const std::string path = std::string("prefabs/enemies/") + name + ".json";
    GameObject* e = db().LoadPrefab(path);
    if (!e) {
      f.Add(path, "does not load");
      continue;
    }
    auto* c = e->GetComponent<EnemyController>();
    if (!c) {
      f.Add(path, "no EnemyController on the root");
      continue;
    }
    if (e->tag != "Enemy") f.Add(path, "the root must be tagged Enemy");
    if (!c->currentState || !c->remainState) f.Add(path, "EnemyController.currentState and remainState must be set");
    // Runs only when currentState is set; two empty references would compare equal and repeat the
    // fault above.
    if (c->currentState && c->currentState.Get() == c->remainState.Get())
      f.Add(path, "the starting state is the remain state; the enemy would never act");
    if (!c->enemyBody || !c->characterController || !c->triggersContainer || !c->closeTrigger ||
        !c->distanceTrigger || !c->distanceTriggerContainer || !c->enemyUI || !c->enemyHPSlider)
      f.Add(path, "an EnemyController reference is empty");
    if (c->enemyBody && !c->enemyBody.Get()->gameObject().GetComponentInChildren<Animator>(true))
      f.Add(path, "no Animator under enemyBody");
  }
  EXPECT_TRUE(f.list.empty()) << f.Text();
}

// Lifting a room's bridges for a climb must make them meet the neighbour 2 units up across the 10-unit gap.
TEST_F(ContentTest, BridgesMeetTheNeighbourAfterAClimbOrADescent) {
  Faults f;
  auto* storage = Load<PlatformsStorage>("data/PlatformsStorage.json", f);
  ASSERT_NE(storage, nullptr);
  for (const Platform& p : storage->platformsContainer) {
    if (p.platformType != PlatformType::Regular || !p.platformPrefab) continue;
    for (VerticalDirection dir : {VerticalDirection::Up, VerticalDirection::Down}) {
      // Each direction gets its own copy, since ConfigTransition moves the bridges and a second
      // call on the same room would start from moved ones. Standing at the origin without
      // rotation, the room has its floor at height 0 and the neighbour's at +2 or -2.
      GameObject* room = Instantiate(*p.platformPrefab.Get(), glm::vec3(0.f), glm::quat(1, 0, 0, 0), nullptr);
      auto* pc = room->GetComponent<PlatformController>();
      pc->ConfigTransition(dir);
      const float sign = dir == VerticalDirection::Up ? 1.f : -1.f;
      for (Transform* bridge : {pc->forwardTransition.Get(), pc->leftTransition.Get(), pc->rightTransition.Get()}) {
        // The deck's top runs along the bridge's local z at its local height 0; +z points into the room.
        const glm::vec3 near = bridge->TransformPoint({0.f, 0.f, 5.f});
        const glm::vec3 far = bridge->TransformPoint({0.f, 0.f, -5.f});
        const float edge = p.platformSize * 0.5f;
        const std::string where = p.platformPrefab.path + ": " + bridge->gameObject().name;
        if (std::abs(near.y) > 0.1f) f.Add(where, "the room end sits at " + std::to_string(near.y) + " after a climb");
        // For a descent sign is -1, so the far end must lie at -2: a height of -1.95 passes, while
        // -1.8 is 0.2 off and fails.
        if (std::abs(far.y - 2.f * sign) > 0.1f)
          f.Add(where, "the far end sits at " + std::to_string(far.y) + ", not at the neighbour's floor");
        // Taking the larger of |x| and |z| measures distance outwards along whichever axis the
        // bridge runs, so one test serves forward, left and right. With platformSize 20 the edge
        // is 10: a left bridge from x = -10 to x = -20 gives 10 and 20, and both differences are
        // 0.
        const float reachNear = std::max(std::abs(near.x), std::abs(near.z));
        const float reachFar = std::max(std::abs(far.x), std::abs(far.z));
        if (std::abs(reachNear - edge) > 0.2f || std::abs(reachFar - edge - 10.f) > 0.2f)
          f.Add(where, "does not span the gap from the room's edge to the next room's");
      }
      Destroy(room);
      w.Step();
    }
  }
  EXPECT_TRUE(f.list.empty()) << f.Text();
}
}  // namespace
