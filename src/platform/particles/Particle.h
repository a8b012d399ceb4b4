// One live particle as the renderer draws it: world-space position, a size (diameter), a rotation in degrees
// about the view axis, and a colour (alpha fades it).
#pragma once
#include <glm/glm.hpp>

#include "platform/core/FieldVisitor.h"

struct Particle {
  glm::vec3 position;  // world space, whatever the system's simulation space
  glm::vec3 velocity;  // world units per second
  float size;
  float rotation;
  Color color;
  float age;       // seconds since it was emitted
  float lifetime;  // seconds it lives
};
