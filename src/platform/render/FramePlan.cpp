// Building the frame plan: cull, sort, merge into instanced batches, fit the shadow map around the view.
#include "platform/render/FramePlan.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/BillboardBatch.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace {
struct Frustum {
  glm::vec4 planes[6];  // inside where dot(plane.xyz, p) + plane.w >= 0, normalised
  explicit Frustum(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool Sees(const glm::vec3& c, float r) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

}  // namespace

void FramePlanner::Build(FramePlan& plan, int widthPx, int heightPx) {
  plan.widthPx = widthPx;
  plan.heightPx = heightPx;
  plan.instances.clear();
  plan.batches.clear();
  plan.shadowBatches.clear();
  plan.billboards.clear();
  plan.billboardDraws.clear();
  plan.visibleRenderers = plan.culledRenderers = plan.shadowCasters = 0;

  const RenderSettings& settings = RenderSettings::Active();
  Camera* cam = Camera::main();
  plan.hasCamera = cam != nullptr;
  plan.background = cam ? cam->backgroundColor : settings.fogColor;
  plan.ambientSky = settings.ambientSkyColor;
  plan.ambientGround = settings.ambientGroundColor;
  plan.ambientIntensity = settings.ambientIntensity;
  plan.fog = settings.fog && settings.fogEndDistance > settings.fogStartDistance;
  plan.fogColor = settings.fogUsesBackground ? plan.background : settings.fogColor;
  plan.fogStart = settings.fogStartDistance;
  plan.fogEnd = settings.fogEndDistance;
  if (!cam || widthPx <= 0 || heightPx <= 0) return;

  const float aspect = float(widthPx) / float(heightPx);
  plan.view = cam->ViewMatrix();
  plan.projection = cam->ProjectionMatrix(aspect);
  plan.viewProjection = plan.projection * plan.view;
  plan.cameraPosition = cam->transform().position();
  plan.cameraForward = glm::normalize(cam->transform().forward());

  Light* light = Light::main();
  plan.hasLight = light != nullptr && light->intensity > 0.f;
  plan.shadows = false;
  if (plan.hasLight) {
    plan.lightDirection = glm::normalize(light->transform().forward());
    plan.lightColor = light->color;
    plan.lightIntensity = light->intensity;
    plan.shadowStrength = std::clamp(light->shadowStrength, 0.f, 1.f);
    if (light->shadows && plan.shadowStrength > 0.f) {
      plan.shadows = true;
      FitShadow(plan, cam->nearClipPlane, std::min(cam->farClipPlane, light->shadowDistance), cam->fieldOfView, aspect);
    }
  }

  records_.clear();
  for (MeshRenderer* r : MeshRenderer::Enabled()) {
    Record rec;
    Material* mat;
    // Destroyed this frame: gone from the picture now, though its hooks run after the render.
    if (r->destroyRequested() || !r->Resolve(rec.mesh, mat, rec.centre, rec.radius)) continue;
    rec.renderer = r;
    rec.material = mat;
    rec.mirrored = r->mirrored();
    records_.push_back(rec);
  }

  // Visible renderers. Opaque first, by drawing order then mesh (one instanced draw per run);
  // transparent ones after, by drawing order then far to near.
  const Frustum frustum(plan.viewProjection);
  items_.clear();
  for (uint32_t i = 0; i < records_.size(); ++i) {
    const Record& rec = records_[i];
    if (!frustum.Sees(rec.centre, rec.radius)) {
      ++plan.culledRenderers;
      continue;
    }
    items_.push_back({i, rec.mesh->id(), glm::dot(rec.centre - plan.cameraPosition, plan.cameraForward),
                      rec.renderer->sortingOrder, rec.material->transparent, rec.mirrored});
  }
  plan.visibleRenderers = static_cast<int>(items_.size());
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.transparent) return a.depth > b.depth;
    if (a.meshId != b.meshId) return a.meshId < b.meshId;
    return a.mirrored < b.mirrored;
  });
  // Transparent batches merge only when adjacent in depth order, which keeps blending right.
  for (const Item& it : items_) {
    const Record& rec = records_[it.record];
    DrawBatch* last = plan.batches.empty() ? nullptr : &plan.batches.back();
    const auto index = static_cast<uint32_t>(plan.instances.size());
    Emit(plan, rec);
    if (last && last->mesh == rec.mesh && last->transparent == it.transparent && last->mirrored == it.mirrored &&
        last->first + last->count == index)
      ++last->count;
    else
      plan.batches.push_back({rec.mesh, index, 1, it.transparent, it.mirrored});
  }

  if (plan.shadows) {
    // Casters anywhere in the light's box, in view or not: a wall behind the camera still throws its
    // shadow into the picture.
    const Frustum lightBox(plan.lightViewProjection);
    items_.clear();
    for (uint32_t i = 0; i < records_.size(); ++i) {
      const Record& rec = records_[i];
      if (!rec.renderer->castShadows || rec.material->transparent || !lightBox.Sees(rec.centre, rec.radius)) continue;
      items_.push_back({i, rec.mesh->shadowMesh()->id(), 0.f, 0, false, false});
    }
    plan.shadowCasters = static_cast<int>(items_.size());
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.meshId < b.meshId; });
    for (const Item& it : items_) {
      const Record& rec = records_[it.record];
      Mesh* caster = rec.mesh->shadowMesh();
      const auto index = static_cast<uint32_t>(plan.instances.size());
      Emit(plan, rec);
      if (!plan.shadowBatches.empty() && plan.shadowBatches.back().mesh == caster) ++plan.shadowBatches.back().count;
      else plan.shadowBatches.push_back({caster, index, 1, false, false});  // both faces cast: winding is moot
    }
  }

  // Room for every particle every system made so far could hold at once, so neither enabling an effect
  // nor its first big burst grows the list: it grows only when effects are made (loading, level builds).
  size_t most = ParticleSystem::TotalCapacity();
  const size_t draws = ParticleSystem::SystemsWithBuffer() + BillboardBatch::All().size();
  for (const BillboardBatch* b : BillboardBatch::All()) most += b->billboards.size();
  if (plan.billboards.capacity() < most) plan.billboards.reserve(most + most / 2);
  if (plan.billboardDraws.capacity() < draws) plan.billboardDraws.reserve(draws + draws / 2);

  // Particle systems, read in place: one instanced draw per system that has live particles in view.
  // Those a canvas draws are left to it.
  for (const ParticleSystem* ps : ParticleSystem::Active()) {
    const size_t n = ps->aliveCount();
    if (n == 0 || ps->drawnByCanvas() || ps->destroyRequested()) continue;
    const Particle* p = ps->particles();
    const auto first = static_cast<uint32_t>(plan.billboards.size());
    for (size_t i = 0; i < n; ++i) {
      if (!frustum.Sees(p[i].position, p[i].size * 0.75f)) continue;
      const float a = glm::radians(p[i].rotation);
      plan.billboards.push_back({glm::vec4(p[i].position, p[i].size), p[i].color, glm::vec4(std::cos(a), std::sin(a), 0, 0)});
    }
    const auto count = static_cast<uint32_t>(plan.billboards.size()) - first;
    if (count) plan.billboardDraws.push_back({first, count, ps->additive});
  }
  // Other sprite batches filled by their owners.
  for (BillboardBatch* b : BillboardBatch::All()) {
    if (!b->visible || b->billboards.empty()) continue;
    const auto first = static_cast<uint32_t>(plan.billboards.size());
    for (const Billboard& p : b->billboards) {
      if (!frustum.Sees(p.position, p.size * 0.75f)) continue;
      const float a = glm::radians(p.rotation);
      plan.billboards.push_back({glm::vec4(p.position, p.size), p.color, glm::vec4(std::cos(a), std::sin(a), 0, 0)});
    }
    const auto count = static_cast<uint32_t>(plan.billboards.size()) - first;
    if (count) plan.billboardDraws.push_back({first, count, b->additive});
  }
}

