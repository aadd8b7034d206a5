#include "Game/Sample/SamplePointerTarget.h"

#include "Game/Sample/SampleLog.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Sprite.h"

#include <string>

using Sample::SamplePointerTarget;

NABRIX_DEFINE_CLASS(SamplePointerTarget, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SamplePointerTarget")
{
    using T = SamplePointerTarget;
    b.Implements<VelmoEngine::EventSystems::IPointerClickHandler>();
    b.Field<&T::tappedColor>("tappedColor");
    b.Field<&T::taps>("taps");
    b.Virtual<&T::OnPointerClick>("OnPointerClick");
}

void SamplePointerTarget::OnPointerClick(VelmoEngine::EventSystems::PointerEventData* /*eventData*/)
{
    ++taps;
    nabrix::Ref<VelmoEngine::SpriteRenderer> sprite =
        get_gameObject()->GetComponent<VelmoEngine::SpriteRenderer>();
    if (VelmoEngine::Object::op_Implicit(sprite))
        sprite->set_color(tappedColor);
    LogAtFrame(ObjectName(get_gameObject()) + " tapped (" + std::to_string(taps) + ")");
}
