// The half of the stage controller that turns the records into the scene:
// the stage's size, border, weather, background, player and goal, one
// builder per record in a fixed order of kinds, then the zombies.
#include "Game/Actors/DoorManager.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Actors/MemberCalls.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/Data/CollectionManager.h"
#include "Game/Data/MissionManager.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/MapEditor.h"
#include "Game/Screens/InGameMission.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SkAnimationManager.h"
#include "Game/Stage/StageArt.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TipInput.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"

#include <charconv>
#include <cmath>
#include <string>
#include <tuple>

using GameMapFiles::CheckPointData;
using GameMapFiles::CollectionData;
using GameMapFiles::DoorData;
using GameMapFiles::FenceData;
using GameMapFiles::ItemData;
using GameMapFiles::ObstacleData;
using GameMapFiles::SpecialData;
using GameMapFiles::StageData;
using GameMapFiles::TileData;
using GameMapFiles::TrapData;
using GameMapFiles::ZombieData;
using GameStage::StageManager;
using System::String;
using VelmoEngine::GameObject;
using VelmoEngine::Vector3;

namespace
{
// The whole text must be one number. from_chars ignores the locale and accepts neither a leading
// blank nor a plus sign, and the test on result.ptr refuses anything left over: "12" and "-1.5"
// pass, while "", " 12", "+12" and "12 " raise FormatException. `what` only names the field in the
// message.
float ParseFloat(const std::string& text, const char* what)
{
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end)
        nabrix::Throw<System::FormatException>(
            ZN::Str("StageManager: \"" + text + "\" is not a number (" + std::string(what) + ")"));
    return value;
}

// "x,y" as two floats.
std::pair<float, float> ParseXY(String* text, const char* what)
{
    const std::string s = ZN::Utf8(text);
    const size_t comma = s.find(',');
    // The split is at the first comma and the second part takes all the rest, so "3,4.5" gives 3
    // and 4.5, while "3, 4" fails on the blank and "3,4,5" fails because "4,5" is not one number.
    if (comma == std::string::npos)
        nabrix::Throw<System::FormatException>(
            ZN::Str("StageManager: \"" + s + "\" is not two numbers (" + std::string(what) + ")"));
    return {ParseFloat(s.substr(0, comma), what), ParseFloat(s.substr(comma + 1), what)};
}

bool TextContains(String* text, const char* part)
{
    return ZN::Utf8(text).find(part) != std::string::npos;
}

using ZN::CellTextOrEmpty;

// The builders below pass fixed slot numbers, so the order of the prefabs in the scene's arrays is
// part of the code's contract: moving an entry there changes what is built here. A null array
// raises NullReferenceException.
GameObject* PrefabAt(nabrix::ArrayOf<GameObject*>* prefabs, int32_t index)
{
    return (*nabrix::Checked(prefabs))[index];
}

// A record the stage leaves out, named with the stage file it comes from.
void Warn(const StageManager* stage, const std::string& what)
{
    const GameMapFiles::StageData* data = stage->stageData.Get();
    // Without stage data the message simply goes out without its "StageData_<id>: " prefix.
    const std::string file = data != nullptr ? "StageData_" + std::to_string(data->_stageID) + ": " : "";
    VelmoEngine::Debug::LogWarning(ZN::Str("StageManager: " + file + what));
}

// Writes the world position, whereas SetScale below writes the scale relative to the parent.
void SetPosition(GameObject* go, float x, float y, float z)
{
    nabrix::Checked(go)->get_transform()->set_position(Vector3{x, y, z});
}

void SetScale(GameObject* go, float x, float y, float z)
{
    nabrix::Checked(go)->get_transform()->set_localScale(Vector3{x, y, z});
}

// The result may be null; callers that cannot go on without the component wrap the call in
// Checked.
template <class T> T* FirstInChildren(GameObject* go)
{
    return nabrix::Checked(go)->GetComponentInChildren<T>().Get();
}

// Calls a described one-argument method of a component whose class this
// layer does not hold (a particle system); a component without it is left
// alone. `argument` points at the argument's value.
void CallIfPresent(VelmoEngine::Component* target, const char* name, void* argument)
{
    if (!VelmoEngine::Object::op_Implicit(target))
        return;
    // The search goes by name and parameter count alone, not by parameter type, so the caller has
    // to point `argument` at a value of the type the method takes: a float for set_emissionRate, a
    // bool for Play. Nothing converts it on the way.
    nabrix::Method* method = nabrix::FindMethodInHierarchy(target->klass, name, 1);
    if (method == nullptr || method->IsStatic())
        return;
    void* args[1] = {argument};
    System::Object* exception = nullptr;
    nabrix::RuntimeInvoke(method, target, args, &exception);
    // The invoke hands a managed exception back as a value; raising it again lets it reach the
    // caller as from a direct call.
    if (exception != nullptr)
        nabrix::Raise(exception);
}
} // namespace

// Places the copy at a world position and gives it the stage manager's own rotation. As a side
// effect tempGameObject points at the newest copy until the next one is made. A null prefab raises
// NullReferenceException.
GameObject* StageManagerCopy(StageManager* s, GameObject* prefab, float x, float y, float z)
{
    auto* made = nabrix::As<GameObject>(VelmoEngine::Object::Instantiate(
        nabrix::Checked(prefab), Vector3{x, y, z}, s->get_transform()->get_rotation()));
    s->tempGameObject = made;
    return nabrix::Checked(made);
}

