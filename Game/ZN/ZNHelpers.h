#pragma once
// Small helpers several of the game's files share: one definition each, so
// that the files can also compile together in one unit.
#include <string>

#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Geometry.h"

namespace ZNHelpers
{
// A GUI rectangle from its left, top, width and height; short, since the
// immediate-mode screens place every control with one.
inline VelmoEngine::Rect R(float x, float y, float w, float h)
{
    VelmoEngine::Rect r{};
    r.Set(x, y, w, h);
    return r;
}

// Managed text from UTF-8.
inline System::String* S(const char* text)
{
    return ZN::Str(text);
}

// One line to the engine's script log.
inline void Log(const std::string& text)
{
    VelmoEngine::Debug::Log(ZN::Str(text));
}

// The text with every `what` replaced by `with`, left to right.
inline std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}
} // namespace ZNHelpers
