#pragma once
// Automatic layout of the immediate-mode GUI: layout entries (one per
// control, with its size range and stretch weights), groups that stack them
// vertically or horizontally and size them in four steps (widths bottom-up,
// x and width top-down, then heights the same way), the options scripts
// attach to controls, and GUILayoutUtility, which keeps each GUI owner's
// tree from its Layout event and hands out the rectangles in later events.
#include "Managed/VelmoEngine/Geometry.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"
#include "Platform/Nabrix/Corlib/List.h"

#include <string>

namespace VelmoEngine
{
struct GUIStyle;
struct GUIContent;
struct RectOffset;

struct GUILayoutOption : System::Object
{
    NABRIX_CLASS_BODY(GUILayoutOption);
    enum class Type : int32_t
    {
        fixedWidth = 0,
        fixedHeight = 1,
        minWidth = 2,
        maxWidth = 3,
        minHeight = 4,
        maxHeight = 5,
        stretchWidth = 6,
        stretchHeight = 7,
        alignStart = 8,
        alignMiddle = 9,
        alignEnd = 10,
        alignJustify = 11,
        equalSize = 12,
        spacing = 13,
    };
    Type type;
    nabrix::Ref<System::Object> value;
    void Ctor(Type type, System::Object* value);
    // The boxed value as the option's kind needs it; InvalidCastException
    // for a value of the other kind.
    float FloatValue();
    int32_t IntValue();
};
using GUILayoutOptions = nabrix::ArrayOf<GUILayoutOption*>;

struct GUILayoutEntry : System::Object
{
    NABRIX_CLASS_BODY(GUILayoutEntry);
    float minWidth, maxWidth, minHeight, maxHeight;
    Rect rect;
    int32_t stretchWidth, stretchHeight;
    nabrix::Ref<GUIStyle> m_Style;
    static Rect kDummyRect;
    static int32_t indent;

    void Ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style);
    void Ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
              GUILayoutOptions* options);
    // The same with the style's layout flags already read (GUIStyle's
    // GetLayoutFlags) from a style that is not null.
    void Ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
              GUILayoutOptions* options, int32_t styleFlags);
    nabrix::Ref<GUIStyle> get_style() { return m_Style; }
    void set_style(GUIStyle* value);

    // The virtual operations, dispatched to a group's own where the entry is
    // one.
    nabrix::Ref<RectOffset> get_margin();
    void CalcWidth();
    void CalcHeight();
    void SetHorizontal(float x, float width);
    void SetVertical(float y, float height);
    void ApplyStyleSettings(GUIStyle* style);
    void ApplyOptions(GUILayoutOptions* options);
    System::String* ToString();

    void EntryApplyStyleSettings(GUIStyle* style);
    void EntryApplyOptions(GUILayoutOptions* options);
    std::string EntryText();
};

struct GUILayoutGroup : GUILayoutEntry
{
    NABRIX_CLASS_BODY(GUILayoutGroup);
    using Entries = System::Collections::Generic::List<GUILayoutEntry*>;
    nabrix::Ref<Entries> entries;
    bool isVertical;
    bool resetCoords;
    float spacing;
    bool sameSize;
    bool isWindow;
    int32_t windowID;
    int32_t cursor;
    int32_t stretchableCountX, stretchableCountY;
    bool userSpecifiedWidth, userSpecifiedHeight;
    float childMinWidth, childMaxWidth, childMinHeight, childMaxHeight;
    nabrix::Ref<RectOffset> m_Margin;

    void Ctor();
    void ResetCursor() { cursor = 0; }
    void Add(GUILayoutEntry* e);
    GUILayoutEntry* GetNext();

    void GroupCalcWidth();
    void GroupCalcHeight();
    void GroupSetHorizontal(float x, float width);
    void GroupSetVertical(float y, float height);
    void GroupApplyStyleSettings(GUIStyle* style);
    void GroupApplyOptions(GUILayoutOptions* options);
    std::string GroupText();
};

