#include "Game/Actors/ItemManager.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Transform.h"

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
