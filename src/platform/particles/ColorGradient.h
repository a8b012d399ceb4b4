// A colour over 0..1 (a particle's life): keys of time and colour, linear between them, held outside.
#pragma once
#include <vector>

#include "platform/core/FieldVisitor.h"

struct ColorGradient {
  struct Key {
    float time = 0.f;
    Color color{1.f};
    void Reflect(FieldVisitor& v) {
      Visit(v, "time", time, Range(0, 1));
      Visit(v, "color", color);
    }
  };
  std::vector<Key> keys;  // sorted by time; empty is white

  Color Evaluate(float t) const {
    if (keys.empty()) return Color(1.f);
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
      if (t <= keys[i].time) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        const float span = b.time - a.time;
        const float u = span > 0.f ? (t - a.time) / span : 1.f;
        return a.color + (b.color - a.color) * u;
      }
    return keys.back().color;
  }
  void Reflect(FieldVisitor& v) { Visit(v, "keys", keys); }
};
