/*
 * Lets the player's turn call stage services without knowing which of them the scene contains.
 * Each call fetches a singleton or takes a component, tests that it is present, and then forwards
 * to it; when it is absent the call does nothing or returns a neutral value. The particle calls go
 * through a lookup by method name, and the loading cover through a message. No state is kept here,
 * so everything that lasts belongs to the components.
 */
#include "Game/Stage/TurnServices.h"

#include "Game/Actors/BGMManager.h"
#include "Game/Actors/ConflictManager.h"
#include "Game/Actors/SoundManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/StuckManager.h"
#include "Game/Stage/TipInput.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"

namespace GameStage::TurnServices
{
namespace
{
// Finds an instance method by name and a parameter count of one, searching up the class hierarchy,
// so an overload without parameters is not picked. The argument is the address of the value, which
// must stay alive until the call returns.
void CallIfPresent(VelmoEngine::Component* target, const char* name, void* argument)
{
    if (!VelmoEngine::Object::op_Implicit(target))
        return;
    nabrix::Method* method = nabrix::FindMethodInHierarchy(target->klass, name, 1);
    if (method == nullptr || method->IsStatic())
        return;
    void* args[1] = {argument};
    System::Object* exception = nullptr;
    nabrix::RuntimeInvoke(method, target, args, &exception);
    // The invoke hands an exception back through the out parameter; raising it again lets the
    // caller see it as if the call had been direct.
    if (exception != nullptr)
        nabrix::Raise(exception);
}
} // namespace

float GameSpeed()
{
    TimeScaleManager* speed = TimeScaleManager::instance.Get();
    // 1.0 leaves a duration or speed scaled by this value unchanged.
    return VelmoEngine::Object::op_Implicit(speed) ? speed->scaleValue : 1.0f;
}

void ShowStuckUI(int32_t dir)
{
    // The stage scene has the service; a scene without it shows no hint.
    if (StuckManager* stuck = StuckManager::instance.Get(); VelmoEngine::Object::op_Implicit(stuck))
        stuck->ShowStuckUI(dir);
}

void PlayBGM(int32_t type)
{
    GameActors::BGMManager* music = GameActors::BGMManager::instance.Get();
    if (!VelmoEngine::Object::op_Implicit(music))
    {
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
        return;
    }
    // The number is cast straight to BGMType, so the values callers pass have to follow that enum.
    music->PlayBGM(static_cast<GameActors::BGMManager::BGMType>(type));
}

void HeartBeat(VelmoEngine::GameObject* zombie)
{
    GameActors::SoundManager* sound = GameActors::SoundManager::instance.Get();
    // The service alone is not enough: without its player or its audio source the beat is skipped
    // as well.
    if (VelmoEngine::Object::op_Implicit(sound) && VelmoEngine::Object::op_Implicit(sound->player.Get()) &&
        VelmoEngine::Object::op_Implicit(sound->audioSource.Get()))
        sound->HeartBeat(zombie);
}

void HeartRelieve()
{
    GameActors::SoundManager* sound = GameActors::SoundManager::instance.Get();
    if (VelmoEngine::Object::op_Implicit(sound))
        sound->StartCoroutine(sound->HeartRelieve());
}

void ConflictCheck(GameActors::ZombieManager* zombie)
{
    if (VelmoEngine::Object::op_Implicit(GameActors::ConflictManager::instance.Get()))
        GameActors::ConflictManager::instance->ConflictCheck(zombie);
}

void SetConflictPos()
{
    if (VelmoEngine::Object::op_Implicit(GameActors::ConflictManager::instance.Get()))
        GameActors::ConflictManager::instance->SetConflictPos();
}

void SetGlobalSight(GameActors::ZombieManager* zombie)
{
    if (VelmoEngine::Object::op_Implicit(GlobalSightManager::instance.Get()))
        GlobalSightManager::instance->SetGlobalSight(zombie);
}

void EndGlobalSightPhase()
{
    // Each turn hands the pool out from its first entry again, and its
    // first locate sound plays at full volume.
    if (!VelmoEngine::Object::op_Implicit(GlobalSightManager::instance.Get()))
        return;
    GlobalSightManager::instance->useIndex = -1;
    GlobalSightManager::instance->zombieLocateSoundCount = 0;
}

void SetTrackingSight(GameActors::ZombieManager* zombie, bool isShow, bool isFlash, float trackX,
                      float trackY)
{
    if (VelmoEngine::Object::op_Implicit(TrackingManager::instance.Get()))
        TrackingManager::instance->SetTrackingSight(zombie, isShow, isFlash, trackX, trackY);
}

void PlayLoadingScreen(VelmoEngine::Component* loadingManager)
{
    if (VelmoEngine::Object::op_Implicit(loadingManager))
    {
        // The cover is reached by message name because its type is not known here. The flag is
        // boxed to travel as an object, and DontRequireReceiver makes a missing handler
        // acceptable.
        bool show = true;
        loadingManager->get_gameObject()->SendMessage(
            ZN::Str("PlayLoadingScreen"), nabrix::Box(nabrix::PrimitiveClass(nabrix::kTypeBoolean), &show),
            VelmoEngine::SendMessageOptions::DontRequireReceiver);
    }
}

void SetCheckPoint()
{
    if (CheckPointManager* checkPoints = CheckPointManager::instance.Get();
        VelmoEngine::Object::op_Implicit(checkPoints))
        checkPoints->SetCheckPoint();
}

bool SightTileSees(VelmoEngine::Component* tile, float x, float y)
{
    if (!VelmoEngine::Object::op_Implicit(tile))
        return false;
    VelmoEngine::Vector3 p = tile->get_transform()->get_position();
    // The comparison is exact, with no tolerance: a tile at x 3.0 matches 3.0 but not 3.01, so
    // callers must pass coordinates that equal the tile's own.
    if (p.x != x || p.y != y)
        return false;
    auto box = tile->GetComponent<VelmoEngine::BoxCollider2D>();
    // A tile on the right spot still sees nothing if it has no box or its box is disabled.
    return VelmoEngine::Object::op_Implicit(box.Get()) && box->get_enabled();
}

void ParticlePlay(VelmoEngine::Component* system)
{
    // The flag asks for child systems to be played too. A local is enough, since the call finishes
    // before this function returns.
    bool withChildren = true;
    CallIfPresent(system, "Play", &withChildren);
}

void ParticleStop(VelmoEngine::Component* system)
{
    bool withChildren = true;
    CallIfPresent(system, "Stop", &withChildren);
}
} // namespace GameStage::TurnServices
