/*
 * Registers the zombie's types with the runtime and builds or restores a zombie's state.
 * SetZombieState gathers the stage's player, collider lists and managers, lets SetState turn the
 * stage file's words into a fresh ZombieState, and ends with SetSight. LoadSaveData writes a
 * checkpoint over a zombie prepared in this way, so zombieState must already exist when it runs.
 * The walking turns work on the same zombieState and cached references, where -5 in returnX and
 * returnY stands for no tile to return to. Position and OnTile give them their exact tile
 * comparison.
 */
#include "Game/Actors/ZombieManager.h"

#include "Game/Actors/ConflictManager.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/ZombieShadow.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageArt.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cstdlib>
#include <map>
#include <sstream>

using GameActors::BossSpot;
using GameActors::ZombieManager;
using GameActors::ZombieState;
using GameStage::TrackingManager;
using VelmoEngine::Vector3;

NABRIX_DEFINE_VALUETYPE(BossSpot, "Game", "", "BossSpot")
{
    b.Field<&BossSpot::x>("x");
    b.Field<&BossSpot::y>("y");
}

// These numbers differ from those in Kinds, because a watcher becomes either Hold or Rotation:
// "runner" is 2 in the table while Run is 3 here. SetState translates by a switch, and a cast
// would pick the wrong type.
NABRIX_DEFINE_ENUM(ZombieState::EnumType, "Game", "", "ZombieState/EnumType")
{
    b.Value("Patrol", 0);
    b.Value("Hold", 1);
    b.Value("Rotation", 2);
    b.Value("Run", 3);
    b.Value("Boss", 4);
}

// CheckFrontDoor accepts 0 to 3 and casts the number back to this enum, and LoadSaveData casts the
// saved lookDir likewise. Renumbering would break both.
NABRIX_DEFINE_ENUM(ZombieState::EnumLookDirection, "Game", "", "ZombieState/EnumLookDirection")
{
    b.Value("Left", 0);
    b.Value("Right", 1);
    b.Value("Up", 2);
    b.Value("Down", 3);
}

// Right is 1 and Left is 2, the reverse of the stage file, where "1" turns left. The text must go
// through SetState's switch and never be cast.
NABRIX_DEFINE_ENUM(ZombieState::EnumRotDirection, "Game", "", "ZombieState/EnumRotDirection")
{
    b.Value("None", 0);
    b.Value("Right", 1);
    b.Value("Left", 2);
    b.Value("Opposite", 3);
}

NABRIX_DEFINE_ENUM(ZombieManager::IdleType, "Game", "", "ZombieManager/IdleType")
{
    b.Value("groogy", 0);
    b.Value("elec", 1);
    b.Value("arrow", 2);
}

// Holds what changes from turn to turn: facing, tracking, conflict and stun flags, the return tile
// and a boss's route. SetState replaces the whole object, which drops all earlier progress.
NABRIX_DEFINE_CLASS(ZombieState, System::Object, "Game", "", "ZombieState")
{
    // A zombie placed in a scene by hand keeps its state as scene data.
    b.Flags(nabrix::kTypeAttrSerializable);
    b.Field<&ZombieState::_type>("_type");
    b.Field<&ZombieState::_lookDir>("_lookDir");
    b.Field<&ZombieState::_rotDir>("_rotDir");
    b.Field<&ZombieState::isTracking>("isTracking");
    b.Field<&ZombieState::isConflict>("isConflict");
    b.Field<&ZombieState::isRun>("isRun");
    b.Field<&ZombieState::isFaint>("isFaint");
    b.Field<&ZombieState::isSturn>("isSturn");
    b.Field<&ZombieState::moveDistance>("moveDistance");
    b.Field<&ZombieState::trackX>("trackX");
    b.Field<&ZombieState::trackY>("trackY");
    b.Field<&ZombieState::returnX>("returnX");
    b.Field<&ZombieState::returnY>("returnY");
    b.Field<&ZombieState::bossSpot>("bossSpot");
    b.Field<&ZombieState::moveTargetList>("moveTargetList");
    b.Field<&ZombieState::bossPatrolX>("bossPatrolX");
    b.Field<&ZombieState::bossPatrolY>("bossPatrolY");
    b.Field<&ZombieState::SpotCount>("SpotCount");
    b.Field<&ZombieState::curSpot>("curSpot");
    b.Field<&ZombieState::bossWait>("bossWait");
    b.Constructor<&ZombieState::Ctor>();
}

