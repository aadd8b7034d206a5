/*
 * Handlers that change UI controls while the scene runs: how the showcase control reacts to its
 * states, whether it can be used, how its image is filled, and which way a slider and a scrollbar
 * run. Each handler checks that its target exists and otherwise leaves it alone. Nothing is
 * remembered here between calls; the toggles read the present state from the control itself.
 */
#include "Game/Sample/SampleTransitionShowcase.h"

#include "Game/Sample/SampleLog.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Scrollbar.h"
#include "Managed/VelmoEngine.UI/Selectable.h"
#include "Managed/VelmoEngine.UI/SelectableTypes.h"
#include "Managed/VelmoEngine.UI/Slider.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Sprite.h"

#include <string>

using Sample::SampleTransitionShowcase;
using VelmoEngine::UI::Image;
using VelmoEngine::UI::Selectable;
using VelmoEngine::UI::Slider;

NABRIX_DEFINE_CLASS(SampleTransitionShowcase, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SampleTransitionShowcase")
{
    using T = SampleTransitionShowcase;
    b.Field<&T::showcase>("showcase");
    b.Field<&T::slider>("slider");
    b.Field<&T::scrollbar>("scrollbar");
    b.Field<&T::pressedColor>("pressedColor");
    b.Field<&T::disabledColor>("disabledColor");
    b.Field<&T::swapSprite>("swapSprite");
    b.Method<&T::SetTransition>("SetTransition");
    b.Method<&T::SwitchInteractable>("SwitchInteractable");
    b.Method<&T::FillHalf>("FillHalf");
    b.Method<&T::Mirror>("Mirror");
}

namespace
{
bool Alive(VelmoEngine::Object* o)
{
    return VelmoEngine::Object::op_Implicit(o);
}
} // namespace

// A kind of 1 selects colour tinting and 2 sprite swapping; any other number, negative ones
// included, selects no transition. That last path leaves the colours and sprites set by earlier
// calls untouched.
void SampleTransitionShowcase::SetTransition(int32_t kind)
{
    if (!Alive(showcase))
        return;
    switch (kind)
    {
    case 1:
    {
        // The showcase's own colour when it rests or is highlighted, the
        // row's colours held and disabled, changed at once rather than
        // faded.
        VelmoEngine::UI::ColorBlock colors = showcase->get_colors();
        colors.set_normalColor(VelmoEngine::Color::get_white());
        colors.set_highlightedColor(colors.get_normalColor());
        colors.set_pressedColor(pressedColor);
        colors.set_disabledColor(disabledColor);
        colors.set_colorMultiplier(1);
        colors.set_fadeDuration(0);
        // The edits above were made on a local block, so they reach the showcase only through this
        // call.
        showcase->set_colors(colors);
        showcase->set_transition(Selectable::Transition::ColorTint);
        break;
    }
    case 2:
    {
        // Starts from the present sprite state and replaces three of its entries with the same
        // sprite, so highlighted, pressed and disabled look alike.
        VelmoEngine::UI::SpriteState sprites = showcase->get_spriteState();
        sprites.set_highlightedSprite(swapSprite);
        sprites.set_pressedSprite(swapSprite);
        sprites.set_disabledSprite(swapSprite);
        showcase->set_spriteState(sprites);
        showcase->set_transition(Selectable::Transition::SpriteSwap);
        break;
    }
    default:
        showcase->set_transition(Selectable::Transition::None);
        break;
    }
    // Logs the value read back from the control, not the number passed in.
    LogAtFrame("the showcase's transition is " + std::to_string(int(showcase->get_transition())));
}

void SampleTransitionShowcase::SwitchInteractable()
{
    if (!Alive(showcase))
        return;
    showcase->set_interactable(!showcase->get_interactable());
    LogAtFrame(std::string("the showcase is ") + (showcase->get_interactable() ? "on" : "off"));
}

// A method of 1 fills vertically and any other value horizontally. The showcase is checked before
// its image is asked for, and a showcase without an image ends the call too.
void SampleTransitionShowcase::FillHalf(int32_t method)
{
    nabrix::Ref<Image> image = Alive(showcase) ? showcase->get_image() : nabrix::Ref<Image>();
    if (!Alive(image))
        return;
    // The fill method and amount describe a filled image, so the type is switched along with them.
    image->set_type(Image::Type::Filled);
    image->set_fillMethod(method == 1 ? Image::FillMethod::Vertical : Image::FillMethod::Horizontal);
    image->set_fillAmount(0.5f);
}

// Flips each control by its own present direction, so the two need not match: if one runs left to
// right and the other right to left, they swap. A control in any direction other than left to
// right, a vertical one included, is set to left to right.
void SampleTransitionShowcase::Mirror()
{
    // Only the directions: the controls' own children keep their places,
    // and the fill, the knob and the handle move to the other end.
    if (Alive(slider))
        slider->SetDirection(slider->get_direction() == Slider::Direction::LeftToRight
                                 ? Slider::Direction::RightToLeft
                                 : Slider::Direction::LeftToRight,
                             false);
    // Checked apart from the slider, so either control may be absent.
    if (Alive(scrollbar))
        scrollbar->SetDirection(scrollbar->get_direction() ==
                                        VelmoEngine::UI::Scrollbar::Direction::LeftToRight
                                    ? VelmoEngine::UI::Scrollbar::Direction::RightToLeft
                                    : VelmoEngine::UI::Scrollbar::Direction::LeftToRight,
                                false);
}
