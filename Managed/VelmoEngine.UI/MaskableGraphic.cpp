#include "Managed/VelmoEngine.UI/MaskableGraphic.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Material.h"

using VelmoEngine::UI::MaskableGraphic;

NABRIX_DEFINE_CLASS(MaskableGraphic, VelmoEngine::UI::Graphic, "VelmoEngine.UI", "VelmoEngine.UI",
                    "MaskableGraphic")
{
    using M = MaskableGraphic;
    b.Flags(nabrix::kTypeAttrAbstract);
    b.Field<&M::m_Maskable>("m_Maskable", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&M::m_MaskMaterial>("m_MaskMaterial", nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Field<&M::m_IncludeForMasking>("m_IncludeForMasking",
                                     nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Field<&M::m_StencilValue>("m_StencilValue", nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Field<&M::m_ShouldRecalculate>("m_ShouldRecalculate",
                                     nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&M::Ctor>();
}

void MaskableGraphic::Ctor()
{
    m_Maskable = true;
    m_ShouldRecalculate = true;
    Graphic::Ctor();
}