namespace
{
// Reads the position at the moment of the call, so an object has to stand in its final place
// before it is ordered. StageManagerCopy sees to that for the builders here.
void Order(StageManager* s, GameObject* go, GameStage::OrderType type)
{
    nabrix::Checked(s->orderManager.Get())->SetOrder(go, go->get_transform()->get_position(), type);
}

// Every active collider of go and its children into the two lists, pairwise.
void RegisterBoxes(GameObject* go, GameStage::GameObjectList* objects, GameStage::BoxList* boxes)
{
    // Both lists must grow in step, because entry i of one belongs to entry i of the other. An
    // object with three colliders takes three entries in each list, so list indexes do not match
    // record indexes.
    auto colliders = go->GetComponentsInChildren<VelmoEngine::BoxCollider2D>();
    for (int32_t i = 0; i < colliders->Length(); ++i)
    {
        VelmoEngine::BoxCollider2D* box = (*colliders)[i];
        objects->Add(box->get_gameObject());
        boxes->Add(box);
    }
}

// For prefabs that must have a collider: having none is an error that names the prefab, and any
// collider after the first is ignored.
VelmoEngine::BoxCollider2D* FirstBox(GameObject* go)
{
    auto colliders = go->GetComponentsInChildren<VelmoEngine::BoxCollider2D>();
    if (colliders->Length() == 0)
        nabrix::Throw<System::NullReferenceException>(
            ZN::Str("StageManager: the prefab " + ZN::Utf8(go->get_name()) + " has no collider"));
    return (*colliders)[0];
}
} // namespace

// Bad data ends in one of two ways. A record of an unknown kind is left out and the build goes on,
// but a malformed number raises FormatException out of this method and nothing after it is built.
// Tip boards are the exception, since SetTipBoard catches the error for their positions.
void StageManager::SetStage()
{
    auto [W, H] = ParseXY(stageData->_stageSize, "stageSize");
    limitPos = nabrix::ArrayOf<float>::New(2);
    (*limitPos)[0] = W;
    (*limitPos)[1] = H;
    SetLimitTargetPos(W, H);

    // One strip stands at the middle of each side: 0 at x = 0, 1 at x = W, 2 at y = H and 3 at y =
    // 0. The scales below stretch 0 and 1 along y and 2 and 3 along x. On a 20 by 12 stage strip 1
    // stands at (20, 6) with a y scale of 60.
    SetPosition(PrefabAt(gradations, 0), 0.0f, H * 0.5f, -301.0f);
    SetPosition(PrefabAt(gradations, 1), W, H * 0.5f, -301.0f);
    SetPosition(PrefabAt(gradations, 2), W * 0.5f, H, -301.0f);
    SetPosition(PrefabAt(gradations, 3), W * 0.5f, 0.0f, -301.0f);
    SetScale(PrefabAt(gradations, 0), 1.0f, H * 5.0f, 1.0f);
    SetScale(PrefabAt(gradations, 1), 1.0f, H * 5.0f, 1.0f);
    SetScale(PrefabAt(gradations, 2), W * 5.0f, 1.0f, 1.0f);
    SetScale(PrefabAt(gradations, 3), W * 5.0f, 1.0f, 1.0f);

    // Weather: rain by chance per episode, heavy rain with thunder in the fourth.
    const int32_t episode = stageData->_episodeID;
    // Episodes outside 1 to 4 get no roll and no rain.
    if (episode >= 1 && episode <= 4)
    {
        // The upper bound is left out for whole numbers, so the roll runs from 1 to 100 and `roll
        // <= chance` reads as a percentage: 70 in episode 1, 30 in episodes 2 and 3, 90 in episode
        // 4.
        const int32_t roll = VelmoEngine::Random::Range(1, 101);
        const bool heavy = episode == 4;
        const int32_t chance = episode == 4 ? 90 : episode == 1 ? 70 : 30;
        if (roll <= chance)
        {
            float rate = heavy ? 1600.0f : 400.0f;
            // The value is handed over by address, which is why rate and withChildren are named
            // variables and not literals in the call.
            CallIfPresent(fxRain, "set_emissionRate", &rate);
            bool withChildren = true;
            CallIfPresent(fxRain, "Play", &withChildren);
            // This switch governs sound only: with effects off the rain still falls, but neither
            // its loop nor the thunder is started.
            if (GameData::UserData::enableSFX)
            {
                nabrix::Checked(heavy ? SFXRain2.Get() : SFXRain1.Get())->Play();
                if (heavy)
                {
                    StartCoroutine(CoSFXThunder1());
                    StartCoroutine(CoSFXThunder2());
                }
            }
        }
    }

    // The background repeats its texture once per tile.
    nabrix::ArrayOf<VelmoEngine::Material*>* backgrounds = nabrix::Checked(bgMaterials.Get());
    // Episodes count from 1 and the materials from 0, so episode 3 takes entry 2. Testing the
    // range before indexing lets the error name the stage file and the number of materials.
    if (episode < 1 || episode > backgrounds->Length())
        nabrix::Throw<System::InvalidOperationException>(
            ZN::Str("StageData_" + std::to_string(stageData->_stageID) +
                    ": stageData/episodeID: the episode " + std::to_string(episode) + " has no background (" +
                    std::to_string(backgrounds->Length()) + " in bgMaterials)"));
    VelmoEngine::Material* material = (*backgrounds)[episode - 1];
    auto renderer = nabrix::Checked(background.Get())->GetComponent<VelmoEngine::Renderer>();
    nabrix::Checked(renderer.Get())->set_material(material);
    SetScale(background, W, H, 0.0f);
    nabrix::Checked(material)->set_mainTextureScale(VelmoEngine::Vector2{W, H});
    // Centred on the middle of the grid's cells, which stand on whole
    // numbers from 0: a side of an even number of tiles has its middle on
    // a tile edge, so halving the size with whole numbers would put the
    // floor half a tile off the objects.
    SetPosition(background, ((float)(int32_t)W - 1.0f) * 0.5f, ((float)(int32_t)H - 1.0f) * 0.5f, 250.0f);

    auto [px, py] = ParseXY(stageData->_startPos, "startPosition");
    SetPosition(player, px, py, 0.0f);
    // Looks for the player's row in the art table; the first match is kept in tempHashTable, and
    // without a match that field keeps its earlier value. The null test on the stage's key stops a
    // stage that names no art from matching a row that has none either.
    if (artHashTableList.Get() != nullptr)
    {
        const std::u16string_view key = ZN::View(stageData->_playerArtKey);
        for (int32_t i = 0; i < artHashTableList->get_Count(); ++i)
        {
            System::Collections::Hashtable* row = artHashTableList->get_Item(i);
            if (row != nullptr && ZN::View(nabrix::As<String>(row->get_Item(ZN::Str("art_key")))) == key &&
                stageData->_playerArtKey.Get() != nullptr)
            {
                tempHashTable = row;
                break;
            }
        }
    }
    if (playerManager.Get() != nullptr && VelmoEngine::Object::op_Implicit(playerManager->anim.Get()))
        playerManager->anim->Play(ZN::Str("Idle1"));

    auto [ex, ey] = ParseXY(stageData->_endPos, "endPosition");
    // The goal's depth follows its row, ten units for each unit of y: at y = 4 it stands at z =
    // 40.
    SetPosition(exit, ex, ey, 10.0f * ey);

    // The order of these loops fixes the order inside the shared lists. Obstacles, black tiles,
    // range traps, locked doors and bushes all append to obstacleList and obstacleBoxList, and
    // fences come before fence doors in fenceList, so moving a loop shifts the indexes.
    StageData* d = stageData;
    for (int32_t i = 0; i < d->_obstacles->get_Count(); ++i)
        SetObstacle(d->_obstacles->get_Item(i));
    for (int32_t i = 0; i < d->_tiles->get_Count(); ++i)
        SetTile(d->_tiles->get_Item(i));
    for (int32_t i = 0; i < d->_fences->get_Count(); ++i)
        SetFence(d->_fences->get_Item(i));
    for (int32_t i = 0; i < d->_traps->get_Count(); ++i)
        SetTrap(d->_traps->get_Item(i));
    for (int32_t i = 0; i < d->_doors->get_Count(); ++i)
        SetDoor(d->_doors->get_Item(i));
    for (int32_t i = 0; i < d->_specials->get_Count(); ++i)
        SetSpecial(d->_specials->get_Item(i));
    for (int32_t i = 0; i < d->_items->get_Count(); ++i)
        SetItem(d->_items->get_Item(i));
    for (int32_t i = 0; i < d->_collections->get_Count(); ++i)
        SetCollection(d->_collections->get_Item(i));
    for (int32_t i = 0; i < d->_checkpoints->get_Count(); ++i)
        SetCheckPoint(d->_checkpoints->get_Item(i));
    // The boards come from the tip table and not from the stage's records, hence no loop here.
    SetTipBoard();

    // Zombies come last, so the obstacle, fence and door lists are complete by the time
    // SetZombieState is called.
    for (int32_t i = 0; i < d->_zombies->get_Count(); ++i)
    {
        ZombieData* record = d->_zombies->get_Item(i);
        const std::string type = ZN::Utf8(record->_type);
        int32_t slot = -1;
        if (type == "guard")
            slot = 0;
        else if (type == "watcher")
            slot = 1;
        else if (type == "runner")
            slot = 2;
        else if (type == "boss")
            slot = 3;
        // The warning counts records from 1, so "zombie 1" is entry 0 of the list.
        if (slot < 0)
        {
            Warn(this, "zombie " + std::to_string(i + 1) + " at " + ZN::Utf8(record->_position) +
                           " is of no kind (\"" + type + "\"); it is left out");
            continue;
        }
        auto [x, y] = ParseXY(record->_position, "zombie position");
        GameObject* zombie = StageManagerCopy(this, PrefabAt(zombies, slot), x, y, 0.0f);
        auto manager = zombie->GetComponent<GameActors::ZombieManager>();
        // Both lists get one entry per zombie, so index i is the same zombie in each, and the
        // zombie is listed before its state is set. A record left out above takes no index, so
        // these need not equal record indexes.
        zombieList->Add(zombie);
        zombieManagerList->Add(nabrix::Checked(manager.Get()));
        manager->SetZombieState(record);
    }
    // Fetched once everything is built; the builders above run before this line and must not count
    // on pManager.
    pManager = nabrix::Checked(player.Get())->GetComponent<PlayerManager>();
}

