/*
 * Holds plain data: the setters assign without range checks and without telling the control that
 * owns the record. ColorBlock, SpriteState and Navigation are values with an operator==, so an old
 * and a new record can be compared as a whole. AnimationTriggers is instead an object with a Ctor
 * and no comparison of its contents. Sprites, strings and linked controls are held by reference,
 * so copying a record copies the references and not the things they point to.
 */
#pragma once
// The small records a selectable control keeps: its tint colours per state
// (ColorBlock), its swap sprites (SpriteState), its animator trigger names
// (AnimationTriggers) and its navigation links (Navigation).
#include "Managed/VelmoEngine/Mathf.h"

namespace VelmoEngine
{
struct Sprite;
}

namespace VelmoEngine::UI
{
// Selectable.h includes this header, so including it back would form a circle. The forward
// declaration breaks it, and is enough for the Ref fields in Navigation.
struct Selectable;

struct ColorBlock
{
    NABRIX_CLASS_BODY(ColorBlock);
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    // Stored as given, so zero and negative values are kept. A zeroed block has 0 here;
    // get_defaultColorBlock gives 1.
    float m_ColorMultiplier;
    float m_FadeDuration;

    Color get_normalColor() { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    float get_colorMultiplier() { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }
    static ColorBlock get_defaultColorBlock();

    // Only declared here; the body is in the source file, unlike the inline comparisons of
    // SpriteState and Navigation.
    friend bool operator==(const ColorBlock& a, const ColorBlock& b);
};

struct SpriteState
{
    NABRIX_CLASS_BODY(SpriteState);
    // Each reference may be null, which is the state of a zeroed record.
    nabrix::Ref<VelmoEngine::Sprite> m_HighlightedSprite;
    nabrix::Ref<VelmoEngine::Sprite> m_PressedSprite;
    nabrix::Ref<VelmoEngine::Sprite> m_DisabledSprite;

    nabrix::Ref<VelmoEngine::Sprite> get_highlightedSprite() { return m_HighlightedSprite; }
    void set_highlightedSprite(VelmoEngine::Sprite* value) { m_HighlightedSprite = value; }
    nabrix::Ref<VelmoEngine::Sprite> get_pressedSprite() { return m_PressedSprite; }
    void set_pressedSprite(VelmoEngine::Sprite* value) { m_PressedSprite = value; }
    nabrix::Ref<VelmoEngine::Sprite> get_disabledSprite() { return m_DisabledSprite; }
    void set_disabledSprite(VelmoEngine::Sprite* value) { m_DisabledSprite = value; }

    friend bool operator==(const SpriteState& a, const SpriteState& b)
    {
        // Compares identity, not content: two separate Sprite objects showing the same picture are
        // different, while two null references are equal.
        return a.m_HighlightedSprite.Get() == b.m_HighlightedSprite.Get() &&
               a.m_PressedSprite.Get() == b.m_PressedSprite.Get() &&
               a.m_DisabledSprite.Get() == b.m_DisabledSprite.Get();
    }
};

// Being an object, one instance can be referred to from several places, and a name set through one
// reference is seen through the others.
struct AnimationTriggers : System::Object
{
    NABRIX_CLASS_BODY(AnimationTriggers);
    static constexpr const char* kDefaultNormalAnimName = "Normal";
    // Despite its name, this is the default for m_HighlightedTrigger.
    static constexpr const char* kDefaultSelectedAnimName = "Highlighted";
    static constexpr const char* kDefaultPressedAnimName = "Pressed";
    static constexpr const char* kDefaultDisabledAnimName = "Disabled";

    // Filled by Ctor with the defaults above; the setters can replace each one later, with null
    // accepted too.
    nabrix::Ref<System::String> m_NormalTrigger;
    nabrix::Ref<System::String> m_HighlightedTrigger;
    nabrix::Ref<System::String> m_PressedTrigger;
    nabrix::Ref<System::String> m_DisabledTrigger;

    void Ctor();
    nabrix::Ref<System::String> get_normalTrigger() { return m_NormalTrigger; }
    void set_normalTrigger(System::String* value) { m_NormalTrigger = value; }
    nabrix::Ref<System::String> get_highlightedTrigger() { return m_HighlightedTrigger; }
    void set_highlightedTrigger(System::String* value) { m_HighlightedTrigger = value; }
    nabrix::Ref<System::String> get_pressedTrigger() { return m_PressedTrigger; }
    void set_pressedTrigger(System::String* value) { m_PressedTrigger = value; }
    nabrix::Ref<System::String> get_disabledTrigger() { return m_DisabledTrigger; }
    void set_disabledTrigger(System::String* value) { m_DisabledTrigger = value; }
};

struct Navigation
{
    NABRIX_CLASS_BODY(Navigation);
    // Used as a bit set: 1 allows the automatic search left and right, 2 up
    // and down; Explicit has neither bit and follows the stored links only.
    enum class Mode : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        // Equal to 1 | 2, so testing it against Horizontal gives 1 and against Vertical gives 2.
        // As a scoped enum, the mode has to be cast to an integer for such a test.
        Automatic = 3,
        Explicit = 4,
    };

    Mode m_Mode;
    // The links are stored apart from the mode, so set_mode does not clear them: going from
    // Explicit to Automatic and back finds them unchanged. They also run one way; setting one
    // control's right link leaves the other's left link alone.
    nabrix::Ref<Selectable> m_SelectOnUp;
    nabrix::Ref<Selectable> m_SelectOnDown;
    nabrix::Ref<Selectable> m_SelectOnLeft;
    nabrix::Ref<Selectable> m_SelectOnRight;

    Mode get_mode() { return m_Mode; }
    void set_mode(Mode value) { m_Mode = value; }
    nabrix::Ref<Selectable> get_selectOnUp() { return m_SelectOnUp; }
    void set_selectOnUp(Selectable* value) { m_SelectOnUp = value; }
    nabrix::Ref<Selectable> get_selectOnDown() { return m_SelectOnDown; }
    void set_selectOnDown(Selectable* value) { m_SelectOnDown = value; }
    nabrix::Ref<Selectable> get_selectOnLeft() { return m_SelectOnLeft; }
    void set_selectOnLeft(Selectable* value) { m_SelectOnLeft = value; }
    nabrix::Ref<Selectable> get_selectOnRight() { return m_SelectOnRight; }
    void set_selectOnRight(Selectable* value) { m_SelectOnRight = value; }
    static Navigation get_defaultNavigation();

    friend bool operator==(const Navigation& a, const Navigation& b)
    {
        // The links count in any mode, so two Automatic records with different m_SelectOnUp are
        // unequal. They are compared by identity, and two null links match.
        return a.m_Mode == b.m_Mode && a.m_SelectOnUp.Get() == b.m_SelectOnUp.Get() &&
               a.m_SelectOnDown.Get() == b.m_SelectOnDown.Get() &&
               a.m_SelectOnLeft.Get() == b.m_SelectOnLeft.Get() &&
               a.m_SelectOnRight.Get() == b.m_SelectOnRight.Get();
    }
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::Navigation::Mode);