// Holds the references and counters around one ZombieState. Step helpers such as Face, BeginStep
// and LandStep are called directly from C++ and have no entry in this table.
NABRIX_DEFINE_CLASS(ZombieManager, VelmoEngine::ScriptBehaviour, "Game", "", "ZombieManager")
{
    b.Field<&ZombieManager::zombieState>("zombieState");
    b.Field<&ZombieManager::anim>("anim");
    b.Field<&ZombieManager::zombieRoot>("zombieRoot");
    b.Field<&ZombieManager::skShadowSprites>("skShadowSprites");
    b.Field<&ZombieManager::zombieSkinMesh>("zombieSkinMesh");
    b.Field<&ZombieManager::hitParticle>("hitParticle");
    b.Field<&ZombieManager::fxBloodHammer>("fxBloodHammer");
    b.Field<&ZombieManager::fxBloodArrowLeft>("fxBloodArrowLeft");
    b.Field<&ZombieManager::fxBloodArrowRight>("fxBloodArrowRight");
    b.Field<&ZombieManager::fxBloodArrowCenter>("fxBloodArrowCenter");
    b.Field<&ZombieManager::fxBloodArrowFront>("fxBloodArrowFront");
    b.Field<&ZombieManager::fxBloodArrowBack>("fxBloodArrowBack");
    b.Field<&ZombieManager::hitAnimator>("hitAnimator");
    b.Field<&ZombieManager::moveSpeed>("moveSpeed");
    b.Field<&ZombieManager::sightManager>("sightManager");
    b.Field<&ZombieManager::sights>("sights");
    b.Field<&ZombieManager::zombieUI>("zombieUI");
    b.Field<&ZombieManager::moveTargetObject>("moveTargetObject");
    b.Field<&ZombieManager::locateSound>("locateSound");
    b.Field<&ZombieManager::SFXZombieAlarm2>("SFXZombieAlarm2");
    b.Field<&ZombieManager::lookAroundSound>("lookAroundSound");
    b.Field<&ZombieManager::SFXZombieIdle2>("SFXZombieIdle2");
    b.Field<&ZombieManager::SFXHitByArrow>("SFXHitByArrow");
    b.Field<&ZombieManager::sightManagers>("sightManagers");
    b.Field<&ZombieManager::isEarlyTracking>("isEarlyTracking");
    b.Field<&ZombieManager::isShowGlobalSight>("isShowGlobalSight");
    b.Field<&ZombieManager::audioSource>("audioSource");
    b.Field<&ZombieManager::sightMgr>("sightMgr");
    b.Field<&ZombieManager::sList>("sList");
    b.Field<&ZombieManager::shadowMgr>("shadowMgr");
    b.Field<&ZombieManager::playerMgr>("playerMgr");
    b.Field<&ZombieManager::tempskAnimators>("tempskAnimators");
    b.Field<&ZombieManager::tempMeshes>("tempMeshes");
    b.Field<&ZombieManager::playerTr>("playerTr");
    b.Field<&ZombieManager::tempDirection>("tempDirection");
    b.Field<&ZombieManager::stageMgr>("stageMgr");
    b.Field<&ZombieManager::orderManager>("orderManager");
    b.Field<&ZombieManager::zombieShader>("zombieShader");
    b.Field<&ZombieManager::moveTargetRenderer>("moveTargetRenderer");
    b.Field<&ZombieManager::moveTargetAnim>("moveTargetAnim");
    b.Field<&ZombieManager::upAndDown>("upAndDown");
    b.Field<&ZombieManager::color>("color");
    b.Field<&ZombieManager::whiteShader>("whiteShader");
    b.Field<&ZombieManager::eyeAnimator>("eyeAnimator");
    b.Field<&ZombieManager::eyeGameObject>("eyeGameObject");
    b.Field<&ZombieManager::weaponAnimator>("weaponAnimator");
    b.Field<&ZombieManager::weaponMesh>("weaponMesh");
    b.Field<&ZombieManager::curFaint>("curFaint");
    b.Field<&ZombieManager::maxFaint>("maxFaint");
    b.Field<&ZombieManager::curConflict>("curConflict");
    b.Field<&ZombieManager::maxConflict>("maxConflict");
    b.Field<&ZombieManager::sturnCount>("sturnCount");
    b.Field<&ZombieManager::curSturn>("curSturn");
    b.Field<&ZombieManager::maxSturn>("maxSturn");
    b.Field<&ZombieManager::limitPos>("limitPos");
    b.Field<&ZombieManager::obstacleBoxs>("obstacleBoxs");
    b.Field<&ZombieManager::fences>("fences");
    b.Field<&ZombieManager::fenceBoxs>("fenceBoxs");
    b.Field<&ZombieManager::traps>("traps");
    b.Field<&ZombieManager::doorBoxs>("doorBoxs");
    b.Field<&ZombieManager::citizenItemManagers>("citizenItemManagers");
    b.Field<&ZombieManager::tempString>("tempString");
    b.Field<&ZombieManager::sb>("sb");
    b.Field<&ZombieManager::zombieType>("zombieType");
    b.Field<&ZombieManager::rightDirPos>("rightDirPos");
    b.Field<&ZombieManager::leftDirPos>("leftDirPos");
    b.Field<&ZombieManager::upDirPos>("upDirPos");
    b.Field<&ZombieManager::downDirPos>("downDirPos");
    b.Field<&ZombieManager::isAddMoveTargetCheck>("isAddMoveTargetCheck");
    b.Field<&ZombieManager::saveZombieRootPos>("saveZombieRootPos");
    b.Field<&ZombieManager::zombieData>("zombieData");
    b.Constructor<&ZombieManager::Ctor>();
    b.Method<&ZombieManager::SetZombieState>("SetZombieState");
    b.Method<&ZombieManager::SetState>("SetState");
    b.Method<&ZombieManager::LoadSaveData>("LoadSaveData");
    b.Method<&ZombieManager::Interchange>("Interchange");
    b.Method<&ZombieManager::SetSturnByTrap>("SetSturnByTrap");
    b.Method<&ZombieManager::SetSturnByWeapon>("SetSturnByWeapon");
    b.Method<&ZombieManager::SetSturnByArrow>("SetSturnByArrow");
    b.Method<&ZombieManager::SetSelfSturn>("SetSelfSturn");
    b.Method<&ZombieManager::SetConflict>("SetConflict");
    b.Method<&ZombieManager::ResetConflictPos>("ResetConflictPos");
    b.Method<&ZombieManager::CheckSwampRotation>("CheckSwampRotation");
    b.Method<&ZombieManager::CheckFront>("CheckFront");
    b.Method<&ZombieManager::SetSight>("SetSight");
    b.Method<&ZombieManager::ChangeZombieSight>("ChangeZombieSight");
    b.Method<&ZombieManager::SetAnim>("SetAnim");
    b.Method<&ZombieManager::SetDirectionMark>("SetDirectionMark");
    b.Method<&ZombieManager::SetExMark>("SetExMark");
    b.Method<&ZombieManager::SetAttackMark>("SetAttackMark");
    b.Method<&ZombieManager::SetAttackAnim>("SetAttackAnim");
    b.Method<&ZombieManager::SetHitEffect>("SetHitEffect");
    b.Method<&ZombieManager::KillCitizen>("KillCitizen");
    b.Method<&ZombieManager::moveTargetMarkControl>("moveTargetMarkControl");
    b.Method<&ZombieManager::ShowTrackingShadows>("ShowTrackingShadows");
    b.Method<&ZombieManager::InSwampSightCheck>("InSwampSightCheck");
}

