// Camera matrices in the left-handed, +z-forward frame of the scene.
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"

// Keeps the enabled cameras in a list, picks the main one from it, and builds the view and
// projection matrices that WorldToScreenPoint combines to map world points to pixels.
GAME_REGISTER_COMPONENT(Camera)

namespace {
std::vector<Camera*>& List() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

const std::vector<Camera*>& Camera::Enabled() { return List(); }

void Camera::OnEnable() { List().push_back(this); }

void Camera::OnDisable() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : List()) {
    if (c->CompareTag("MainCamera")) return c;
    // Strictly lower, so among equal depths the camera enabled first wins.
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const glm::mat4 world = glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  const float n = std::max(nearClipPlane, 1e-3f);
  // Far stays beyond near, since the projection divides by their difference.
  const float f = std::max(farClipPlane, n * 1.001f);
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)), std::max(aspect, 1e-3f), n, f);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& p, int widthPx, int heightPx) const {
  const float aspect = heightPx > 0 ? float(widthPx) / float(heightPx) : 1.f;
  const glm::vec4 view = ViewMatrix() * glm::vec4(p, 1.f);
  const glm::vec4 clip = ProjectionMatrix(aspect) * view;
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  // Clip y points up and pixel y down, hence the flip: at height 1000, y/w of 0.5 gives pixel 250.
  return {(clip.x / w * 0.5f + 0.5f) * float(widthPx), (0.5f - clip.y / w * 0.5f) * float(heightPx), view.z};
}
