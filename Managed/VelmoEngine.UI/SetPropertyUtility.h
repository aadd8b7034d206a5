#pragma once
// VelmoEngine.UI.SetPropertyUtility: property setters that store a value
// only when it changed and say whether it did, so a change marks a graphic
// dirty once and an unchanged value marks nothing.
#include "Managed/VelmoEngine/Mathf.h"

namespace VelmoEngine
{
struct Object;
}

namespace VelmoEngine::UI
{
struct SetPropertyUtility : System::Object
{
    NABRIX_CLASS_BODY(SetPropertyUtility);
    // False when all four components are equal; otherwise stores.
    static bool SetColor(Color& currentValue, Color newValue);
    // Value types: false when equal by value (the C++ == of the type).
    template <class T> static bool SetStruct(T& currentValue, T newValue)
    {
        if (currentValue == newValue)
            return false;
        currentValue = newValue;
        return true;
    }
    // References: false when both are empty or the current one equals the
    // new one by the engine's equality.
    template <class T> static bool SetClass(nabrix::Ref<T>& currentValue, T* newValue)
    {
        if (SameReference(currentValue.Get(), newValue))
            return false;
        currentValue = newValue;
        return true;
    }

private:
    static bool SameReference(System::Object* current, System::Object* value);
};
} // namespace VelmoEngine::UI
