/*
 * Defines metadata attributes that describe API members to tools: type inference rules, documented
 * defaults, and markers for names and shorter overloads. The definition blocks state what an
 * attribute may be placed on and which members reflection sees. Two classes have real logic: the
 * inference attribute turns its enumeration value into text when constructed, and the
 * default-value attribute compares and hashes by the value it holds.
 */
#include "Managed/VelmoEngine/ScriptAttributes.h"

#include "Managed/VelmoEngine/Attributes.h"

#include <string>

using VelmoEngine::NotRenamedAttribute;
using VelmoEngine::Internal::DefaultValueAttribute;
using VelmoEngine::Internal::ExcludeFromDocsAttribute;
using VelmoEngineInternal::TypeInferenceRuleAttribute;
using VelmoEngineInternal::TypeInferenceRules;

namespace
{
using Targets = System::AttributeTargets;
}

NABRIX_DEFINE_CLASS(ExcludeFromDocsAttribute, System::Attribute, "VelmoEngine", "VelmoEngine.Internal",
                    "ExcludeFromDocsAttribute")
{
    b.AttributeUsage<(int32_t)Targets::Method, false, true>();
    b.Constructor<&ExcludeFromDocsAttribute::Ctor>();
}

NABRIX_DEFINE_ENUM(TypeInferenceRules, "VelmoEngine", "VelmoEngineInternal", "TypeInferenceRules")
{
    // A rule is spelled out in three places: the enumeration, this table and the switch in the
    // attribute's constructor. Add a new one to all three, or its text and its reflected name will
    // differ.
    b.Value("TypeReferencedByFirstArgument", 0);
    b.Value("TypeReferencedBySecondArgument", 1);
    b.Value("ArrayOfTypeReferencedByFirstArgument", 2);
    b.Value("TypeOfFirstArgument", 3);
}

NABRIX_DEFINE_CLASS(TypeInferenceRuleAttribute, System::Attribute, "VelmoEngine", "VelmoEngineInternal",
                    "TypeInferenceRuleAttribute")
{
    using A = TypeInferenceRuleAttribute;
    b.AttributeUsage<(int32_t)Targets::Method, false, true>();
    // Marked init-only, which fits its use: the two constructors are what assign it. Both leave
    // text in it, so ToString can return the field without knowing which constructor ran.
    b.Field<&A::_rule>("_rule", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Constructor<static_cast<void (A::*)(TypeInferenceRules)>(&A::Ctor)>();
    b.Constructor<static_cast<void (A::*)(System::String*)>(&A::Ctor)>();
    b.Override<&A::ToString>("ToString");
}

// Converts the rule to the same text the string constructor would receive.
// TypeReferencedBySecondArgument, value 1, stores that name, while a value outside the enumeration
// such as 7 stores "7".
void TypeInferenceRuleAttribute::Ctor(TypeInferenceRules rule)
{
    // Stays null when no case matches, which is what selects the numeric fallback. The temporary
    // string made there lives until the end of the full statement, so its characters are still
    // valid while the managed string is built.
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
    // AttributeTargets is cast before combining because the template argument is an integer and a
    // scoped enumeration does not convert to one by itself.
    b.AttributeUsage<(int32_t)Targets::Class | (int32_t)Targets::Struct | (int32_t)Targets::Constructor |
                         (int32_t)Targets::Method | (int32_t)Targets::Property | (int32_t)Targets::Field |
                         (int32_t)Targets::Interface,
                     false, true>();
    b.Attribute<VelmoEngine::NotConvertedAttribute>();
    b.Constructor<&NotRenamedAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(DefaultValueAttribute, System::Attribute, "VelmoEngine", "VelmoEngine.Internal",
                    "DefaultValueAttribute")
{
    b.AttributeUsage<(int32_t)Targets::Parameter | (int32_t)Targets::GenericParameter, false, true>();
    b.Field<&DefaultValueAttribute::DefaultValue>("DefaultValue", nabrix::kFieldAttrPrivate);
    b.Constructor<&DefaultValueAttribute::Ctor>();
    b.Method<&DefaultValueAttribute::get_Value>("get_Value");
    b.Override<&DefaultValueAttribute::Equals>("Equals");
    b.Override<&DefaultValueAttribute::GetHashCode>("GetHashCode");
}

// Two attributes are equal when their values are, not when they are the same object. If both
// values are null the result is true; if this one is null and the other holds "null" as text, it
// is false.
bool DefaultValueAttribute::Equals(System::Object* obj)
{
    auto* other = nabrix::As<DefaultValueAttribute>(obj);
    if (other == nullptr)
        return false;
    // Handled apart because the virtual call below needs an object to be called on.
    if (DefaultValue == nullptr)
        return other->get_Value() == nullptr;
    // Dispatches on the value's runtime type. Ctor stores a string, so two separately built
    // attributes with the text "null" compare by content and are equal.
    return nabrix::CallVirtual<&System::Object::Equals>(DefaultValue, other->get_Value());
}

int32_t DefaultValueAttribute::GetHashCode()
{
    if (DefaultValue == nullptr)
        return System::Object::GetHashCode();
    // Uses the value's own hash, so attributes whose values are equal strings also hash alike, as
    // Equals requires.
    return nabrix::CallVirtual<&System::Object::GetHashCode>(DefaultValue);
}
