#pragma once
// Sample.SampleNotesPanel: an immediate-mode GUI panel of the UI sample in
// the built-in skin, laid out by GUILayout in an area of the screen: a title
// row with an icon cut from a texture, then a scroll view of notes, longer
// than the area, with its vertical scrollbar. Each note is a word, a tab and
// the rest, so the tab stops line the rest up in a column.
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

    void OnGUI();
};
} // namespace Sample
