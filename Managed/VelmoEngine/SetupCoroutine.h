#pragma once
// VelmoEngine.SetupCoroutine: calls a script method by name through
// reflection when native code cannot pass its argument directly (the runtime
// then converts it as Type.InvokeMember's default binder does).
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct SetupCoroutine : System::Object
{
    NABRIX_CLASS_BODY(SetupCoroutine);

    void Ctor() {}
    // The instance method `name` of the behaviour's runtime class (public or
    // not, bases included) taking `variable` (no argument when null).
    static nabrix::Ref<System::Object> InvokeMember(System::Object* behaviour, System::String* name,
                                                    System::Object* variable);
    // The static method `name` of klass, the same way.
    static nabrix::Ref<System::Object> InvokeStatic(System::Type* klass, System::String* name,
                                                    System::Object* variable);
};
} // namespace VelmoEngine
