/*
 * Registers the UI vertex type and the canvas renderer, and passes colour, material and geometry
 * to the engine. Geometry arrives as a list or as an array with a size, and both routes apply the
 * same limit before their internal call. Over the limit, a warning is logged and the engine is
 * given zero vertices, so the call is still made. The remaining members forward directly.
 */
#include "Managed/VelmoEngine/CanvasRenderer.h"

#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::CanvasRenderer;
using VelmoEngine::Color;
using VelmoEngine::Color32;
using VelmoEngine::UIVertex;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;
using VelmoEngine::WrapperlessIcall;
using VertexList = System::Collections::Generic::List<UIVertex>;

Color32 UIVertex::s_DefaultColor{255, 255, 255, 255};
// The fourth component is -1, a sign kept beside the direction (1, 0, 0); it is not a length.
Vector4 UIVertex::s_DefaultTangent{1, 0, 0, -1};
// The template vertex: at the origin, normal along negative z, opaque white, both uv pairs at
// zero. Initialisers follow the member order, so reordering the struct means reordering these.
// Colour and tangent repeat the two defaults above as literals, so a changed default must be
// changed here too.
UIVertex UIVertex::simpleVert{Vector3{0, 0, 0}, Vector3{0, 0, -1}, Color32{255, 255, 255, 255},
                              Vector2{0, 0},    Vector2{0, 0},     Vector4{1, 0, 0, -1}};

