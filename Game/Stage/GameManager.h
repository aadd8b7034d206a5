#pragma once
// The game's state that outlives scenes: the chosen stage and episode,
// counters and flags the screens hand on, the open popups, the history of
// scene names and the two fonts with the one for the device language. Only
// static members; nothing makes an object of it.
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/List.h"

namespace VelmoEngine
{
struct Font;
struct Coroutine;
struct ScriptBehaviour;
} // namespace VelmoEngine

namespace GameStage
{
struct GameManager : System::Object
{
    NABRIX_CLASS_BODY(GameManager);
    enum class FontType : int32_t
    {
        ETC = 0,
        ENG = 1,
    };

    static bool isInit;
    static bool isDebugMode;
    static int32_t selectedStageNumber;
    static int32_t selectedEpisodeNumber;
    static int32_t gamePlayNumber;
    // The popups (Modal components) alive in the scene.
    static nabrix::Ref<System::Collections::Generic::List<System::Object*>> popupList;
    static nabrix::Ref<System::Collections::Generic::List<System::String*>> loadedSceneList;
    static bool isGetCollection;
    static bool bRockStage;
    static bool bNextStage;
    static nabrix::Ref<VelmoEngine::Font> FONT_ENG;
    static nabrix::Ref<VelmoEngine::Font> FONT_ETC;
    static nabrix::Ref<VelmoEngine::Font> FONT_NOW;
    static FontType FONT_TYPE;
    static bool bgmStart;

    void Ctor() {}
    static void Init();
    static void FontInit();
    // Runs `iterator` as a coroutine for code without a behaviour of its
    // own, on a hidden host object that survives scene loads.
    static nabrix::Ref<VelmoEngine::Coroutine> StartCoroutine(System::Collections::IEnumerator* iterator);
    // The host of those coroutines (made on first use).
    static VelmoEngine::ScriptBehaviour* CoroutineHost();
    // The completion of Init's user-table save: nothing to do.
    static void InitSaved(bool isSuccess);
};
} // namespace GameStage
NABRIX_DECLARE_ENUM(GameStage::GameManager::FontType);
