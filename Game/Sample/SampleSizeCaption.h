#pragma once
// Sample.SampleSizeCaption: the caption over the UI sample's sizes, which
// names the size chosen in their toggle group ("Sizes: Medium"), or none,
// each time one of the sizes turns on or off.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine::UI
{
struct Text;
struct ToggleGroup;
} // namespace VelmoEngine::UI

namespace Sample
{
struct SampleSizeCaption : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleSizeCaption);

    nabrix::Ref<VelmoEngine::UI::ToggleGroup> group;
    nabrix::Ref<VelmoEngine::UI::Text> caption;

    // The sizes' value-changed listener, as the level names it.
    void ShowChosen();
};
} // namespace Sample
