/*
 * Declares a class made of static functions, so a GUILayout holds nothing per instance; what the
 * controls share is the layout tree in GUILayoutUtility. That tree hands rectangles back by
 * position, so a script has to make the same control and group calls, in the same order, in the
 * later events as it did in the Layout event. Begin and End calls pair up like brackets, the
 * innermost group closing first. The factories at the end make the option objects that go into the
 * options argument of the other functions.
 */
#pragma once
// VelmoEngine.GUILayout: the immediate-mode controls without rectangles.
// Each takes its rectangle from the automatic layout (recording an entry in
// the Layout event, reading it back in later ones) and calls the GUI control
// of the same name; groups stack controls vertically or horizontally, areas
// place a layout at a fixed rectangle, spaces push controls apart.
#include "Managed/VelmoEngine/GUILayoutUtility.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
// A forward declaration is enough here because the header names Texture as a pointer and nothing
// more.
struct Texture;

struct GUILayout : System::Object
{
    NABRIX_CLASS_BODY(GUILayout);
    static void Label(System::String* text, GUILayoutOptions* options);
    static void Label(Texture* image, GUILayoutOptions* options);
    static void DoLabel(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static void Box(System::String* text, GUILayoutOptions* options);
    static void DoBox(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static bool Button(System::String* text, GUILayoutOptions* options);
    static bool DoButton(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    // The current value goes in and a value comes back, so the caller stores the result and passes
    // it in again at the next call. The text fields and the scroll views follow the same pattern.
    static bool Toggle(bool value, System::String* text, GUILayoutOptions* options);
    static bool DoToggle(bool value, GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static nabrix::Ref<System::String> TextField(System::String* text, GUILayoutOptions* options);
    static nabrix::Ref<System::String> TextField(System::String* text, GUIStyle* style,
                                                 GUILayoutOptions* options);
    static nabrix::Ref<System::String> DoTextField(System::String* text, int32_t maxLength, bool multiline,
                                                   GUIStyle* style, GUILayoutOptions* options);
    static void Space(float pixels);
    static void FlexibleSpace();
    static void BeginHorizontal(GUILayoutOptions* options);
    static void BeginHorizontal(GUIStyle* style, GUILayoutOptions* options);
    static void BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions* options);
    static void BeginVertical(GUIStyle* style, GUILayoutOptions* options);
    static void BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static void EndVertical();
    static void BeginArea(Rect screenRect);
    static void BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style);
    static void EndArea();
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutOptions* options);
    static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                   GUIStyle* background, GUILayoutOptions* options);
    static void EndScrollView();
    static void EndScrollView(bool handleScrollWheel);

    // Options are applied in array order, so a later one can change what an earlier one set: a
    // fixed width of 100 followed by one of 60 ends as 60. EntryApplyOptions holds the rules.
    static nabrix::Ref<GUILayoutOption> Width(float width);
    static nabrix::Ref<GUILayoutOption> Height(float height);
    static nabrix::Ref<GUILayoutOption> MinWidth(float minWidth);
    static nabrix::Ref<GUILayoutOption> MaxWidth(float maxWidth);
    static nabrix::Ref<GUILayoutOption> MinHeight(float minHeight);
    static nabrix::Ref<GUILayoutOption> ExpandWidth(bool expand);
    static nabrix::Ref<GUILayoutOption> ExpandHeight(bool expand);
};
} // namespace VelmoEngine
