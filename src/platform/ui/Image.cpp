// Image geometry: simple, nine-slice, and fills (linear and radial).
#include "platform/ui/Image.h"

#include "platform/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/UiMesh.h"

// Turns a sprite or plain colour into mesh geometry in the rectangle's local space, mapped to the
// mesh through one matrix. Populate settles colour, texture and the drawn area first, then takes
// one path: nine quads for a sliced sprite, one quad for a whole or linearly filled image, or a
// fan for a radial fill. Positions and sprite fractions are cut together, so a partial fill crops
// the picture instead of squeezing it.
GAME_REGISTER_COMPONENT(Image)

namespace {
struct Mapper {
  glm::mat4 m;
  glm::vec2 operator()(glm::vec2 p) const { return glm::vec2(m * glm::vec4(p, 0.f, 1.f)); }
};

// Emits an axis-aligned local rectangle with the sprite fractions it shows.
void EmitRect(UiMesh& mesh, const Mapper& map, const Sprite* s, glm::vec2 lo, glm::vec2 hi, glm::vec2 flo, glm::vec2 fhi,
              uint32_t color, UiShade shade) {
  // Drops empty pieces, such as the strips of a nine-slice whose border is zero on that side.
  if (hi.x <= lo.x || hi.y <= lo.y) return;
  const glm::vec2 p[4] = {map(lo), map({lo.x, hi.y}), map(hi), map({hi.x, lo.y})};
  glm::vec2 uv[4] = {flo, {flo.x, fhi.y}, fhi, {fhi.x, flo.y}};
  if (s)
    for (glm::vec2& u : uv) u = s->Uv(u);
  mesh.Quad(p, uv, color, shade);
}

// Point on the rectangle's boundary in the direction of an angle (radians, 0 = +x, counter-clockwise).
glm::vec2 Boundary(glm::vec2 c, glm::vec2 half, float a) {
  const glm::vec2 d(std::cos(a), std::sin(a));
  // A direction parallel to an axis never meets that pair of sides; the huge distance leaves the
  // choice to the other pair.
  const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
  const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
  return c + d * std::min(tx, ty);
}
}  // namespace

