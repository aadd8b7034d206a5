/*
 * Describes the four record types and the navigation mode to the runtime's type system and builds
 * their default values. Each definition block hands a builder the fields, their serialization
 * attributes and the accessors, pairing a C++ member with a text name; the two are matched by
 * hand, so renaming one does not rename the other. Defaults come by two routes: ColorBlock and
 * Navigation offer static functions that a caller must ask for, while AnimationTriggers fills
 * itself in a registered constructor. The equality test for ColorBlock is here too.
 */
#include "Managed/VelmoEngine.UI/SelectableTypes.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/Selectable.h"
#include "Managed/VelmoEngine/Sprite.h"

using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::Serialization::FormerlySerializedAsAttribute;
using VelmoEngine::UI::AnimationTriggers;
using VelmoEngine::UI::ColorBlock;
using VelmoEngine::UI::Navigation;
using VelmoEngine::UI::SpriteState;
using VelmoEngine::UI::Controls::Formerly;

// ---------------------------------------------------------------- ColorBlock

NABRIX_DEFINE_VALUETYPE(ColorBlock, "VelmoEngine.UI", "VelmoEngine.UI", "ColorBlock")
{
    using C = ColorBlock;
    // The type is marked serializable as a whole, yet its fields are registered as private
    // although they are public in C++. That is why each one also carries SerializeField.
    b.Flags(nabrix::kTypeAttrSerializable);
    // The first name is the field's present one; Formerly gives an older name under which saved
    // data may still hold the value. Removing the older name would cut that data off from the
    // field.
    b.Field<&C::m_NormalColor>("m_NormalColor", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"normalColor">)
        .Attribute<VelmoEngine::SerializeField>();
    // Two older names lead to this one field, so a value saved as m_SelectedColor or as
    // highlightedColor belongs here.
    b.Field<&C::m_HighlightedColor>("m_HighlightedColor", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"m_SelectedColor">)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"highlightedColor">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&C::m_PressedColor>("m_PressedColor", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"pressedColor">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&C::m_DisabledColor>("m_DisabledColor", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"disabledColor">)
        .Attribute<VelmoEngine::SerializeField>();
    // Has no older name, unlike its neighbours, so saved data is matched by m_ColorMultiplier
    // alone.
    b.Field<&C::m_ColorMultiplier>("m_ColorMultiplier", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&C::m_FadeDuration>("m_FadeDuration", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"fadeDuration">)
        .Attribute<VelmoEngine::SerializeField>();
    // The accessors are registered one by one beside the fields; a new property needs its own
    // lines here to be visible by name.
    b.Method<&C::get_normalColor>("get_normalColor");
    b.Method<&C::set_normalColor>("set_normalColor");
    b.Method<&C::get_highlightedColor>("get_highlightedColor");
    b.Method<&C::set_highlightedColor>("set_highlightedColor");
    b.Method<&C::get_pressedColor>("get_pressedColor");
    b.Method<&C::set_pressedColor>("set_pressedColor");
    b.Method<&C::get_disabledColor>("get_disabledColor");
    b.Method<&C::set_disabledColor>("set_disabledColor");
    b.Method<&C::get_colorMultiplier>("get_colorMultiplier");
    b.Method<&C::set_colorMultiplier>("set_colorMultiplier");
    b.Method<&C::get_fadeDuration>("get_fadeDuration");
    b.Method<&C::set_fadeDuration>("set_fadeDuration");
    // A static function goes through the same Method call as the instance accessors; the member
    // passed as template argument tells them apart.
    b.Method<&C::get_defaultColorBlock>("get_defaultColorBlock");
}

ColorBlock ColorBlock::get_defaultColorBlock()
{
    // Made as 8-bit colours, so the values are exactly n / 255.
    ColorBlock block{};
    // White at full alpha: 255 / 255 gives 1.0 in all four components.
    block.m_NormalColor = Color32::op_Implicit(Color32{255, 255, 255, 255});
    // 245 / 255 is about 0.961, slightly below the normal white.
    block.m_HighlightedColor = Color32::op_Implicit(Color32{245, 245, 245, 255});
    block.m_PressedColor = Color32::op_Implicit(Color32{200, 200, 200, 255});
    // The same grey as the pressed colour, 200 / 255 or about 0.784; only the alpha of 128 / 255,
    // about 0.502, sets the two apart.
    block.m_DisabledColor = Color32::op_Implicit(Color32{200, 200, 200, 128});
    // Has to be set here, since the block starts zeroed and would otherwise keep a multiplier of
    // 0.
    block.m_ColorMultiplier = 1.0f;
    // The float nearest to 0.1, not 0.1 itself: comparing this field with the double 0.1 gives
    // false, with 0.1f true.
    block.m_FadeDuration = 0.1f;
    return block;
}

namespace VelmoEngine::UI
{
namespace
{
// Compares the components exactly, with no tolerance: 0.5f and 0.50001f count as different. A NaN
// component makes a colour unequal even to itself.
bool SameColor(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

// Must be defined inside VelmoEngine::UI, because the friend declaration in ColorBlock names a
// function of that namespace. At global scope this would be a different function and the declared
// one would have no body.
bool operator==(const ColorBlock& a, const ColorBlock& b)
{
    // All six fields take part. A field added to ColorBlock must be added here as well, or two
    // blocks that differ only in it would compare equal.
    return SameColor(a.m_NormalColor, b.m_NormalColor) &&
           SameColor(a.m_HighlightedColor, b.m_HighlightedColor) &&
           SameColor(a.m_PressedColor, b.m_PressedColor) && SameColor(a.m_DisabledColor, b.m_DisabledColor) &&
           a.m_ColorMultiplier == b.m_ColorMultiplier && a.m_FadeDuration == b.m_FadeDuration;
}
} // namespace VelmoEngine::UI

// ---------------------------------------------------------------- SpriteState

NABRIX_DEFINE_VALUETYPE(SpriteState, "VelmoEngine.UI", "VelmoEngine.UI", "SpriteState")
{
    using S = SpriteState;
    b.Flags(nabrix::kTypeAttrSerializable);
    // The older names cover both highlightedSprite and m_SelectedSprite, as with the highlighted
    // colour above.
    b.Field<&S::m_HighlightedSprite>("m_HighlightedSprite", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"highlightedSprite">)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"m_SelectedSprite">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_PressedSprite>("m_PressedSprite", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"pressedSprite">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_DisabledSprite>("m_DisabledSprite", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"disabledSprite">)
        .Attribute<VelmoEngine::SerializeField>();
    // The getters return a Ref while the setters take a plain pointer; the registration accepts
    // both forms as they are.
    b.Method<&S::get_highlightedSprite>("get_highlightedSprite");
    b.Method<&S::set_highlightedSprite>("set_highlightedSprite");
    b.Method<&S::get_pressedSprite>("get_pressedSprite");
    b.Method<&S::set_pressedSprite>("set_pressedSprite");
    b.Method<&S::get_disabledSprite>("get_disabledSprite");
    b.Method<&S::set_disabledSprite>("set_disabledSprite");
}

// ---------------------------------------------------------------- AnimationTriggers

NABRIX_DEFINE_CLASS(AnimationTriggers, System::Object, "VelmoEngine.UI", "VelmoEngine.UI",
                    "AnimationTriggers")
{
    using A = AnimationTriggers;
    // Registered as a class derived from System::Object, not as a value type, so variables of this
    // type refer to an object that several holders can share.
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&A::m_NormalTrigger>("m_NormalTrigger", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"normalTrigger">)
        .Attribute<VelmoEngine::SerializeField>();
    // As with the highlighted colour and sprite, a value saved under the older "selected" name
    // belongs to the highlighted state.
    b.Field<&A::m_HighlightedTrigger>("m_HighlightedTrigger", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"highlightedTrigger">)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"m_SelectedTrigger">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&A::m_PressedTrigger>("m_PressedTrigger", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"pressedTrigger">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&A::m_DisabledTrigger>("m_DisabledTrigger", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"disabledTrigger">)
        .Attribute<VelmoEngine::SerializeField>();
    // The only constructor registered in this group of types. The value types have none, so a
    // plain one starts zeroed unless a default function is used.
    b.Constructor<&A::Ctor>();
    b.Method<&A::get_normalTrigger>("get_normalTrigger");
    b.Method<&A::set_normalTrigger>("set_normalTrigger");
    b.Method<&A::get_highlightedTrigger>("get_highlightedTrigger");
    b.Method<&A::set_highlightedTrigger>("set_highlightedTrigger");
    b.Method<&A::get_pressedTrigger>("get_pressedTrigger");
    b.Method<&A::set_pressedTrigger>("set_pressedTrigger");
    b.Method<&A::get_disabledTrigger>("get_disabledTrigger");
    b.Method<&A::set_disabledTrigger>("set_disabledTrigger");
}

void AnimationTriggers::Ctor()
{
    // The constants are plain C strings, so a runtime string is made for each trigger. Running
    // Ctor again would put all four names back to their defaults.
    m_NormalTrigger = nabrix::StringNewUtf8(kDefaultNormalAnimName);
    // The constant says Selected, but its text is "Highlighted", which agrees with the field it
    // fills.
    m_HighlightedTrigger = nabrix::StringNewUtf8(kDefaultSelectedAnimName);
    m_PressedTrigger = nabrix::StringNewUtf8(kDefaultPressedAnimName);
    m_DisabledTrigger = nabrix::StringNewUtf8(kDefaultDisabledAnimName);
}

// ---------------------------------------------------------------- Navigation

NABRIX_DEFINE_ENUM(VelmoEngine::UI::Navigation::Mode, "VelmoEngine.UI", "VelmoEngine.UI", "Navigation/Mode")
{
    // These names and numbers repeat the enum in the header by hand and must be changed together
    // with it. The slash in the registered name marks Mode as nested in Navigation.
    b.Value("None", 0);
    b.Value("Horizontal", 1);
    b.Value("Vertical", 2);
    b.Value("Automatic", 3);
    b.Value("Explicit", 4);
}

NABRIX_DEFINE_VALUETYPE(Navigation, "VelmoEngine.UI", "VelmoEngine.UI", "Navigation")
{
    using N = Navigation;
    // Serializable with private fields again, so the mode and each link are marked one by one.
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&N::m_Mode>("m_Mode", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"mode">)
        .Attribute<VelmoEngine::SerializeField>();
    // The four links are references to other Selectable objects, which the header only
    // forward-declares; this is where the full Selectable definition is included.
    b.Field<&N::m_SelectOnUp>("m_SelectOnUp", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"selectOnUp">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&N::m_SelectOnDown>("m_SelectOnDown", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"selectOnDown">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&N::m_SelectOnLeft>("m_SelectOnLeft", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"selectOnLeft">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&N::m_SelectOnRight>("m_SelectOnRight", nabrix::kFieldAttrPrivate)
        .Attribute<FormerlySerializedAsAttribute>(&Formerly<"selectOnRight">)
        .Attribute<VelmoEngine::SerializeField>();
    b.Method<&N::get_mode>("get_mode");
    b.Method<&N::set_mode>("set_mode");
    b.Method<&N::get_selectOnUp>("get_selectOnUp");
    b.Method<&N::set_selectOnUp>("set_selectOnUp");
    b.Method<&N::get_selectOnDown>("get_selectOnDown");
    b.Method<&N::set_selectOnDown>("set_selectOnDown");
    b.Method<&N::get_selectOnLeft>("get_selectOnLeft");
    b.Method<&N::set_selectOnLeft>("set_selectOnLeft");
    b.Method<&N::get_selectOnRight>("get_selectOnRight");
    b.Method<&N::set_selectOnRight>("set_selectOnRight");
    // Static, like the default function of ColorBlock, so it can be called without a Navigation at
    // hand.
    b.Method<&N::get_defaultNavigation>("get_defaultNavigation");
}

Navigation Navigation::get_defaultNavigation()
{
    // Starts with null links and a mode of 0, which is None.
    Navigation navigation{};
    // Only the mode needs a value: Automatic is 3, which has both the horizontal and the vertical
    // bit, and the search it allows does not depend on stored links.
    navigation.m_Mode = Mode::Automatic;
    return navigation;
}
