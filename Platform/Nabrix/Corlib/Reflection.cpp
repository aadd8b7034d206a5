/*
 * Describes the attribute that names a type's default member, and Assembly, to the runtime's class
 * system. DefaultMemberIsItem then fills an already created attribute by writing m_memberName
 * directly, without running Ctor.
 */
#include "Platform/Nabrix/Corlib/Reflection.h"

using System::Reflection::Assembly;
using System::Reflection::DefaultMemberAttribute;

NABRIX_DEFINE_CLASS(DefaultMemberAttribute, System::Attribute, "mscorlib", "System.Reflection",
                    "DefaultMemberAttribute")
{
    b.Flags(nabrix::kTypeAttrSealed | nabrix::kTypeAttrSerializable);
    b.Field<&DefaultMemberAttribute::m_memberName>("m_memberName", nabrix::kFieldAttrPrivate);
    b.Constructor<&DefaultMemberAttribute::Ctor>();
    b.Method<&DefaultMemberAttribute::get_MemberName>("get_MemberName");
}

NABRIX_DEFINE_CLASS(Assembly, System::Object, "mscorlib", "System.Reflection", "Assembly")
{
    b.Flags(nabrix::kTypeAttrSerializable);
}

namespace nabrix
{
void DefaultMemberIsItem(Object* attribute)
{
    // The cast is unchecked: the caller must pass a DefaultMemberAttribute.
    static_cast<DefaultMemberAttribute*>(attribute)->m_memberName = StringNewUtf8("Item");
}
} // namespace nabrix
