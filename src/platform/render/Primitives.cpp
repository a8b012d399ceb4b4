// Procedural primitives: parametric grids, then every triangle turned to face along its vertex normals.
#include "platform/render/Primitives.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

uint32_t AddVertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(glm::normalize(n));
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Generators only say which vertices make a triangle; the winding follows from the normals, so no
// generator can get it wrong. Degenerate triangles (the poles of a sphere grid) are dropped.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  const glm::vec3 g = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(g, g) < 1e-14f) return;
  const glm::vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
  if (glm::dot(g, n) < 0.f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a-b-c-d around the quad
  AddTriangle(m, a, b, c);
  AddTriangle(m, a, c, d);
}

// A (cols + 1) x (rows + 1) grid of vertices from point(u, v) and normal(u, v), u and v in 0..1.
template <class P, class N>
void AddGrid(MeshData& m, int cols, int rows, P point, N normal) {
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      const float u = float(c) / float(cols), v = float(r) / float(rows);
      AddVertex(m, point(u, v), normal(u, v), {u, v});
    }
  const uint32_t stride = static_cast<uint32_t>(cols + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const uint32_t i = base + uint32_t(r) * stride + uint32_t(c);
      AddQuad(m, i, i + 1, i + stride + 1, i + stride);
    }
}

void AddDisc(MeshData& m, float y, float radius, int segments, float ny) {
  const uint32_t centre = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  const uint32_t first = static_cast<uint32_t>(m.positions.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.f * kPi * float(i) / float(segments);
    AddVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0},
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int i = 0; i < segments; ++i) AddTriangle(m, centre, first + uint32_t(i), first + uint32_t(i) + 1);
}

glm::vec3 Ring(float angle) { return {std::cos(angle), 0.f, std::sin(angle)}; }
}  // namespace

namespace Primitives {

MeshData Box() {
  MeshData m;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float s : {1.f, -1.f}) {
      const glm::vec3 n = axes[a] * s, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      const glm::vec3 c = n * 0.5f;
      const uint32_t i0 = AddVertex(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
      const uint32_t i1 = AddVertex(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
      const uint32_t i2 = AddVertex(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
      const uint32_t i3 = AddVertex(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
      AddQuad(m, i0, i1, i2, i3);
    }
  return m;
}

MeshData Sphere(int segments, int rings) {
  MeshData m;
  auto dir = [](float u, float v) {
    const float th = v * kPi, ph = u * 2.f * kPi;
    return glm::vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
  };
  AddGrid(m, segments, rings, [&](float u, float v) { return 0.5f * dir(u, v); }, dir);
  return m;
}

MeshData Cylinder(int segments) {
  MeshData m;
  AddGrid(
      m, segments, 1, [](float u, float v) { return 0.5f * Ring(u * 2.f * kPi) + glm::vec3(0, 0.5f - v, 0); },
      [](float u, float) { return Ring(u * 2.f * kPi); });
  AddDisc(m, 0.5f, 0.5f, segments, 1.f);
  AddDisc(m, -0.5f, 0.5f, segments, -1.f);
  return m;
}

MeshData Capsule(int segments, int rings) {
  MeshData m;
  // Two hemispheres of radius 0.5 centred at y = +-0.5; the band between their equators is the cylinder.
  const int half = std::max(2, rings / 2);
  const int rows = 2 * half + 1;
  auto theta = [&](int row) {  // latitude from the top pole; the two middle rows share the equator
    return row <= half ? 0.5f * kPi * float(row) / float(half) : 0.5f * kPi * (1.f + float(row - half - 1) / float(half));
  };
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int r = 0; r <= rows; ++r) {
    const float th = theta(r), yOff = r <= half ? 0.5f : -0.5f;
    for (int c = 0; c <= segments; ++c) {
      const float ph = 2.f * kPi * float(c) / float(segments);
      const glm::vec3 n(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
      AddVertex(m, 0.5f * n + glm::vec3(0, yOff, 0), n, {float(c) / float(segments), float(r) / float(rows)});
    }
  }
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < segments; ++c) {
      const uint32_t i = base + uint32_t(r) * stride + uint32_t(c);
      AddQuad(m, i, i + 1, i + stride + 1, i + stride);
    }
  return m;
}

MeshData Cone(int segments) {
  MeshData m;
  // Slant normal of a cone of radius 0.5 and height 1; the apex gets one vertex per side so each
  // side is shaded by its own direction, not by the axis.
  auto slant = [](float a) { return glm::vec3(std::cos(a), 0.5f, std::sin(a)); };
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.f * kPi * float(i) / float(segments), a1 = 2.f * kPi * float(i + 1) / float(segments);
    const uint32_t b0 = AddVertex(m, 0.5f * Ring(a0) - glm::vec3(0, 0.5f, 0), slant(a0), {float(i) / float(segments), 0});
    const uint32_t b1 =
        AddVertex(m, 0.5f * Ring(a1) - glm::vec3(0, 0.5f, 0), slant(a1), {float(i + 1) / float(segments), 0});
    const uint32_t apex = AddVertex(m, {0, 0.5f, 0}, slant(0.5f * (a0 + a1)), {(float(i) + 0.5f) / float(segments), 1});
    AddTriangle(m, b0, b1, apex);
  }
  AddDisc(m, -0.5f, 0.5f, segments, -1.f);
  return m;
}

MeshData Plane(int subdivisions) {
  MeshData m;
  const int n = std::max(1, subdivisions);
  AddGrid(m, n, n, [](float u, float v) { return glm::vec3(u - 0.5f, 0.f, v - 0.5f); },
          [](float, float) { return glm::vec3(0, 1, 0); });
  return m;
}

MeshData Quad() {
  MeshData m;
  AddGrid(m, 1, 1, [](float u, float v) { return glm::vec3(u - 0.5f, v - 0.5f, 0.f); },
          [](float, float) { return glm::vec3(0, 0, -1); });
  return m;
}

MeshData Torus(float tubeRadius, int segments, int tubeSegments) {
  MeshData m;
  auto normal = [](float u, float v) {
    const float ph = v * 2.f * kPi;
    return std::cos(ph) * Ring(u * 2.f * kPi) + glm::vec3(0, std::sin(ph), 0);
  };
  AddGrid(
      m, segments, tubeSegments,
      [&](float u, float v) { return 0.5f * Ring(u * 2.f * kPi) + tubeRadius * normal(u, v); }, normal);
  return m;
}

}  // namespace Primitives