// Sets each marker in from one side and centres it along the other axis: 0 from the right by 15, 1
// from the left at 14, 2 from the bottom at 8 and 3 from the top by 9. A 40 by 30 stage gives x =
// 25 and 14, y = 8 and 21. The first pair meets at a width of 29, the second at a height of 17.
void StageManager::SetLimitTargetPos(float x, float y)
{
    SetPosition(PrefabAt(MoveLimitTargets, 0), x - 15.0f, y * 0.5f, 0.0f);
    SetPosition(PrefabAt(MoveLimitTargets, 1), 14.0f, y * 0.5f, 0.0f);
    SetPosition(PrefabAt(MoveLimitTargets, 2), x * 0.5f, 8.0f, 0.0f);
    SetPosition(PrefabAt(MoveLimitTargets, 3), x * 0.5f, y - 9.0f, 0.0f);
}

void StageManager::Start()
{
    // The worn costume and the stage's three missions (a scene without the
    // costume or mission service has nothing to dress or count).
    if (GameData::CostumeManager* costumes = GameData::CostumeManager::instance.Get();
        VelmoEngine::Object::op_Implicit(costumes))
        costumes->SetCostume();
    GameData::MissionManager* missions = GameData::MissionManager::instance.Get();
    // From here on null stands for "no live mission service", so the later uses need only a null
    // test.
    if (!VelmoEngine::Object::op_Implicit(missions))
        missions = nullptr;
    // A designer's test play has no missions: its file holds none, and the
    // shipped stage of its number is another map.
    if (missions != nullptr && !GameMapFiles::LevelAndScaleMaker::isEditMode)
        missions->SetMission(stageData->_stageID);
    GameActors::KeyManager* keys = GameActors::KeyManager::instance.Get();
    // SetDoor counts the keys while the stage is assembled, so SetStage has to be through before
    // this for the total to be complete.
    if (keys != nullptr)
        keys->SetKeyStage(keyCount);
    if (VelmoEngine::Object::op_Implicit(missionInGame.Get()))
    {
        bool found = false;
        GameActors::CallMemberByName(missionInGame, "Init", 0, nullptr, found);
    }
    StartCheckPoints(); // the checkpoint restore
    // The first stage of the first two episodes opens the tutorial until its
    // first mission is cleared; the time limit waits while it is open.
    const int32_t stage = GameManager::selectedStageNumber;
    // The clear table may be absent, in which case the tutorial stays closed.
    if ((stage == 1 || stage == 101) && GameData::DataContainer::stageClearDataInfoTableList.Get() != nullptr)
    {
        auto* rows = GameData::DataContainer::stageClearDataInfoTableList.Get();
        const std::string key = std::to_string(stage);
        for (int32_t i = 0; i < rows->get_Count(); ++i)
        {
            auto* row = rows->get_Item(i);
            // Table cells are text, so the stage number is turned into text for the comparison and
            // the flag has to be exactly "false"; an empty or missing cell does not open the
            // tutorial.
            if (CellTextOrEmpty(row, "stage_id") == key && CellTextOrEmpty(row, "mission1_clear") == "false")
            {
                if (missions != nullptr)
                    missions->gameEnd = true;
                nabrix::Checked(tutorial.Get())->SetActive(true);
                isShowPopup = true;
                break;
            }
        }
    }
}

