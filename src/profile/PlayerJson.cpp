// Writer and repairing reader of the profile text.
#include "profile/PlayerJson.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "profile/ProfileLimits.h"

namespace {

using json = nlohmann::json;

// The name goes out without JSON escaping, so it must hold no quote, backslash or control
// character.
void AppendMember(std::string& out, const char* name) {
  out += '"';
  out += name;
  out += "\":";
}
// Leaves a comma behind the value, so it cannot write the last member of an object; Write spells
// those out by hand.
void AppendInt(std::string& out, const char* name, int v) {
  AppendMember(out, name);
  out += std::to_string(v);
  out += ',';
}
void AppendBool(std::string& out, const char* name, bool v) {
  AppendMember(out, name);
  out += v ? "true" : "false";
  out += ',';
}

// Collects what could not be read, short enough for one log line however broken the text is.
struct Problems {
  // A threshold, not a hard cap: the entry that crosses it is kept whole and gets the " ..." mark,
  // and later ones are left out.
  static constexpr size_t kMaxChars = 400;
  std::string text;
  bool any = false;
  void Add(const std::string& what) {
    // Set before the length check, so a problem too late to be listed still marks the read as
    // incomplete.
    any = true;
    if (text.size() >= kMaxChars) return;
    if (!text.empty()) text += "; ";
    text += what;
    if (text.size() >= kMaxChars) text += " ...";
  }
};

// A 32-bit integer member within [min, max]; false (and a problem noted) otherwise.
bool ReadInt(const json& obj, const char* name, int64_t min, int64_t max, int& out, Problems& p,
             const std::string& where = {}) {
  // Names the member by its place, for example "playerAvailableHeroes[2].heroLevel".
  const std::string label = where.empty() ? std::string(name) : where + "." + name;
  auto it = obj.find(name);
  if (it == obj.end()) {
    p.Add(label + " missing");
    return false;
  }
  // A number written with a fraction or exponent, such as 5.0, is parsed as floating point and is
  // refused here too.
  if (!it->is_number_integer()) {
    p.Add(label + " not an integer");
    return false;
  }
  int64_t v = 0;
  // The parser holds non-negative integers as unsigned 64-bit values. One above the int64_t
  // maximum, such as 2^63, would turn negative when converted, so it is refused before the cast.
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      p.Add(label + " out of range");
      return false;
    }
    v = static_cast<int64_t>(u);
  } else {
    v = it->get<int64_t>();
  }
  if (v < min || v > max) {
    p.Add(label + " out of range");
    return false;
  }
  // The cast loses nothing as long as callers pass bounds that fit an int. On every failing path
  // out keeps what the caller put there, which is how defaults survive.
  out = static_cast<int>(v);
  return true;
}

bool ReadBool(const json& obj, const char* name, bool& out, Problems& p) {
  auto it = obj.find(name);
  if (it == obj.end()) {
    p.Add(std::string(name) + " missing");
    return false;
  }
  if (!it->is_boolean()) {
    p.Add(std::string(name) + " not a boolean");
    return false;
  }
  out = it->get<bool>();
  return true;
}

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
// Owned, current and next heroes are real heroes: None is not one.
constexpr int64_t kFirstHero = static_cast<int64_t>(HeroType::Nulk);
// A hero type numbered above this one would be refused on reading, and its entry dropped, until
// the bound is moved.
constexpr int64_t kLastHero = static_cast<int64_t>(HeroType::Jager);

}  // namespace

// Beyond the one hero, the values come from the member initializers in Player and PlayerHero, so
// changing those changes what a repaired member falls back to.
Player PlayerJson::NewProfile() {
  Player p(Player::Blank{});
  p.playerAvailableHeroes.emplace_back(HeroType::Nulk);
  return p;
}

// The member names must match those Read looks up, since a renamed one would count as missing and
// take its default. A new profile begins {"playerCoins":0,"playerAvailableHeroes":[{"heroType":
std::string PlayerJson::Write(const Player& p) {
  std::string out;
  out.reserve(256 + 64 * p.playerAvailableHeroes.size());
  out += '{';
  AppendInt(out, "playerCoins", p.playerCoins);
  AppendMember(out, "playerAvailableHeroes");
  out += '[';
  for (size_t i = 0; i < p.playerAvailableHeroes.size(); ++i) {
    const PlayerHero& h = p.playerAvailableHeroes[i];
    if (i) out += ',';
    out += '{';
    AppendInt(out, "heroType", static_cast<int>(h.heroType));
    AppendInt(out, "heroLevel", h.heroLevel);
    // Last member of the entry, written without AppendInt because a comma before the closing brace
    // would not be valid JSON.
    AppendMember(out, "heroProgress");
    out += std::to_string(h.heroProgress);
    out += '}';
  }
  out += "],";
  AppendInt(out, "currentHero", static_cast<int>(p.currentHero));
  AppendInt(out, "nextHero", static_cast<int>(p.nextHero));
  AppendInt(out, "playerCurrentMission", p.playerCurrentMission);
  AppendInt(out, "playerAllMission", p.playerAllMission);
  AppendInt(out, "playerExp", p.playerExp);
  AppendBool(out, "isMusicOn", p.isMusicOn);
  AppendBool(out, "isSoundOn", p.isSoundOn);
  AppendMember(out, "isVibrationOn");
  out += p.isVibrationOn ? "true" : "false";
  out += '}';
  return out;
}

