#include "Platform/Nabrix/Corlib/List.h"

namespace
{
// Stands for the open definition List`1 (no element type).
struct ListDefinition : System::Object
{
    NABRIX_CLASS_BODY(ListDefinition);
};
} // namespace

NABRIX_DEFINE_CLASS(ListDefinition, System::Object, "mscorlib", "System.Collections.Generic", "List`1")
{
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Get()->genericDefinition = true;
}

namespace nabrix
{
Class* ListDefinitionClass()
{
    return ListDefinition::StaticClass();
}
} // namespace nabrix
