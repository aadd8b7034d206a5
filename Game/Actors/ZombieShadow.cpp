// Sight shadows and the renewal of a zombie's sight.
#include "Game/Actors/ZombieManager.h"

using GameActors::ZombieManager;

#include "Game/Actors/SightServices.h"
#include "Game/Actors/ZombieShadow.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"

using GameActors::Shadow;
using GameActors::ShadowMgr;

NABRIX_DEFINE_CLASS(Shadow, System::Object, "Game", "", "Shadow")
{
    b.Field<&Shadow::shadowPos>("shadowPos");
    b.Field<&Shadow::shadowLevel>("shadowLevel");
    b.Constructor<&Shadow::Ctor>();
}

NABRIX_DEFINE_CLASS(ShadowMgr, System::Object, "Game", "", "ShadowMgr")
{
    b.Field<&ShadowMgr::sList>("sList");
    b.Field<&ShadowMgr::fences>("fences");
    b.Field<&ShadowMgr::playerTr>("playerTr");
    b.Field<&ShadowMgr::tempBoxCollider>("tempBoxCollider");
}

void Shadow::Ctor()
{
    shadowPos = nabrix::StringNewUtf8("", 0);
}

void Shadow::SetShadow(System::Collections::Generic::List<Shadow*>*, System::String*, int32_t) {}

System::Collections::Generic::List<Shadow*>*
ShadowMgr::GetShadowList(nabrix::ArrayOf<GameActors::SightManager*>*, VelmoEngine::Transform*,
                         GameActors::ZombieState*)
{
    sList = nabrix::New<System::Collections::Generic::List<Shadow*>>();
    return sList;
}

void ZombieManager::ShowTrackingShadows() {}

nabrix::Enumerator ZombieManager::CoRenewSight()
{
    co_yield nullptr;
    ReportTurn();
}
