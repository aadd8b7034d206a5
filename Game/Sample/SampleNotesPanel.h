#pragma once
// Sample.SampleNotesPanel: an immediate-mode GUI panel of the UI sample in
// the built-in skin, laid out by GUILayout in an area of the screen: a
// scroll view of notes, longer than the area, with its vertical scrollbar.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace Sample
{
struct SampleNotesPanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleNotesPanel);

    // The area in screen pixels from the top left.
    float left, top, width, height;
    // How far the notes are scrolled.
    VelmoEngine::Vector2 scroll;

    void OnGUI();
};
} // namespace Sample