// A step covers one unit unless changed. The -5 pair says that no return tile is set; CoZombieMove
// overwrites it with the start tile of each walk, and LoadSaveData tests for it.
void ZombieState::Ctor()
{
    moveDistance = 1.0f;
    returnX = -5.0f;
    returnY = -5.0f;
}

// The base constructor runs first, before this class's own defaults are written. References to the
// stage are not taken here but in SetZombieState.
void ZombieManager::Ctor()
{
    ScriptBehaviour::Ctor();
    moveSpeed = 1.6f;
    // The four offsets surround the point (0, 1.8), each half a unit from it: 0.5 and -0.5 in x
    // for right and left, 2.3 and 1.3 in y for up and down.
    rightDirPos = Vector3{0.5f, 1.8f, 0.0f};
    leftDirPos = Vector3{-0.5f, 1.8f, 0.0f};
    upDirPos = Vector3{0.0f, 2.3f, 0.0f};
    downDirPos = Vector3{0.0f, 1.3f, 0.0f};
    color = VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
}

namespace
{
// The stage file's words, shared by every zombie.
const std::map<std::string, int32_t>& Kinds()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The numbers are only the case labels of SetState.
    static const std::map<std::string, int32_t> table{
        {"guard", 0}, {"watcher", 1}, {"runner", 2}, {"boss", 3}};
    return table;
}

