#pragma once
// Attribute fillers shared by the effect classes' descriptions: the
// required camera and a component-menu entry.
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Camera.h"

#include <cstddef>

namespace Effects::Attributes
{
template <size_t N> struct Text
{
    char value[N];
    constexpr Text(const char (&text)[N])
    {
        for (size_t i = 0; i < N; ++i)
            value[i] = text[i];
    }
};

template <Text Name> void Menu(System::Object* attribute)
{
    static_cast<VelmoEngine::AddComponentMenu*>(attribute)->Ctor(nabrix::StringNewUtf8(Name.value));
}

inline void RequireCamera(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->m_Type0 =
        VelmoEngine::TypeOf<VelmoEngine::Camera>();
}
} // namespace Effects::Attributes
