#include "Managed/VelmoEngine/Attributes.h"

namespace Serialization = VelmoEngine::Serialization;
using VelmoEngine::AddComponentMenu;
using VelmoEngine::AssemblyIsEditorAssembly;
using VelmoEngine::DisallowMultipleComponent;
using VelmoEngine::ExecuteInEditMode;
using VelmoEngine::HideInInspector;
using VelmoEngine::ImageEffectOpaque;
using VelmoEngine::ImageEffectTransformsToLDR;
using VelmoEngine::NotConvertedAttribute;
using VelmoEngine::PropertyAttribute;
using VelmoEngine::RangeAttribute;
using VelmoEngine::RequireComponent;
using VelmoEngine::SelectionBaseAttribute;
using VelmoEngine::SerializeField;
using VelmoEngine::SerializePrivateVariables;
using VelmoEngine::SpaceAttribute;
using VelmoEngine::TextAreaAttribute;
using VelmoEngine::TooltipAttribute;
using VelmoEngine::WritableAttribute;

namespace
{
using Targets = System::AttributeTargets;
constexpr int32_t kOnClasses = (int32_t)Targets::Class;
constexpr int32_t kOnFields = (int32_t)Targets::Field;
constexpr int32_t kOnParameters = (int32_t)Targets::Parameter;
constexpr int32_t kOnAssemblies = (int32_t)Targets::Assembly;
constexpr int32_t kOnClassesAndProperties = (int32_t)Targets::Class | (int32_t)Targets::Property;
} // namespace

// Usage: nothing (the default of System.Attribute: anywhere, inherited, once)
// or a b.AttributeUsage<...>() statement.
#define VELMO_MARKER_ATTRIBUTE_(T, Usage)                                                                    \
    NABRIX_DEFINE_CLASS(T, System::Attribute, "VelmoEngine", "VelmoEngine", #T)                              \
    {                                                                                                        \
        Usage;                                                                                               \
        b.Constructor<&T::Ctor>();                                                                           \
    }
VELMO_MARKER_ATTRIBUTE_(SerializeField, )
VELMO_MARKER_ATTRIBUTE_(SerializePrivateVariables, )
VELMO_MARKER_ATTRIBUTE_(HideInInspector, )
VELMO_MARKER_ATTRIBUTE_(DisallowMultipleComponent, (b.AttributeUsage<kOnClasses, false, false>()))
VELMO_MARKER_ATTRIBUTE_(ExecuteInEditMode, )
VELMO_MARKER_ATTRIBUTE_(WritableAttribute, (b.AttributeUsage<kOnParameters, false, true>()))
VELMO_MARKER_ATTRIBUTE_(AssemblyIsEditorAssembly, (b.AttributeUsage<kOnAssemblies, false, true>()))
VELMO_MARKER_ATTRIBUTE_(SelectionBaseAttribute, (b.AttributeUsage<kOnClasses, false, true>()))
VELMO_MARKER_ATTRIBUTE_(ImageEffectOpaque, )
VELMO_MARKER_ATTRIBUTE_(ImageEffectTransformsToLDR, )
VELMO_MARKER_ATTRIBUTE_(PropertyAttribute, (b.AttributeUsage<kOnFields, false, true>()))
VELMO_MARKER_ATTRIBUTE_(NotConvertedAttribute, (b.AttributeUsage<kOnClassesAndProperties, false, true>()))
#undef VELMO_MARKER_ATTRIBUTE_

NABRIX_DEFINE_CLASS(RequireComponent, System::Attribute, "VelmoEngine", "VelmoEngine", "RequireComponent")
{
    b.AttributeUsage<kOnClasses, true, true>();
    b.Field<&RequireComponent::m_Type0>("m_Type0");
    b.Field<&RequireComponent::m_Type1>("m_Type1");
    b.Field<&RequireComponent::m_Type2>("m_Type2");
    b.Constructor<&RequireComponent::Ctor>();
}

NABRIX_DEFINE_CLASS(AddComponentMenu, System::Attribute, "VelmoEngine", "VelmoEngine", "AddComponentMenu")
{
    using A = AddComponentMenu;
    b.Field<&A::m_AddComponentMenu>("m_AddComponentMenu", nabrix::kFieldAttrPrivate);
    b.Field<&A::m_Ordering>("m_Ordering", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (A::*)(System::String*)>(&A::Ctor)>();
    b.Constructor<static_cast<void (A::*)(System::String*, int32_t)>(&A::Ctor)>();
}

namespace
{
constexpr uint16_t kReadOnlyField = nabrix::kFieldAttrPublic | nabrix::kFieldAttrInitOnly;
}

NABRIX_DEFINE_CLASS(TooltipAttribute, PropertyAttribute, "VelmoEngine", "VelmoEngine", "TooltipAttribute")
{
    b.AttributeUsage<kOnFields, false, true>();
    b.Field<&TooltipAttribute::tooltip>("tooltip", kReadOnlyField);
    b.Constructor<&TooltipAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(SpaceAttribute, PropertyAttribute, "VelmoEngine", "VelmoEngine", "SpaceAttribute")
{
    b.AttributeUsage<kOnFields, true, true>();
    b.Field<&SpaceAttribute::height>("height", kReadOnlyField);
    b.Constructor<&SpaceAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(RangeAttribute, PropertyAttribute, "VelmoEngine", "VelmoEngine", "RangeAttribute")
{
    b.AttributeUsage<kOnFields, false, true>();
    b.Field<&RangeAttribute::min>("min", kReadOnlyField);
    b.Field<&RangeAttribute::max>("max", kReadOnlyField);
    b.Constructor<&RangeAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(TextAreaAttribute, PropertyAttribute, "VelmoEngine", "VelmoEngine", "TextAreaAttribute")
{
    b.AttributeUsage<kOnFields, false, true>();
    b.Field<&TextAreaAttribute::minLines>("minLines", kReadOnlyField);
    b.Field<&TextAreaAttribute::maxLines>("maxLines", kReadOnlyField);
    b.Constructor<&TextAreaAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(Serialization::FormerlySerializedAsAttribute, System::Attribute, "VelmoEngine",
                    "VelmoEngine.Serialization", "FormerlySerializedAsAttribute")
{
    using A = Serialization::FormerlySerializedAsAttribute;
    b.AttributeUsage<kOnFields, true, false>();
    b.Field<&A::m_oldName>("m_oldName", nabrix::kFieldAttrPrivate);
    b.Constructor<&A::Ctor>();
}