// Chooses a sorting layer from the row obj stands on and gives it to every sprite renderer in obj
// and below, so that the parts of one object stay on one layer.
void StageManager::SetSort(GameObject* obj)
{
    tempSpriteRenderers = nabrix::Checked(obj)->GetComponentsInChildren<VelmoEngine::SpriteRenderer>();
    for (int32_t i = 0; i < tempSpriteRenderers->Length(); ++i)
    {
        // The height is that of obj and not of the single renderer. Outside the open range from -1
        // to 10 there is no layer to name, and the renderers keep the one they have.
        const float y = obj->get_transform()->get_position().y;
        if (!(y > -1.0f && y < 10.0f))
            continue;
        // Lower rows get higher layer numbers: y = 3.7 is row 3 and "Level7", y = 9.5 is "Level1".
        // Because the cast drops the fraction, -0.5 and 0.5 both fall in row 0, "Level10".
        const int32_t row = (int32_t)y; // toward zero
        (*tempSpriteRenderers)[i]->set_sortingLayerName(ZN::Str("Level" + std::to_string(10 - row)));
    }
}

void StageManager::SetObstacle(ObstacleData* obsData)
{
    // The position in this list is the slot in `obstacles`, so "2,3" takes prefab 5. The
    // comparison is on the text itself, and "2, 3" with a blank matches nothing.
    static const char* kSizes[] = {"1,1", "1,2", "1,3", "2,1", "2,2", "2,3", "3,1", "3,2", "3,3"};
    const std::string size = ZN::Utf8(obsData->_size);
    int32_t slot = -1;
    for (int32_t i = 0; i < 9; ++i)
        if (size == kSizes[i])
            slot = i;
    if (slot < 0)
    {
        Warn(this, "obstacle " + ZN::Utf8(obsData->_artKey) + " at " + ZN::Utf8(obsData->_position) +
                       " has a footprint no prefab is made for (\"" + size + "\"); it is left out");
        return;
    }
    auto [x, y] = ParseXY(obsData->_position, "obstacle position");
    GameObject* obstacle = StageManagerCopy(this, PrefabAt(obstacles, slot), x, y, 0.0f);
    tempSkAnimator = FirstInChildren<Sk2D::sk2dSpriteAnimator>(obstacle);
    // A black obstacle ignores the clip of its record: it plays the clip named "null" from the
    // object library, the same look SetTile gives a black tile.
    if (TextContains(obsData->_artKey, "black"))
        DressAnimator(tempSkAnimator, LibraryName("animation_{0}_object", obsData->_ep), ZN::Str("null"),
                      obsData->_isAnim);
    else
        DressAnimator(tempSkAnimator, LibraryName("animation_{0}_bg", obsData->_ep), obsData->_clip,
                      obsData->_isAnim);
    // Mirrors the object that holds the animator, which may be a child; the obstacle's root is
    // then left as it is. DressAnimator does not touch the scale, so the mirroring could equally
    // come before it, as in SetTile.
    if (ZN::Utf8(obsData->_direction) == "left")
        SetScale(nabrix::Checked(tempSkAnimator.Get())->get_gameObject(), -1.0f, 1.0f, 1.0f);
    Order(this, obstacle, OrderType::Obstacle);
    RegisterBoxes(obstacle, obstacleList, obstacleBoxList);
}

