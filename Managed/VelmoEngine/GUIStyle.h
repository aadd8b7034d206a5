#pragma once
// VelmoEngine.GUIStyle and GUIStyleState: how an immediate-mode control
// looks, over a native style record the style owns. State and offset
// wrappers handed out by a style borrow its record (and keep the style
// alive); ones made with their own constructors own a record.
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct GUIContent;
struct RectOffset;
struct Texture2D;

enum class ImagePosition : int32_t
{
    ImageLeft = 0,
    ImageAbove = 1,
    ImageOnly = 2,
    TextOnly = 3,
};

struct GUIStyle;

struct GUIStyleState : System::Object
{
    NABRIX_CLASS_BODY(GUIStyleState);
    void* m_Ptr;
    nabrix::Ref<GUIStyle> m_SourceStyle;
    nabrix::Ref<Texture2D> m_BackgroundInternal;

    void Ctor();
    void Ctor(GUIStyle* sourceStyle, void* source);
    void Finalize();
    void Init();
    void Cleanup();
    nabrix::Ref<Texture2D> get_background() { return GetBackgroundInternal(); }
    void set_background(Texture2D* value);
    void set_textColor(Color value) { INTERNAL_set_textColor(value); }
    void INTERNAL_set_textColor(Color& value);
    void RefreshAssetReference() { m_BackgroundInternal = GetBackgroundInternal(); }
    nabrix::Ref<Texture2D> GetBackgroundInternal();
    void SetBackgroundInternal(Texture2D* value);
};

// The arguments of a draw with explicit states.
struct Internal_DrawArguments
{
    NABRIX_CLASS_BODY(Internal_DrawArguments);
    void* target;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

struct GUIStyle : System::Object
{
    NABRIX_CLASS_BODY(GUIStyle);
    void* m_Ptr;
    nabrix::Ref<GUIStyleState> m_Normal;
    nabrix::Ref<GUIStyleState> m_Hover;
    nabrix::Ref<GUIStyleState> m_Active;
    nabrix::Ref<GUIStyleState> m_Focused;
    nabrix::Ref<GUIStyleState> m_OnNormal;
    nabrix::Ref<GUIStyleState> m_OnHover;
    nabrix::Ref<GUIStyleState> m_OnActive;
    nabrix::Ref<GUIStyleState> m_OnFocused;
    nabrix::Ref<RectOffset> m_Border;
    nabrix::Ref<RectOffset> m_Padding;
    nabrix::Ref<RectOffset> m_Margin;
    nabrix::Ref<RectOffset> m_Overflow;
    static bool showKeyboardFocus;
    static GUIStyle* s_None;

    void Ctor();
    void Finalize();
    void Init();
    void Cleanup();

    nabrix::Ref<System::String> get_name();
    void set_name(System::String* value);
    nabrix::Ref<GUIStyleState> get_normal() { return State(m_Normal, 0); }
    nabrix::Ref<GUIStyleState> get_hover() { return State(m_Hover, 1); }
    nabrix::Ref<GUIStyleState> get_active() { return State(m_Active, 2); }
    nabrix::Ref<GUIStyleState> get_focused() { return State(m_Focused, 3); }
    nabrix::Ref<GUIStyleState> get_onNormal() { return State(m_OnNormal, 4); }
    nabrix::Ref<GUIStyleState> get_onHover() { return State(m_OnHover, 5); }
    nabrix::Ref<GUIStyleState> get_onActive() { return State(m_OnActive, 6); }
    nabrix::Ref<GUIStyleState> get_onFocused() { return State(m_OnFocused, 7); }
    nabrix::Ref<RectOffset> get_border() { return Offset(m_Border, 0); }
    // Layout asks for margins and paddings for every entry: a wrapper made
    // once is handed out without a call.
    nabrix::Ref<RectOffset> get_margin()
    {
        return m_Margin.Get() != nullptr ? m_Margin : Offset(m_Margin, 1);
    }
    nabrix::Ref<RectOffset> get_padding()
    {
        return m_Padding.Get() != nullptr ? m_Padding : Offset(m_Padding, 2);
    }
    void set_margin(RectOffset* value);
    void set_padding(RectOffset* value);
    ImagePosition get_imagePosition();
    void set_alignment(TextAnchor value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    void set_contentOffset(Vector2 value) { INTERNAL_set_contentOffset(value); }
    void INTERNAL_set_contentOffset(Vector2& value);
    float get_fixedWidth();
    void set_fixedWidth(float value);
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    void set_fontSize(int32_t value);
    float get_lineHeight();
    bool get_isHeightDependantOnWidth();

    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus);
    void Draw(Rect position, GUIContent* content, int32_t controlID);
    void Draw(Rect position, GUIContent* content, int32_t controlID, bool on);
    Vector2 CalcSize(GUIContent* content);
    // Where the text cursor before character cursorStringIndex of the
    // content is drawn when the content is laid out in position.
    Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex);
    float CalcHeight(GUIContent* content, float width);
    void CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth);
    static nabrix::Ref<GUIStyle> get_none();
    // The background references of the states, refreshed from the record.
    void CreateObjectReferences();
    // The font of every style without one; null: the built-in "Arial.ttf".
    static void SetDefaultFont(Font* font);
    // A style of the current skin by name (the implicit conversion).
    static nabrix::Ref<GUIStyle> op_Implicit(System::String* name);
    System::String* ToString();

    void* GetStyleStatePtr(int32_t index);
    void* GetRectOffsetPtr(int32_t index);
    void AssignRectOffset(int32_t index, void* source);
    static float Internal_GetLineHeight(void* target);
    // What automatic layout reads of a style for each entry, as bits.
    static constexpr int32_t kLayoutStretchesWidth = 1;
    static constexpr int32_t kLayoutStretchesHeight = 2;
    static constexpr int32_t kLayoutHeightFollowsWidth = 4;
    static int32_t Internal_GetLayoutFlags(void* target);
    int32_t GetLayoutFlags() { return Internal_GetLayoutFlags(m_Ptr); }
    static void Internal_Draw(GUIContent* content, Internal_DrawArguments& arguments);
    static void INTERNAL_CALL_Internal_Draw2(void* style, Rect& position, GUIContent* content,
                                             int32_t controlID, bool on);
    static void Internal_CalcSize(void* target, GUIContent* content, Vector2& size);
    static void Internal_GetCursorPixelPosition(void* target, Rect position, GUIContent* content,
                                                int32_t cursorStringIndex, Vector2& result);
    static void INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, Rect& position,
                                                              GUIContent* content, int32_t cursorStringIndex,
                                                              Vector2& result);
    static float Internal_CalcHeight(void* target, GUIContent* content, float width);
    static void Internal_CalcMinMaxWidth(void* target, GUIContent* content, float& minWidth, float& maxWidth);

private:
    nabrix::Ref<GUIStyleState> State(nabrix::Ref<GUIStyleState>& slot, int32_t index);
    nabrix::Ref<RectOffset> Offset(nabrix::Ref<RectOffset>& slot, int32_t index);
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::ImagePosition);
