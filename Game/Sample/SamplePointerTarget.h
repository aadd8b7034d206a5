#pragma once
// Sample.SamplePointerTarget: a sprite of the UI sample that the event system
// reaches through a physics raycaster on the camera (a 3D or a 2D collider,
// not a graphic of a canvas). A click logs the object's name and turns the
// sprite to its tapped colour.
#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace Sample
{
struct SamplePointerTarget : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SamplePointerTarget);

    VelmoEngine::Color tappedColor;
    int taps;

    void OnPointerClick(VelmoEngine::EventSystems::PointerEventData* eventData);
};
} // namespace Sample
