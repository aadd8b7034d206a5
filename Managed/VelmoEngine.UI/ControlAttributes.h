#pragma once
// Attribute fillers shared by the UI controls' class descriptions: the
// earlier serialized names of a field, a component-menu entry and the
// required rect transform. Each filler is a function the class builder calls
// on the attribute object it made.
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/RectTransform.h"

#include <cstddef>

namespace VelmoEngine::UI::Controls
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

// Data stored under `OldName` is read into the field.
template <Text OldName> void Formerly(System::Object* attribute)
{
    static_cast<VelmoEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName =
        nabrix::StringNewUtf8(OldName.value);
}

template <Text Name, int32_t Order> void Menu(System::Object* attribute)
{
    static_cast<VelmoEngine::AddComponentMenu*>(attribute)->Ctor(nabrix::StringNewUtf8(Name.value), Order);
}

inline void RequireRectTransform(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->m_Type0 =
        VelmoEngine::TypeOf<VelmoEngine::RectTransform>();
}
} // namespace VelmoEngine::UI::Controls
