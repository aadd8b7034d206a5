// The internal calls of VelmoEngine.TextAsset.
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"

#include <cstring>

namespace
{
// The text up to its first zero byte.
ScriptingStringPtr TextAsset_CUSTOM_get_text(ScriptingObjectPtr self)
{
    TextAsset* asset = GetNativeObjectFromWrapper<TextAsset>(self);
    // Passing c_str without a length is what ends the text early: the five bytes a, b, zero, c, d
    // give "ab" here but five elements from get_bytes.
    return ScriptingStringNew(asset->GetScriptText().c_str());
}

// Every byte, zero bytes included; an empty asset gives an empty array.
ScriptingArrayPtr TextAsset_CUSTOM_get_bytes(ScriptingObjectPtr self)
{
    TextAsset* asset = GetNativeObjectFromWrapper<TextAsset>(self);
    const std::string& bytes = asset->GetScriptText();
    const CoreManagedTypes* types = GetCoreManagedTypes();
    // Prefers the class already held in the core types and looks it up by name only when that is
    // not available.
    ScriptingClassPtr byteClass = types != nullptr && types->systemByte != nullptr
                                      ? types->systemByte
                                      : ScriptingClassFromName("mscorlib.dll", "System", "Byte");
    ScriptingArrayPtr array = ScriptingArrayNew(byteClass, (int)bytes.size());
    // An empty array has no element 0 to take the address of, so the copy is skipped. The element
    // size is 1, so the byte count is also the element count.
    if (!bytes.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    return array;
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(TextAsset_get_text, TextAsset_CUSTOM_get_text)
VELMO_INTERNAL_CALL_REGISTRATION(TextAsset_get_bytes, TextAsset_CUSTOM_get_bytes)
