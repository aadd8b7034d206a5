#pragma once
// What the game's whole-player tests share (the screens' and the stage's):
// replay lines for taps and swipes, the game's first scene with a test's
// observer beside it, a boot script's start of a stage, the reset of the
// game's statics between launches, and a fixture that launches on the
// stepped host clock with those resets around each test. Each test says
// which statics it resets: the launches differ in what they leave behind.
#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNStringParser.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/VideoRecording/VideoRecorder.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace ScreensPlayerTest
{
// A touch at x, y: down in frame, up in the next.
// Each frame a test kept under a name matches "Screens/<name>.png" (8
// levels of tolerance); frames are width x height RGBA.
inline void ExpectKeptFramesMatchTheirReferences(const std::map<std::string, std::vector<uint8_t>>& frames,
                                                 std::initializer_list<const char*> names, int width,
                                                 int height)
{
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const auto it = frames.find(name);
        ASSERT_NE(it, frames.end());
        ASSERT_GE(it->second.size(), size_t(width) * size_t(height) * 4);
        EXPECT_TRUE(MatchesReferenceImage(std::string("Screens/") + name + ".png", it->second.data(), width,
                                          height, 8));
    }
}

inline std::string Tap(long frame, int x, int y)
{
    const std::string at = " 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " down" + at + std::to_string(frame + 1) + " up" + at;
}

// The first launch's taps up to the map: the title at frame 230, then the
// prologue's pages every ten frames from 300 to lastPage.
inline std::string FirstLaunchTaps(long lastPage = 760)
{
    std::string text = Tap(230, 333, 302);
    for (long frame = 300; frame <= lastPage; frame += 10)
        text += Tap(frame, 597, 340);
    return text;
}

// Swipes up, one every `every` frames from `first`: a finger down at x, y,
// a move `moveUp` points higher and a lift 70 points higher, within the half
// second a swipe has.
inline std::string SwipesUp(long first, int count, long every, int x, int y, int moveUp = 40)
{
    const std::string at = " 0 " + std::to_string(x) + " ";
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        const long f = first + i * every;
        text += std::to_string(f) + " down" + at + std::to_string(y) + "\n" + std::to_string(f + 2) +
                " move" + at + std::to_string(y - moveUp) + "\n" + std::to_string(f + 4) + " up" + at +
                std::to_string(y - 70) + "\n";
    }
    return text;
}

// Whether a boot script's stage is also the user's current stage (the one
// the map and the result screen's next stage go by).
enum class AsCurrentStage : bool
{
    No,
    Yes
};

// A boot script's start of a stage, as its ready popup starts it (afresh,
// no check point to go back to): the boot object kept across the load, the
// scripts' generator seeded, the stage chosen and loaded.
inline void OpenStageAfresh(VelmoEngine::GameObject* boot, int32_t stage, uint32_t seed,
                            AsCurrentStage current = AsCurrentStage::No)
{
    VelmoEngine::Object::DontDestroyOnLoad(boot);
    SeedScriptingRandom(seed);
    GameStage::GameManager::selectedStageNumber = stage;
    if (current == AsCurrentStage::Yes)
        GameData::UserData::currentStage = stage;
    GameStage::CheckPointManager::resetCheckPoint = true;
    GameStage::CheckPointManager::existCheckPoint = false;
    VelmoEngine::Application::LoadLevel(ZN::Str("Stage"));
}

// The game's own first scene (the title zombies drawing from the scripts'
// generator, seeded) and, beside it, an object with the test's observer:
// the script class className of Game.dll's namespace nameSpace.
inline void LoadGameWithObserver(const char* nameSpace, const char* className = "Observer")
{
    SeedScriptingRandom(20261218u);
    LoadFirstLevel();
    CreateObjectWithGameScript("Observer", nameSpace, className);
}

// Whether an active object of that name is in the scene.
inline bool Shown(const char* object)
{
    return VelmoEngine::GameObject::Find(ZN::Str(object)).Get() != nullptr;
}

// The component T of the active object of that name, or null.
template <class T> T* ComponentOf(const char* object)
{
    VelmoEngine::GameObject* o = VelmoEngine::GameObject::Find(ZN::Str(object)).Get();
    return o != nullptr ? o->GetComponent<T>().Get() : nullptr;
}

// The text of the shown object's UI text, or "<none>".
inline std::string TextOf(const char* object)
{
    auto* t = ComponentOf<VelmoEngine::UI::Text>(object);
    return t != nullptr ? ZN::Utf8(t->get_text()) : "<none>";
}

// The row of the stage in a table of stage clears, or null.
inline ZN::Row* ClearRow(ZN::RowList* rows, int stage)
{
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        if (ZN::Utf8(ZN::TextOf(ZN::Cell(rows->get_Item(i), "stage_id"))) == std::to_string(stage))
            return rows->get_Item(i);
    return nullptr;
}

// Stores the rows as the user's table of stage clears.
inline void StoreClearTable(ZN::RowList* rows)
{
    System::String* text = nabrix::StringEmpty();
    ZN::ZNStringParser::ParseTableListToCSV(rows, text, GameData::StageClearDataIOManager::get_keyList());
    GameData::DataIOManager::SaveCSVToStorage(ZN::Str("StageClearData"), text);
}

