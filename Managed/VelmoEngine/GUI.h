#pragma once
// VelmoEngine.GUI: the static state the immediate-mode controls share: the
// colours, the enabled and changed flags (kept natively and reset for every
// GUI pass), the control-ID hints of the control kinds, control names and
// keyboard focus by name.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct GUIContent;
struct GUISkin;
struct GUIStyle;
struct Material;
struct Texture;
enum class FocusType : int32_t;

// One scroll view's state between events: where it was, what it showed, and
// a wheel scroll the next BeginScrollView of the same control applies.
struct ScrollViewState : System::Object
{
    NABRIX_CLASS_BODY(ScrollViewState);
    Rect position;
    Rect visibleRect;
    Rect viewRect;
    Vector2 scrollPosition;
    bool apply;
    bool hasScrollTo;
};

// How DrawTexture fits an image into its rectangle.
enum class ScaleMode : int32_t
{
    StretchToFill = 0,
    ScaleAndCrop = 1,
    ScaleToFit = 2,
};

struct GUI : System::Object
{
    NABRIX_CLASS_BODY(GUI);

    static float scrollStepSize;
    static int32_t scrollControlID;
    static int32_t hotTextField;
    static int32_t boxHash;
    static int32_t repeatButtonHash;
    static int32_t toggleHash;
    static int32_t buttonGridHash;
    static int32_t sliderHash;
    static int32_t beginGroupHash;
    static int32_t scrollviewHash;
    static GUISkin* s_Skin;
    // Seconds on the GUI's monotonic clock before which no further scrollbar
    // arrow or trough repeat step happens.
    static double nextScrollStepTime;
    // -1 or 1: the side of the thumb a trough press landed on; 0 when none.
    static int32_t scrollTroughSide;
    // The open scroll views, innermost on top.
    static System::Object* s_ScrollViewStates;

    // The current skin; only inside OnGUI. A null or destroyed skin installs
    // the default skin.
    static nabrix::Ref<GUISkin> get_skin();
    static void set_skin(GUISkin* value);

    static Color get_color();
    static void set_color(Color value);
    static void INTERNAL_get_color(Color& value);
    static void INTERNAL_set_color(Color& value);
    static void set_backgroundColor(Color value);
    static void INTERNAL_set_backgroundColor(Color& value);
    static void set_changed(bool value);
    static bool get_enabled();
    static void set_enabled(bool value);
    static void set_tooltip(System::String* value) { Internal_SetTooltip(value); }
    static void Internal_SetTooltip(System::String* value);
    static bool get_usePageScrollbars();
    static void SetNextControlName(System::String* name);
    static void FocusControl(System::String* name);
    static void InternalRepaintEditorWindow();

    // The natively drawn controls; the style is a GUIStyle's native record.
    static void DoLabel(Rect position, GUIContent* content, void* style);
    static void INTERNAL_CALL_DoLabel(Rect& position, GUIContent* content, void* style);
    static bool DoButton(Rect position, GUIContent* content, void* style);
    static bool INTERNAL_CALL_DoButton(Rect& position, GUIContent* content, void* style);
    static bool DoToggle(Rect position, int32_t id, bool value, GUIContent* content, void* style);
    static bool INTERNAL_CALL_DoToggle(Rect& position, int32_t id, bool value, GUIContent* content,
                                       void* style);

