#pragma once
// Attributes of the engine API that only reflection reads: NotRenamedAttribute
// marks members whose names native code relies on; DefaultValueAttribute
// records a parameter's documented default as text.
#include "Platform/Nabrix/Corlib/Corlib.h"

namespace VelmoEngine
{
struct NotRenamedAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(NotRenamedAttribute);
    void Ctor() {}
};

namespace Internal
{
struct DefaultValueAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(DefaultValueAttribute);
    System::Object* DefaultValue;

    void Ctor(System::String* value) { DefaultValue = value; }
    nabrix::Ref<System::Object> get_Value() { return DefaultValue; }
    bool Equals(System::Object* obj);
    int32_t GetHashCode();
};

// The init function that gives a parameter's DefaultValueAttribute its text
// (a constexpr char array): .ParameterAttribute<DefaultValueAttribute>(1, &DefaultValue<kNull>).
template <const char* Text> void DefaultValue(System::Object* attribute)
{
    static_cast<DefaultValueAttribute*>(attribute)->Ctor(nabrix::StringNewUtf8(Text));
}

// Marks the shorter overloads that supply a documented default.
struct ExcludeFromDocsAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(ExcludeFromDocsAttribute);
    void Ctor() {}
};
} // namespace Internal
} // namespace VelmoEngine

namespace VelmoEngineInternal
{
// How a tool infers the result type of a member that takes a System.Type.
enum class TypeInferenceRules : int32_t
{
    TypeReferencedByFirstArgument = 0,
    TypeReferencedBySecondArgument = 1,
    ArrayOfTypeReferencedByFirstArgument = 2,
    TypeOfFirstArgument = 3,
};
} // namespace VelmoEngineInternal

NABRIX_DECLARE_ENUM(VelmoEngineInternal::TypeInferenceRules);

namespace VelmoEngineInternal
{
struct TypeInferenceRuleAttribute : System::Attribute
{
    NABRIX_CLASS_BODY(TypeInferenceRuleAttribute);
    nabrix::Ref<System::String> _rule;

    // Stores the rule's name.
    void Ctor(TypeInferenceRules rule);
    void Ctor(System::String* rule) { _rule = rule; }
    System::String* ToString() { return _rule; }
};

// The init functions that attach the attribute with a rule to a member.
template <TypeInferenceRules Rule> void TypeInferenceRule(System::Object* attribute)
{
    static_cast<TypeInferenceRuleAttribute*>(attribute)->Ctor(Rule);
}
} // namespace VelmoEngineInternal