// The stage's "stage_enable" as the user's stored table of stage clears
// holds it.
inline std::string StoredEnable(int stage)
{
    ZN::RowList* rows = nullptr;
    if (!GameData::DataIOManager::LoadForUser(ZN::Str("StageClearData"), rows) || rows == nullptr)
        return "<not stored>";
    ZN::Row* row = ClearRow(rows, stage);
    return row != nullptr ? ZN::Utf8(ZN::TextOf(ZN::Cell(row, "stage_enable"))) : "<no row>";
}

// Stores every piece of episode 1 as owned in the user collection table,
// the piece newArtKey (or none, null) as new.
inline void StoreEpisodeOnePiecesOwned(const char* newArtKey)
{
    ZN::RowList* rows = GameData::DataContainer::userCollectionDataInfoTableList;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        ZN::Row* row = rows->get_Item(i);
        if (ZN::Utf8(ZN::TextOf(ZN::Cell(row, "episodeID"))) != "1")
            continue;
        row->set_Item(ZN::Str("userHaveCollection"), ZN::Str("true"));
        const bool isNew =
            newArtKey != nullptr && ZN::Utf8(ZN::TextOf(ZN::Cell(row, "collectionArtKey"))) == newArtKey;
        row->set_Item(ZN::Str("isNewCollection"), ZN::Str(isNew ? "true" : "false"));
    }
    System::String* text = nabrix::StringEmpty();
    ZN::ZNStringParser::ParseTableListToCSV(rows, text, GameData::UserCollectionDataIOManager::get_keyList());
    GameData::DataIOManager::SaveCSVToStorage(ZN::Str("UserCollectionData"), text);
}

// The device's language a test chooses, put back to the host's when the
// test ends: a later test of the same process starts in the host's
// language (each launch picks its fonts by it).
struct DeviceLanguage
{
    static void Choose(const char* language)
    {
        NSUserDefaults::setGlobalDomainStringArray("AppleLanguages", {language});
        ResetPreferredLanguageForTesting();
    }

    static void PutBack()
    {
        NSUserDefaults::resetGlobalDomain();
        ResetPreferredLanguageForTesting();
    }
};

// The groups of the game's statics a reset puts back.
enum Resets : unsigned
{
    // The tables, the user's data, the texts, the chosen stage and the stage.
    kResetTables = 0,
    // The game manager's start-up and the told prologue.
    kResetStart = 1,
    // The next-stage request.
    kResetNextStage = 2,
    // The check point's two flags.
    kResetCheckPoint = 4,
    // The services' and the video recorder's records.
    kResetRecords = 8,
    kResetLaunch = kResetStart | kResetNextStage | kResetCheckPoint | kResetRecords,
};

inline void ResetGameStatics(unsigned resets)
{
    GameData::DataContainer::ResetAll();
    GameData::UserData::ResetAll();
    GameData::LocalTextData::instance = nullptr;
    if (resets & kResetStart)
        GameStage::GameManager::isInit = false;
    GameStage::GameManager::selectedStageNumber = 0;
    if (resets & kResetNextStage)
        GameStage::GameManager::bNextStage = false;
    GameStage::StageManager::instance = nullptr;
    if (resets & kResetCheckPoint)
    {
        GameStage::CheckPointManager::resetCheckPoint = false;
        GameStage::CheckPointManager::existCheckPoint = false;
    }
    if (resets & kResetStart)
        GameScreens::StageSelectManager::s_PrologueTold = false;
    if (resets & kResetRecords)
    {
        ServicesRecorder::Clear();
        VideoRecorder::Reset();
    }
}

// A launch of the game's built data on the stepped host clock, the first
// level given by the test, the statics reset before and after the test
// (the test's own records too, by ResetOwn).
class Fixture : public BuiltGamePlayerTest
{
protected:
    Fixture(void (*loadFirstLevel)(), unsigned resets) : m_LoadFirstLevel(loadFirstLevel), m_Resets(resets) {}

    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = m_LoadFirstLevel;
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        ResetGame();
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        ResetGame();
        TearDownMore();
        BuiltGamePlayerTest::TearDown();
    }

    void ResetGame()
    {
        ResetGameStatics(m_Resets);
        ResetOwn();
    }
    // Ends this launch and sets up the next on the user folder it left (the
    // stored tables and progress), as a player starts the game again; the
    // host's settings start afresh.
    void RelaunchOnUserData()
    {
        const std::filesystem::path kept =
            std::filesystem::temp_directory_path() / ("velmo-relaunch-" + std::to_string(getpid()));
        std::filesystem::remove_all(kept);
        std::filesystem::copy(m_BundleFolder + "/user", kept, std::filesystem::copy_options::recursive);
        TearDown();
        SetUp();
        std::filesystem::copy(kept, m_BundleFolder + "/user", std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(kept);
    }

    // What the test keeps of a launch.
    virtual void ResetOwn() {}
    // What the test changed beyond the game's statics, undone after it.
    virtual void TearDownMore() {}

private:
    void (*m_LoadFirstLevel)();
    unsigned m_Resets;
};
} // namespace ScreensPlayerTest