// Checks the text as a whole first (size, depth, syntax, root type), where a failure gives a new
// profile. After that each member is read on its own, so one bad value costs only itself.
PlayerReadResult PlayerJson::Read(std::string_view text) {
  Problems problems;
  auto fail = [](const std::string& why) { return PlayerReadResult{NewProfile(), false, why}; };

  if (text.size() > kMaxTextBytes) return fail("text longer than " + std::to_string(kMaxTextBytes) + " bytes");

  // Depth is bounded during parsing, before a deep tree is built.
  bool tooDeep = false;
  // Once the limit is passed, the flag makes the callback refuse everything that follows, so no
  // more of the tree is kept.
  const json::parser_callback_t limitDepth = [&tooDeep](int depth, json::parse_event_t, json&) {
    if (depth > kMaxDepth) tooDeep = true;
    return !tooDeep;
  };
  json root = json::parse(text.begin(), text.end(), limitDepth, /*allow_exceptions=*/false);
  // Tested before the syntax result, because refusing values can itself leave the root discarded
  // and the reason would then read "not JSON".
  if (tooDeep) return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
  if (root.is_discarded()) return fail("not JSON");
  if (!root.is_object()) return fail("not a JSON object");

  // Whatever cannot be read keeps the new profile's value.
  const Player defaults = NewProfile();
  // Starts with an empty hero list rather than the default one, so that Nulk appears only if the
  // text lists it or no entry survives.
  Player fresh(Player::Blank{});
  Player& p = fresh;

  p.playerCoins = defaults.playerCoins;
  // The result can be ignored here and below: the default is assigned first and a failed read does
  // not touch it.
  ReadInt(root, "playerCoins", 0, ProfileLimits::kMaxCoins, p.playerCoins, problems);

  auto heroes = root.find("playerAvailableHeroes");
  // Tells a list that was read but yielded no hero from one that was missing or not an array,
  // which has already been noted.
  bool heroListRead = false;
  if (heroes == root.end()) {
    problems.Add("playerAvailableHeroes missing");
  } else if (!heroes->is_array()) {
    problems.Add("playerAvailableHeroes not an array");
  } else {
    heroListRead = true;
    for (size_t i = 0; i < heroes->size(); ++i) {
      const json& e = (*heroes)[i];
      const std::string where = "playerAvailableHeroes[" + std::to_string(i) + "]";
      if (!e.is_object()) {
        problems.Add(where + " not an object, dropped");
        continue;
      }
      int type = 0;
      // Without a valid type the entry cannot be matched to a hero, so it is dropped whole,
      // whereas a bad level or progress only falls back to its default.
      if (!ReadInt(e, "heroType", kFirstHero, kLastHero, type, problems, where)) {
        problems.Add(where + " dropped");
        continue;
      }
      // The first entry of a type wins; this searches the heroes accepted so far.
      if (p.FindHero(static_cast<HeroType>(type))) {
        problems.Add(where + " duplicate hero " + std::to_string(type) + ", dropped");
        continue;
      }
      // Staying within the reserved capacity means the push_back below does not reallocate.
      if (p.playerAvailableHeroes.size() >= Player::kHeroCapacity) {
        problems.Add(where + " beyond " + std::to_string(Player::kHeroCapacity) + " heroes, dropped");
        continue;
      }
      // Starts at level 1 with progress 0, the values that stay if either read below fails.
      PlayerHero h(static_cast<HeroType>(type));
      ReadInt(e, "heroLevel", 1, ProfileLimits::kMaxCount, h.heroLevel, problems, where);
      ReadInt(e, "heroProgress", 0, ProfileLimits::kMaxCount, h.heroProgress, problems, where);
      p.playerAvailableHeroes.push_back(h);
    }
  }
  if (p.playerAvailableHeroes.empty()) {
    // A profile owns at least the starting hero; the writer never writes an empty list.
    if (heroListRead) problems.Add("playerAvailableHeroes empty");
    p.playerAvailableHeroes = defaults.playerAvailableHeroes;
  }

  // Read through an int, so the range is checked before the value becomes a HeroType. Whether the
  // hero is in the owned list is not checked; Player::ProgressHero adds a missing one.
  int hero = static_cast<int>(defaults.currentHero);
  ReadInt(root, "currentHero", kFirstHero, kLastHero, hero, problems);
  p.currentHero = static_cast<HeroType>(hero);
  // Set again to the default; otherwise an unreadable nextHero would take the value just read for
  // currentHero.
  hero = static_cast<int>(defaults.nextHero);
  ReadInt(root, "nextHero", kFirstHero, kLastHero, hero, problems);
  p.nextHero = static_cast<HeroType>(hero);

  p.playerCurrentMission = defaults.playerCurrentMission;
  ReadInt(root, "playerCurrentMission", 1, ProfileLimits::kMaxCount, p.playerCurrentMission, problems);
  p.playerAllMission = defaults.playerAllMission;
  ReadInt(root, "playerAllMission", 0, ProfileLimits::kMaxCount, p.playerAllMission, problems);
  p.playerExp = defaults.playerExp;
  // Any 32-bit value is accepted, negative ones included.
  ReadInt(root, "playerExp", kIntMin, kIntMax, p.playerExp, problems);
  p.isMusicOn = defaults.isMusicOn;
  ReadBool(root, "isMusicOn", p.isMusicOn, problems);
  p.isSoundOn = defaults.isSoundOn;
  ReadBool(root, "isSoundOn", p.isSoundOn, problems);
  p.isVibrationOn = defaults.isVibrationOn;
  ReadBool(root, "isVibrationOn", p.isVibrationOn, problems);

  const bool complete = !problems.any;
  // The profile is moved because a copied vector need not keep the capacity reserved for the hero
  // list.
  return PlayerReadResult{std::move(fresh), complete, std::move(problems.text)};
}
