#pragma once
// VelmoEngine.GUIUtility: ties a script's immediate-mode GUI pass to the
// native GUI state: control IDs, the hot and the keyboard control, the
// mouse-used flag, the copy buffer, and the brackets the GUI manager puts
// around every OnGUI call. Also FocusType and ExitGUIException.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
// Keyboard controls (text fields) take part in keyboard focus; passive ones
// (boxes, groups) never do.
enum class FocusType : int32_t
{
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

// Thrown by a script to leave its GUI pass early; the pass then ends quietly.
struct ExitGUIException : System::Exception
{
    NABRIX_CLASS_BODY(ExitGUIException);
    void Ctor();
};

struct GUIUtility : System::Object
{
    NABRIX_CLASS_BODY(GUIUtility);

    static int32_t s_SkinMode;
    static int32_t s_OriginalID;
    static Vector2 s_EditorScreenPointOffset;
    static bool s_HasKeyboardFocus;

    static int32_t GetControlID(int32_t hint, FocusType focus);
    static int32_t GetControlID(int32_t hint, FocusType focus, Rect position);
    static int32_t GetControlID(FocusType focus, Rect position);
    static int32_t GetControlID(FocusType focus);
    static int32_t Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect position);
    static int32_t INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, FocusType focus, Rect& position);

    // The control that owns the mouse; 0 when none.
    static int32_t get_hotControl() { return Internal_GetHotControl(); }
    static void set_hotControl(int32_t value) { Internal_SetHotControl(value); }
    static int32_t Internal_GetHotControl();
    static void Internal_SetHotControl(int32_t value);
    // The control that owns the keyboard; 0 when none.
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t value);
    static bool get_mouseUsed();
    static void set_mouseUsed(bool value);
    // The copy buffer; the empty string (never null) until something was
    // copied.
    static nabrix::Ref<System::String> get_systemCopyBuffer();
    static void set_systemCopyBuffer(System::String* value);

    // The engine's built-in skin; a build without one gets an empty skin
    // made once, so GUI passes still have styles.
    static nabrix::Ref<struct GUISkin> GetDefaultSkin();
    static struct GUISkin* Internal_GetDefaultSkin(int32_t skinMode);
    static struct GUISkin* s_FallbackSkin;
    // Throws ArgumentException outside a GUI pass.
    static void CheckOnGUI();
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    // True when the exception (or its inner one) asked to leave the GUI.
    static bool EndGUIFromException(System::Exception* exception);
    static void Internal_ExitGUI();
    static int32_t Internal_GetGUIDepth();
};

// VelmoEngine.GUIClip: enters and leaves a clipped, translated coordinate
// space; mouse positions read after a push are local to it.
struct GUIClip : System::Object
{
    NABRIX_CLASS_BODY(GUIClip);
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset,
                                   bool resetOffset);
    static void Pop();
};
} // namespace VelmoEngine

NABRIX_DECLARE_ENUM(VelmoEngine::FocusType);
