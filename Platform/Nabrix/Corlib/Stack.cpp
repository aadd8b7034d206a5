#include "Platform/Nabrix/Corlib/Stack.h"

namespace
{
// Stands for the open definition Stack`1 (no element type).
struct StackDefinition : System::Object
{
    NABRIX_CLASS_BODY(StackDefinition);
};
} // namespace

NABRIX_DEFINE_CLASS(StackDefinition, System::Object, "System", "System.Collections.Generic", "Stack`1")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Get()->genericDefinition = true;
}

namespace nabrix
{
Class* StackDefinitionClass()
{
    return StackDefinition::StaticClass();
}

void RaiseEmptyStack()
{
    RaiseNamed("System", "InvalidOperationException", "Stack empty.");
}
} // namespace nabrix
