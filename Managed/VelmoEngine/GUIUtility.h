#pragma once
// VelmoEngine.GUIUtility: the members of the immediate-mode GUI's utility
// class that text editing needs: the control owning the keyboard and the
// engine's copy buffer, both kept natively.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct GUIUtility : System::Object
{
    NABRIX_CLASS_BODY(GUIUtility);

    // The control that owns the keyboard; 0 when none.
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t value);
    // The copy buffer; the empty string (never null) until something was
    // copied.
    static nabrix::Ref<System::String> get_systemCopyBuffer();
    static void set_systemCopyBuffer(System::String* value);
};
} // namespace VelmoEngine