// The group behind an automatic-layout scroll view: its content may be
// larger than the room its parent gives it; it decides whether a horizontal
// bar is needed, takes the bars' room out of the content, and reports the
// content size the scroll view shows.
struct GUIScrollGroup : GUILayoutGroup
{
    NABRIX_CLASS_BODY(GUIScrollGroup);
    float calcMinWidth, calcMaxWidth, calcMinHeight, calcMaxHeight;
    float clientWidth, clientHeight;
    bool allowHorizontalScroll, allowVerticalScroll;
    bool needsHorizontalScrollbar, needsVerticalScrollbar;
    nabrix::Ref<GUIStyle> horizontalScrollbar, verticalScrollbar;

    void Ctor();
    void ScrollCalcWidth();
    void ScrollCalcHeight();
    void ScrollSetHorizontal(float x, float width);
    void ScrollSetVertical(float y, float height);
};

// The entry of a control whose style wraps its text: its width range is
// the text's narrowest and widest, and its height is measured once the
// layout pass has given it a width (options may fix either).
struct GUIWordWrapSizer : GUILayoutEntry
{
    NABRIX_CLASS_BODY(GUIWordWrapSizer);
    nabrix::Ref<GUIContent> content;
    float forcedMinHeight, forcedMaxHeight;

    void Ctor(GUIStyle* style, GUIContent* content, GUILayoutOptions* options);
    void SizerCalcWidth();
    void SizerCalcHeight();
};

struct LayoutCache : System::Object
{
    NABRIX_CLASS_BODY(LayoutCache);
    using Stack = System::Collections::Generic::List<GUILayoutGroup*>;
    nabrix::Ref<GUILayoutGroup> topLevel;
    nabrix::Ref<Stack> layoutGroups; // the open groups, root first
    nabrix::Ref<GUILayoutGroup> windows;
    // Entries and groups of the owner's last tree, reused by the next Layout
    // event: a panel laid out every frame allocates nothing once it has been
    // laid out once.
    using Entries = System::Collections::Generic::List<GUILayoutEntry*>;
    nabrix::Ref<Entries> spareEntries;
    nabrix::Ref<Stack> spareGroups;
    void Ctor();
    // Moves the previous tree (its root and free groups) into the spares.
    void Recycle(GUILayoutGroup* root, GUILayoutGroup* freeGroups);
    GUILayoutEntry* NewEntry(float minWidth, float maxWidth, float minHeight, float maxHeight,
                             GUIStyle* style, GUILayoutOptions* options);
    // The same for a style whose layout flags the caller has read.
    GUILayoutEntry* NewEntry(float minWidth, float maxWidth, float minHeight, float maxHeight,
                             GUIStyle* style, GUILayoutOptions* options, int32_t styleFlags);
    GUILayoutGroup* NewGroup();
};

struct GUILayoutUtility : System::Object
{
    NABRIX_CLASS_BODY(GUILayoutUtility);
    using Caches = System::Collections::Generic::Dictionary<int32_t, LayoutCache*>;
    static Caches* storedLayouts;
    static Caches* storedWindows;
    static LayoutCache* current;
    static GUIStyle* s_SpaceStyle;

    static LayoutCache* SelectIDList(int32_t instanceID, bool isWindow);
    static void Begin(int32_t instanceID);
    static void BeginWindow(int32_t windowID, GUIStyle* style, GUILayoutOptions* options);
    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, Rect r);
    static void INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, Rect& r);
    static void Layout();
    static void LayoutFreeGroup(GUILayoutGroup* toplevel);
    static void LayoutSingleGroup(GUILayoutGroup* group);
    static GUILayoutGroup* BeginLayoutGroup(GUIStyle* style, GUILayoutOptions* options, bool vertical);
    // The same for a scroll group.
    static GUIScrollGroup* BeginScrollGroup(GUIStyle* style);
    static void EndLayoutGroup();
    static GUILayoutGroup* BeginLayoutArea(GUIStyle* style);
    static Rect GetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static Rect GetRect(float width, float height);
    static Rect GetRect(float width, float height, GUIStyle* style, GUILayoutOptions* options);
    static Rect DoGetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    static Rect DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                          GUILayoutOptions* options);
    static GUIStyle* get_spaceStyle();
    // Forgets every owner's tree (tests start afresh).
    static void Reset();
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::GUILayoutOption::Type);
