#include "Managed/VelmoEngine/Attributes.h"

using namespace VelmoEngine;

#define VELMO_MARKER_ATTRIBUTE_(T)                                                                           \
    NABRIX_DEFINE_CLASS(T, System::Attribute, "VelmoEngine", "VelmoEngine", #T)                              \
    {                                                                                                        \
        b.Constructor<&T::Ctor>();                                                                           \
    }
VELMO_MARKER_ATTRIBUTE_(SerializeField)
VELMO_MARKER_ATTRIBUTE_(SerializePrivateVariables)
VELMO_MARKER_ATTRIBUTE_(HideInInspector)
VELMO_MARKER_ATTRIBUTE_(DisallowMultipleComponent)
VELMO_MARKER_ATTRIBUTE_(ExecuteInEditMode)
VELMO_MARKER_ATTRIBUTE_(WritableAttribute)
VELMO_MARKER_ATTRIBUTE_(AssemblyIsEditorAssembly)
VELMO_MARKER_ATTRIBUTE_(SelectionBaseAttribute)
VELMO_MARKER_ATTRIBUTE_(ImageEffectOpaque)
VELMO_MARKER_ATTRIBUTE_(ImageEffectTransformsToLDR)
VELMO_MARKER_ATTRIBUTE_(PropertyAttribute)
VELMO_MARKER_ATTRIBUTE_(NotConvertedAttribute)
#undef VELMO_MARKER_ATTRIBUTE_

NABRIX_DEFINE_CLASS(RequireComponent, System::Attribute, "VelmoEngine", "VelmoEngine", "RequireComponent")
{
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
    b.Field<&TooltipAttribute::tooltip>("tooltip", kReadOnlyField);
    b.Constructor<&TooltipAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(SpaceAttribute, PropertyAttribute, "VelmoEngine", "VelmoEngine", "SpaceAttribute")
{
    b.Field<&SpaceAttribute::height>("height", kReadOnlyField);
    b.Constructor<&SpaceAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(RangeAttribute, PropertyAttribute, "VelmoEngine", "VelmoEngine", "RangeAttribute")
{
    b.Field<&RangeAttribute::min>("min", kReadOnlyField);
    b.Field<&RangeAttribute::max>("max", kReadOnlyField);
    b.Constructor<&RangeAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(TextAreaAttribute, PropertyAttribute, "VelmoEngine", "VelmoEngine", "TextAreaAttribute")
{
    b.Field<&TextAreaAttribute::minLines>("minLines", kReadOnlyField);
    b.Field<&TextAreaAttribute::maxLines>("maxLines", kReadOnlyField);
    b.Constructor<&TextAreaAttribute::Ctor>();
}

NABRIX_DEFINE_CLASS(Serialization::FormerlySerializedAsAttribute, System::Attribute, "VelmoEngine",
                    "VelmoEngine.Serialization", "FormerlySerializedAsAttribute")
{
    using A = Serialization::FormerlySerializedAsAttribute;
    b.Field<&A::m_oldName>("m_oldName", nabrix::kFieldAttrPrivate);
    b.Constructor<&A::Ctor>();
}
