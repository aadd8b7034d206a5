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
};
} // namespace VelmoEngine
