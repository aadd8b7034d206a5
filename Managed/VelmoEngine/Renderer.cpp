/*
 * Registers the renderer, mesh filter, line renderer and quality settings classes with the
 * scripting runtime and forwards their members to engine functions. A class definition block tells
 * reflection which names, flags and attributes a member carries; the bodies further down do the
 * calling. A body that reaches the engine keeps a function-local static InternalCall, built from
 * its lookup constant on the first call and reused afterwards, and passes the object as the first
 * argument. Members that trade in structs take a second step through an INTERNAL_ method, which
 * hands the struct over by reference. No state is kept here besides those static call objects.
 */
#include "Managed/VelmoEngine/Renderer.h"

#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Bounds;
using VelmoEngine::Color;
using VelmoEngine::ColorSpace;
using VelmoEngine::LineRenderer;
using VelmoEngine::Material;
using VelmoEngine::Mesh;
using VelmoEngine::MeshFilter;
using VelmoEngine::MeshRenderer;
using VelmoEngine::QualitySettings;
using VelmoEngine::Renderer;
using VelmoEngine::Vector3;
using VelmoEngine::WrapperlessIcall;

// Members marked WrapperlessIcall are the ones whose bodies go straight to the engine. get_bounds
// lacks the mark because it is ordinary code around INTERNAL_get_bounds, which carries it. A new
// member needs its declaration in the header, an entry here and a body below; the string is the
// name scripts and reflection see, so it has to follow the method's spelling.
NABRIX_DEFINE_CLASS(Renderer, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "Renderer")
{
    using R = Renderer;
    // Private in the metadata although the C++ struct leaves the method public: other C++ code can
    // still call it, while scripts see get_bounds as the way in.
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Method<&R::get_enabled>("get_enabled").Attribute<WrapperlessIcall>();
    b.Method<&R::set_enabled>("set_enabled").Attribute<WrapperlessIcall>();
    b.Method<&R::get_material>("get_material").Attribute<WrapperlessIcall>();
    b.Method<&R::set_material>("set_material").Attribute<WrapperlessIcall>();
    b.Method<&R::get_sharedMaterial>("get_sharedMaterial").Attribute<WrapperlessIcall>();
    b.Method<&R::set_sharedMaterials>("set_sharedMaterials").Attribute<WrapperlessIcall>();
    b.Method<&R::set_materials>("set_materials").Attribute<WrapperlessIcall>();
    b.Method<&R::get_bounds>("get_bounds");
    b.Method<&R::INTERNAL_get_bounds>("INTERNAL_get_bounds", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::set_sortingLayerName>("set_sortingLayerName").Attribute<WrapperlessIcall>();
    b.Method<&R::get_sortingLayerID>("get_sortingLayerID").Attribute<WrapperlessIcall>();
    b.Method<&R::get_sortingOrder>("get_sortingOrder").Attribute<WrapperlessIcall>();
    b.Method<&R::set_sortingOrder>("set_sortingOrder").Attribute<WrapperlessIcall>();
}

// Adds no members of its own; what a mesh renderer offers is inherited from Renderer through the
// base class named here.
NABRIX_DEFINE_CLASS(MeshRenderer, VelmoEngine::Renderer, "VelmoEngine", "VelmoEngine", "MeshRenderer") {}

// The four setters come in pairs: a public instance method without the attribute, and a private
// static INTERNAL_CALL_ method that carries it and takes the line renderer as an explicit first
// parameter. Change a signature in both halves together, and in the InternalCall type inside the
// second.
NABRIX_DEFINE_CLASS(LineRenderer, VelmoEngine::Renderer, "VelmoEngine", "VelmoEngine", "LineRenderer")
{
    using L = LineRenderer;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&L::SetWidth>("SetWidth");
    b.Method<&L::INTERNAL_CALL_SetWidth>("INTERNAL_CALL_SetWidth", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&L::SetColors>("SetColors");
    b.Method<&L::INTERNAL_CALL_SetColors>("INTERNAL_CALL_SetColors", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&L::SetVertexCount>("SetVertexCount");
    b.Method<&L::INTERNAL_CALL_SetVertexCount>("INTERNAL_CALL_SetVertexCount", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&L::SetPosition>("SetPosition");
    b.Method<&L::INTERNAL_CALL_SetPosition>("INTERNAL_CALL_SetPosition", kInternal)
        .Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_ENUM(VelmoEngine::ColorSpace, "VelmoEngine", "VelmoEngine", "ColorSpace")
{
    // These numbers repeat the C++ enumeration by hand and must stay equal to it, since
    // get_activeColorSpace returns the engine's number unconverted. Uninitialized is -1, so a test
    // for zero finds Gamma, not the unset state.
    b.Value("Uninitialized", -1);
    b.Value("Gamma", 0);
    b.Value("Linear", 1);
}

NABRIX_DEFINE_CLASS(QualitySettings, System::Object, "VelmoEngine", "VelmoEngine", "QualitySettings")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&QualitySettings::get_activeColorSpace>("get_activeColorSpace").Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(MeshFilter, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "MeshFilter")
{
    b.Method<&MeshFilter::get_sharedMesh>("get_sharedMesh").Attribute<WrapperlessIcall>();
    b.Method<&MeshFilter::set_sharedMesh>("set_sharedMesh").Attribute<WrapperlessIcall>();
    b.Method<&MeshFilter::set_mesh>("set_mesh").Attribute<WrapperlessIcall>();
}

bool Renderer::get_enabled()
{
    static nabrix::InternalCall<bool(Renderer*)> icall(kInternalCallLookup_Renderer_get_enabled);
    return icall(this);
}

void Renderer::set_enabled(bool value)
{
    static nabrix::InternalCall<void(Renderer*, bool)> icall(kInternalCallLookup_Renderer_set_enabled);
    icall(this, value);
}

// The engine function has no return value and writes through a reference, so the box is built in a
// local here and returned by value. The caller gets a snapshot: changing it does not move the
// renderer, and a later read asks the engine again.
Bounds Renderer::get_bounds()
{
    // Zeroed first, so the struct has defined contents before the engine is given a reference to
    // it.
    Bounds value{};
    INTERNAL_get_bounds(value);
    return value;
}

// The reference must stay valid for the length of the call only; the local in get_bounds meets
// that.
void Renderer::INTERNAL_get_bounds(Bounds& value)
{
    // The static is initialised once, on the first call, and C++ makes that initialisation
    // thread-safe. Its template type spells out the receiver as an ordinary first parameter,
    // because the engine side is a plain function rather than a member.
    static nabrix::InternalCall<void(Renderer*, Bounds&)> icall(
        kInternalCallLookup_Renderer_INTERNAL_get_bounds);
    icall(this, value);
}

void Renderer::set_sortingLayerName(System::String* value)
{
    static nabrix::InternalCall<void(Renderer*, System::String*)> icall(
        kInternalCallLookup_Renderer_set_sortingLayerName);
    icall(this, value);
}

int32_t Renderer::get_sortingLayerID()
{
    static nabrix::InternalCall<int32_t(Renderer*)> icall(kInternalCallLookup_Renderer_get_sortingLayerID);
    return icall(this);
}

int32_t Renderer::get_sortingOrder()
{
    static nabrix::InternalCall<int32_t(Renderer*)> icall(kInternalCallLookup_Renderer_get_sortingOrder);
    return icall(this);
}

// The value goes on without a range check or clamp, so limits on the sorting order are the
// engine's business, not this method's.
void Renderer::set_sortingOrder(int32_t value)
{
    static nabrix::InternalCall<void(Renderer*, int32_t)> icall(
        kInternalCallLookup_Renderer_set_sortingOrder);
    icall(this, value);
}

// The engine call yields a raw Mesh pointer, which becomes a Ref on return; the same conversion
// happens in the material getters.
nabrix::Ref<Mesh> MeshFilter::get_sharedMesh()
{
    static nabrix::InternalCall<Mesh*(MeshFilter*)> icall(kInternalCallLookup_MeshFilter_get_sharedMesh);
    return icall(this);
}

void MeshFilter::set_sharedMesh(Mesh* value)
{
    static nabrix::InternalCall<void(MeshFilter*, Mesh*)> icall(
        kInternalCallLookup_MeshFilter_set_sharedMesh);
    icall(this, value);
}

// Same signature as set_sharedMesh but a different lookup constant. The two constants must not be
// swapped: the compiler would accept it, and scripts would silently reach the other engine
// function.
void MeshFilter::set_mesh(Mesh* value)
{
    static nabrix::InternalCall<void(MeshFilter*, Mesh*)> icall(kInternalCallLookup_MeshFilter_set_mesh);
    icall(this, value);
}

nabrix::Ref<Material> Renderer::get_material()
{
    static nabrix::InternalCall<Material*(Renderer*)> icall(kInternalCallLookup_Renderer_get_material);
    return icall(this);
}

void Renderer::set_material(Material* value)
{
    static nabrix::InternalCall<void(Renderer*, Material*)> icall(kInternalCallLookup_Renderer_set_material);
    icall(this, value);
}

nabrix::Ref<Material> Renderer::get_sharedMaterial()
{
    static nabrix::InternalCall<Material*(Renderer*)> icall(kInternalCallLookup_Renderer_get_sharedMaterial);
    return icall(this);
}

// The array object itself is passed on, neither copied nor inspected here, so null arrays and null
// elements reach the engine as they are.
void Renderer::set_sharedMaterials(nabrix::ArrayOf<Material*>* value)
{
    static nabrix::InternalCall<void(Renderer*, nabrix::ArrayOf<Material*>*)> icall(
        kInternalCallLookup_Renderer_set_sharedMaterials);
    icall(this, value);
}

void Renderer::set_materials(nabrix::ArrayOf<Material*>* value)
{
    static nabrix::InternalCall<void(Renderer*, nabrix::ArrayOf<Material*>*)> icall(
        kInternalCallLookup_Renderer_set_materials);
    icall(this, value);
}

void LineRenderer::SetWidth(float start, float end)
{
    INTERNAL_CALL_SetWidth(this, start, end);
}

void LineRenderer::INTERNAL_CALL_SetWidth(LineRenderer* self, float start, float end)
{
    static nabrix::InternalCall<void(LineRenderer*, float, float)> icall(
        kInternalCallLookup_LineRenderer_INTERNAL_CALL_SetWidth);
    icall(self, start, end);
}

// The colours arrive by value, so the parameters are local copies that can be bound to the Color
// references of the internal call. Whatever the engine did to them, the caller's colours would
// stay unchanged.
void LineRenderer::SetColors(Color start, Color end)
{
    INTERNAL_CALL_SetColors(this, start, end);
}

void LineRenderer::INTERNAL_CALL_SetColors(LineRenderer* self, Color& start, Color& end)
{
    static nabrix::InternalCall<void(LineRenderer*, Color&, Color&)> icall(
        kInternalCallLookup_LineRenderer_INTERNAL_CALL_SetColors);
    icall(self, start, end);
}

void LineRenderer::SetVertexCount(int32_t count)
{
    INTERNAL_CALL_SetVertexCount(this, count);
}

void LineRenderer::INTERNAL_CALL_SetVertexCount(LineRenderer* self, int32_t count)
{
    static nabrix::InternalCall<void(LineRenderer*, int32_t)> icall(
        kInternalCallLookup_LineRenderer_INTERNAL_CALL_SetVertexCount);
    icall(self, count);
}

// The index is not compared with the count given to SetVertexCount; it goes to the engine as it
// came. The position is a by-value copy for the same reason as the colours in SetColors.
void LineRenderer::SetPosition(int32_t index, Vector3 position)
{
    INTERNAL_CALL_SetPosition(this, index, position);
}

void LineRenderer::INTERNAL_CALL_SetPosition(LineRenderer* self, int32_t index, Vector3& position)
{
    static nabrix::InternalCall<void(LineRenderer*, int32_t, Vector3&)> icall(
        kInternalCallLookup_LineRenderer_INTERNAL_CALL_SetPosition);
    icall(self, index, position);
}

// A static property, so the call takes no receiver and the signature is empty. The result is not
// cached; each read asks the engine.
ColorSpace QualitySettings::get_activeColorSpace()
{
    static nabrix::InternalCall<ColorSpace()> icall(kInternalCallLookup_QualitySettings_get_activeColorSpace);
    return icall();
}
