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
#undef VELMO_MARKER_ATTRIBUTE_

NABRIX_DEFINE_CLASS(RequireComponent, System::Attribute, "VelmoEngine", "VelmoEngine", "RequireComponent")
{
    b.Field<&RequireComponent::m_Type0>("m_Type0");
    b.Field<&RequireComponent::m_Type1>("m_Type1");
    b.Field<&RequireComponent::m_Type2>("m_Type2");
    b.Constructor<&RequireComponent::Ctor>();
}
