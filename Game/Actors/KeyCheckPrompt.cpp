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
// A lock whose art has no prompt (no animator to drive) shows none.
void SetPromptAnimState(VelmoEngine::Component* animator, int32_t value)
{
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
        SetPromptAnimState(keyAnimator, 0);
        return;
    }
    if (!KeyManager::instance->GetKeyInfo(SetNum))
        return;
    if (VelmoEngine::Object::op_Implicit(keySprite.Get()))
        keySprite->set_color(VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    SetPromptAnimState(keyAnimator, 1);
}
