// Bounded JSON input: files are size-checked before reading and text is depth-checked before a tree is built.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct JsonLimits {
  size_t maxBytes = size_t(4) << 20;
  // Deep enough for any hand-written prefab (each child level costs two), shallow enough that the
  // recursive readers and the tree's own recursion stay far from the stack's end.
  int maxDepth = 128;
};

namespace JsonInput {
// Reads a whole regular file of at most maxBytes, never blocking on a FIFO or device in its place. On
// failure returns false and says why in `error` ("not found", "is a FIFO, not a regular file", "is
// 5000000 bytes, more than the 4194304-byte limit", ...).
bool ReadFile(const std::string& fullPath, size_t maxBytes, std::string& out, std::string& error, bool* notFound = nullptr);

// Deepest nesting of arrays and objects in the text, counted without building anything; strings are
// skipped by the same rule the parser uses, so the count is exact up to the parser's first error.
int NestingDepth(std::string_view text);

// Parses text within the limits. On failure returns false with a one-line reason: "truncated: ...",
// "nested deeper than 128 levels", "not valid JSON: parse error at line 3, column 7: ..., reading
// enemyUnits[2].enemySpeed" (the member being read, when the parser had reached one).
bool Parse(std::string_view text, const JsonLimits& limits, nlohmann::json& out, std::string& error);
}  // namespace JsonInput
