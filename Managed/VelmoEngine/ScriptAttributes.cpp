#include "Managed/VelmoEngine/ScriptAttributes.h"

using VelmoEngine::NotRenamedAttribute;
using VelmoEngine::Internal::DefaultValueAttribute;

NABRIX_DEFINE_CLASS(NotRenamedAttribute, System::Attribute, "VelmoEngine", "VelmoEngine",
                    "NotRenamedAttribute")
{
    b.Constructor<&NotRenamedAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(DefaultValueAttribute, System::Attribute, "VelmoEngine", "VelmoEngine.Internal",
                    "DefaultValueAttribute")
{
    b.Field<&DefaultValueAttribute::DefaultValue>("DefaultValue", nabrix::kFieldAttrPrivate);
    b.Constructor<&DefaultValueAttribute::Ctor>();
    b.Method<&DefaultValueAttribute::get_Value>("get_Value");
    b.Override<&DefaultValueAttribute::Equals>("Equals");
    b.Override<&DefaultValueAttribute::GetHashCode>("GetHashCode");
}

bool DefaultValueAttribute::Equals(System::Object* obj)
{
    auto* other = nabrix::As<DefaultValueAttribute>(obj);
    if (other == nullptr)
        return false;
    if (DefaultValue == nullptr)
        return other->get_Value() == nullptr;
    return nabrix::CallVirtual<&System::Object::Equals>(DefaultValue, other->get_Value());
}

int32_t DefaultValueAttribute::GetHashCode()
{
    if (DefaultValue == nullptr)
        return System::Object::GetHashCode();
    return nabrix::CallVirtual<&System::Object::GetHashCode>(DefaultValue);
}
