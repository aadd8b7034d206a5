#include "Managed/Sk2D/Sk2D.h"

#include "Managed/VelmoEngine/Attributes.h"

using namespace Sk2D;

NABRIX_DEFINE_CLASS(sk2dBaseSprite, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dBaseSprite")
{
    b.Field<&sk2dBaseSprite::_color>("_color", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&sk2dBaseSprite::Ctor>();
    b.Method<&sk2dBaseSprite::get_color>("get_color");
    b.Method<&sk2dBaseSprite::set_color>("set_color");
}

void sk2dBaseSprite::Ctor()
{
    ScriptBehaviour::Ctor();
    _color = VelmoEngine::Color::get_white();
}

NABRIX_DEFINE_CLASS(sk2dSprite, sk2dBaseSprite, "Sk2D", "", "sk2dSprite") {}

NABRIX_DEFINE_CLASS(sk2dTextMesh, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dTextMesh")
{
    b.Field<&sk2dTextMesh::_text>("_text", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&sk2dTextMesh::Ctor>();
    b.Method<&sk2dTextMesh::get_text>("get_text");
    b.Method<&sk2dTextMesh::set_text>("set_text");
}

void sk2dTextMesh::Ctor()
{
    ScriptBehaviour::Ctor();
    _text = nabrix::StringNewUtf8("");
}
