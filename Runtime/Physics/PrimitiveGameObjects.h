#pragma once
// Ready-to-render game objects of the six standard shapes (the scripts'
// GameObject.CreatePrimitive): a built-in mesh, a collider of the matching
// kind and a mesh renderer with the default material.
namespace Velmo
{
class GameObject;
}

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5,
};

// Null for a type outside 0..5 (nothing is created then).
Velmo::GameObject* CreatePrimitive(int type);
