/*
 * Scrolls the main texture of the object's renderer: Start fetches the material, sets its tiling
 * and stores its offset, and Update moves that offset on and writes it back.
 */
#include "Game/Actors/MistTest.h"

#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"

using GameActors::mistTest;

NABRIX_DEFINE_CLASS(mistTest, VelmoEngine::ScriptBehaviour, "Game", "", "mistTest")
{
    b.Field<&mistTest::_mat>("_mat");
    b.Field<&mistTest::_texOffset>("_texOffset");
    b.Field<&mistTest::speedX>("speedX");
    b.Field<&mistTest::speedY>("speedY");
    b.Field<&mistTest::tilingX>("tilingX");
    b.Field<&mistTest::tilingY>("tilingY");
    b.Method<&mistTest::Start>("Start");
    b.Method<&mistTest::Update>("Update");
}

void mistTest::Start()
{
    VelmoEngine::Renderer* renderer = nabrix::Checked(GetComponent<VelmoEngine::Renderer>().Get());
    _mat = renderer->get_material();
    renderer->set_sortingLayerName(ZN::Str("Level1"));
    System::String* mainTex = ZN::Str("_MainTex");
    nabrix::Checked(_mat.Get())->SetTextureScale(mainTex, VelmoEngine::Vector2{tilingX, tilingY});
    // Scrolling goes on from the material's own offset, so the first Update causes no jump.
    _texOffset = _mat->GetTextureOffset(mainTex);
}

void mistTest::Update()
{
    if (!VelmoEngine::Object::op_Implicit(_mat.Get()))
        return;
    const float dt = VelmoEngine::Time::get_unscaledDeltaTime();
    // Scaling by the frame's time keeps the drift independent of the frame rate: a speed of 0.1
    // moves the offset by 1 in 10 seconds.
    _texOffset.x += speedX * dt;
    _texOffset.y += speedY * dt;
    _mat->SetTextureOffset(ZN::Str("_MainTex"), _texOffset);
}
