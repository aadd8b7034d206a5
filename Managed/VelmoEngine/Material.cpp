#include "Managed/VelmoEngine/Material.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Material;
using VelmoEngine::Texture;
using VelmoEngine::Texture2D;

NABRIX_DEFINE_CLASS(Material, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Material") {}

NABRIX_DEFINE_CLASS(Texture, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Texture") {}

NABRIX_DEFINE_CLASS(Texture2D, VelmoEngine::Texture, "VelmoEngine", "VelmoEngine", "Texture2D")
{
    b.Method<&Texture2D::get_whiteTexture>("get_whiteTexture").Attribute<VelmoEngine::WrapperlessIcall>();
}

Texture2D* Texture2D::get_whiteTexture()
{
    static nabrix::InternalCall<Texture2D*()> icall(kInternalCallLookup_Texture2D_get_whiteTexture);
    return icall();
}