void FramePlanner::Emit(FramePlan& plan, const Record& rec) {
  const MeshRenderer& r = *rec.renderer;
  const Material& mat = *rec.material;
  const glm::mat4& m = r.transform().localToWorldMatrix();
  InstanceData& d = plan.instances.emplace_back();
  d.row0 = glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]);
  d.row1 = glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]);
  d.row2 = glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]);
  d.color = mat.color;
  const int flags = (r.receiveShadows ? kReceiveShadows : 0) | (mat.unlit ? kUnlit : 0);
  d.emission = glm::vec4(glm::vec3(mat.emission), float(flags));
}

void FramePlanner::FitShadow(FramePlan& plan, float near, float far, float fovY, float aspect) {
  // A sphere around the slice of the view that gets shadows: its size does not change as the camera
  // turns, so with the centre snapped to whole texels the shadow edges hold still while the camera moves.
  const float t = std::tan(glm::radians(fovY) * 0.5f);
  const float hNear = near * t, hFar = far * t;
  const float wNear = hNear * aspect, wFar = hFar * aspect;
  // The centre on the view axis at distance z closest to both the near and far corners.
  const float dNear2 = hNear * hNear + wNear * wNear, dFar2 = hFar * hFar + wFar * wFar;
  float z = 0.5f * (far + near) + 0.5f * (dFar2 - dNear2) / std::max(far - near, 1e-3f);
  z = std::clamp(z, near, far);
  float radius = std::sqrt(std::max((far - z) * (far - z) + dFar2, (z - near) * (z - near) + dNear2));
  radius = std::ceil(radius);
  const glm::vec3 centre = plan.cameraPosition + plan.cameraForward * z;

  const glm::vec3 dir = plan.lightDirection;
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // Casters behind the sphere (toward the light) still shadow it: the box reaches this far back.
  const float back = radius + 60.f;
  const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.f), dir, up);
  glm::vec3 c = glm::vec3(lightView * glm::vec4(centre, 1.f));
  const float texel = 2.f * radius / float(kShadowMapSize);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  const glm::mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - back, c.z + radius);
  plan.lightViewProjection = proj * lightView;
  plan.shadowWorldTexel = texel;
}