const std::map<std::string, int32_t>& Directions()
{
    // The numbers equal those of EnumLookDirection, though SetState still goes through a switch so
    // that an unknown word can fall back to Left.
    static const std::map<std::string, int32_t> table{{"left", 0}, {"right", 1}, {"up", 2}, {"down", 3}};
    return table;
}

const std::map<std::string, int32_t>& Rotations()
{
    static const std::map<std::string, int32_t> table{{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}};
    return table;
}

// The match is exact, including case. An unknown word gives -1, which no table contains, so it
// lands in the default branch of the caller's switch.
int32_t Lookup(const std::map<std::string, int32_t>& table, System::String* text)
{
    auto it = table.find(ZN::Utf8(text));
    return it == table.end() ? -1 : it->second;
}

// "x,y|x,y|..." as waypoints; a piece without two numbers is left out.
void ReadWaypoints(const std::string& text, GameActors::BossSpotList* into)
{
    // The text "1,2||3,x|4,5" adds (1, 2) and (4, 5): the empty piece has no comma and "x" is not
    // a number. Points are appended in text order, which becomes the order of the route.
    std::stringstream pieces(text);
    std::string piece;
    while (std::getline(pieces, piece, '|'))
    {
        const size_t comma = piece.find(',');
        if (comma == std::string::npos)
            continue;
        const std::string xs = piece.substr(0, comma);
        std::string ys = piece.substr(comma + 1);
        // Anything after a second comma is dropped, so "3,4,7" is read as (3, 4).
        ys = ys.substr(0, ys.find(','));
        char* endX = nullptr;
        char* endY = nullptr;
        const float x = std::strtof(xs.c_str(), &endX);
        const float y = std::strtof(ys.c_str(), &endY);
        // A number counts only if strtof consumed the whole text, so "4a" is refused. Empty text
        // needs its own test, because its end pointer also rests on the terminator and would pass
        // as a zero.
        if (xs.empty() || ys.empty() || *endX != '\0' || *endY != '\0')
            continue;
        into->Add(BossSpot{x, y});
    }
}
} // namespace

