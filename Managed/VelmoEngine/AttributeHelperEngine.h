#pragma once
// VelmoEngine.AttributeHelperEngine: what native code asks the managed side
// about a script class's attributes (found by name, called through the
// engine's invocation).
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct AttributeHelperEngine : System::Object
{
    NABRIX_CLASS_BODY(AttributeHelperEngine);

    // Of the classes from type up to (not including) ScriptBehaviour, the one
    // nearest to ScriptBehaviour that itself carries DisallowMultipleComponent;
    // null when none does.
    static nabrix::Ref<System::Type> GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    // The types the RequireComponent attributes of klass and its bases up to
    // ScriptBehaviour name; null when there are none.
    static nabrix::Ref<nabrix::ArrayOf<System::Type*>> GetRequiredComponents(System::Type* klass);
    // True when klass or a base below ScriptBehaviour itself carries
    // ExecuteInEditMode.
    static bool CheckIsEditorScript(System::Type* klass);
};
} // namespace VelmoEngine
