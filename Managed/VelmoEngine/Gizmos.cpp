/*
 * Registers the Gizmos class with the managed runtime and forwards its drawing and state calls to
 * the engine. The by-value methods in the header pass their own copies by reference to the
 * INTERNAL_ methods defined here, and these make the engine call through a function-local static.
 * The class stores nothing itself: colour and matrix go straight on to the engine.
 */
#include "Managed/VelmoEngine/Gizmos.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Color;
using VelmoEngine::Gizmos;
using VelmoEngine::Matrix4x4;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(Gizmos, System::Object, "VelmoEngine", "VelmoEngine", "Gizmos")
{
    using G = Gizmos;
    using VelmoEngine::WrapperlessIcall;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&G::DrawWireCube>("DrawWireCube");
    b.Method<&G::INTERNAL_CALL_DrawWireCube>("INTERNAL_CALL_DrawWireCube", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::DrawCube>("DrawCube");
    b.Method<&G::INTERNAL_CALL_DrawCube>("INTERNAL_CALL_DrawCube", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    // DrawIcon is overloaded, so each cast picks one signature; a bare &G::DrawIcon would be
    // ambiguous as a template argument. Both go in under one name and are told apart by their
    // parameters.
    b.Method<static_cast<void (*)(Vector3, System::String*)>(&G::DrawIcon)>("DrawIcon");
    b.Method<static_cast<void (*)(Vector3, System::String*, bool)>(&G::DrawIcon)>("DrawIcon");
    b.Method<&G::INTERNAL_CALL_DrawIcon>("INTERNAL_CALL_DrawIcon", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::set_color>("set_color");
    b.Method<&G::INTERNAL_set_color>("INTERNAL_set_color", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&G::set_matrix>("set_matrix");
    b.Method<&G::INTERNAL_set_matrix>("INTERNAL_set_matrix", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
}

// Declares a static inside the calling method, so the binding is built once, on that method's
// first call, and then reused. Id is pasted onto kInternalCallLookup_, so an Id without such an
// entry does not compile.
#define VELMO_GIZMOS_ICALL(Id, Signature)                                                                    \
    static nabrix::InternalCall<Signature> icall(kInternalCallLookup_##Id)

void Gizmos::INTERNAL_CALL_DrawWireCube(Vector3& center, Vector3& size)
{
    VELMO_GIZMOS_ICALL(Gizmos_INTERNAL_CALL_DrawWireCube, void(Vector3&, Vector3&));
    icall(center, size);
}

void Gizmos::INTERNAL_CALL_DrawCube(Vector3& center, Vector3& size)
{
    VELMO_GIZMOS_ICALL(Gizmos_INTERNAL_CALL_DrawCube, void(Vector3&, Vector3&));
    icall(center, size);
}

void Gizmos::INTERNAL_CALL_DrawIcon(Vector3& center, System::String* name, bool allowScaling)
{
    VELMO_GIZMOS_ICALL(Gizmos_INTERNAL_CALL_DrawIcon, void(Vector3&, System::String*, bool));
    icall(center, name, allowScaling);
}

void Gizmos::INTERNAL_set_color(Color& value)
{
    VELMO_GIZMOS_ICALL(Gizmos_INTERNAL_set_color, void(Color&));
    icall(value);
}

void Gizmos::INTERNAL_set_matrix(Matrix4x4& value)
{
    VELMO_GIZMOS_ICALL(Gizmos_INTERNAL_set_matrix, void(Matrix4x4&));
    icall(value);
}
