#include "Runtime/Scripting/CoreManagedTypes.h"

#include <atomic>

#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
std::atomic<const CoreManagedTypes*> g_current{nullptr};

ScriptingClassPtr LookUpClass(const char* assembly, const char* nameSpace, const char* name, bool optional)
{
    return optional ? ScriptingClassFromName(assembly, nameSpace, name)
                    : GetRequiredScriptingClass(assembly, nameSpace, name);
}

ScriptingMethodPtr LookUpMethod(const char* assembly, const char* nameSpace, const char* className,
                                const char* methodName, bool optional)
{
    return optional ? FindScriptingMethod(assembly, nameSpace, className, methodName, kScriptingMethodSearchNone)
                    : GetRequiredScriptingMethod(assembly, nameSpace, className, methodName);
}
}

void CoreManagedTypes::Fill()
{
#define VELMO_FILL_CLASS_(field, assembly, nameSpace, name, optional)                                          \
    field = LookUpClass(assembly, nameSpace, name, optional);
#define VELMO_FILL_METHOD_(field, assembly, nameSpace, className, methodName, optional)                        \
    field = LookUpMethod(assembly, nameSpace, className, methodName, optional);
#define VELMO_FILL_ATTRIBUTE_(field, name, optional) field = ScriptingGetEngineClass(name, optional);
#define VELMO_FILL_ARRAY_(field, element) field = ScriptingArrayClassGet(element, 1);
    VELMO_CORE_MANAGED_TYPES(VELMO_FILL_CLASS_, VELMO_FILL_METHOD_, VELMO_FILL_ATTRIBUTE_, VELMO_FILL_ARRAY_)
#undef VELMO_FILL_CLASS_
#undef VELMO_FILL_METHOD_
#undef VELMO_FILL_ATTRIBUTE_
#undef VELMO_FILL_ARRAY_
}

const CoreManagedTypes* GetCoreManagedTypes()
{
    return g_current.load(std::memory_order_acquire);
}

void SetCurrentCoreManagedTypes(const CoreManagedTypes* types)
{
    g_current.store(types, std::memory_order_release);
}
