/*
 * Compares a stored property value with a new one, so that the setters built on it write, and
 * report true, only for a real change. Colours are compared component by component; for references
 * the null cases are settled here before the current object's virtual Equals is asked.
 */
#include "Managed/VelmoEngine.UI/SetPropertyUtility.h"

#include "Managed/VelmoEngine/Object.h"

using VelmoEngine::UI::SetPropertyUtility;

NABRIX_DEFINE_CLASS(SetPropertyUtility, System::Object, "VelmoEngine.UI", "VelmoEngine.UI",
                    "SetPropertyUtility")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.Method<&SetPropertyUtility::SetColor>("SetColor");
}

bool SetPropertyUtility::SetColor(Color& currentValue, Color newValue)
{
    if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
        currentValue.a == newValue.a)
        return false;
    currentValue = newValue;
    return true;
}

bool SetPropertyUtility::SameReference(System::Object* current, System::Object* value)
{
    if (current == nullptr && value == nullptr)
        return true;
    // Equals is called on current, so current must not be null past this point. A null value still
    // goes to Equals, which leaves that answer to the object.
    if (current == nullptr)
        return false;
    // currentValue.Equals(newValue): engine objects compare as the engine does.
    return nabrix::CallVirtual<&System::Object::Equals>(current, value);
}
