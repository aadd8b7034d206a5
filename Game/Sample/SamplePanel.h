#pragma once
// Sample.SamplePanel: an immediate-mode GUI panel of the kind the level
// editor draws: a map-size text field typed on the on-screen keyboard, a
// sound toggle, a tool grid, a zoom slider and a scroll view of stages, with
// a line that shows the values (and the log, each time they change). Beside
// it stand a laid-out Brush window (a box, a row of hold-to-repeat buttons,
// an icon button, a row of swatches in a scroll view with both scrollbars, a
// notes field and a notes area of several lines with a Next button that
// moves the focus between them, the last touch it saw in words wrapped to
// its width) and a Preview group (one wide and one
// tall picture drawn in each scale mode, tinted by a light slider, and a pan scrollbar with step buttons);
// their values have a log line of their own. It brings its own skin of flat colours.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct GUISkin;
struct GUIStyle;
struct GUIText;
struct Texture2D;
} // namespace VelmoEngine

namespace Sample
{
struct SamplePanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SamplePanel);

    nabrix::Ref<System::String> mapSize;
    bool sound;
    int32_t tool;
    float zoom;
    VelmoEngine::Vector2 stagesScroll;
    int32_t brush;
    float light;
    float pan;
    bool lamp;
    VelmoEngine::Vector2 swatchScroll;
    nabrix::Ref<System::String> brushNote;
    // Longer notes, on lines of their own.
    nabrix::Ref<System::String> brushNotes;
    // Which of the two note fields the Next button gave the focus to last.
    bool notesFocused;
    // Whether the camera's caption shows the values (a tap on it turns
    // between them and the sample's name).
    bool captionShowsValues;
    // The skin, made on first use.
    nabrix::Ref<VelmoEngine::GUISkin> skin;
    // The values last logged.
    nabrix::Ref<System::String> shown;
    nabrix::Ref<System::String> brushShown;
    nabrix::Ref<System::String> captionShown;
    // The camera's caption, found by its object's name.
    nabrix::Ref<VelmoEngine::GUIText> caption;
    // The pictures the preview draws, made with the skin.
    nabrix::Ref<VelmoEngine::GUIStyle> group, wrapped;
    // The last mouse event the Brush window saw, in words.
    nabrix::Ref<System::String> lastEvent;
    nabrix::Ref<VelmoEngine::Texture2D> wide, tall, icon;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Texture2D*>> swatches;

    void OnGUI();
    // The values line: "size 12 · sound on · tool Trap · zoom 2.5".
    nabrix::Ref<System::String> Summary();
    // The side parts' values: "brush 4, lamp off, light 1.0, pan 0".
    nabrix::Ref<System::String> BrushSummary();
    void BrushWindow(int32_t id);

private:
    void MakeSkin();
    void Preview(float x, float y);
    void UpdateCaption();
    // Cut or copy the note through a text editor; paste at the notes' end.
    void ToClipboard(bool cut);
    void FromClipboard(const VelmoEngine::Rect& notes);
    void LogLayout();
};
} // namespace Sample
