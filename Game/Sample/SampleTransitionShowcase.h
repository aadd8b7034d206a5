#pragma once
// Sample.SampleTransitionShowcase: the UI sample's row of transitions. The
// row's buttons change how one showcase button shows its state, through the
// controls' own setters: its transition (none, a colour tint, green while
// held and a dim red when disabled, or a sprite swap to a disc when highlighted, pressed
// or disabled), whether it takes input (disabled, it shows its disabled
// colour or sprite), its image filled from one side to half; and a mirror
// for reading right to left, which turns the direction of the page's
// slider and of the springy strip's scrollbar behind it (their fill, knob
// and handle then start from the other end).
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Sprite;
namespace UI
{
struct Scrollbar;
struct Selectable;
struct Slider;
} // namespace UI
} // namespace VelmoEngine

namespace Sample
{
struct SampleTransitionShowcase : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTransitionShowcase);

    // The control whose look the row changes, and the slider and the
    // scrollbar it mirrors.
    nabrix::Ref<VelmoEngine::UI::Selectable> showcase;
    nabrix::Ref<VelmoEngine::UI::Slider> slider;
    nabrix::Ref<VelmoEngine::UI::Scrollbar> scrollbar;
    // What the tint shows while the showcase is held and when it is
    // disabled, and the sprite the swap shows in every state but the normal
    // one.
    VelmoEngine::Color pressedColor;
    VelmoEngine::Color disabledColor;
    nabrix::Ref<VelmoEngine::Sprite> swapSprite;

    // 0 none, 1 colour tint, 2 sprite swap (the row's buttons pass these).
    void SetTransition(int32_t kind);
    void SwitchInteractable();
    // The showcase's image filled to half by the fill method given (0 from
    // the left, 1 from the bottom).
    void FillHalf(int32_t method);
    void Mirror();
};
} // namespace Sample
