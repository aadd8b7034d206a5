#pragma once
// Small text and object helpers the effects share.
#include "Managed/VelmoEngine/Object.h"

#include <string>

namespace Effects
{
// The engine-object truth test: false for null and for a destroyed object.
inline bool Exists(VelmoEngine::Object* object)
{
    return VelmoEngine::Object::op_Implicit(object);
}

// Destroys the object a field holds when it still exists, and clears the
// field.
template <class Field> void DestroyAndForget(Field& object)
{
    if (Exists(object))
        VelmoEngine::Object::DestroyImmediate(object);
    object = nullptr;
}

// The object's ToString() text in UTF-8.
std::string ObjectText(System::Object* object);
System::String* Text(const std::string& text);
} // namespace Effects
