#pragma once
// Sample.SamplePointerTarget: something of the UI sample a click reaches
// through the event system: a sprite by a physics raycaster on the camera (a
// 3D or a 2D collider), or a canvas graphic by the canvas's raycaster. A click
// logs the object's name and turns the sprite or the graphic to its tapped
// colour.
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
    // Between 0 and 1: the least alpha of an image's texel that a tap must
    // hit (the image's eventAlphaThreshold); 0, as unset, leaves the whole
    // rectangle hit.
    float hitAlpha;

    void Start();

    void OnPointerClick(VelmoEngine::EventSystems::PointerEventData* eventData);
};
} // namespace Sample
