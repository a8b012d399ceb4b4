// Catalogue lookups and the load-time check of the catalogue's content.
#include "world/PlatformsStorage.h"

#include <string>
#include <utility>
#include <vector>

#include "enemies/EnemiesStorage.h"
#include "enemies/EnemyController.h"
#include "game/DependencyContainer.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Slider.h"
#include "rooms/DoorLocker.h"
#include "rooms/PlatformActivator.h"
#include "rooms/PlatformController.h"
#include "rooms/PlatformExiter.h"
#include "rooms/PlatformLocker.h"
#include "rooms/VictoryAreaActivator.h"

// Draws room templates and colour presets at random for the level generator, and checks the
// catalogue's content through Validate. Validate walks the entries, wraps the error sink, field
// and template file of each one in a RoomFaults, and passes that to CheckRoom, which calls
// CheckEnemy for the enemies it finds. Faults are collected rather than stopping at the first, so
// one run reports as many as it can reach. The lookups do not rely on Validate having run: they
// answer null when nothing fits, and the generator handles that.
GAME_REGISTER_DATA_ASSET(PlatformsStorage)

const WorldColorPresset* PlatformsBaseSettings::GetNextWorldColors() const {
  if (worldColors.empty()) return nullptr;
  // The upper bound is exclusive: three presets give index 0, 1 or 2. The pointer leads into
  // worldColors, so it holds only while that list is unchanged.
  return &worldColors[static_cast<size_t>(Random::Range(0, static_cast<int>(worldColors.size())))];
}

// The first pass counts the matches, one draw picks among them, and the second pass counts down to
// the pick. With matches at entries 1, 4 and 6 and a pick of 2, entries 1 and 4 lower it to 0 and
// entry 6 is returned. The result points into platformsContainer, and the generator keeps it as
// its current and previous room, so the list must not change while a level is built.
const Platform* PlatformsStorage::GetPlatform(PlatformType _platformType, PlatformDifficult _platformDifficult) const {
  // Two passes over a small list instead of a list of matches: no allocation per room.
  int matches = 0;
  for (const Platform& p : platformsContainer)
    if (p.platformType == _platformType && p.platformDifficult == _platformDifficult) ++matches;
  // Leaves before the draw, which would otherwise have an empty range.
  if (matches == 0) return nullptr;
  int pick = Random::Range(0, matches);
  for (const Platform& p : platformsContainer) {
    if (p.platformType != _platformType || p.platformDifficult != _platformDifficult) continue;
    // Compares first and lowers afterwards, so a pick of 0 takes the first match.
    if (pick-- == 0) return &p;
  }
  // Not reached as long as both loops apply the same test, since pick is below matches; change the
  // two conditions together.
  return nullptr;
}

