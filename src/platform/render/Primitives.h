// Procedural unit primitives with normals and uvs: the shapes levels and characters are built from.
#pragma once
#include "platform/render/Mesh.h"

namespace Primitives {
// All fit the unit cube centred on the origin unless said otherwise; +y is up.
MeshData Box();                                   // 1 x 1 x 1, 24 vertices, flat faces
MeshData Sphere(int segments = 24, int rings = 16);  // diameter 1
MeshData Cylinder(int segments = 24);             // diameter 1, height 1, capped
MeshData Capsule(int segments = 24, int rings = 8);  // diameter 1, height 2 (from -1 to 1), like a standing body
MeshData Cone(int segments = 24);                 // base diameter 1 at y = -0.5, apex at y = 0.5
MeshData Plane(int subdivisions = 1);             // 1 x 1 in x/z facing +y (a floor tile)
MeshData Quad();                                  // 1 x 1 in x/y facing -z (toward a camera looking +z)
MeshData Torus(float tubeRadius = 0.15f, int segments = 32, int tubeSegments = 12);  // ring radius 0.5 in x/z
}  // namespace Primitives