    // ---- basic controls ----
    static void Label(Rect position, System::String* text);
    static void Label(Rect position, Texture* image);
    static void Label(Rect position, System::String* text, GUIStyle* style);
    static void Label(Rect position, GUIContent* content, GUIStyle* style);
    static void Box(Rect position, System::String* text);
    static void Box(Rect position, System::String* text, GUIStyle* style);
    static void Box(Rect position, GUIContent* content, GUIStyle* style);
    static bool Button(Rect position, System::String* text);
    static bool Button(Rect position, Texture* image);
    static bool Button(Rect position, GUIContent* content);
    static bool Button(Rect position, GUIContent* content, GUIStyle* style);
    static bool Toggle(Rect position, bool value, System::String* text);
    static bool Toggle(Rect position, bool value, GUIContent* content, GUIStyle* style);
    static bool DoRepeatButton(Rect position, GUIContent* content, GUIStyle* style, FocusType focusType);
    static void DrawTexture(Rect position, Texture* image);
    static void DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend,
                            float imageAspect);
    static void DrawTextureWithTexCoords(Rect position, Texture* image, Rect texCoords);
    static void DrawTextureWithTexCoords(Rect position, Texture* image, Rect texCoords, bool alphaBlend);
    // Where DrawTexture puts an image of the given aspect: the screen rect
    // and the normalised source rect; false for an unknown scale mode.
    static bool CalculateScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect,
                                            Rect& screenRect, Rect& sourceRect);
    static Material* get_blendMaterial();
    static Material* get_blitMaterial();

    // ---- selection grids ----
    static int32_t SelectionGrid(Rect position, int32_t selected, nabrix::ArrayOf<System::String*>* texts,
                                 int32_t xCount);
    static int32_t SelectionGrid(Rect position, int32_t selected, nabrix::ArrayOf<GUIContent*>* contents,
                                 int32_t xCount, GUIStyle* style);
    static int32_t DoButtonGrid(Rect position, int32_t selected, nabrix::ArrayOf<GUIContent*>* contents,
                                int32_t xCount, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle,
                                GUIStyle* lastStyle);
    static int32_t CalcTotalHorizSpacing(int32_t xCount, GUIStyle* style, GUIStyle* firstStyle,
                                         GUIStyle* midStyle, GUIStyle* lastStyle);
    static nabrix::Ref<nabrix::ArrayOf<Rect>> CalcMouseRects(Rect position, int32_t count, int32_t xCount,
                                                             float elemWidth, float elemHeight,
                                                             GUIStyle* style, GUIStyle* firstStyle,
                                                             GUIStyle* midStyle, GUIStyle* lastStyle,
                                                             bool addBorders);
    static int32_t GetButtonGridMouseSelection(nabrix::ArrayOf<Rect>* buttonRects, Vector2 mousePos,
                                               bool findNearest);

    // ---- sliders and scrollbars ----
    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue);
    static float VerticalSlider(Rect position, float value, float topValue, float bottomValue);
    static float Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                        GUIStyle* thumb, bool horiz, int32_t id);
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue,
                                     float rightValue, GUIStyle* style);
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                                   GUIStyle* style);
    static float Scroller(Rect position, float value, float size, float leftValue, float rightValue,
                          GUIStyle* slider, GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton,
                          bool horiz);
    static bool ScrollerRepeatButton(int32_t scrollerID, Rect rect, GUIStyle* style);
    // The GUI's monotonic clock in seconds; tests can step it.
    static double Internal_GetScrollClock();

    // ---- groups and scroll views ----
    static void BeginGroup(Rect position);
    static void BeginGroup(Rect position, GUIContent* content, GUIStyle* style);
    static void EndGroup();
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                   bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar,
                                   GUIStyle* background);
    static void EndScrollView();
    static void EndScrollView(bool handleScrollWheel);

    // ---- text fields ----
    static nabrix::Ref<System::String> TextField(Rect position, System::String* text);
    static nabrix::Ref<System::String> TextField(Rect position, System::String* text, int32_t maxLength);
    static nabrix::Ref<System::String> TextArea(Rect position, System::String* text);
    static nabrix::Ref<System::String> TextArea(Rect position, System::String* text, int32_t maxLength);
    static nabrix::Ref<System::String> TextArea(Rect position, System::String* text, GUIStyle* style);
    static void DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                            GUIStyle* style, System::String* secureText, char16_t maskChar);
    static void HandleTextFieldEventForTouchscreen(Rect position, int32_t id, GUIContent* content,
                                                   bool multiline, int32_t maxLength, GUIStyle* style,
                                                   System::String* secureText, char16_t maskChar,
                                                   struct TextEditor* editor);
    static nabrix::Ref<System::String> PasswordFieldGetStrToShow(System::String* password, char16_t maskChar);

    // ---- windows ----
    // A window's contents: called with the window's ID, later in the pass.
    struct WindowFunction : System::MulticastDelegate
    {
        NABRIX_CLASS_BODY(WindowFunction);
        void Invoke(int32_t id);
    };
    static Rect Window(int32_t id, Rect clientRect, WindowFunction* func, System::String* text);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, System::String* text);
    static Rect DoWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* title,
                         GUIStyle* style, GUISkin* skin, bool forceRectOnLayout);
    static Rect INTERNAL_CALL_DoWindow(int32_t id, Rect& clientRect, WindowFunction* func, GUIContent* title,
                                       GUIStyle* style, GUISkin* skin, bool forceRectOnLayout);
    static Rect DoModalWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content,
                              GUIStyle* style, GUISkin* skin);
    static Rect INTERNAL_CALL_DoModalWindow(int32_t id, Rect& clientRect, WindowFunction* func,
                                            GUIContent* content, GUIStyle* style, GUISkin* skin);
    static void FocusWindow(int32_t windowID);
    // The native window pass runs a window's function through this.
    static void CallWindowDelegate(WindowFunction* func, int32_t id, GUISkin* skin, int32_t forceRect,
                                   float width, float height, GUIStyle* style);
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::ScaleMode);
