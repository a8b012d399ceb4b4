// Bounded JSON input.
#include "platform/assets/JsonInput.h"

#include "platform/core/RegularFile.h"

#include "platform/assets/JsonErrorPlace.h"

namespace JsonInput {

namespace {
// Parses the text a second time, so it is called only after a failed parse. With no member to name
// it gives an empty string, and the caller's message ends without a dangling "reading".
std::string Place(std::string_view text) {
  const std::string at = JsonErrorPlace::Locate(text);
  return at.empty() ? std::string() : ", reading " + at;
}
}  // namespace

bool ReadFile(const std::string& fullPath, size_t maxBytes, std::string& out, std::string& error, bool* notFound) {
  return RegularFile::ReadAll(fullPath, maxBytes, out, error, notFound);
}

// One pass with no recursion, so deep input cannot exhaust the stack here: [{"a":[1]}] gives 3.
// Brackets and braces share one counter; mismatched pairs are left for the parser to reject.
int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    if (inString) {
      // A backslash covers exactly one character, so in "a\\" the second backslash is used up and
      // the last quote ends the string.
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') inString = false;
      continue;
    }
    switch (ch) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > deepest) deepest = depth;
        break;
      case ']':
      case '}':
        // Stopping at zero keeps stray closers from hiding later openers: ]][[ counts 2, not 0.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

bool Parse(std::string_view text, const JsonLimits& limits, nlohmann::json& out, std::string& error) {
  if (text.size() > limits.maxBytes) {
    error = "is " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(limits.maxBytes) +
            "-byte limit";
    return false;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    error = "is empty";
    return false;
  }
  // Must come before both the parse and Place, whose second parse relies on this limit too.
  if (NestingDepth(text) > limits.maxDepth) {
    error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    return false;
  }
  try {
    // Assigned only once parsing has succeeded, so a syntax error leaves `out` as it was.
    out = nlohmann::json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // e.what() reads "[json.exception.parse_error.101] parse error at line 3, column 1: syntax error ...".
    std::string what = e.what();
    if (const size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    const bool atEnd = e.byte >= text.size();
    error = (atEnd ? "truncated: " : "not valid JSON: ") + what + Place(text);
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double ("1e400") lands here, with no line to go by: the member says where.
    std::string what = e.what();
    if (const size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    // The base exception carries no byte offset, so truncation is not tested here.
    error = "not valid JSON: " + what + Place(text);
    return false;
  }
}

}  // namespace JsonInput
