#pragma once
// VelmoEngine.Resources: for now the one member generic object access needs,
// the conversion of a found Object[] into an array of the requested type.
#include "Managed/VelmoEngine/Object.h"

namespace VelmoEngine
{
struct Resources : System::Object
{
    NABRIX_CLASS_BODY(Resources);

    // Null stays null; otherwise a new T[] of the same length, every element
    // cast (an element that is not a T raises InvalidCastException).
    template <class T>
    static nabrix::ArrayOf<T*>* ConvertObjects(nabrix::ArrayOf<VelmoEngine::Object*>* rawObjects)
    {
        if (rawObjects == nullptr)
            return nullptr;
        nabrix::ArrayOf<T*>* converted = nabrix::ArrayOf<T*>::New(rawObjects->Length());
        for (int32_t i = 0; i < rawObjects->Length(); i++)
            (*converted)[i] = nabrix::Cast<T>((*rawObjects)[i]);
        return converted;
    }
};
} // namespace VelmoEngine
