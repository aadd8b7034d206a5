#pragma once
// Attributes of System.Reflection that the class library and the engine API
// put on their own types, and System.Reflection.Assembly as a type the
// engine API can name (no assembly is ever loaded through it).
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace System::Reflection
{
// Names the member that is a type's default member ("Item" for an indexer).
struct DefaultMemberAttribute : Attribute
{
    NABRIX_CLASS_BODY(DefaultMemberAttribute);
    String* m_memberName;

    void Ctor(String* memberName) { m_memberName = memberName; }
    String* get_MemberName() { return m_memberName; }
};

struct Assembly : Object
{
    NABRIX_CLASS_BODY(Assembly);
};
} // namespace System::Reflection

namespace nabrix
{
// For ClassBuilder::Attribute: sets the default member to "Item".
void DefaultMemberIsItem(Object* attribute);
} // namespace nabrix
