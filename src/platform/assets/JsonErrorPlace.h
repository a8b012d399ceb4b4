// Where in a JSON text its parser gave up, as the member path a person looks for in the file.
#pragma once
#include <string>
#include <string_view>

namespace JsonErrorPlace {
// The path of the member being read when parsing the text stops ("enemyUnits[2].enemySpeed"), empty
// when the text parses or stops before its first member. Parses the text again, so call it only on
// a text already known to be bad and already checked against the nesting limit.
std::string Locate(std::string_view text);
}  // namespace JsonErrorPlace
