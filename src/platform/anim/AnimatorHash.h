// The id of an animator parameter or state: a 32-bit FNV-1a hash of its name, computable at compile time.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int AnimatorHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}
