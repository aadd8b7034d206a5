#pragma once
// A zombie's sight shadows: the tile offsets that obstacles and closed
// fences hide from it, computed from its switched-off sight tiles.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct GameObject;
struct Transform;
struct BoxCollider2D;
} // namespace VelmoEngine

namespace GameStage
{
struct SightManager;
struct WeaponSightState;
} // namespace GameStage

namespace GameActors
{
using GameStage::SightManager;
struct ZombieState;

struct Shadow : System::Object
{
    NABRIX_CLASS_BODY(Shadow);
    // "x,y" of the hidden tile offset; "" on construction.
    nabrix::Ref<System::String> shadowPos;
    // 2 hides the tile; 1 is a weaker shadow.
    int32_t shadowLevel;

    void Ctor();
    // Adds this shadow at pos unless the list already holds that position.
    void SetShadow(System::Collections::Generic::List<Shadow*>* list, System::String* pos, int32_t level);
};

struct ShadowMgr : System::Object
{
    NABRIX_CLASS_BODY(ShadowMgr);
    nabrix::Ref<System::Collections::Generic::List<Shadow*>> sList;
    nabrix::Ref<System::Collections::Generic::List<VelmoEngine::GameObject*>> fences;
    nabrix::Ref<VelmoEngine::Transform> playerTr;
    nabrix::Ref<VelmoEngine::BoxCollider2D> tempBoxCollider;

    System::Collections::Generic::List<Shadow*>* GetShadowList(nabrix::ArrayOf<SightManager*>* sightManagers,
                                                               VelmoEngine::Transform* zombieTr,
                                                               ZombieState* zombieState);
    // The same for the player's weapon tiles around the player: tiles whose
    // shadow value is 2 or more block, and a fence counts in whichever of the
    // four directions it lies first.
    System::Collections::Generic::List<Shadow*>*
    GetWeaponShadowList(nabrix::ArrayOf<GameStage::WeaponSightState*>* sights);
};
} // namespace GameActors
