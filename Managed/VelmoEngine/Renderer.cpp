#include "Managed/VelmoEngine/Renderer.h"

#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Bounds;
using VelmoEngine::Mesh;
using VelmoEngine::MeshFilter;
using VelmoEngine::MeshRenderer;
using VelmoEngine::Renderer;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_CLASS(Renderer, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "Renderer")
{
    using R = Renderer;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Method<&R::get_enabled>("get_enabled").Attribute<WrapperlessIcall>();
    b.Method<&R::set_enabled>("set_enabled").Attribute<WrapperlessIcall>();
    b.Method<&R::get_bounds>("get_bounds");
    b.Method<&R::INTERNAL_get_bounds>("INTERNAL_get_bounds", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::set_sortingLayerName>("set_sortingLayerName").Attribute<WrapperlessIcall>();
    b.Method<&R::get_sortingLayerID>("get_sortingLayerID").Attribute<WrapperlessIcall>();
    b.Method<&R::get_sortingOrder>("get_sortingOrder").Attribute<WrapperlessIcall>();
    b.Method<&R::set_sortingOrder>("set_sortingOrder").Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(MeshRenderer, VelmoEngine::Renderer, "VelmoEngine", "VelmoEngine", "MeshRenderer") {}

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

Bounds Renderer::get_bounds()
{
    Bounds value{};
    INTERNAL_get_bounds(value);
    return value;
}

void Renderer::INTERNAL_get_bounds(Bounds& value)
{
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

void Renderer::set_sortingOrder(int32_t value)
{
    static nabrix::InternalCall<void(Renderer*, int32_t)> icall(
        kInternalCallLookup_Renderer_set_sortingOrder);
    icall(this, value);
}

Mesh* MeshFilter::get_sharedMesh()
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

void MeshFilter::set_mesh(Mesh* value)
{
    static nabrix::InternalCall<void(MeshFilter*, Mesh*)> icall(kInternalCallLookup_MeshFilter_set_mesh);
    icall(this, value);
}