void Image::Populate(UiMesh& mesh, float alpha) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Color c = DrawColor(alpha);
  if (c.a <= 0.f) return;  // fully transparent images still catch pointers but draw nothing
  const uint32_t color = PackColor(c);
  const Sprite* s = sprite.Get();
  // A sprite whose texture is absent or has zero width is drawn as a plain colour.
  if (s && (!s->texture || s->texture->width == 0)) s = nullptr;
  const UiShade shade = s ? UiShade::Sprite : UiShade::Solid;
  mesh.Use(s ? s->texture.get() : nullptr, nullptr);
  const Mapper map{mesh.Placement(rt->transform().localToWorldMatrix())};
  UiRect r = rt->rect();
  glm::vec2 lo = r.min, hi = r.max();

  if (preserveAspect && s && type != ImageType::Sliced && s->rect.w > 0 && r.size.y > 0) {
    // The longer side is cut to the sprite's ratio: a 200 x 100 sprite in a 300 x 100 rectangle
    // becomes 200 wide, and a pivot of 0.5 leaves 50 free on each side.
    const float want = s->rect.z / s->rect.w, have = r.size.x / r.size.y;
    glm::vec2 sz = r.size;
    if (have > want) sz.x = sz.y * want;
    else sz.y = sz.x / want;
    const glm::vec2 c0 = r.min + (r.size - sz) * rt->pivot;
    lo = c0;
    hi = c0 + sz;
  }

  if (type == ImageType::Sliced && s && s->hasBorder()) {
    // Borders in canvas units, shrunk together when the rectangle is smaller than both borders.
    glm::vec4 b = s->border * pixelsPerUnitMultiplier;
    const glm::vec2 size = hi - lo;
    // Borders of 30 and 30 across a width of 40 scale by 2/3 to 20 each, so the two edges meet
    // instead of crossing.
    const float sx = (b.x + b.z) > size.x ? size.x / (b.x + b.z) : 1.f;
    const float sy = (b.y + b.w) > size.y ? size.y / (b.y + b.w) : 1.f;
    b = glm::vec4(b.x * sx, b.y * sy, b.z * sx, b.w * sy);
    const float xs[4] = {lo.x, lo.x + b.x, hi.x - b.z, hi.x};
    const float ys[4] = {lo.y, lo.y + b.y, hi.y - b.w, hi.y};
    const glm::vec2 ss = s->size();
    // The fractions use the unscaled border: the multiplier changes how large the corners appear,
    // not which part of the sprite they show.
    const float fx[4] = {0.f, s->border.x / ss.x, 1.f - s->border.z / ss.x, 1.f};
    const float fy[4] = {0.f, s->border.y / ss.y, 1.f - s->border.w / ss.y, 1.f};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        EmitRect(mesh, map, s, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {fx[i], fy[j]}, {fx[i + 1], fy[j + 1]}, color, shade);
    return;
  }

  if (type != ImageType::Filled || fillAmount >= 1.f) {
    EmitRect(mesh, map, s, lo, hi, {0.f, 0.f}, {1.f, 1.f}, color, shade);
    return;
  }
  const float f = std::clamp(fillAmount, 0.f, 1.f);
  if (f <= 0.f) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    glm::vec2 a = lo, b = hi, fa(0.f), fb(1.f);
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    const bool fromEnd = fillOrigin == FillOrigin::Right || fillOrigin == FillOrigin::Top;
    // From the far end at f = 0.25, the quad covers the last quarter and shows fractions 0.75 to
    // 1.
    if (!fromEnd) {
      b[axis] = lo[axis] + (hi[axis] - lo[axis]) * f;
      fb[axis] = f;
    } else {
      a[axis] = hi[axis] - (hi[axis] - lo[axis]) * f;
      fa[axis] = 1.f - f;
    }
    EmitRect(mesh, map, s, a, b, fa, fb, color, shade);
    return;
  }
  // Radial: a fan from the centre through the boundary points the sweep passes (corners included).
  const glm::vec2 mid = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  float start = 0.f;
  switch (fillOrigin) {
    case FillOrigin::Bottom: start = -1.5707964f; break;
    case FillOrigin::Right: start = 0.f; break;
    case FillOrigin::Top: start = 1.5707964f; break;
    case FillOrigin::Left: start = 3.1415927f; break;
  }
  const float dir = fillClockwise ? -1.f : 1.f;
  const float sweep = f * 6.2831853f;
  // At most seven points are used: the centre, the start, four corners and the end.
  glm::vec2 pts[12], uvs[12];
  int n = 0;
  auto add = [&](glm::vec2 p) {
    pts[n] = map(p);
    const glm::vec2 frac = (p - lo) / (hi - lo);
    uvs[n] = s ? s->Uv(frac) : frac;
    ++n;
  };
  add(mid);
  add(Boundary(mid, half, start));
  // Corner angles relative to the start, in sweep order.
  float corners[4];
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 k((i == 0 || i == 3) ? half.x : -half.x, i < 2 ? half.y : -half.y);
    float a = std::atan2(k.y, k.x) - start;
    a *= dir;
    // The angle before this is at least -2 pi, so adding 4 pi keeps fmod's argument positive and
    // the result within one turn.
    a = std::fmod(a + 12.566371f, 6.2831853f);
    corners[i] = a;
  }
  std::sort(corners, corners + 4);
  // Corners must be added in sweep order for the fan to follow the outline. On a square filled
  // clockwise from the top to 0.25, the corners lie 45, 135, 225 and 315 degrees along; only the
  // first is inside the 90 degree sweep.
  for (float a : corners)
    if (a > 0.f && a < sweep) add(Boundary(mid, half, start + dir * a));
  add(Boundary(mid, half, start + dir * sweep));
  mesh.Fan(pts, uvs, n, color, shade);
}
