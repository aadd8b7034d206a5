/*
 * Looks up managed classes and methods by name, stores their handles in a record, and publishes a
 * pointer to that record for other native code. Fill expands the header's entry list once, with
 * one look-up macro per kind of entry, and collects the required names that came back null.
 * Filling does not publish: readers see a record only after its address has been stored with
 * SetCurrentCoreManagedTypes.
 */
#include "Runtime/Scripting/CoreManagedTypes.h"

#include <atomic>
#include <string>
#include <vector>

#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Logging.h"

#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Not an owning pointer: nothing here deletes the record, so whoever sets it must keep it alive
// while readers may use it.
std::atomic<const CoreManagedTypes*> g_current{nullptr};

// Required entries that are missing, named for the one summary line.
void NoteMissing(bool found, bool optional, const std::string& name, std::vector<std::string>& missing)
{
    if (!found && !optional)
        missing.push_back(name);
}
} // namespace

void CoreManagedTypes::Fill()
{
    // The engine's managed classes arrive one by one: a required entry that
    // is not there yet is named once in one line, not one error each, and
    // only when asked for.
    std::vector<std::string> missing;
#define VELMO_FILL_CLASS_(field, assembly, nameSpace, name, optional)                                        \
    field = ScriptingClassFromName(assembly, nameSpace, name);                                               \
    NoteMissing(field != nullptr, optional, std::string(nameSpace) + "." + name, missing);
// A method is noted with its class: iEnumerator_MoveNext would appear as
// "System.Collections.IEnumerator.MoveNext".
#define VELMO_FILL_METHOD_(field, assembly, nameSpace, className, methodName, optional)                      \
    field = FindScriptingMethod(assembly, nameSpace, className, methodName, kScriptingMethodSearchNone);     \
    NoteMissing(field != nullptr, optional, std::string(nameSpace) + "." + className + "." + methodName,     \
                missing);
// The entry carries no namespace, so the prefix is added here, for the message only.
#define VELMO_FILL_ATTRIBUTE_(field, name, optional)                                                         \
    field = ScriptingGetEngineClass(name, true);                                                             \
    NoteMissing(field != nullptr, optional, std::string("VelmoEngine.") + name, missing);
// There is no NoteMissing here, so a null array class is not reported.
#define VELMO_FILL_ARRAY_(field, element) field = ScriptingArrayClassGet(element, 1);
    // Expands to plain statements in list order, so systemSingle is already set when
    // floatSingleArray is made from it.
    VELMO_CORE_MANAGED_TYPES(VELMO_FILL_CLASS_, VELMO_FILL_METHOD_, VELMO_FILL_ATTRIBUTE_, VELMO_FILL_ARRAY_)
#undef VELMO_FILL_CLASS_
#undef VELMO_FILL_METHOD_
#undef VELMO_FILL_ATTRIBUTE_
#undef VELMO_FILL_ARRAY_
    if (!missing.empty() && HasCommandLineArgument("verbose"))
        LogString(FormatMissingCoreManagedTypes(missing).c_str());
}

std::string FormatMissingCoreManagedTypes(const std::vector<std::string>& missing)
{
    std::string text = "The scripting manager found " + std::to_string(missing.size()) +
                       " of the engine's common managed types and methods missing (not available yet): ";
    // The separator goes before each name but the first: "A.B" and "A.C" give "A.B, A.C".
    for (size_t i = 0; i < missing.size(); i++)
        text += (i == 0 ? "" : ", ") + missing[i];
    return text;
}

const CoreManagedTypes* GetCoreManagedTypes()
{
    return g_current.load(std::memory_order_acquire);
}

void SetCurrentCoreManagedTypes(const CoreManagedTypes* types)
{
    // Pairs with the acquire load in GetCoreManagedTypes: a thread that reads this pointer also
    // sees the fields written before the store.
    g_current.store(types, std::memory_order_release);
}