void StageManager::SetTile(TileData* tileData)
{
    const std::string type = ZN::Utf8(tileData->_type);
    if (type != "black" && type != "deco")
    {
        Warn(this, "tile " + ZN::Utf8(tileData->_artKey) + " at " + ZN::Utf8(tileData->_position) +
                       " is of no kind (\"" + type + "\"); it is left out");
        return;
    }
    auto [x, y] = ParseXY(tileData->_position, "tile position");
    if (type == "black")
    {
        // A black tile is built as a 1 by 1 obstacle from obstacle prefab 0 and enters the
        // obstacle lists. A deco tile is neither ordered nor registered.
        GameObject* black = StageManagerCopy(this, PrefabAt(obstacles, 0), x, y, 0.0f);
        Order(this, black, OrderType::Black);
        tempSkAnimator = FirstInChildren<Sk2D::sk2dSpriteAnimator>(black);
        DressAnimator(tempSkAnimator, LibraryName("animation_{0}_object", tileData->_ep), ZN::Str("null"),
                      tileData->_isAnim);
        RegisterBoxes(black, obstacleList, obstacleBoxList);
        return;
    }
    // One unit off the background's 250, on the side of the objects, which are made at z = 0.
    GameObject* deco = StageManagerCopy(this, tile, x, y, 249.0f);
    // Now and then a few crows sit on a road.
    if (TextContains(tileData->_artKey, "road") && VelmoEngine::Random::Range(1, 101) <= 4)
    {
        const int32_t r = VelmoEngine::Random::Range(1, 101);
        // For the 4 in 100 road tiles that get crows: 1 to 50 gives one bird, 51 to 80 two and 81
        // to 100 three.
        const int32_t count = r < 51 ? 1 : r > 80 ? 3 : 2;
        for (int32_t i = 0; i < count; ++i)
        {
            // Spreads the birds over the tile's own square: on a tile at x = 5 they land between
            // 4.5 and 5.5.
            const float cx = VelmoEngine::Random::Range(x - 0.5f, x + 0.5f);
            const float cy = VelmoEngine::Random::Range(y - 0.5f, y + 0.5f);
            // Crows are mere decoration: they enter no list and get no order. Made without
            // StageManagerCopy, they also leave tempGameObject alone.
            auto* bird = nabrix::As<GameObject>(VelmoEngine::Object::Instantiate(
                nabrix::Checked(crow.Get()), Vector3{cx, cy, 0.0f}, get_transform()->get_rotation()));
            // Mirrors about half of the birds.
            if (VelmoEngine::Random::Range(0, 2) == 0)
                SetScale(bird, -1.0f, 1.0f, 1.0f);
        }
    }
    tempGameObject = deco;
    tempSkAnimator = FirstInChildren<Sk2D::sk2dSpriteAnimator>(deco);
    if (ZN::Utf8(tileData->_direction) == "left")
        SetScale(nabrix::Checked(tempSkAnimator.Get())->get_gameObject(), -1.0f, 1.0f, 1.0f);
    DressAnimator(tempSkAnimator, LibraryName("animation_{0}_deco", tileData->_ep), tileData->_clip,
                  tileData->_isAnim);
}

// Turns the listed edges into a prefab slot, then dresses the prefab's segments one by one, since
// a fence has an animator per segment and not a single one as an obstacle does.
void StageManager::SetFence(FenceData* fenceData)
{
    bool left = false, right = false, up = false, down = false;
    int32_t entries = 0;
    bool odd = false;
    ListOf<String*>* directions = fenceData->_directions;
    // A missing list counts as an empty one. No edges means no slot, so such a record ends in the
    // warning below.
    const int32_t listed = directions == nullptr ? 0 : directions->get_Count();
    for (int32_t i = 0; i < listed; ++i)
    {
        const std::string d = ZN::Utf8(directions->get_Item(i));
        bool* flag = d == "left"    ? &left
                     : d == "right" ? &right
                     : d == "up"    ? &up
                     : d == "down"  ? &down
                                    : nullptr;
        // One unknown word rules out the table lookup below, even if the other entries are good.
        if (flag == nullptr)
            odd = true;
        else if (!*flag) // a repeated edge counts once
        {
            *flag = true;
            ++entries;
        }
    }
    int32_t slot = -1;
    // Every entry counts, a repeated or unknown word too: four entries are
    // the four-edge fence.
    if (listed == 4)
        slot = 14;
    else if (!odd)
    {
        // The prefabs by edge set: bit 0 left, 1 right, 2 up, 3 down.
        static const int32_t kSlots[16] = {-1, 0, 1, 4, 2, 5, 7, 10, 3, 6, 8, 11, 9, 12, 13, 14};
        // Single edges take slots 0 to 3, pairs 4 to 9, triples 10 to 13 and all four 14. Left
        // with up is 1 + 4 = 5, which gives slot 5; left with right is 1 + 2 = 3, which gives slot
        // 4. An empty set gives -1 and is left out.
        slot = kSlots[(left ? 1 : 0) | (right ? 2 : 0) | (up ? 4 : 0) | (down ? 8 : 0)];
    }
    if (slot < 0)
    {
        Warn(this, "fence " + ZN::Utf8(fenceData->_artKey) + " at " + ZN::Utf8(fenceData->_position) +
                       " has edges no prefab is made for; it is left out");
        return;
    }
    auto [x, y] = ParseXY(fenceData->_position, "fence position");
    GameObject* fence = StageManagerCopy(this, PrefabAt(fences, slot), x, y, 0.0f);
    Order(this, fence, OrderType::Fence);
    // The segments are told apart by tag, so the tags on the prefab decide which clip each one
    // plays.
    tempSkAnimators = fence->GetComponentsInChildren<Sk2D::sk2dSpriteAnimator>();
    SkAnimationManager* table = nabrix::Checked(SkAnimationManager::instance.Get());
    const std::string clip = ZN::Utf8(fenceData->_clip);
    for (int32_t i = 0; i < tempSkAnimators->Length(); ++i)
    {
        Sk2D::sk2dSpriteAnimator* animator = (*tempSkAnimators)[i];
        animator->set_Library(
            table->GetSk2dSpriteAnimation(ZN::Str(LibraryName("animation_{0}_bg", fenceData->_ep))));
        GameObject* segment = animator->get_gameObject();
        // Opposite edges share a clip: with the clip "wood", left and right segments play
        // "wood_right", upper and lower ones "wood_up". A segment with none of the four tags gets
        // the library but is told to play nothing.
        if (segment->CompareTag(ZN::Str("FenceL")) || segment->CompareTag(ZN::Str("FenceR")))
            animator->Play(ZN::Str(clip + "_right"));
        else if (segment->CompareTag(ZN::Str("FenceU")) || segment->CompareTag(ZN::Str("FenceD")))
            animator->Play(ZN::Str(clip + "_up"));
        // The same rule for still art as in DressAnimator, repeated here because each segment
        // picks its own clip. The null test covers a segment that has no current clip.
        if (!fenceData->_isAnim && animator->get_CurrentClip() != nullptr)
            animator->get_CurrentClip()->wrapMode = Sk2D::sk2dSpriteAnimationClip::WrapMode::Single;
    }
    // Fences have lists of their own and do not enter the obstacle lists.
    RegisterBoxes(fence, fenceList, fenceBoxList);
}

