// The floating icon of the areas the player is led to: bounces and spins endlessly while its area is shown.
#pragma once
#include <glm/glm.hpp>

class Transform;

// Starts the two endless icon tweens: a 2-unit jump to jumpVector and a full turn to rotateVector, each
// 1.5 s and restarting every cycle. A null icon does nothing.
void PlayIconTweens(Transform* icon, const glm::vec3& jumpVector, const glm::vec3& rotateVector);
// Stops every tween of the icon where it is.
void StopIconTweens(Transform* icon);
