// The contact rule every room trigger shares: only the player's body counts, and only while the trigger
// itself is switched on.
#pragma once

class Component;
class Collider;

// True when `self` is enabled on an object active in the scene and `other` belongs to an object tagged
// "Player".
bool IsPlayerContact(const Component& self, const Collider& other);
