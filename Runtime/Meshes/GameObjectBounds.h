#pragma once
// The extent of a game object, for colliders, joints, navigation and the
// scripts' Renderer.bounds: from its renderer, else its mesh filter's mesh,
// else its sprite renderer's sprite.
#include "Runtime/Math/Intersection.h"

namespace Velmo
{
class GameObject;
}

// The sprite module answers a sprite renderer's local box (false when its
// sprite does not resolve); installed when sprites are built.
typedef bool (*SpriteRendererLocalBoundsFunction)(Velmo::GameObject& gameObject, AABB& out);
void SetSpriteRendererLocalBoundsFunction(SpriteRendererLocalBoundsFunction function);

bool GetGameObjectWorldBounds(Velmo::GameObject& gameObject, AABB& out);
AABB GetGameObjectWorldBounds(Velmo::GameObject& gameObject);
bool GetGameObjectLocalBounds(Velmo::GameObject& gameObject, AABB& out);
