// Builtin meshes are closed where they should be, face outward, fit their stated size, and bad data is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

namespace {
struct PrimitiveCase {
  const char* name;
  glm::vec3 min, max;  // expected bounds
};

const PrimitiveCase kPrimitives[] = {
    {"builtin:box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"builtin:sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"builtin:cylinder", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"builtin:capsule", {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
    {"builtin:cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"builtin:plane", {-0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}},
    {"builtin:quad", {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}},
    {"builtin:torus", {-0.65f, -0.15f, -0.65f}, {0.65f, 0.15f, 0.65f}},
};
}  // namespace

TEST(Primitives, FitTheirSizeAndFaceOutward) {
  for (const PrimitiveCase& c : kPrimitives) {
    SCOPED_TRACE(c.name);
    Mesh* m = Mesh::Get(c.name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Mesh::Get(c.name), m) << "a builtin is made once and shared";
    const MeshData& d = m->data();
    ASSERT_GT(d.indices.size(), 0u);
    ASSERT_EQ(d.indices.size() % 3, 0u);
    ASSERT_EQ(d.normals.size(), d.positions.size());
    ASSERT_EQ(d.uvs.size(), d.positions.size());
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(m->boundsMin()[a], c.min[a], 1e-3f);
      EXPECT_NEAR(m->boundsMax()[a], c.max[a], 1e-3f);
    }
    int inward = 0;
    for (size_t i = 0; i < d.indices.size(); i += 3) {
      const glm::vec3 a = d.positions[d.indices[i]], b = d.positions[d.indices[i + 1]], cc = d.positions[d.indices[i + 2]];
      const glm::vec3 face = glm::cross(b - a, cc - a);
      if (glm::dot(face, d.normals[d.indices[i]]) <= 0.f) ++inward;
      EXPECT_NEAR(glm::length(d.normals[d.indices[i]]), 1.f, 1e-4f);
    }
    EXPECT_EQ(inward, 0) << "every triangle's winding agrees with its normals";
  }
}

TEST(Primitives, ClosedShapesEncloseTheirVolume) {
  // The divergence theorem: the signed volume of a closed outward mesh is its volume; a hole or a
  // flipped face changes it.
  struct VolumeCase {
    const char* name;
    double volume;
    double relativeTolerance;  // the curved ones are faceted, so a little smaller than the ideal shape
  };
  const double pi = 3.14159265358979;
  // The torus by Pappus on its faceted cross-section (a 12-gon) and ring (a 32-gon): exact to rounding.
  const double torusSection = 6.0 * 0.15 * 0.15 * std::sin(2.0 * pi / 12.0);
  const double torusPath = 2.0 * pi * 0.5 * std::sin(2.0 * pi / 32.0) / (2.0 * pi / 32.0);
  const VolumeCase cases[] = {
      {"builtin:box", 1.0, 1e-5},
      {"builtin:sphere", 4.0 / 3.0 * pi * 0.125, 0.05},
      {"builtin:cylinder", pi * 0.25, 0.05},
      {"builtin:capsule", pi * 0.25 + 4.0 / 3.0 * pi * 0.125, 0.05},
      {"builtin:cone", pi * 0.25 / 3.0, 0.05},
      {"builtin:torus", torusSection * torusPath, 0.01},
  };
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData& d = Mesh::Get(c.name)->data();
    double v = 0.0;
    for (size_t i = 0; i < d.indices.size(); i += 3)
      v += glm::dot(d.positions[d.indices[i]], glm::cross(d.positions[d.indices[i + 1]], d.positions[d.indices[i + 2]])) / 6.0;
    EXPECT_NEAR(v, c.volume, c.volume * c.relativeTolerance);
  }
}

TEST(Mesh, BadDataIsLoggedAndLeavesTheMeshEmpty) {
  std::string logged;
  const int sink = Log::AddSink([&](std::string_view l) { logged += std::string(l) + "\n"; });
  Log::SetQuiet(true);
  struct BadCase {
    const char* why;
    MeshData data;
  };
  const BadCase cases[] = {
      {"out of range", MeshData{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {0, 1, 3}}},
      {"multiple of 3", MeshData{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {0, 1}}},
      {"one normal per position", MeshData{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}, {}, {0, 1, 2}}},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.why);
    logged.clear();
    Mesh* m = Mesh::Create("test:bad", MeshData{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {0, 1, 2}});
    ASSERT_EQ(m->indexCount(), 3u);
    m->SetData(c.data);
    EXPECT_EQ(m->indexCount(), 0u);
    EXPECT_NE(logged.find(c.why), std::string::npos) << logged;
    EXPECT_NE(logged.find("test:bad"), std::string::npos) << "the message names the mesh";
  }
  // Missing normals are made from the faces; the triangle faces +z by its winding.
  Mesh* m = Mesh::Create("test:bad", MeshData{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {0, 1, 2}});
  EXPECT_NEAR(m->data().normals[0].z, 1.f, 1e-5f);
  logged.clear();
  EXPECT_EQ(Mesh::Get("nowhere:teapot"), nullptr);
  EXPECT_NE(logged.find("nowhere:teapot"), std::string::npos);
  Log::SetQuiet(false);
  Log::RemoveSink(sink);
}
