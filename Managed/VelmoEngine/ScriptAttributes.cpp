#include "Managed/VelmoEngine/ScriptAttributes.h"

#include <string>

using VelmoEngine::NotRenamedAttribute;
using VelmoEngine::Internal::DefaultValueAttribute;
using VelmoEngine::Internal::ExcludeFromDocsAttribute;
using VelmoEngineInternal::TypeInferenceRuleAttribute;
using VelmoEngineInternal::TypeInferenceRules;

NABRIX_DEFINE_CLASS(ExcludeFromDocsAttribute, System::Attribute, "VelmoEngine", "VelmoEngine.Internal",
                    "ExcludeFromDocsAttribute")
{
    b.Constructor<&ExcludeFromDocsAttribute::Ctor>();
}

NABRIX_DEFINE_ENUM(TypeInferenceRules, "VelmoEngine", "VelmoEngineInternal", "TypeInferenceRules")
{
    b.Value("TypeReferencedByFirstArgument", 0);
    b.Value("TypeReferencedBySecondArgument", 1);
    b.Value("ArrayOfTypeReferencedByFirstArgument", 2);
    b.Value("TypeOfFirstArgument", 3);
}

NABRIX_DEFINE_CLASS(TypeInferenceRuleAttribute, System::Attribute, "VelmoEngine", "VelmoEngineInternal",
                    "TypeInferenceRuleAttribute")
{
    using A = TypeInferenceRuleAttribute;
    b.Field<&A::_rule>("_rule", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Constructor<static_cast<void (A::*)(TypeInferenceRules)>(&A::Ctor)>();
    b.Constructor<static_cast<void (A::*)(System::String*)>(&A::Ctor)>();
    b.Override<&A::ToString>("ToString");
}

void TypeInferenceRuleAttribute::Ctor(TypeInferenceRules rule)
{
    const char* name = nullptr;
    switch (rule)
    {
    case TypeInferenceRules::TypeReferencedByFirstArgument:
        name = "TypeReferencedByFirstArgument";
        break;
    case TypeInferenceRules::TypeReferencedBySecondArgument:
        name = "TypeReferencedBySecondArgument";
        break;
    case TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument:
        name = "ArrayOfTypeReferencedByFirstArgument";
        break;
    case TypeInferenceRules::TypeOfFirstArgument:
        name = "TypeOfFirstArgument";
        break;
    }
    // A value without a name reads as its number, as an enumeration's text does.
    _rule = nabrix::StringNewUtf8(name != nullptr ? name : std::to_string((int32_t)rule).c_str());
}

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