NABRIX_DEFINE_VALUETYPE(UIVertex, "VelmoEngine", "VelmoEngine", "UIVertex")
{
    b.Field<&UIVertex::position>("position");
    b.Field<&UIVertex::normal>("normal");
    b.Field<&UIVertex::color>("color");
    b.Field<&UIVertex::uv0>("uv0");
    b.Field<&UIVertex::uv1>("uv1");
    b.Field<&UIVertex::tangent>("tangent");
    b.StaticField("s_DefaultColor", &UIVertex::s_DefaultColor,
                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.StaticField("s_DefaultTangent", &UIVertex::s_DefaultTangent,
                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    // Unlike the two defaults, this one is registered without the private and init-only flags, so
    // managed code can reach it and assign to it. A change would be seen by all later readers.
    b.StaticField("simpleVert", &UIVertex::simpleVert);
}

NABRIX_DEFINE_CLASS(CanvasRenderer, VelmoEngine::Component, "VelmoEngine", "VelmoEngine", "CanvasRenderer")
{
    using R = CanvasRenderer;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&R::SetColor>("SetColor");
    b.Method<&R::INTERNAL_CALL_SetColor>("INTERNAL_CALL_SetColor", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::GetColor>("GetColor").Attribute<WrapperlessIcall>();
    b.Method<&R::set_isMask>("set_isMask").Attribute<WrapperlessIcall>();
    b.Method<&R::SetMaterial>("SetMaterial").Attribute<WrapperlessIcall>();
    // SetVertices is overloaded, so a bare &R::SetVertices would be ambiguous; each cast picks one
    // overload by its exact parameter types.
    b.Method<static_cast<void (R::*)(VertexList*)>(&R::SetVertices)>("SetVertices");
    b.Method<static_cast<void (R::*)(nabrix::ArrayOf<UIVertex>*, int32_t)>(&R::SetVertices)>("SetVertices");
    b.Method<&R::SetVerticesInternal>("SetVerticesInternal", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&R::SetVerticesInternalArray>("SetVerticesInternalArray", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&R::Clear>("Clear").Attribute<WrapperlessIcall>();
    b.Method<&R::get_absoluteDepth>("get_absoluteDepth").Attribute<WrapperlessIcall>();
}

namespace
{
// The largest count that passes, and also the largest value a uint16_t can hold.
constexpr uint16_t kMaxVertices = 65535;

// Builds the text with the managed formatter, so the limit has to be boxed into a one-element
// object array. The message reads "Number of vertices set exceeds 65535, ...", and the renderer
// goes along as the log's context object.
void WarnTooManyVertices(CanvasRenderer* context)
{
    auto* args = nabrix::ArrayOf<System::Object*>::New(1);
    (*args)[0] = nabrix::BoxResult(kMaxVertices);
    System::String* text = VelmoEngine::VelmoString::Format(
        nabrix::StringNewUtf8(
            "Number of vertices set exceeds {0}, rendering of this element will be skipped"),
        args);
    VelmoEngine::Debug::LogWarning(text, context);
}
} // namespace

void CanvasRenderer::INTERNAL_CALL_SetColor(CanvasRenderer* self, Color& color)
{
    static nabrix::InternalCall<void(CanvasRenderer*, Color&)> icall(
        kInternalCallLookup_CanvasRenderer_INTERNAL_CALL_SetColor);
    icall(self, color);
}

Color CanvasRenderer::GetColor()
{
    static nabrix::InternalCall<Color(CanvasRenderer*)> icall(kInternalCallLookup_CanvasRenderer_GetColor);
    return icall(this);
}

void CanvasRenderer::set_isMask(bool value)
{
    static nabrix::InternalCall<void(CanvasRenderer*, int32_t)> icall(
        kInternalCallLookup_CanvasRenderer_set_isMask);
    // The internal call is declared with an int32_t, not a bool, so the flag is spelled out as
    // exactly 1 or 0.
    icall(this, value ? 1 : 0);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    static nabrix::InternalCall<void(CanvasRenderer*, Material*, Texture*)> icall(
        kInternalCallLookup_CanvasRenderer_SetMaterial);
    icall(this, material, texture);
}

void CanvasRenderer::SetVertices(VertexList* vertices)
{
    // Equivalent to testing for more than kMaxVertices: 65535 vertices pass and 65536 do not. The
    // literal is separate from the constant, so both must change together.
    if (nabrix::Checked(vertices)->get_Count() >= 65536)
    {
        WarnTooManyVertices(this);
        // Empties the caller's own list, so the vertices are gone for the caller too after an
        // oversized call.
        vertices->Clear();
    }
    SetVerticesInternal(vertices);
}

void CanvasRenderer::SetVertices(nabrix::ArrayOf<UIVertex>* vertices, int32_t size)
{
    // Same limit as the list overload. A size below zero is not caught by this test and goes on as
    // it is.
    if (size > int32_t(kMaxVertices))
    {
        WarnTooManyVertices(this);
        // Only the local size is reset; unlike the list route, the caller's array keeps its
        // contents.
        size = 0;
    }
    SetVerticesInternalArray(vertices, size);
}

// Takes a plain Object, so the signature no longer shows the element type. Pass it a List of
// UIVertex, as SetVertices does, and keep the count check ahead of it, since none is made here.
void CanvasRenderer::SetVerticesInternal(System::Object* vertices)
{
    static nabrix::InternalCall<void(CanvasRenderer*, System::Object*)> icall(
        kInternalCallLookup_CanvasRenderer_SetVerticesInternal);
    icall(this, vertices);
}

// Makes no size check of its own and relies on SetVertices to have applied the limit.
void CanvasRenderer::SetVerticesInternalArray(nabrix::ArrayOf<UIVertex>* vertices, int32_t size)
{
    static nabrix::InternalCall<void(CanvasRenderer*, nabrix::ArrayOf<UIVertex>*, int32_t)> icall(
        kInternalCallLookup_CanvasRenderer_SetVerticesInternalArray);
    icall(this, vertices, size);
}

void CanvasRenderer::Clear()
{
    static nabrix::InternalCall<void(CanvasRenderer*)> icall(kInternalCallLookup_CanvasRenderer_Clear);
    icall(this);
}

int32_t CanvasRenderer::get_absoluteDepth()
{
    static nabrix::InternalCall<int32_t(CanvasRenderer*)> icall(
        kInternalCallLookup_CanvasRenderer_get_absoluteDepth);
    return icall(this);
}
