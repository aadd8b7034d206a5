/*
 * Reacts to event system clicks by counting them, recolouring whatever drawable parts its object
 * has and logging the total. Start runs once beforehand to prepare an image's hit test, which
 * decides whether later clicks arrive at all.
 */
#include "Game/Sample/SamplePointerTarget.h"

#include "Game/Sample/SampleLog.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine.UI/Graphic.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Sprite.h"

#include <string>

using Sample::SamplePointerTarget;

NABRIX_DEFINE_CLASS(SamplePointerTarget, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SamplePointerTarget")
{
    using T = SamplePointerTarget;
    // The event system finds click receivers by this interface, so OnPointerClick is reached
    // through it.
    b.Implements<VelmoEngine::EventSystems::IPointerClickHandler>();
    b.Field<&T::tappedColor>("tappedColor");
    b.Field<&T::taps>("taps");
    b.Field<&T::hitAlpha>("hitAlpha");
    b.Method<&T::Start>("Start");
    b.Virtual<&T::OnPointerClick>("OnPointerClick");
}

void SamplePointerTarget::Start()
{
    // An image's alpha threshold is not stored with it: set here, so that
    // its see-through texels let taps pass.
    nabrix::Ref<VelmoEngine::UI::Image> image = get_gameObject()->GetComponent<VelmoEngine::UI::Image>();
    // Both ends are excluded: 0.5 is applied, while 0 or 1 leaves the image's own threshold as it
    // is.
    if (hitAlpha > 0 && hitAlpha < 1 && VelmoEngine::Object::op_Implicit(image))
        image->set_eventAlphaThreshold(hitAlpha);
}

void SamplePointerTarget::OnPointerClick(VelmoEngine::EventSystems::PointerEventData* /*eventData*/)
{
    ++taps;
    nabrix::Ref<VelmoEngine::SpriteRenderer> sprite =
        get_gameObject()->GetComponent<VelmoEngine::SpriteRenderer>();
    if (VelmoEngine::Object::op_Implicit(sprite))
        sprite->set_color(tappedColor);
    // Looked up by base class, so an image or a text will do. Sprite and graphic are tested
    // separately, and an object with neither still counts and logs the tap.
    nabrix::Ref<VelmoEngine::UI::Graphic> graphic =
        get_gameObject()->GetComponent<VelmoEngine::UI::Graphic>();
    if (VelmoEngine::Object::op_Implicit(graphic))
        graphic->set_color(tappedColor);
    LogAtFrame(ObjectName(get_gameObject()) + " tapped (" + std::to_string(taps) + ")");
}
