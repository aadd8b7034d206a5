#pragma once
// Sample.SampleNotesPanel: an immediate-mode GUI panel of the UI sample in
// the built-in skin, laid out by GUILayout in an area of the screen: a title
// row with an icon cut from a texture, then a scroll view of notes, longer
// than the area, with its vertical scrollbar. Each note is a word, a tab and
// the rest, so the tab stops line the rest up in a column. The title row's
// grid shows all notes, the times or the things, and its "Clear" button
// asks in a modal window whether to clear the notes.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Texture2D;
} // namespace VelmoEngine

namespace Sample
{
struct SampleNotesPanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleNotesPanel);

    // The area in screen pixels from the top left.
    float left, top, width, height;
    // How far the notes are scrolled.
    VelmoEngine::Vector2 scroll;
    // The icon's texture and the part of it shown (texture coordinates,
    // from the bottom left), drawn at its size in the title row.
    nabrix::Ref<VelmoEngine::Texture2D> icon;
    VelmoEngine::Rect iconCoords;
    VelmoEngine::Vector2 iconSize;
    // Whether the window asking to clear the notes is up, and whether they
    // were cleared.
    bool asking;
    bool cleared;
    // What a touch asked (open the window, clear, keep), done at the next
    // Layout event.
    int32_t request;
    // Which notes are shown (0 all, 1 the times, 2 the things), and which
    // the title row's grid has chosen, shown from the next Layout event.
    int32_t shown;
    int32_t chosen;

    void OnGUI();
    void ConfirmWindow(int32_t windowID);
};
} // namespace Sample
