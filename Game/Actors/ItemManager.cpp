#include "Game/Actors/ItemManager.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::ItemManager;

NABRIX_DEFINE_CLASS(ItemManager, VelmoEngine::ScriptBehaviour, "Game", "", "ItemManager")
{
    b.Field<&ItemManager::itemArtKey>("itemArtKey");
    b.Field<&ItemManager::KeyNum>("KeyNum");
    b.Field<&ItemManager::citizenRoot>("citizenRoot");
    b.Method<&ItemManager::SetCitizenDir>("SetCitizenDir");
}

void ItemManager::SetCitizenDir()
{
    VelmoEngine::GameObject* root =
        VelmoEngine::Object::op_Implicit(citizenRoot.Get()) ? citizenRoot.Get() : get_gameObject().Get();
    const float x = VelmoEngine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
    root->get_transform()->set_localScale(VelmoEngine::Vector3{x, 1.0f, 1.0f});
}

// --- zombie turn ---
// shared with items
nabrix::Enumerator GameActors::ItemManager::CoCitizenDie(float scaleX)
{
    VelmoEngine::Transform* self = get_transform();
    VelmoEngine::Vector3 at = self->get_position();
    const int32_t side = (int32_t)scaleX;
    if (side == 1 || side == -1)
    {
        at.x += side == 1 ? -0.3f : 0.3f;
        self->set_position(at);
        if (VelmoEngine::Object::op_Implicit(citizenRoot.Get()))
            citizenRoot->get_transform()->set_localScale(
                VelmoEngine::Vector3{side == 1 ? -1.0f : 1.0f, 1.0f, 1.0f});
    }
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(3.0f);
    VelmoEngine::Object::Destroy(get_gameObject());
}
// --- end zombie turn ---