// The transform must already stand on the zombie's tile, since SetState may take a boss's route
// from it. The data object is also kept in zombieData for later use.
void ZombieManager::SetZombieState(GameMapFiles::ZombieData* data)
{
    nabrix::Checked(data);
    zombieData = data;
    color = VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    // The scene's object of this name is preferred, and the static instance is used only when it
    // or its component is absent. If both fail, orderManager stays null, which the movement code
    // checks before each use.
    if (auto orderObject = VelmoEngine::GameObject::Find(ZN::Str("OrderManager"));
        orderObject.Get() != nullptr)
        orderManager = orderObject->GetComponent<GameStage::OrderManager>();
    if (orderManager.Get() == nullptr)
        orderManager = GameStage::OrderManager::instance;
    zombieShader = VelmoEngine::Shader::Find(ZN::Str("sk2d/BlendVertexColor"));
    // The component on the assigned sightManager object comes first; the search through the
    // zombie's own children is the fallback.
    if (VelmoEngine::Object::op_Implicit(sightManager.Get()))
        sightMgr = sightManager->GetComponent<SightMgr>();
    if (sightMgr.Get() == nullptr)
        sightMgr = get_gameObject()->GetComponentInChildren<SightMgr>();
    shadowMgr = nabrix::New<ShadowMgr>();

    // The stage and its player must exist by now, because the player references and all the lists
    // below are taken through them.
    GameStage::StageManager* stage = nabrix::Checked(GameStage::StageManager::instance.Get());
    VelmoEngine::GameObject* player = nabrix::Checked(stage->GetPlayer());
    playerMgr = player->GetComponent<GameStage::PlayerManager>();
    playerTr = player->get_transform();
    stageMgr = stage->get_gameObject()->GetComponent<GameStage::StageManager>();
    audioSource = get_gameObject()->GetComponent<VelmoEngine::AudioSource>();
    obstacleBoxs = stage->GetObstacleBoxs();
    fences = stage->GetFences();
    fenceBoxs = stage->GetFenceBoxs();
    doorBoxs = stage->GetDoorBoxs();
    citizenItemManagers = stage->GetCitizenItemManagers();
    traps = stage->GetTraps();
    limitPos = stage->GetLimitPos();

    if (VelmoEngine::Object::op_Implicit(moveTargetObject.Get()))
    {
        moveTargetRenderer = moveTargetObject->GetComponent<VelmoEngine::SpriteRenderer>();
        moveTargetAnim = moveTargetObject->GetComponent<VelmoEngine::Animation>();
        // The target mark starts out hidden.
        if (VelmoEngine::Object::op_Implicit(moveTargetRenderer.Get()))
            moveTargetRenderer->set_enabled(false);
    }
    if (VelmoEngine::Object::op_Implicit(zombieUI.Get()))
    {
        tempskAnimators = zombieUI->GetComponentsInChildren<Sk2D::sk2dSpriteAnimator>(true);
        // The animators are told apart by position alone: the first is the eye, the second the
        // weapon. Reordering them under zombieUI would swap the two. With fewer than two, neither
        // is set.
        if (tempskAnimators->Length() >= 2)
        {
            eyeAnimator = (*tempskAnimators)[0];
            // eyeGameObject and eyeAnimator are set together, so code elsewhere tests only the
            // object before playing on the animator.
            eyeGameObject = eyeAnimator->get_gameObject();
            weaponAnimator = (*tempskAnimators)[1];
            weaponMesh = weaponAnimator->get_gameObject()->GetComponent<VelmoEngine::MeshRenderer>();
            eyeGameObject->SetActive(false);
        }
    }

    // This creates zombieState, so it has to come before SetSight at the end, when kind and facing
    // are settled.
    SetState(data);

    // The body's art from the stage's table when the prefab draws it with
    // a sprite animator.
    if (!VelmoEngine::Object::op_Implicit(anim.Get()))
    {
        // The search can also return the eye or weapon animator, which must keep its own art. That
        // comparison works only because both were looked up above.
        auto animator = get_gameObject()->GetComponentInChildren<Sk2D::sk2dSpriteAnimator>();
        if (animator.Get() != nullptr && animator.Get() != eyeAnimator.Get() &&
            animator.Get() != weaponAnimator.Get())
            GameStage::DressAnimator(animator, GameStage::LibraryName("animation_{0}_object", data->_ep),
                                     data->_clip, data->_isAnim);
    }
    SetSight();
}

