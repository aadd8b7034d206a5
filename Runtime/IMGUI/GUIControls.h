#pragma once
// The controls drawn natively: label, button and toggle. Each reacts to the
// GUI state's current event and, during Repaint, draws through its style.
#include <cstdint>

struct Rectf;
struct GUIStyleRecord;
struct NativeGUIContent;

// The hint of button control IDs.
const int32_t kGUIButtonHint = 2001146706;

void DoGUILabel(const Rectf& position, const NativeGUIContent& content, const GUIStyleRecord& style);
// True for a click: released over the button it was pressed on, or space
// while it has the keyboard.
bool DoGUIButton(const Rectf& position, const NativeGUIContent& content, const GUIStyleRecord& style);
// The new value: inverted by a click, else as given.
bool DoGUIToggle(const Rectf& position, int32_t controlID, bool value, const NativeGUIContent& content,
                 const GUIStyleRecord& style);
