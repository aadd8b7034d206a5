#pragma once
// The sprite kit the game draws its 2D with: the components the game's
// scripts hold and set. A sprite keeps its tint; a text mesh its text.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sk2D
{
struct sk2dBaseSprite : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dBaseSprite);
    VelmoEngine::Color _color;

    void Ctor();
    VelmoEngine::Color get_color() { return _color; }
    void set_color(VelmoEngine::Color value) { _color = value; }
};

struct sk2dSprite : sk2dBaseSprite
{
    NABRIX_CLASS_BODY(sk2dSprite);
};

struct sk2dTextMesh : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dTextMesh);
    nabrix::Ref<System::String> _text;

    void Ctor();
    System::String* get_text() { return _text; }
    void set_text(System::String* value) { _text = value; }
};
} // namespace Sk2D
