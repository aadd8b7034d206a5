// shared with doors and keys: the key prompt the player's hints switch.
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Stage/EndPositionManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Sprite.h"

using GameActors::KeyCheck;

namespace
{
void SetAnimState(VelmoEngine::Component* animator, int32_t value)
{
    nabrix::Checked(animator);
    System::String* name = ZN::Str("AnimState");
    void* args[2] = {name, &value};
    GameStage::InvokeByName(animator, "SetInteger", 2, args);
}
} // namespace

void KeyCheck::CheckUI(bool isShow)
{
    if (!box->get_enabled())
        return;
    if (!isShow)
    {
        SetAnimState(keyAnimator, 0);
        return;
    }
    if (!KeyManager::instance->GetKeyInfo(SetNum))
        return;
    keySprite->set_color(VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    SetAnimState(keyAnimator, 1);
}
