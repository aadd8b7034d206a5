/*
 * Sets up the static game state once and lends static code a behaviour to run coroutines on. Init
 * guards itself with isInit, resets the selection and the lists, loads the fonts and, when no user
 * data exists yet, also saves a first user table. The lists are made on demand by EnsureLists,
 * which runs both at class registration and in Init. CoroutineHost builds its object on first use
 * and hands out the same one for as long as it is alive.
 */
#include "Game/Stage/GameManager.h"

#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

using GameStage::GameManager;

namespace GameStage
{
// The behaviour that runs the coroutines of static code. Its object is
// hidden and kept across scene loads.
struct GameCoroutineHost : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(GameCoroutineHost);
};

namespace
{
nabrix::Ref<GameCoroutineHost> s_Host;
// The callback of Init's save, made once and held here so that the delegate stays referenced.
nabrix::Ref<ZN::ZNCallbackOnFinish> s_InitSaved;
} // namespace
} // namespace GameStage

using GameStage::GameCoroutineHost;

NABRIX_DEFINE_CLASS(GameCoroutineHost, VelmoEngine::ScriptBehaviour, "Game", "", "GameCoroutineHost") {}

NABRIX_DEFINE_ENUM(GameManager::FontType, "Game", "", "GameManager/FontType")
{
    b.Value("ETC", 0);
    b.Value("ENG", 1);
}

bool GameManager::isInit = false;
bool GameManager::isDebugMode = true;
int32_t GameManager::selectedStageNumber = 0;
int32_t GameManager::selectedEpisodeNumber = 0;
int32_t GameManager::gamePlayNumber = 0;
nabrix::Ref<System::Collections::Generic::List<System::Object*>> GameManager::popupList;
nabrix::Ref<System::Collections::Generic::List<System::String*>> GameManager::loadedSceneList;
bool GameManager::isGetCollection = false;
bool GameManager::bRockStage = false;
bool GameManager::bNextStage = false;
nabrix::Ref<VelmoEngine::Font> GameManager::FONT_ENG;
nabrix::Ref<VelmoEngine::Font> GameManager::FONT_ETC;
nabrix::Ref<VelmoEngine::Font> GameManager::FONT_NOW;
// Until FontInit runs this says ETC while FONT_NOW is still empty.
GameManager::FontType GameManager::FONT_TYPE = GameManager::FontType::ETC;
bool GameManager::bgmStart = false;

namespace
{
// The lists exist from the class's first use on.
void EnsureLists()
{
    // Each list is tested on its own, so a repeated call keeps the existing lists and their
    // contents.
    if (GameManager::popupList.Get() == nullptr)
        GameManager::popupList = nabrix::New<System::Collections::Generic::List<System::Object*>>();
    if (GameManager::loadedSceneList.Get() == nullptr)
        GameManager::loadedSceneList = nabrix::New<System::Collections::Generic::List<System::String*>>();
}
} // namespace

NABRIX_DEFINE_CLASS(GameManager, System::Object, "Game", "", "GameManager")
{
    b.StaticField("isInit", &GameManager::isInit);
    b.StaticField("isDebugMode", &GameManager::isDebugMode);
    b.StaticField("selectedStageNumber", &GameManager::selectedStageNumber);
    b.StaticField("selectedEpisodeNumber", &GameManager::selectedEpisodeNumber);
    b.StaticField("gamePlayNumber", &GameManager::gamePlayNumber);
    b.StaticField("popupList", &GameManager::popupList);
    b.StaticField("loadedSceneList", &GameManager::loadedSceneList);
    b.StaticField("isGetCollection", &GameManager::isGetCollection);
    b.StaticField("bRockStage", &GameManager::bRockStage);
    b.StaticField("bNextStage", &GameManager::bNextStage);
    b.StaticField("FONT_ENG", &GameManager::FONT_ENG);
    b.StaticField("FONT_ETC", &GameManager::FONT_ETC);
    b.StaticField("FONT_NOW", &GameManager::FONT_NOW);
    b.StaticField("FONT_TYPE", &GameManager::FONT_TYPE);
    b.StaticField("bgmStart", &GameManager::bgmStart);
    b.Method<&GameManager::Init>("Init");
    b.Method<&GameManager::FontInit>("FontInit");
    b.Method<static_cast<nabrix::Ref<VelmoEngine::Coroutine> (*)(System::Collections::IEnumerator*)>(
        &GameManager::StartCoroutine)>("StartCoroutine");
    b.Method<&GameManager::InitSaved>("<Init>m__13");
    EnsureLists();
}