void StageManager::SetTrap(TrapData* tdata)
{
    const std::string type = ZN::Utf8(tdata->_type);
    // The position in this list is both the slot in `traps` and the case taken in the switch
    // below, so a new kind has to be added in all three places.
    static const char* kKinds[] = {"trap", "trap_button", "swamp", "range", "range_button"};
    int32_t slot = -1;
    for (int32_t i = 0; i < 5; ++i)
        if (type == kKinds[i])
            slot = i;
    if (slot < 0)
    {
        Warn(this, "trap " + ZN::Utf8(tdata->_artKey) + " at " + ZN::Utf8(tdata->_position) +
                       " is of no kind (\"" + type + "\"); it is left out");
        return;
    }
    auto [x, y] = ParseXY(tdata->_position, "trap position");
    GameObject* trap = StageManagerCopy(this, PrefabAt(traps, slot), x, y, 0.0f);
    GameActors::TrapManager* manager = nabrix::Checked(trap->GetComponent<GameActors::TrapManager>().Get());
    switch (slot)
    {
    // The trap, its button and the swamp differ here only in prefab and order type.
    case 0:
    case 1:
    case 2:
        Order(this, trap, slot == 0 ? OrderType::Trap : slot == 1 ? OrderType::TrapButton : OrderType::Swamp);
        trapList->Add(trap);
        trapManagerList->Add(manager);
        manager->SetTrapState(tdata);
        break;
    case 3:
        Order(this, trap, OrderType::Range);
        // A range trap enters both manager lists but not trapList, so an index into
        // trapManagerList is not valid for trapList once a stage has range traps.
        rangeTrapManagerList->Add(manager);
        trapManagerList->Add(manager);
        manager->SetTrapState(tdata);
        // A range trap also counts as an obstacle. The entry beside its collider is the trap's
        // root, where RegisterBoxes would enter the collider's own object.
        obstacleList->Add(trap);
        obstacleBoxList->Add(FirstBox(trap));
        // Counts the range traps alone. Their buttons share rangeTrapManagerList but are not
        // counted, so that list can be longer than this number.
        rangeTrapCount++;
        break;
    default:
        // The range button is the one trap kind that gets its sorting layer from its row here; it
        // joins neither trapList nor trapManagerList.
        SetSort(trap);
        rangeTrapManagerList->Add(manager);
        manager->SetTrapState(tdata);
        Order(this, trap, OrderType::TrapButton);
        break;
    }
}

void StageManager::SetDoor(DoorData* dData)
{
    const std::string type = ZN::Utf8(dData->_type);
    const std::string direction = ZN::Utf8(dData->_direction);
    // Slots in `doors`: 1 is the key, 6 to 8 are the locked doors of set 1 to 3 (set 2 gives 5 + 2
    // = 7), and 0, 3, 4 and 5 are the fence doors facing down, up, left and right. Any other set
    // of a locked door, or direction of a fence door, keeps -1 and ends in the warning.
    int32_t slot = -1;
    OrderType order = OrderType::Door;
    if (type == "door_key")
    {
        slot = 1;
        order = OrderType::Key;
    }
    else if (type == "door" && dData->_set >= 1 && dData->_set <= 3)
        slot = 5 + dData->_set;
    else if (type == "door_fence")
    {
        if (direction == "down")
            slot = 0, order = OrderType::DoorFenceFront;
        else if (direction == "up")
            slot = 3, order = OrderType::DoorFenceBack;
        else if (direction == "left")
            slot = 4, order = OrderType::DoorFenceSide;
        else if (direction == "right")
            slot = 5, order = OrderType::DoorFenceSide;
    }
    if (slot < 0)
    {
        Warn(this, "door " + ZN::Utf8(dData->_artKey) + " at " + ZN::Utf8(dData->_position) + " (\"" + type +
                       "\", set " + std::to_string(dData->_set) + ", \"" + direction +
                       "\") matches no prefab; it is left out");
        return;
    }
    auto [x, y] = ParseXY(dData->_position, "door position");
    GameObject* made = StageManagerCopy(this, PrefabAt(doors, slot), x, y, 0.0f);
    // Kept as a function because the branches below dress the object at different points, and two
    // of the locks not at all.
    auto art = [&]
    {
        DressAnimator(FirstInChildren<Sk2D::sk2dSpriteAnimator>(made),
                      LibraryName("animation_{0}_bg", dData->_ep), dData->_clip, dData->_isAnim);
    };
    if (type == "door_key")
    {
        // A key comes in with the door records but is kept as an item: it enters itemList and none
        // of the door or obstacle lists.
        itemList->Add(made);
        auto* item = nabrix::Checked(FirstInChildren<GameActors::ItemManager>(made));
        item->itemArtKey = dData->_artKey;
        art();
        Order(this, made, order);
        // This lookup wants the ItemManager on the root of the copy, whereas the art key above
        // goes to the first one found in the root or below. A key prefab with the component on a
        // child alone would raise here.
        nabrix::Checked(made->GetComponent<GameActors::ItemManager>().Get())->KeyNum = dData->_set;
        // Start passes this total to KeyManager, so each key must be counted exactly once.
        keyCount++;
        return;
    }
    if (type == "door")
    {
        GameActors::KeyCheck* check = nabrix::Checked(FirstInChildren<GameActors::KeyCheck>(made));
        if (dData->_set == 1)
        {
            keyCheckList->Add(check);
            art();
            Order(this, made, order);
        }
        else
        {
            // The second and third locks keep their own art.
            Order(this, made, order);
            keyCheckList->Add(check);
        }
        // A locked door blocks as an obstacle, one entry per door: its root beside its first
        // collider.
        obstacleList->Add(made);
        // The lock takes its number from the same field that gives a key its KeyNum, so a key and
        // a door with `_set` 2 both carry 2.
        check->SetNum = dData->_set;
        check->afterClip = dData->_afterClip;
        obstacleBoxList->Add(FirstBox(made));
        return;
    }
    Order(this, made, order);
    art();
    // Each fence door adds one entry to doorList, doorBoxList and fenceDoorManagerList, so index i
    // is the same door in all three; an addition to one needs the others as well.
    doorList->Add(made);
    auto door = made->GetComponent<GameActors::DoorManager>();
    nabrix::Checked(door.Get())->SetDoorState(dData);
    VelmoEngine::BoxCollider2D* box = FirstBox(made);
    // A fence door is also entered among the fences, with its first collider only. There it
    // follows the ordinary fences, so its index in fenceList is not its index in doorList.
    fenceList->Add(box->get_gameObject());
    fenceBoxList->Add(box);
    doorBoxList->Add(box);
    fenceDoorManagerList->Add(door);
}