namespace {
template <class E>
std::string NameOf(E t) {
  const char* n = EnumNames<E>::Get()->NameOf(static_cast<int>(t));
  // A value without a name is printed as its number, so the message still shows what the data
  // holds.
  return n ? n : std::to_string(static_cast<int>(t));
}

// One template's faults, each naming the template file first.
struct RoomFaults {
  ContentErrors& errors;
  std::string field;  // "platformsContainer[3].platformPrefab"
  std::string file;   // the room template
  void Add(const std::string& what) { errors.Add(field, file + ": " + what); }
  // Reports an empty reference but returns the pointer either way, so calls can be nested: Shown
  // and Carries ignore null, and one missing object yields one message instead of several.
  Transform* Need(const Ref<Transform>& r, const std::string& name) {
    if (!r) Add("PlatformController." + name + " is empty; name the room's object for it");
    return r.Get();
  }
  void Shown(const Transform* t, bool expect, const std::string& name) {
    if (t && t->gameObject().activeSelf() != expect)
      Add(name + (expect ? " must start shown (active)" : " must start hidden (inactive)"));
  }
  template <class C>
  void Carries(const Transform* t, const std::string& name, const char* type, bool below = false) {
    if (!t) return;
    const GameObject& go = t->gameObject();
    const bool has = below ? go.GetComponentInChildren<C>(true) != nullptr : go.GetComponent<C>() != nullptr;
    if (!has) Add(name + (below ? " has no " : " carries no ") + type + (below ? " below it; add one" : "; add one"));
  }
};

// What an enemy needs to wake, fight and die: its record, its state graph and its model.
void CheckEnemy(const EnemyController& e, RoomFaults& f) {
  // The walk stops at the transform without a parent, leaving the root's name out: an enemy E
  // under W under enemiesContainer reads "enemiesContainer/W/E".
  std::string where = e.gameObject().name;
  // The path below the room's root, as the room's file names it.
  for (const Transform* t = e.transform().parent(); t && t->parent(); t = t->parent())
    where = t->gameObject().name + "/" + where;
  const std::string at = where + ": EnemyController.";
  if (!e.gameObject().CompareTag(Tags::Enemy)) f.Add(where + " must be tagged Enemy; the player aims only at that tag");
  const EnemiesStorage* storage = e.enemiesStorageSO.Get();
  if (!storage) f.Add(at + "enemiesStorageSO is empty; name the enemy catalogue");
  else if (!storage->GetConcreteEnemy(e.enemyType))
    f.Add(at + "enemyType " + NameOf(e.enemyType) + " has no record in " + storage->assetPath + "; add one");
  // Empty references are tested first, because two empty ones would compare equal below and be
  // reported as the same state.
  if (!e.currentState || !e.remainState) f.Add(at + "currentState and remainState must both name states");
  else if (e.currentState.Get() == e.remainState.Get())
    f.Add(at + "currentState is the remain state, so the enemy would never act; start it in another state");
  if (!e.dependencyContainerSO) f.Add(at + "dependencyContainerSO is empty; name the service container");
  // A reference the enemy comes to need must get a row here, or its absence goes unreported.
  const struct {
    bool set;
    const char* name;
  } refs[] = {{bool(e.enemyBody), "enemyBody"},
              {bool(e.characterController), "characterController"},
              {bool(e.triggersContainer), "triggersContainer"},
              {bool(e.distanceTriggerContainer), "distanceTriggerContainer"},
              {bool(e.distanceTrigger), "distanceTrigger"},
              {bool(e.closeTrigger), "closeTrigger"},
              {bool(e.enemyUI), "enemyUI"},
              {bool(e.enemyHPSlider), "enemyHPSlider"}};
  for (const auto& r : refs)
    if (!r.set) f.Add(at + r.name + " is empty; name the enemy's object for it");
  if (const Transform* body = e.enemyBody.Get(); body && !body->gameObject().GetComponentInChildren<Animator>(true))
    f.Add(at + "enemyBody has no Animator below it; the enemy's model must carry one");
}

// Checks follow the component's own type, not the catalogue entry's. Start and Finish return early
// with their shorter lists; any other type gets the full regular-room check.
void CheckRoom(const PlatformController& pc, RoomFaults& f) {
  const PlatformType type = pc.platformType;
  if (!pc.dependencyContainer) f.Add("PlatformController.dependencyContainer is empty; name the service container");
  // The generator draws no turn after the start room, so only its forward bridge is required.
  if (type == PlatformType::Start) {
    f.Carries<DoorLocker>(f.Need(pc.forwardTransition, "forwardTransition"), "forwardTransition", "DoorLocker", true);
    return;
  }
  f.Shown(f.Need(pc.dorIn, "dorIn"), true, "dorIn");
  f.Carries<PlatformActivator>(f.Need(pc.activatorArea, "activatorArea"), "activatorArea", "PlatformActivator");
  if (type == PlatformType::Finish) {
    f.Need(pc.platformCloser, "platformCloser");
    if (!pc.gameObject().GetComponentInChildren<VictoryAreaActivator>(true))
      f.Add("has no VictoryAreaActivator; a finish room ends the level through one");
    return;
  }
  f.Carries<PlatformLocker>(f.Need(pc.platformCloser, "platformCloser"), "platformCloser", "PlatformLocker");
  // All three sides are required because the exit direction is drawn only while the level is
  // built, so a template cannot know which one it will use. The rows refer to pc's fields without
  // copying them.
  const struct {
    const Ref<Transform>& bridge;
    const Ref<Transform>& exit;
    const Ref<Transform>& walls;
    const Ref<Transform>& door;
    const char* side;
    const char* doorName;
  } sides[] = {{pc.forwardTransition, pc.forwardExit, pc.forwardWalls, pc.dorForward, "forward", "dorForward"},
               {pc.leftTransition, pc.leftExit, pc.leftWalls, pc.dorLeft, "left", "dorLeft"},
               {pc.rightTransition, pc.rightExit, pc.rightWalls, pc.dorRight, "right", "dorRight"}};
  for (const auto& s : sides) {
    const std::string side = s.side;
    f.Carries<DoorLocker>(f.Need(s.bridge, side + "Transition"), side + "Transition", "DoorLocker", true);
    const Transform* exit = f.Need(s.exit, side + "Exit");
    f.Shown(exit, false, side + "Exit");
    f.Carries<PlatformExiter>(exit, side + "Exit", "PlatformExiter");
    f.Need(s.walls, side + "Walls");
    f.Shown(f.Need(s.door, s.doorName), true, s.doorName);
  }
  const Transform* container = f.Need(pc.enemiesContainer, "enemiesContainer");
  if (!container) return;
  // Counted through the interface, so an enemy without an EnemyController still satisfies the
  // room; only those with one are examined further.
  std::vector<IPlatformEnemy*> enemies;
  container->gameObject().GetComponentsInChildren<IPlatformEnemy>(enemies, true);
  if (enemies.empty()) f.Add("a regular room needs at least one enemy under enemiesContainer; its battle would never start");
  std::vector<EnemyController*> controllers;
  container->gameObject().GetComponentsInChildren<EnemyController>(controllers, true);
  for (const EnemyController* e : controllers) CheckEnemy(*e, f);
}
}  // namespace

