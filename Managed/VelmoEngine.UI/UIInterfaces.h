#pragma once
// The interfaces through which components on a graphic's game object take
// part in its drawing: a material modifier (masks), a vertex modifier
// (shadows, outlines) and a listener for sibling graphics being enabled or
// disabled. C++ sees an interface only through the class's slots, so a
// component implementing one is used as AsInterface<I>(component).
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct Material;
struct UIVertex;
} // namespace VelmoEngine

namespace VelmoEngine::UI
{
template <class I> I* AsInterface(System::Object* implementer)
{
    return static_cast<I*>(implementer);
}

struct IMaterialModifier : System::Object
{
    NABRIX_CLASS_BODY(IMaterialModifier);
    nabrix::Ref<VelmoEngine::Material> GetModifiedMaterial(VelmoEngine::Material* baseMaterial);
};

struct IVertexModifier : System::Object
{
    NABRIX_CLASS_BODY(IVertexModifier);
    void ModifyVertices(System::Collections::Generic::List<VelmoEngine::UIVertex>* verts);
};

struct IGraphicEnabledDisabled : System::Object
{
    NABRIX_CLASS_BODY(IGraphicEnabledDisabled);
    void OnSiblingGraphicEnabledDisabled();
};
} // namespace VelmoEngine::UI
