/*
 * Runs a small turn-based stage in which the player walks step by step to a companion while
 * zombies look for him. SoundMgr starts the music, survives scene loads and opens the first stage
 * scene, where StageMgr::Awake reads the saved "curStage" number and places the actors from two
 * semicolon-separated tables. PlayerMgr then drives the turns: a move ends in GameOver, in
 * GameWin, or in a turn for the zombies, which is over when ExitZombieTurn has been called once
 * per counted zombie. Both endings wait in a coroutine and load a scene by name, so "curStage" is
 * what carries progress from one scene to the next.
 */
#include "Game/MapFiles/PrototypeStage.h"

#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Animator.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/PlayerPrefs.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

using GameMapFiles::ConflictMgr;
using GameMapFiles::ObjectType;
using GameMapFiles::PlayerMgr;
using GameMapFiles::SoundMgr;
using GameMapFiles::StageMgr;
using GameMapFiles::String;
using VelmoEngine::GameObject;
using VelmoEngine::Vector3;

namespace
{
String* ProtoStr(const std::string& text)
{
    return ZN::Str(text);
}

bool ProtoAlive(VelmoEngine::Object* object)
{
    return VelmoEngine::Object::op_Implicit(object);
}

// Strips white space at both ends, including the carriage return that stays on a line when a CRLF
// table is split at line feeds: " 12\r" gives "12". Text of nothing but white space gives an empty
// string.
std::string ProtoTrim(const std::string& text)
{
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A table field as a decimal number (white space around and a leading sign
// allowed); anything else raises FormatException naming the field.
float ProtoField(nabrix::ArrayOf<String*>* fields, int32_t index, const char* table)
{
    // Only the upper bound is tested, so callers must pass an index of zero or more.
    if (fields == nullptr || index >= fields->Length())
        nabrix::Throw<System::IndexOutOfRangeException>(
            ProtoStr(std::string("StageMgr: ") + table + " has no field " + std::to_string(index)));
    std::string text = ProtoTrim(ZN::Utf8((*fields)[index]));
    // Kept before the plus sign is removed, so the error message quotes the field as the table has
    // it.
    const std::string shown = text;
    // std::from_chars accepts a leading minus but not a plus, so "+3" has to become "3" first.
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // Requiring the parse to stop exactly at the end rejects "1.5x", which from_chars would
    // otherwise read as 1.5. The finite test is needed because from_chars also accepts "inf" and
    // "nan".
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        nabrix::Throw<System::FormatException>(ProtoStr(std::string("StageMgr: field ") +
                                                        std::to_string(index) + " of " + table +
                                                        " is not a number: \"" + shown + "\""));
    return value;
}

// The text counterpart of ProtoField: the same bounds check, but an empty field is allowed and
// comes back as an empty string.
std::string ProtoText(nabrix::ArrayOf<String*>* fields, int32_t index, const char* table)
{
    if (fields == nullptr || index >= fields->Length())
        nabrix::Throw<System::IndexOutOfRangeException>(
            ProtoStr(std::string("StageMgr: ") + table + " has no field " + std::to_string(index)));
    return ProtoTrim(ZN::Utf8((*fields)[index]));
}

// Keeps empty pieces, so field numbers stay fixed when a cell is blank: "a;;b" gives three pieces.
// A trailing separator adds one empty piece at the end, and empty text gives one empty piece, so
// the result has at least one element.
nabrix::ArrayOf<String*>* ProtoSplit(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    auto* out = nabrix::ArrayOf<String*>::New((int32_t)pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        (*out)[(int32_t)i] = ProtoStr(pieces[i]);
    return out;
}

// The text of a table among the resources; a missing one raises.
String* ProtoTable(StageMgr* owner, const char* path)
{
    // The asset is stored in the owner's file field, so a second call replaces the first table
    // there; the text already returned is held separately by the caller.
    owner->file = nabrix::As<VelmoEngine::TextAsset>(VelmoEngine::Resources::Load(ProtoStr(path)));
    if (!ProtoAlive(owner->file.Get()))
        nabrix::Throw<System::InvalidOperationException>(
            ProtoStr(std::string("StageMgr: there is no table ") + path));
    return owner->file->get_text();
}

// Appends the current scene's name to the list GameManager holds, making the list on first use.
// ProtoLoad calls this before LoadLevel so that the name recorded is that of the scene being left.
void ProtoRemember()
{
    if (GameStage::GameManager::loadedSceneList.Get() == nullptr)
        GameStage::GameManager::loadedSceneList =
            nabrix::New<System::Collections::Generic::List<System::String*>>();
    GameStage::GameManager::loadedSceneList->Add(VelmoEngine::Application::get_loadedLevelName());
}

void ProtoLoad(const std::string& scene)
{
    ProtoRemember();
    VelmoEngine::Application::LoadLevel(ProtoStr(scene));
}

// Finds a scene object by name and raises with that name when it is absent, so a missing object is
// reported here and not at some later use of a null pointer.
GameObject* ProtoFind(const char* name)
{
    auto found = GameObject::Find(ProtoStr(name));
    if (!ProtoAlive(found.Get()))
        nabrix::Throw<System::NullReferenceException>(
            ProtoStr(std::string("there is no object \"") + name + "\" in the scene"));
    return found.Get();
}

Vector3 ProtoPosition(GameObject* o)
{
    return o->get_transform()->get_position();
}

void ProtoSetBool(VelmoEngine::Animator* animator, const char* name, bool value)
{
    nabrix::Checked(animator)->SetBool(ProtoStr(name), value);
}

// Turns a y coordinate into a row number: 2.9 gives 2, and -0.5 gives 0. The negated comparison
// also catches NaN, and it keeps values too large for an int away from the cast, where the result
// would be undefined. INT32_MIN lies below the range both layer functions accept, so they answer
// it with an empty name.
int32_t ProtoRow(float y)
{
    // Truncated toward zero; rows far outside any table are no row.
    if (!(std::fabs(y) < 1.0e6f))
        return INT32_MIN;
    return (int32_t)y;
}

GameActors::ZombieManager* ProtoZombie(GameObject* zombie)
{
    return nabrix::Checked(nabrix::Checked(zombie)->GetComponent<GameActors::ZombieManager>().Get());
}
} // namespace

// ------------------------------------------------------------- registration

NABRIX_DEFINE_CLASS(SoundMgr, VelmoEngine::ScriptBehaviour, "Game", "", "SoundMgr")
{
    // Each member is registered under a string of its own, so renaming the C++ member does not
    // change the registered name; the two have to be kept in step by hand.
    b.Field<&SoundMgr::BGM_dark>("BGM_dark");
    b.Field<&SoundMgr::BGM_Track>("BGM_Track");
    b.Field<&SoundMgr::audioSource>("audioSource");
    b.Field<&SoundMgr::isStart>("isStart");
    b.Field<&SoundMgr::zombies>("zombies");
    b.Constructor<&SoundMgr::Ctor>();
    b.Method<&SoundMgr::Awake>("Awake");
    b.Method<&SoundMgr::Update>("Update");
    b.Method<&SoundMgr::StartGame>("StartGame");
    b.Method<&SoundMgr::ChangeAudio>("ChangeAudio");
}

// CompanionLayer, FindLine and Place are not registered, so they are reachable from C++ only and
// not by name.
NABRIX_DEFINE_CLASS(StageMgr, VelmoEngine::ScriptBehaviour, "Game", "", "StageMgr")
{
    using M = StageMgr;
    b.Field<&M::curStageId>("curStageId");
    b.Field<&M::stageInfo>("stageInfo");
    b.Field<&M::curStageDesignId>("curStageDesignId");
    b.Field<&M::stageDesignInfo>("stageDesignInfo");
    b.Field<&M::file>("file");
    b.Field<&M::tempPos>("tempPos");
    b.Field<&M::player>("player");
    b.Field<&M::girlFriend>("girlFriend");
    b.Field<&M::citizen1>("citizen1");
    b.Field<&M::citizen2>("citizen2");
    b.Field<&M::zombie1>("zombie1");
    b.Field<&M::zombie2>("zombie2");
    b.Field<&M::zombie3>("zombie3");
    b.Field<&M::trap1>("trap1");
    b.Field<&M::trap2>("trap2");
    b.Field<&M::trap3>("trap3");
    b.Field<&M::WinMaleSound>("WinMaleSound");
    b.Field<&M::WinFemaleSound>("WinFemaleSound");
    b.Field<&M::PlayerDieSound>("PlayerDieSound");
    b.Field<&M::zombieAttackSound>("zombieAttackSound");
    b.Field<&M::audioSource>("audioSource");
    b.Method<&M::Awake>("Awake");
    b.Method<&M::GameOver>("GameOver");
    b.Method<&M::GameWin>("GameWin");
    b.Method<&M::Retry>("Retry");
    b.Method<&M::CoGameWin>("CoGameWin");
}

NABRIX_DEFINE_VALUETYPE(ConflictMgr::ConflictGroup, "Game", "", "ConflictMgr/ConflictGroup")
{
    using G = ConflictMgr::ConflictGroup;
    b.Field<&G::_gameObjects>("_gameObjects");
    b.Field<&G::_transform>("_transform");
    b.Field<&G::_isConflict>("_isConflict");
    b.Field<&G::_cnt>("_cnt");
}

NABRIX_DEFINE_CLASS(ConflictMgr, VelmoEngine::ScriptBehaviour, "Game", "", "ConflictMgr")
{
    b.Field<&ConflictMgr::group1>("group1");
    b.Field<&ConflictMgr::group2>("group2");
    b.Field<&ConflictMgr::group3>("group3");
    b.Field<&ConflictMgr::group4>("group4");
    b.Field<&ConflictMgr::group5>("group5");
    b.Method<&ConflictMgr::SetConflict>("SetConflict");
}

// The numbers are written out here and not taken from the enumerators, so a change to the enum's
// order or values must be repeated in this list.
NABRIX_DEFINE_ENUM(ObjectType::ObstacleTypes, "Game", "", "ObjectType/ObstacleTypes")
{
    b.Value("FenceLeft", 0);
    b.Value("FenceRight", 1);
    b.Value("FenceUp", 2);
    b.Value("FenceDown", 3);
    b.Value("Box", 4);
}

NABRIX_DEFINE_CLASS(ObjectType, VelmoEngine::ScriptBehaviour, "Game", "", "ObjectType")
{
    b.Field<&ObjectType::type>("type");
    b.Constructor<&ObjectType::Ctor>();
    b.Method<&ObjectType::get_GetObstacleType>("get_GetObstacleType");
    b.Method<&ObjectType::set_GetObstacleType>("set_GetObstacleType");
}

NABRIX_DEFINE_CLASS(PlayerMgr, VelmoEngine::ScriptBehaviour, "Game", "", "PlayerMgr")
{
    using P = PlayerMgr;
    b.Field<&P::moveSpeed>("moveSpeed");
    b.Field<&P::moveDistance>("moveDistance");
    b.Field<&P::conflictMgr>("conflictMgr");
    b.Field<&P::playerWalk>("playerWalk");
    b.Field<&P::isPlayerTurn>("isPlayerTurn");
    b.Field<&P::isBlockLeft>("isBlockLeft");
    b.Field<&P::isBlockRight>("isBlockRight");
    b.Field<&P::isBlockUp>("isBlockUp");
    b.Field<&P::isBlockDown>("isBlockDown");
    b.Field<&P::spriteRenderer>("spriteRenderer");
    b.Field<&P::zombieCount>("zombieCount");
    b.Field<&P::flagCount>("flagCount");
    b.Field<&P::animator>("animator");
    b.Field<&P::stageMgr>("stageMgr");
    b.Field<&P::soundMgr>("soundMgr");
    b.Field<&P::audioSource>("audioSource");
    b.Field<&P::girlFriendTr>("girlFriendTr");
    b.Field<&P::traps>("traps");
    b.Constructor<&P::Ctor>();
    b.Method<&P::Awake>("Awake");
    b.Method<&P::Start>("Start");
    b.Method<&P::PlayerMove>("PlayerMove");
    b.Method<&P::PlayerAttack>("PlayerAttack");
    b.Method<&P::CoPlayerMove>("CoPlayerMove");
    b.Method<&P::CoPlayerAttack>("CoPlayerAttack");
    b.Method<&P::ExitZombieTurn>("ExitZombieTurn");
    b.Method<&P::SetSort>("SetSort");
    b.Method<&P::Re>("Re");
    b.Method<&P::get_IsPlayerTurn>("get_IsPlayerTurn");
    b.Method<&P::set_IsPlayerTurn>("set_IsPlayerTurn");
    b.Method<&P::get_IsBlockLeft>("get_IsBlockLeft");
    b.Method<&P::set_IsBlockLeft>("set_IsBlockLeft");
    b.Method<&P::get_IsBlockRight>("get_IsBlockRight");
    b.Method<&P::set_IsBlockRight>("set_IsBlockRight");
    b.Method<&P::get_IsBlockUp>("get_IsBlockUp");
    b.Method<&P::set_IsBlockUp>("set_IsBlockUp");
    b.Method<&P::get_IsBlockDown>("get_IsBlockDown");
    b.Method<&P::set_IsBlockDown>("set_IsBlockDown");
}

// ---------------------------------------------------------------- the music

void SoundMgr::Ctor()
{
    ScriptBehaviour::Ctor();
    // Marks that no stage has been set up yet. StageMgr::Awake clears it in the first stage, and
    // since this object is kept across loads it stays cleared in later ones.
    isStart = true;
}

void SoundMgr::Awake()
{
    VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
    // Taken once, from the scene in which this object wakes; ChangeAudio walks this same array.
    zombies = GameObject::FindGameObjectsWithTag(ProtoStr("Zombie"));
    audioSource = GetComponent<VelmoEngine::AudioSource>();
    VelmoEngine::AudioSource* source = nabrix::Checked(audioSource.Get());
    source->set_loop(true);
    source->set_clip(BGM_dark);
    source->Play();
    StartCoroutine(StartGame());
}

// Yields once before loading, so the scene change happens when the coroutine is resumed and not in
// the middle of Awake.
nabrix::Enumerator SoundMgr::StartGame()
{
    co_yield nullptr;
    ProtoLoad("Stage7");
}

void SoundMgr::Update()
{
    // The platform is tested first, so elsewhere than on Android the key is not even read.
    if (VelmoEngine::Application::get_platform() == VelmoEngine::RuntimePlatform::Android &&
        VelmoEngine::Input::GetKey((VelmoEngine::KeyCode)27))
        VelmoEngine::Application::Quit();
}

// Switches the music to BGM_Track as soon as one zombie in the array is tracking. It does nothing
// while the array is null.
void SoundMgr::ChangeAudio()
{
    if (zombies.Get() == nullptr)
        return;
    VelmoEngine::AudioSource* source = nabrix::Checked(audioSource.Get());
    for (int32_t i = 0; i < zombies->Length(); ++i)
    {
        GameObject* zombie = (*zombies)[i];
        // The array can outlive its zombies, because this object is kept when their scene is
        // unloaded; destroyed entries are skipped.
        if (!ProtoAlive(zombie))
            continue;
        auto manager = zombie->GetComponent<GameActors::ZombieManager>();
        if (!ProtoAlive(manager.Get()) || manager->zombieState.Get() == nullptr)
            continue;
        VelmoEngine::AudioClip* playing = source->get_clip().Get();
        // Comparing with the clip now set keeps the tracking music from restarting at each call
        // made while a zombie is still tracking.
        if (manager->zombieState->isTracking && playing != BGM_Track.Get())
        {
            source->Stop();
            source->set_clip(BGM_Track);
            source->Play();
            return;
        }
    }
}

// ------------------------------------------------------- the stage controller

std::string StageMgr::CompanionLayer(float y)
{
    // Rows -3 to 3 map to "Level7" down to "Level1", so a lower object gets a higher level number.
    // For example y = 2.5 is row 2 and gives "Level2", while y = -3.9 is row -3 and gives
    // "Level7". Outside that range the name is empty and Place leaves the layer alone.
    const int32_t row = ProtoRow(y);
    if (row < -3 || row > 3)
        return std::string();
    return "Level" + std::to_string(4 - row);
}

// Returns the fields of the first line whose first field equals the key, or null when none does.
// Key and first field are compared as trimmed text, so "7" matches " 7 " but not "07". The
// returned fields are untrimmed; ProtoField and ProtoText trim them when they are read.
nabrix::ArrayOf<String*>* StageMgr::FindLine(String* table, String* key)
{
    const std::string wanted = ProtoTrim(ZN::Utf8(key));
    if (wanted.empty())
        return nullptr; // not the empty line a table's last line feed leaves
    nabrix::ArrayOf<String*>* lines = ProtoSplit(ZN::Utf8(nabrix::Checked(table)), '\n');
    for (int32_t i = 0; i < lines->Length(); ++i)
    {
        const std::string line = ZN::Utf8((*lines)[i]);
        // On a line without a semicolon, find gives npos and substr then takes the whole line as
        // its first field.
        if (ProtoTrim(line.substr(0, line.find(';'))) == wanted)
            return ProtoSplit(line, ';');
    }
    return nullptr;
}

void StageMgr::Awake()
{
    audioSource = GetComponent<VelmoEngine::AudioSource>();
    // SoundMgr is looked up by name, so the object from the opening scene must still exist when a
    // stage wakes; otherwise ProtoFind raises.
    SoundMgr* sound = ProtoFind("SoundMgr")->GetComponent<SoundMgr>().Get();
    // The first stage after launch always begins as number 100, whatever number was saved before.
    // Later scenes skip this and use the value written before they were loaded.
    if (nabrix::Checked(sound)->isStart)
    {
        sound->isStart = false;
        VelmoEngine::PlayerPrefs::SetInt(ProtoStr("curStage"), 100);
    }
    curStageId = VelmoEngine::PlayerPrefs::GetInt(ProtoStr("curStage"), 0);
    Place(ProtoTable(this, "Data/STAGE_DATA"), nullptr);
}

// Fills the stage in two lookups: the stage number selects a stage line, and that line's field 2
// names the design line holding the coordinates. A null designTable means the table is loaded from
// the resources. Each missing line raises, and nothing has been moved by then.
void StageMgr::Place(String* stageTable, String* designTable)
{
    // The stage's line: its first field is the stage number, not merely
    // begins with it (stage 1 is not stage 10).
    stageInfo = FindLine(stageTable, ProtoStr(std::to_string(curStageId)));
    if (stageInfo.Get() == nullptr)
        nabrix::Throw<System::InvalidOperationException>(
            ProtoStr("StageMgr: Data/STAGE_DATA has no line for stage " + std::to_string(curStageId)));
    curStageDesignId = ProtoStr(ProtoText(stageInfo, 2, "the stage line"));
    stageDesignInfo = FindLine(
        designTable != nullptr ? designTable : ProtoTable(this, "Data/STAGE_DESIGN_DATA"), curStageDesignId);
    if (stageDesignInfo.Get() == nullptr)
        nabrix::Throw<System::InvalidOperationException>(ProtoStr(
            "StageMgr: Data/STAGE_DESIGN_DATA has no line for design " + ZN::Utf8(curStageDesignId)));
    nabrix::ArrayOf<String*>* design = stageDesignInfo;
    const char* table = "the design line";

    VelmoEngine::Transform* playerTr = nabrix::Checked(player.Get())->get_transform();
    // Only x and y are overwritten from here on, so the player's z is carried in tempPos to the
    // companion and to the zombies. They end up in one plane, which matters because the capture
    // and win tests compare whole positions.
    tempPos = playerTr->get_position();
    tempPos.x = ProtoField(design, 1, table);
    tempPos.y = ProtoField(design, 2, table);
    playerTr->set_position(tempPos);
    // This can run before the player's own Awake; SetSort allows for that by fetching its sprite
    // renderer when it has none.
    nabrix::Checked(player->GetComponent<PlayerMgr>().Get())->SetSort(tempPos.y);

    tempPos.x = ProtoField(design, 3, table);
    tempPos.y = ProtoField(design, 4, table);
    nabrix::Checked(girlFriend.Get())->get_transform()->set_position(tempPos);
    const std::string layer = CompanionLayer(tempPos.y);
    if (!layer.empty())
        nabrix::Checked(girlFriend->GetComponentInChildren<VelmoEngine::SpriteRenderer>().Get())
            ->set_sortingLayerName(ProtoStr(layer));

    // The citizens' fields are read, not applied.
    for (int32_t i = 5; i <= 10; ++i)
        (void)ProtoText(design, i, table);

    // Field 11 is passed over. The first zombie has no marker test and is placed in every design,
    // so its coordinates must be valid numbers.
    tempPos.x = ProtoField(design, 12, table);
    tempPos.y = ProtoField(design, 13, table);
    nabrix::Checked(zombie1.Get())->get_transform()->set_position(tempPos);

    // Each entry gives the field of a marker, with x and y in the two fields after it: zombie2
    // uses 14, 15 and 16, zombie3 uses 17, 18 and 19.
    const struct
    {
        nabrix::Ref<GameObject>* zombie;
        int32_t marker;
    } more[] = {{&zombie2, 14}, {&zombie3, 17}};
    for (const auto& z : more)
    {
        GameObject* zombie = nabrix::Checked(z.zombie->Get());
        // The marker is compared as text, so only "-1" switches the zombie off; "-1.0" would not.
        // The coordinates of a zombie switched off are not read and may be left blank.
        if (ProtoText(design, z.marker, table) == "-1")
        {
            zombie->SetActive(false);
            continue;
        }
        tempPos.x = ProtoField(design, z.marker + 1, table);
        tempPos.y = ProtoField(design, z.marker + 2, table);
        zombie->get_transform()->set_position(tempPos);
    }
}

void StageMgr::GameOver()
{
    VelmoEngine::AudioSource* source = nabrix::Checked(audioSource.Get());
    source->PlayOneShot(PlayerDieSound);
    source->PlayOneShot(zombieAttackSound);
    PlayerMgr* playerMgr = nabrix::Checked(nabrix::Checked(player.Get())->GetComponent<PlayerMgr>().Get());
    // Takes the turn from the player for the time until the scene is loaded again.
    playerMgr->set_IsPlayerTurn(false);
    ProtoSetBool(playerMgr->animator, "IsHit", true);
    const Vector3 at = ProtoPosition(player.Get());
    // Only zombies standing exactly where the player stands play the attack; the others keep their
    // animation.
    for (GameObject* zombie : {zombie1.Get(), zombie2.Get(), zombie3.Get()})
        if (ProtoAlive(zombie) && ProtoPosition(zombie) == at)
            ProtoSetBool(zombie->GetComponentInChildren<VelmoEngine::Animator>(), "IsAttack", true);
    StartCoroutine(Retry());
}

// Leaves two seconds for the sounds and animations, then loads the stage's scene, for example
// "Stage8" for stage 8. The saved number is not touched, so the stage wakes with the same one.
nabrix::Enumerator StageMgr::Retry()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(2.0f);
    ProtoLoad("Stage" + std::to_string(curStageId));
}

void StageMgr::GameWin()
{
    VelmoEngine::AudioSource* source = nabrix::Checked(audioSource.Get());
    source->PlayOneShot(WinMaleSound);
    source->PlayOneShot(WinFemaleSound);
    nabrix::Checked(nabrix::Checked(player.Get())->GetComponent<PlayerMgr>().Get())->set_IsPlayerTurn(false);
    StartCoroutine(CoGameWin());
}

nabrix::Enumerator StageMgr::CoGameWin()
{
    VelmoEngine::Transform* companion = nabrix::Checked(girlFriend.Get())->get_transform();
    // Read before anything moves, so both figures are placed from the same centre: with the
    // companion at x = 3 she goes to 3.2 and the player to 2.8. The player also takes over her y
    // and z.
    Vector3 at = companion->get_position();
    companion->set_position(Vector3{at.x + 0.2f, at.y, at.z});
    nabrix::Checked(player.Get())->get_transform()->set_position(Vector3{at.x - 0.2f, at.y, at.z});
    PlayerMgr* playerMgr = nabrix::Checked(player->GetComponent<PlayerMgr>().Get());
    ProtoSetBool(playerMgr->animator, "IsMove", false);
    ProtoSetBool(playerMgr->animator, "IsWin", true);
    ProtoSetBool(girlFriend->GetComponentInChildren<VelmoEngine::Animator>(), "IsWin", true);
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(4.0f);
    int32_t next = 0;
    const char* scene = nullptr;
    // Stages 7, 8 and 9 follow each other in a ring, 9 leading back to 7. Number 100 keeps its own
    // number and plays the Stage7 scene again. With any other number the coroutine ends here, and
    // no scene is loaded.
    switch (curStageId)
    {
    case 7:
        next = 8, scene = "Stage8";
        break;
    case 8:
        next = 9, scene = "Stage9";
        break;
    case 9:
        next = 7, scene = "Stage7";
        break;
    case 100:
        next = 100, scene = "Stage7";
        break;
    default:
        co_return;
    }
    // Must be written before the load, because StageMgr::Awake in the new scene reads it to choose
    // the stage line.
    VelmoEngine::PlayerPrefs::SetInt(ProtoStr("curStage"), next);
    ProtoLoad(scene);
}

// ----------------------------------------------------------- conflict groups

void ConflictMgr::SetConflict(GameObject* obj)
{
    // Groups objects that share a position. With two objects at (2, 3), the first opens a group
    // with count 1 and no conflict, and the second joins it, raising the count to 2 and setting
    // the conflict flag. If all five groups are in use and none matches, the object is not
    // recorded.
    const Vector3 at = ProtoPosition(nabrix::Checked(obj));
    ConflictGroup* groups[] = {&group1, &group2, &group3, &group4, &group5};
    // All groups are searched for a match before a free one is taken; in a single pass an empty
    // group ahead of the matching one would split objects at the same place into two groups.
    for (ConflictGroup* g : groups)
        if (g->_cnt != 0 && ProtoAlive(g->_transform.Get()) && g->_transform->get_position() == at)
        {
            nabrix::Checked(g->_gameObjects.Get())->Add(obj);
            g->_cnt++;
            g->_isConflict = true;
            return;
        }
    for (ConflictGroup* g : groups)
        if (g->_cnt == 0)
        {
            g->_gameObjects = nabrix::New<System::Collections::Generic::List<GameObject*>>();
            g->_gameObjects->Add(obj);
            // Holds the first member's transform, not a copy of its position, so later matches are
            // made against where that member stands at that moment.
            g->_transform = obj->get_transform();
            g->_isConflict = false;
            g->_cnt = 1;
            return;
        }
}

void ObjectType::Ctor()
{
    ScriptBehaviour::Ctor();
    // The default is Box, number 4, and not the enum's zero value, which is FenceLeft.
    type = ObstacleTypes::Box;
}

// ------------------------------------------------------------------ the player

void PlayerMgr::Ctor()
{
    ScriptBehaviour::Ctor();
    // In units per second: with a distance of 1 a step takes 1/7 of a second.
    moveSpeed = 7.0f;
    moveDistance = 1.0f;
    isPlayerTurn = true;
}

void PlayerMgr::Awake()
{
    girlFriendTr = ProtoFind("GirlFriend")->get_transform();
    spriteRenderer = GetComponentInChildren<VelmoEngine::SpriteRenderer>();
    animator = GetComponentInChildren<VelmoEngine::Animator>();
    stageMgr = ProtoFind("StageMgr")->GetComponent<StageMgr>();
    soundMgr = ProtoFind("SoundMgr")->GetComponent<SoundMgr>();
    audioSource = GetComponent<VelmoEngine::AudioSource>();
}

// Counts the zombies in Start, after the Awake in which StageMgr may switch some off.
// ExitZombieTurn compares against this number, so it has to match the zombies that report each
// turn.
void PlayerMgr::Start()
{
    zombieCount = GameObject::FindGameObjectsWithTag(ProtoStr("Zombie"))->Length();
    GameStage::StageManager* stage = GameStage::StageManager::instance.Get();
    // The prototype scenes carry no main stage controller: say so and leave
    // the traps unset, the zombies counted.
    if (!ProtoAlive(stage))
    {
        VelmoEngine::Debug::LogError(
            ProtoStr("PlayerMgr: the scene has no stage controller; its traps stay unset"));
        return;
    }
    traps = stage->GetTraps();
}

// Starts the glide and returns at once. Neither the turn flag nor the block flags are tested here
// or in the coroutine, so that is up to the caller.
void PlayerMgr::PlayerMove(int32_t dir)
{
    StartCoroutine(CoPlayerMove(dir));
}

void PlayerMgr::PlayerAttack()
{
    StartCoroutine(CoPlayerAttack());
}

std::string PlayerMgr::RowLayer(float y)
{
    // Rows 0 to 9 map to "Level10" down to "Level1": y = 3.7 is row 3 and gives "Level7". This
    // range differs from the one CompanionLayer uses.
    const int32_t row = ProtoRow(y);
    if (row < 0 || row > 9)
        return std::string();
    return "Level" + std::to_string(10 - row);
}

void PlayerMgr::SetSort(float y)
{
    const std::string layer = RowLayer(y);
    // Outside the rows the renderer keeps the layer it had.
    if (layer.empty())
        return;
    // StageMgr::Place may call this before Awake has filled the field.
    if (!ProtoAlive(spriteRenderer.Get()))
        spriteRenderer = GetComponentInChildren<VelmoEngine::SpriteRenderer>();
    nabrix::Checked(spriteRenderer.Get())->set_sortingLayerName(ProtoStr(layer));
}

nabrix::Enumerator PlayerMgr::CoPlayerMove(int32_t dir)
{
    VelmoEngine::Transform* tr = get_transform();
    Vector3 p = tr->get_position();
    // Directions 0 and 1 lower and raise x, 3 lowers y, and any other value raises y.
    const bool alongX = dir == 0 || dir == 1;
    const float s = alongX ? p.x : p.y;
    const float e = (dir == 0 || dir == 3) ? s - moveDistance : s + moveDistance;
    // Progress per second as a share of the whole step, so moveDistance must not be zero. Moving
    // in direction 0 from x = 2 gives s = 2, e = 1 and r = 7; frames of 0.05 seconds then put x at
    // 1.65, 1.3 and finally 1.
    const float r = moveSpeed / std::fabs(s - e);
    if (ProtoAlive(audioSource.Get()))
        audioSource->PlayOneShot(playerWalk);
    ProtoSetBool(animator, "IsMove", true);
    float t = 0.0f;
    while (t < 1.0f)
    {
        t += VelmoEngine::Time::get_deltaTime() * r;
        // The last frame writes the end value itself and not an interpolated one past it, so the
        // position tests below do not see an overshoot.
        const float value = t >= 1.0f ? e : s + (e - s) * t;
        // The position is read afresh each frame, so the axis that is not moving keeps whatever
        // value it has.
        p = tr->get_position();
        (alongX ? p.x : p.y) = value;
        tr->set_position(p);
        co_yield nullptr;
    }
    ProtoSetBool(animator, "IsMove", false);
    SetSort(tr->get_position().y);

    const Vector3 here = tr->get_position();
    bool ended = false;
    // Fetched once and used for both the capture test and the zombies' turn below.
    auto zombies = GameObject::FindGameObjectsWithTag(ProtoStr("Zombie"));
    for (int32_t i = 0; i < zombies->Length(); ++i)
    {
        GameObject* zombie = (*zombies)[i];
        // A zombie the stage runtime never set up has no state: it is not
        // fainted, and catches the player like any other.
        if (ProtoPosition(zombie) == here &&
            (ProtoZombie(zombie)->zombieState.Get() == nullptr || !ProtoZombie(zombie)->zombieState->isFaint))
        {
            ended = true;
            nabrix::Checked(stageMgr.Get())->GameOver();
        }
    }
    if (here == nabrix::Checked(girlFriendTr.Get())->get_position())
    {
        ended = true;
        nabrix::Checked(stageMgr.Get())->GameWin();
    }
    // Once the stage is decided the zombies get no turn, and sight and music stay as they are.
    if (ended)
        co_return;

    for (int32_t i = 0; i < zombies->Length(); ++i)
    {
        GameObject* zombie = (*zombies)[i];
        GameActors::ZombieManager* manager = ProtoZombie(zombie);
        auto parts = zombie->GetComponentsInChildren<VelmoEngine::Transform>(true);
        for (int32_t k = 0; k < parts->Length(); ++k)
        {
            VelmoEngine::Transform* part = (*parts)[k];
            const Vector3 at = part->get_position();
            // A zombie sees through child objects of this exact name, one per spot. Only x and y
            // are compared, so a sight object may lie at another depth than the player.
            if (ZN::Utf8(part->get_gameObject()->get_name()) != "Sight(Clone)" || at.x != here.x ||
                at.y != here.y)
                continue;
            auto box = part->GetComponent<VelmoEngine::BoxCollider2D>();
            // A sight object whose collider is missing or disabled does not see the player.
            if (!ProtoAlive(box.Get()) || !box->get_enabled())
                continue;
            // The player's position is stored as the place to track before Interchange is called
            // on this zombie below. One matching sight object is enough, hence the break.
            GameActors::ZombieState* state = nabrix::Checked(manager->zombieState.Get());
            state->trackX = here.x;
            state->trackY = here.y;
            state->isTracking = true;
            manager->SetExMark(true);
            break;
        }
        // Called for each zombie, whether or not it saw the player.
        manager->Interchange();
    }
    // Comes last because it reads the isTracking flags set in the loop above.
    nabrix::Checked(soundMgr.Get())->ChangeAudio();
}

// An attack moves nobody and makes no sight test: after one yield the player gives up the turn and
// each zombie takes its own.
nabrix::Enumerator PlayerMgr::CoPlayerAttack()
{
    co_yield nullptr;
    isPlayerTurn = false;
    auto zombies = GameObject::FindGameObjectsWithTag(ProtoStr("Zombie"));
    for (int32_t i = 0; i < zombies->Length(); ++i)
        ProtoZombie((*zombies)[i])->Interchange();
    nabrix::Checked(soundMgr.Get())->ChangeAudio();
}

// To be called once per zombie and turn. With three zombies the first two calls leave flagCount at
// 1 and 2; the third resets it to 0 and hands the turn back. The test is for equality, so the
// number of calls must match zombieCount exactly.
void PlayerMgr::ExitZombieTurn(GameObject* obj)
{
    flagCount += 1;
    GameActors::ZombieManager* manager = ProtoZombie(obj);
    // A zombie already marked as in conflict is not put into a group again, though it still counts
    // towards the end of the turn.
    if (!nabrix::Checked(manager->zombieState.Get())->isConflict)
        nabrix::Checked(nabrix::Checked(conflictMgr.Get())->GetComponent<ConflictMgr>().Get())
            ->SetConflict(obj);
    if (flagCount == zombieCount)
    {
        flagCount = 0;
        isPlayerTurn = true;
    }
}

// Waits a second, then moves the saved number on by one; with 2 saved it stores 3 and loads
// "Stage3". As in CoGameWin, the number is stored before the load.
nabrix::Enumerator PlayerMgr::Re()
{
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(1.0f);
    const int32_t n = VelmoEngine::PlayerPrefs::GetInt(ProtoStr("curStage")) + 1;
    if (n == 5)
    {
        VelmoEngine::PlayerPrefs::SetInt(ProtoStr("curStage"), 1);
        ProtoLoad("Stage2");
    }
    else
    {
        VelmoEngine::PlayerPrefs::SetInt(ProtoStr("curStage"), n);
        ProtoLoad("Stage" + std::to_string(n));
    }
}
