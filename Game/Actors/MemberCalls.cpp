/*
 * Looks a method up by name and argument count through the target's class hierarchy, picks the
 * override for the target's class when the method is virtual, and invokes it through the runtime.
 */
#include "Game/Actors/MemberCalls.h"

#include <cstring>

#include "Platform/Nabrix/Metadata.h"

namespace GameActors
{
System::Object* CallMemberByName(System::Object* target, const char* name, int argumentCount,
                                 System::Object* argument, bool& found)
{
    found = false;
    if (target == nullptr)
        nabrix::RaiseNullReference();
    nabrix::Method* method = nabrix::FindMethodInHierarchy(target->klass, name, argumentCount);
    // A static method counts as not found. Callers need `found`, since a null result can also come
    // from a method that was invoked.
    if (method == nullptr || method->IsStatic())
        return nullptr;
    found = true;
    const nabrix::Method* resolved =
        method->IsVirtual() ? nabrix::GetVirtualMethod(target->klass, method) : method;
    void* args[1] = {argument};
    System::Object* exception = nullptr;
    System::Object* result = nabrix::RuntimeInvoke(resolved != nullptr ? resolved : method, target,
                                                   argumentCount > 0 ? args : nullptr, &exception);
    if (exception != nullptr)
        nabrix::Raise(exception);
    return result;
}
} // namespace GameActors