void GameManager::Init()
{
    if (isInit)
        return;
    // Set before the work starts, so a call that arrives during the set-up returns at once. Later
    // calls leave the selection and the scene history untouched.
    isInit = true;
    selectedEpisodeNumber = 1;
    selectedStageNumber = 1;
    gamePlayNumber = 0;
    EnsureLists();
    popupList->Clear();
    loadedSceneList->Clear();
    // The history starts with one placeholder entry, the text "NULL", so it is not empty before
    // the first scene is recorded.
    loadedSceneList->Add(ZN::Str("NULL"));
    isGetCollection = false;
    FontInit();
    // Existing data ends the set-up here; going on would put the current episode and stage back to
    // 1 and save that.
    if (GameData::UserData::IsUserDataExist())
        return;
    GameData::UserData::currentEpisode = 1;
    GameData::UserData::currentStage = 1;
    // InitSaved is static, so the delegate is made without a target object.
    if (s_InitSaved.Get() == nullptr)
        s_InitSaved = ZN::MakeDelegate<ZN::ZNCallbackOnFinish, GameManager, &GameManager::InitSaved>(nullptr);
    GameData::UserData::SaveUserTable(s_InitSaved);
}

void GameManager::FontInit()
{
    FONT_ENG = nabrix::As<VelmoEngine::Font>(VelmoEngine::Resources::Load(ZN::Str("Font/font_eng")));
    FONT_ETC = nabrix::As<VelmoEngine::Font>(VelmoEngine::Resources::Load(ZN::Str("Font/font_etc")));
    // Korean, Japanese and Chinese share the ETC font and every other language takes ENG. FONT_NOW
    // and FONT_TYPE must stay in step, so a new case has to set both.
    switch (GameData::LocalTextData::CheckLanguage())
    {
    case ZN_LANGUAGE::KOREAN:
    case ZN_LANGUAGE::JAPANESE:
    case ZN_LANGUAGE::CHINESE:
        FONT_NOW = FONT_ETC;
        FONT_TYPE = FontType::ETC;
        break;
    default:
        FONT_NOW = FONT_ENG;
        FONT_TYPE = FontType::ENG;
        break;
    }
}

VelmoEngine::ScriptBehaviour* GameManager::CoroutineHost()
{
    // The engine's test also fails for a destroyed object, so a lost host is replaced instead of
    // being used again.
    if (!VelmoEngine::Object::op_Implicit(s_Host.Get()))
    {
        auto* go = nabrix::New<VelmoEngine::GameObject>(ZN::Str("GameManagerCoroutines"));
        go->set_hideFlags(VelmoEngine::HideFlags::HideAndDontSave);
        // Without this the next scene load would destroy the host, and its running coroutines
        // would end with it.
        VelmoEngine::Object::DontDestroyOnLoad(go);
        s_Host = go->AddComponent<GameCoroutineHost>();
    }
    return s_Host.Get();
}

nabrix::Ref<VelmoEngine::Coroutine> GameManager::StartCoroutine(System::Collections::IEnumerator* iterator)
{
    return CoroutineHost()->StartCoroutine(iterator);
}

void GameManager::InitSaved(bool isSuccess)
{
    (void)isSuccess;
}
