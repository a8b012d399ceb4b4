// Follows the parser's events to the member it was reading when it stopped.
#include "platform/assets/JsonErrorPlace.h"

#include <vector>

#include <nlohmann/json.hpp>

namespace JsonErrorPlace {

std::string Locate(std::string_view text) {
  using json = nlohmann::json;
  struct Level {
    bool array = false;
    std::string key;       // an object's member being read
    size_t finished = 0;   // an array's elements read so far: the index of the one being read
  };
  std::vector<Level> levels;
  // An element of an array is finished by its value (a scalar) or by its own end (a container).
  auto finishElement = [&levels](size_t depth) {
    if (depth >= 1 && depth <= levels.size() && levels[depth - 1].array) ++levels[depth - 1].finished;
  };
  const json::parser_callback_t follow = [&](int depth, json::parse_event_t event, json& parsed) {
    const size_t d = static_cast<size_t>(depth);
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        levels.resize(d);
        levels.push_back({event == json::parse_event_t::array_start, {}, 0});
        break;
      case json::parse_event_t::key:
        if (d >= 1 && d <= levels.size() && parsed.is_string()) levels[d - 1].key = parsed.get<std::string>();
        break;
      case json::parse_event_t::value: finishElement(d); break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        levels.resize(d);
        finishElement(d);
        break;
    }
    // Kept, or the parser stops reporting the ends of what it discards and the path goes stale.
    return true;
  };
  const json doc = json::parse(text.begin(), text.end(), follow, /*allow_exceptions=*/false);
  if (!doc.is_discarded()) return {};
  std::string path;
  for (const Level& l : levels) {
    if (l.array) {
      path += "[" + std::to_string(l.finished) + "]";
    } else if (!l.key.empty()) {
      if (!path.empty()) path += '.';
      path += l.key;
    }
  }
  return path;
}

}  // namespace JsonErrorPlace
