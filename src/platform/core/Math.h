// Vector and rotation maths in the game's conventions: y up, +z forward (north), +x right (east);
// a signed angle about up is positive clockwise seen from above; angles in degrees.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Math {
constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;
constexpr float kEpsilon = 1e-5f;

inline const glm::vec3 kUp{0, 1, 0}, kForward{0, 0, 1}, kRight{1, 0, 0};

float Distance(const glm::vec3& a, const glm::vec3& b);
// Unsigned angle between two vectors, 0..180.
float Angle(const glm::vec3& from, const glm::vec3& to);
// Signed angle from `from` to `to` about `axis`, -180..180.
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
// Rotates `current` toward `target` by at most maxRadians (and changes its length by at most maxMagnitude).
glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadians, float maxMagnitude);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxStep);
float MoveTowards(float current, float target, float maxStep);
glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 Reflect(const glm::vec3& dir, const glm::vec3& normal);
glm::vec3 Normalized(const glm::vec3& v);  // zero stays zero
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal);

// Rotation whose +z looks along forward and whose +y leans toward up; identity for a zero forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);
// Euler degrees applied z, then x, then y (about world axes), as the editor data writes them.
glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }
// Inverse of Euler(), each angle in [0, 360).
glm::vec3 EulerAngles(const glm::quat& q);
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
float Angle(const glm::quat& a, const glm::quat& b);

float Lerp(float a, float b, float t);  // t clamped to 0..1
float InverseLerp(float a, float b, float v);
float Clamp01(float v);
float Repeat(float t, float length);
float DeltaAngle(float current, float target);
// Critically damped smoothing toward target, as a damped animator parameter uses it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
bool IsFinite(const glm::vec3& v);
bool IsFinite(const glm::quat& q);
}  // namespace Math