// Starts from a new ZombieState, so tracking, stun and return tile from earlier are gone. The
// words are matched through the tables, and an unknown kind leaves both _type and zombieType
// unassigned.
void ZombieManager::SetState(GameMapFiles::ZombieData* data)
{
    nabrix::Checked(data);
    zombieState = nabrix::New<ZombieState>();
    std::string kind = ZN::Utf8(data->_type);
    // A hidden zombie is its kind once its trigger releases it.
    if (kind.rfind("hidden_", 0) == 0)
        kind = kind.substr(7);
    const std::string rotate = ZN::Utf8(data->_rotate);
    switch (Lookup(Kinds(), ZN::Str(kind)))
    {
    case 0:
        zombieState->_type = EnumType::Patrol;
        zombieType = ZN::Str("guard");
        break;
    case 1:
        // The rotate text decides the type here and the turning direction further down: "0" gives
        // Hold with None, "2" gives Rotation with Right.
        zombieState->_type = rotate == "0" ? EnumType::Hold : EnumType::Rotation;
        zombieType = ZN::Str("watcher");
        break;
    case 2:
        zombieState->_type = EnumType::Run;
        zombieType = ZN::Str("runner");
        break;
    case 3:
        zombieState->_type = EnumType::Boss;
        zombieType = ZN::Str("boss");
        // Each boss gets its own two lists. The route is filled now, while moveTargetList starts
        // empty.
        zombieState->bossSpot = nabrix::New<BossSpotList>();
        zombieState->moveTargetList = nabrix::New<BossSpotList>();
        ReadWaypoints(ZN::Utf8(data->_bossSpot), zombieState->bossSpot);
        // The editor writes no waypoints for a boss that keeps its post:
        // its own tile is its route.
        if (zombieState->bossSpot->get_Count() == 0)
        {
            const Vector3 here = Position();
            zombieState->bossSpot->Add(BossSpot{here.x, here.y});
        }
        // Counted after the fallback above, so a boss has at least one spot.
        zombieState->SpotCount = zombieState->bossSpot->get_Count();
        break;
    default:
        break;
    }
    switch (Lookup(Directions(), data->_direction))
    {
    case 1:
        zombieState->_lookDir = EnumLookDirection::Right;
        break;
    case 2:
        zombieState->_lookDir = EnumLookDirection::Up;
        break;
    case 3:
        zombieState->_lookDir = EnumLookDirection::Down;
        break;
    default:
        zombieState->_lookDir = EnumLookDirection::Left;
        break;
    }
    // "1" turns left and "2" right.
    switch (Lookup(Rotations(), data->_rotate))
    {
    case 1:
        zombieState->_rotDir = EnumRotDirection::Left;
        break;
    case 2:
        zombieState->_rotDir = EnumRotDirection::Right;
        break;
    case 3:
        zombieState->_rotDir = EnumRotDirection::Opposite;
        break;
    default:
        zombieState->_rotDir = EnumRotDirection::None;
        break;
    }
    sb = ZN::Str("");
    // The side view is drawn facing left, so Right mirrors the body with a scale of -1 in x.
    // KillCitizen later reads this sign to choose its shift.
    if (zombieState->_lookDir == EnumLookDirection::Right &&
        VelmoEngine::Object::op_Implicit(zombieRoot.Get()))
        zombieRoot->get_transform()->set_localScale(Vector3{-1.0f, 1.0f, 1.0f});
    if (VelmoEngine::Object::op_Implicit(anim.Get()))
    {
        // Left and Right share one side clip and differ only by the mirroring above; Up and Down
        // have clips of their own.
        const char* clip = zombieState->_lookDir == EnumLookDirection::Up     ? "b_idle1"
                           : zombieState->_lookDir == EnumLookDirection::Down ? "f_idle1"
                                                                              : "s_idle1";
        anim->Play(ZN::Str(clip));
    }
}

