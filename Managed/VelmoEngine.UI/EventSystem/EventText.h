#pragma once
// Text forms used by the event system's debug texts.
#include <string>

#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine::EventSystems::Detail
{
// The object's ToString(); "" for null.
std::string TextOf(System::Object* value);
std::string TextOf(Vector2 value);
std::string TextOf(bool value);
std::string TextOf(float value);
std::string TextOf(int32_t value);
} // namespace VelmoEngine::EventSystems::Detail