void PlatformsStorage::Validate(ContentErrors& errors) {
  const PlatformsBaseSettings& s = platformsBaseSettings;
  constexpr int kMaxRegularRooms = PlatformsBaseSettings::kMaxRegularRooms;
  // The upper bound is exclusive: (1, 3) draws 1 or 2 rooms, and y may reach 51 because the
  // largest draw is then 50. A pair such as (3, 3) fails the first test and (0, 3) the second;
  // each pair gives at most one message.
  for (const auto& [count, name] : {std::pair{s.easyPlatformCount, "easyPlatformCount"},
                                    std::pair{s.normalPlatformCount, "normalPlatformCount"}})
    if (count.x >= count.y)
      errors.Add(std::string("platformsBaseSettings.") + name,
                 std::string(name) + " (" + std::to_string(count.x) + ", " + std::to_string(count.y) +
                     ") is not x < y, so no room count can be drawn; set y above x");
    // Every room of a level is built when it starts: a level has at least one room to fight in, and not
    // so many that building them takes the level's memory and time.
    else if (count.x < 1 || count.y > kMaxRegularRooms + 1)
      errors.Add(std::string("platformsBaseSettings.") + name,
                 std::string(name) + " (" + std::to_string(count.x) + ", " + std::to_string(count.y) +
                     ") draws room counts outside 1 to " + std::to_string(kMaxRegularRooms) +
                     "; keep x at least 1 and y at most " + std::to_string(kMaxRegularRooms + 1));
  if (s.worldColors.empty())
    errors.Add("platformsBaseSettings.worldColors", "worldColors is empty; every level takes a colour preset, so add one");
  for (size_t i = 0; i < platformsContainer.size(); ++i) {
    const Platform& p = platformsContainer[i];
    const std::string at = "platformsContainer[" + std::to_string(i) + "]";
    // No skip here: the template is still checked, and the type comparison further down leaves
    // None out so that this mistake is reported once.
    if (p.platformType == PlatformType::None)
      errors.Add(at + ".platformType", "is None, which the generator never asks for; give the room its type or remove it");
    const GameObject* root = p.platformPrefab.Get();
    if (!root) {
      errors.Add(at + ".platformPrefab", "no platformPrefab: the entry places nothing; set the room template");
      continue;
    }
    RoomFaults f{errors, at + ".platformPrefab", p.platformPrefab.path};
    const auto* pc = root->GetComponent<PlatformController>();
    if (!pc) {
      f.Add("no PlatformController on the root; a room template carries its room component there");
      continue;
    }
    // Compared because the generator picks a room by the entry's type, while the room's own checks
    // go by the component's.
    if (pc->platformType != p.platformType && p.platformType != PlatformType::None)
      f.Add("PlatformController.platformType is " + NameOf(pc->platformType) + " but the entry says " +
            NameOf(p.platformType) + "; make them agree");
    if (errors.wholeGame()) CheckRoom(*pc, f);
  }
  if (!errors.wholeGame()) return;
  for (PlatformType t : {PlatformType::Start, PlatformType::Regular, PlatformType::Finish}) {
    bool found = false;
    // Only Normal entries count, since PlacePlatform asks for no other difficulty, even in an Easy
    // world. An entry with an empty template still counts as found; its own fault was reported
    // above.
    for (const Platform& p : platformsContainer)
      found = found || (p.platformType == t && p.platformDifficult == PlatformDifficult::Normal);
    if (!found)
      errors.Add("platformsContainer", "has no Normal " + NameOf(t) + " room; every level is built of Normal rooms "
                                       "with a start, regular rooms and a finish, so add one");
  }
}