// Restores position, route, facing, tracking and stun in turn. What the snapshot does not hold,
// such as the type and a boss's bossSpot list, stays as SetState left it.
void ZombieManager::LoadSaveData(GameStage::CheckPointManager::ZombieData* data)
{
    nabrix::Checked(data);
    get_transform()->set_position(data->pos);
    // The order depends on the position, so it is set again once the saved position is in place.
    if (orderManager.Get() != nullptr)
        orderManager->SetOrder(get_gameObject(), get_transform()->get_position(),
                               GameStage::OrderType::Zombie);
    if (VelmoEngine::Object::op_Implicit(zombieRoot.Get()))
    {
        zombieRoot->get_transform()->set_localPosition(data->localPos);
        zombieRoot->get_transform()->set_localScale(data->scale);
    }
    if (zombieState->_type == EnumType::Boss)
    {
        // A copy, so that the snapshot serves a later restore unchanged.
        zombieState->moveTargetList = nabrix::New<BossSpotList>();
        // A snapshot without a list leaves the boss with an empty one, not with the targets it had
        // before the restore.
        if (data->moveTargetList.Get() != nullptr)
            for (int32_t i = 0; i < data->moveTargetList->get_Count(); ++i)
                zombieState->moveTargetList->Add(data->moveTargetList->get_Item(i));
        zombieState->curSpot = data->curSpot;
        zombieState->bossWait = data->bossWait;
    }
    // The same steps as in Face: the old facing is kept, and the sight changes only if the saved
    // facing differs.
    tempDirection = zombieState->_lookDir;
    zombieState->_lookDir = (EnumLookDirection)data->lookDir;
    if (tempDirection != zombieState->_lookDir)
        ChangeZombieSight();
    StartCoroutine(CoRenewSight());

    // The flag and the tracked tile are restored before the block below hands them to
    // SetTrackingSight. The eye mark returns as in LookForPlayer, but without the sound.
    zombieState->isTracking = data->isTracking;
    zombieState->trackX = data->trackX;
    zombieState->trackY = data->trackY;
    if (zombieState->isTracking)
    {
        if (VelmoEngine::Object::op_Implicit(eyeGameObject.Get()))
        {
            eyeGameObject->SetActive(true);
            eyeAnimator->Play(ZN::Str("ExclaMark"));
        }
        ShowTrackingShadows();
        if (TrackingManager::instance.Get() != nullptr)
            TrackingManager::instance->SetTrackingSight(this, true, zombieState->trackX, zombieState->trackY);
    }
    zombieState->isConflict = data->isConflict;
    zombieState->returnX = data->returnX;
    zombieState->returnY = data->returnY;
    zombieState->isSturn = data->isSturn;
    curConflict = data->curConflict;
    maxConflict = data->maxConflict;
    sturnCount = data->sturnCount;
    curSturn = data->curSturn;
    maxSturn = data->maxSturn;

    // Conflict and stun are restored alike, with the groggy clip and the sights off. The counters
    // above must be in place first, since sturnCount chooses what happens to the target mark.
    if (zombieState->isConflict || zombieState->isSturn)
    {
        SetAnim(ZN::Str("idle_groogy"));
        if (sturnCount == 1)
        {
            if (zombieState->_type != EnumType::Boss && TrackingManager::instance.Get() != nullptr)
            {
                const Vector3 here = Position();
                // Testing returnX alone is enough, because CoZombieMove writes both fields
                // together. With -5 and the zombie at (3, 2), the sight is set for (3, 2); with a
                // return tile of (4, 2), for that tile.
                const bool none = zombieState->returnX == -5.0f;
                TrackingManager::instance->SetTrackingSight(this, true, true,
                                                            none ? here.x : zombieState->returnX,
                                                            none ? here.y : zombieState->returnY);
            }
        }
        else
            moveTargetMarkControl(false, false);
        // This follows the SetTrackingSight calls above, so the sight tiles are switched off last.
        if (sightManagers.Get() != nullptr)
            for (int32_t i = 0; i < sightManagers->Length(); ++i)
                (*sightManagers)[i]->SetSightState(false, false);
    }
    else
        SetAnim(ZN::Str("idle1"));
}

Vector3 ZombieManager::Position()
{
    return get_transform()->get_position();
}

// Equality without tolerance suits tiles, because a finished step rests on its end value. Halfway
// through a step, say at x = 2.4, the zombie is on no tile.
bool ZombieManager::OnTile(float x, float y)
{
    const Vector3 here = Position();
    return here.x == x && here.y == y;
}

// The component's type is not fixed, so its Play method is looked up by name at run time, base
// classes included. A missing component, or one without a fitting instance method, is passed over
// silently.
void ZombieManager::PlayFx(VelmoEngine::Component* fx)
{
    if (!VelmoEngine::Object::op_Implicit(fx))
        return;
    // The 1 asks for the overload with a single parameter, which is given withChildren below.
    nabrix::Method* method = nabrix::FindMethodInHierarchy(fx->klass, "Play", 1);
    if (method == nullptr || method->IsStatic())
        return;
    bool withChildren = true;
    // The invoke call takes pointers to the argument values, so withChildren has to stay alive
    // until it returns.
    void* args[1] = {&withChildren};
    System::Object* exception = nullptr;
    nabrix::RuntimeInvoke(method, fx, args, &exception);
    // An exception thrown inside Play is first caught in the variable and then raised again here,
    // so the caller sees it as if it had called Play directly.
    if (exception != nullptr)
        nabrix::Raise(exception);
}
