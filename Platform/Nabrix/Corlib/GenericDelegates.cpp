/*
 * Registers three sealed mscorlib classes, flagged as generic definitions, for delegates with one
 * type parameter. The functions at the end hand out their class objects, and the delegate
 * templates in the header pass those functions on when an instantiation such as Predicate<T> is
 * described.
 */
#include "Platform/Nabrix/Corlib/GenericDelegates.h"

namespace
{
// The open definitions, which stand for the generic delegates by name.
struct PredicateDefinition : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(PredicateDefinition);
};
struct ComparisonDefinition : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(ComparisonDefinition);
};
struct ActionDefinition : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(ActionDefinition);
};
} // namespace

NABRIX_DEFINE_CLASS(PredicateDefinition, System::MulticastDelegate, "mscorlib", "System", "Predicate`1")
{
    b.Flags(nabrix::kTypeAttrSealed);
    // Marks the class as the open form, with no type argument bound; the definition declares no
    // Invoke, which the instantiations register for themselves.
    b.Get()->genericDefinition = true;
}

NABRIX_DEFINE_CLASS(ComparisonDefinition, System::MulticastDelegate, "mscorlib", "System", "Comparison`1")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Get()->genericDefinition = true;
}

NABRIX_DEFINE_CLASS(ActionDefinition, System::MulticastDelegate, "mscorlib", "System", "Action`1")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Get()->genericDefinition = true;
}

namespace nabrix
{
Class* PredicateDefinitionClass()
{
    return PredicateDefinition::StaticClass();
}

Class* ComparisonDefinitionClass()
{
    return ComparisonDefinition::StaticClass();
}

Class* ActionDefinitionClass()
{
    return ActionDefinition::StaticClass();
}
} // namespace nabrix