void StageManager::SetSpecial(SpecialData* speData)
{
    const std::string type = ZN::Utf8(speData->_type);
    if (type != "bush" && type != "oneway_enter" && type != "oneway_exit" && type != "twoway_enter" &&
        type != "twoway_exit")
    {
        Warn(this, "special " + ZN::Utf8(speData->_artKey) + " at " + ZN::Utf8(speData->_position) +
                       " is of no kind (\"" + type + "\"); it is left out");
        return;
    }
    auto [x, y] = ParseXY(speData->_position, "special position");
    if (type == "bush")
    {
        GameObject* bush = StageManagerCopy(this, PrefabAt(specials, 0), x, y, 0.0f);
        // All colliders of a bush count as obstacles, while bushList holds one entry per bush. A
        // bush is not given an order here.
        RegisterBoxes(bush, obstacleList, obstacleBoxList);
        bushList->Add(bush);
        return;
    }
    // Three of the four teleport kinds share prefab 1; the exit of a one-way pair alone has its
    // own, 2. What tells the others apart is the record passed to SetSpecialState.
    GameObject* teleport =
        StageManagerCopy(this, PrefabAt(specials, type == "oneway_exit" ? 2 : 1), x, y, 0.0f);
    auto manager = teleport->GetComponent<GameActors::SpecialManager>();
    specialManagerList->Add(nabrix::Checked(manager.Get()));
    manager->SetSpecialState(speData);
    Order(this, teleport, OrderType::Portal);
}

void StageManager::SetItem(ItemData* idata)
{
    const std::string type = ZN::Utf8(idata->_type);
    // An item of another type is dropped without a warning, unlike the unknown kinds in the other
    // builders.
    if (type != "weapon" && type != "article" && type != "citizen")
        return;
    int32_t slot = type == "weapon" ? 0 : 2;
    if (type == "citizen")
    {
        // The tests run in order and look for a part of the key, so the first match wins: a key
        // containing "citizen12" also contains "citizen1" and takes slot 4.
        slot = TextContains(idata->_artKey, "citizen1")   ? 4
               : TextContains(idata->_artKey, "citizen2") ? 5
               : TextContains(idata->_artKey, "citizen3") ? 6
                                                          : -1;
        if (slot < 0)
        {
            Warn(this, "citizen " + ZN::Utf8(idata->_artKey) + " at " + ZN::Utf8(idata->_position) +
                           " is of no citizen kind; it is left out");
            return;
        }
    }
    auto [x, y] = ParseXY(idata->_position, "item position");
    GameObject* item = StageManagerCopy(this, PrefabAt(items, slot), x, y, 0.0f);
    itemList->Add(item);
    GameActors::ItemManager* manager = nabrix::Checked(FirstInChildren<GameActors::ItemManager>(item));
    if (type == "citizen")
    {
        // Citizens leave by their own path: they get a list of their own, and the clip and library
        // of the record are not applied here.
        citizenItemManagerList->Add(manager);
        manager->itemArtKey = idata->_artKey;
        manager->SetCitizenDir();
        Order(this, item, OrderType::Citizen);
        return;
    }
    manager->itemArtKey = idata->_artKey;
    DressAnimator(FirstInChildren<Sk2D::sk2dSpriteAnimator>(item),
                  LibraryName("animation_{0}_object", idata->_ep), idata->_clip, idata->_isAnim);
    Order(this, item, type == "weapon" ? OrderType::Weapon : OrderType::Article);
}

void StageManager::SetCollection(CollectionData* cdata)
{
    auto [x, y] = ParseXY(cdata->_position, "collection position");
    GameObject* piece = StageManagerCopy(this, PrefabAt(items, 3), x, y, 0.0f);
    // The piece's own component records which stage's piece it is.
    auto* pieceClass = nabrix::ClassFromName(klass->image, "", "CollectionManager");
    if (pieceClass != nullptr)
    {
        auto component =
            piece->GetComponentInChildren(static_cast<System::Type*>(nabrix::GetSystemType(pieceClass)));
        if (component.Get() != nullptr)
        {
            nabrix::Method* method = nabrix::FindMethodInHierarchy(pieceClass, "SetCollectionInfo", 3);
            if (method != nullptr)
            {
                int32_t episode = stageData->_episodeID;
                int32_t stage = stageData->_stageID;
                // Numbers are passed by address and the string as the object pointer itself. The
                // two local copies give the numbers an address of the right type.
                void* args[3] = {&episode, &stage, cdata->_artKey.Get()};
                System::Object* exception = nullptr;
                nabrix::RuntimeInvoke(method, component.Get(), args, &exception);
                if (exception != nullptr)
                    nabrix::Raise(exception);
            }
        }
    }
    DressAnimator(FirstInChildren<Sk2D::sk2dSpriteAnimator>(piece),
                  LibraryName("animation_{0}_object", cdata->_ep), cdata->_clip, cdata->_isAnim);
    Order(this, piece, OrderType::Collection);
}

