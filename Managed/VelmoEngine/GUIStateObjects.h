#pragma once
// VelmoEngine.GUIStateObjects: one state object per control ID (a slider's
// drag, a text field's editor), kept for the rest of the run. Asking for a
// control's state with another type replaces the old object.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"

namespace VelmoEngine
{
struct GUIStateObjects : System::Object
{
    NABRIX_CLASS_BODY(GUIStateObjects);
    using Cache = System::Collections::Generic::Dictionary<int32_t, System::Object*>;
    static Cache* s_StateCache;

    static System::Object* Lookup(int32_t controlID);
    static void Store(int32_t controlID, System::Object* value);
    // The control's state of type T, made on first use.
    template <class T> static T* GetStateObject(int32_t controlID)
    {
        if (T* existing = nabrix::As<T>(Lookup(controlID)))
            return existing;
        T* made = nabrix::New<T>();
        Store(controlID, made);
        return made;
    }
    // The control's state if it has one of type T; null otherwise.
    template <class T> static T* QueryStateObject(int32_t controlID)
    {
        return nabrix::As<T>(Lookup(controlID));
    }
    // Forgets every state (tests start afresh).
    static void Clear();
};
} // namespace VelmoEngine