void StageManager::SetCheckPoint(CheckPointData* cdata)
{
    auto [x, y] = ParseXY(cdata->_position, "checkpoint position");
    GameObject* marker = StageManagerCopy(this, checkpoint, x, y, 0.0f);
    // One entry per record in record order, so index i is checkpoint i of the stage data. A marker
    // without the component raises instead of leaving a gap.
    checkPointAreaList->Add(nabrix::Checked(FirstInChildren<CheckPointArea>(marker)));
    auto* animator = nabrix::Checked(FirstInChildren<Sk2D::sk2dSpriteAnimator>(marker));
    animator->set_Library(
        nabrix::Checked(SkAnimationManager::instance.Get())
            ->GetSk2dSpriteAnimation(ZN::Str(LibraryName("animation_{0}_object", cdata->_ep))));
    // The clip keeps its own wrap mode; the rule for still art in DressAnimator is not applied to
    // checkpoints.
    animator->Play(cdata->_clip);
    Order(this, marker, OrderType::CheckPoint);
}

void StageManager::SetTipBoard()
{
    // The boards of the shipped stage of a test play's number stand on
    // another map.
    if (ingameTipHashTableList.Get() == nullptr || GameMapFiles::LevelAndScaleMaker::isEditMode)
        return;
    const std::string key = std::to_string(stageData->_stageID);
    System::Collections::Hashtable* found = nullptr;
    // The loop stops at the first row for the stage; later rows with the same number are not
    // looked at.
    for (int32_t i = 0; i < ingameTipHashTableList->get_Count() && found == nullptr; ++i)
    {
        auto* row = ingameTipHashTableList->get_Item(i);
        if (CellTextOrEmpty(row, "stageID") == key)
            found = row;
    }
    // A stage without a row of tips has no boards.
    if (found == nullptr)
        return;
    tempHashTable = found;
    for (int k = 1; k <= 3; ++k)
    {
        const std::string n = std::to_string(k);
        // Each row has room for three boards in numbered columns: board 2 is read from tipGrid2,
        // tipTitle2 and tipText2. An empty slot is skipped on its own, so board 3 can stand
        // without board 2.
        const std::string grid = CellTextOrEmpty(found, ("tipGrid" + n).c_str());
        // "-1" (or nothing, as shipped tables leave it) is no board.
        if (grid == "-1" || grid.empty())
            continue;
        // A tip row the table's author got wrong leaves its board out, not
        // the stage unbuilt.
        const std::string tip = "IngameTipData: tip " + n + " of stage " + key + ": ";
        // Declared outside the try because the position is needed once the other cells have been
        // read as well.
        float x = 0.0f, y = 0.0f;
        try
        {
            std::tie(x, y) = ParseXY(ZN::Str(grid), "tip board position");
        }
        catch (const nabrix::ManagedException&)
        {
            Warn(this, tip + "tipGrid" + n + " \"" + grid + "\" is not two numbers; the board is left out");
            continue;
        }
        const std::string title = CellTextOrEmpty(found, ("tipTitle" + n).c_str());
        const std::string text = CellTextOrEmpty(found, ("tipText" + n).c_str());
        int32_t titleIndex = 0;
        int32_t contentIndex = 0;
        auto a = std::from_chars(title.data(), title.data() + title.size(), titleIndex);
        auto b = std::from_chars(text.data(), text.data() + text.size(), contentIndex);
        // Both cells have to be whole numbers from start to end: "7" passes, while an empty cell,
        // "7a" and "2.5" do not, the last because reading stops at the point.
        if (a.ec != std::errc() || a.ptr != title.data() + title.size() || b.ec != std::errc() ||
            b.ptr != text.data() + text.size())
        {
            Warn(this, tip + "tipTitle" + n + " \"" + title + "\" and tipText" + n + " \"" + text +
                           "\" are not both whole numbers; the board is left out");
            continue;
        }
        // The copy is made only after all three cells have been read, so a bad row leaves no
        // half-filled board in the scene.
        GameObject* board = StageManagerCopy(this, tipBoard, x, y, 0.0f);
        TipInput* input = nabrix::Checked(FirstInChildren<TipInput>(board));
        input->titleIndex = titleIndex;
        input->contentIndex = contentIndex;
        // Ordered like an obstacle but not entered in the obstacle lists.
        Order(this, board, OrderType::Obstacle);
    }
}

// Plays one clap after 30 to 60 seconds and then starts a fresh run of itself, so every wait is
// drawn anew. Nothing in it ends the chain, and the sound switch is not read again after SetStage
// has started it.
nabrix::Enumerator StageManager::CoSFXThunder1()
{
    const int32_t period = VelmoEngine::Random::Range(30, 61);
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>((float)period);
    nabrix::Checked(SFXThunder1.Get())->Play();
    StartCoroutine(CoSFXThunder1());
}

nabrix::Enumerator StageManager::CoSFXThunder2()
{
    // A shorter wait, 15 to 30 seconds, drawn independently of the other thunder, so the two
    // sounds can overlap.
    const int32_t period = VelmoEngine::Random::Range(15, 31);
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>((float)period);
    nabrix::Checked(SFXThunder2.Get())->Play();
    // The next round is a new coroutine and this one ends, which keeps a single run of this
    // thunder waiting at a time.
    StartCoroutine(CoSFXThunder2());
}
