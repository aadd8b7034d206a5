// A stage played to its result screen and on to the next one, in the whole
// player on the shipped data: a first launch reaches the map as the first
// launch test does, with the gameplay recording switched on, taps stage 1
// and its start, closes the tutorial, taps the pause button and the pause
// screen's resume button, and replayed swipes walk stage 1 to
// its exit with all three missions. The result screen flashes white, lands
// the three stars and raises its buttons; a replayed tap on its NextStage
// button (its press feedback runs) leads back to the map, where the marker
// walks to stage 2 and the ready popup opens for it by itself. Frames at
// chosen moments match reviewed references, and the outside services'
// stand-ins hold what the stage and its screens asked.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/ClearModal.h"
#include "Game/Screens/InGameMission.h"
#include "Game/Screens/InStageMission.h"
#include "Game/Screens/IndependentAnimationPlay.h"
#include "Game/Screens/PauseModal.h"
#include "Game/Screens/Profile.h"
#include "Game/Screens/Ready.h"
#include "Game/Screens/StageHUD.h"
#include "Game/Screens/StageSelectManager.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/GameManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/TextGenerator.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Platform/Services/ServicesRecorder.h"
#include "Platform/VideoRecording/VideoRecorder.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace StageClearPlayerTests
{

namespace StageClearPlayer
{
// Frames of the replay: stage 1's spot and the ready popup's start once
// the new player's marker has walked to it, stage 1's swipes, one a second
// from the first turn on, and the taps on the pause, resume and NextStage
// buttons.
constexpr long kSpotTap = 1040, kStartTap = 1080, kAfterStart = kStartTap - 940;
constexpr long kFirstSwipe = 1200 + kAfterStart, kSwipeEvery = 60;
constexpr int kSwipes = 11;
constexpr long kPauseTap = 1100 + kAfterStart, kResumeTap = 1140 + kAfterStart,
               kNextStageTap = 2060 + kAfterStart;

struct Seen
{
    std::vector<std::string> scenes;
    int tutorialClosedAt = 0;
    int clearShownAt = 0;  // the result screen woke
    int starsLandedAt = 0; // the star phase ended
    int buttonsUpAt = 0;   // the button phase ended
    int nextPressedAt = 0;
    float pausedTimeScale = -1, resumedTimeScale = -1;
    bool paused = false, resumed = false;
    float pressClipLength = 0; // of the press feedback on NextStage
    int readyShownAt = 0;      // the map's ready popup opened
    int markerWalkedTo = 0;    // the stage the marker stood beside when it stopped
    bool markerMoved = false;
    int stars = 0;
    int buttonsShown = 0;
    // Each star's mission-clear burst: the frame its light first showed, its
    // brightest light and circle, its replays, and its light once the
    // buttons were up.
    int burstAt[3] = {0, 0, 0};
    float burstLight[3] = {0, 0, 0}, burstCircle[3] = {0, 0, 0};
    int burstPlays[3] = {-1, -1, -1};
    float burstLightAfter[3] = {-1, -1, -1};
    // Stage 1's spot on the map after the clear: its star pictures shown
    // and the stars they draw.
    std::vector<std::string> spotStarPictures;
    int spotStarsDrawn = -1;
    std::string readyTitle;
    std::vector<std::string> readyValues;
    int readyStage = 0;
    // Kept pictures, by name.
    std::map<std::string, std::vector<uint8_t>> frames;
    // Per language, the narrowest room on the result panel between a
    // mission line's glyphs and its value's, and the pair that gave it.
    struct Room
    {
        float gap = 1e9f;
        std::string line, value;
        int pairs = 0;
    };
    std::map<std::string, Room> rooms;
};
Seen g_Seen;

// The six languages' tables and the font each one's mission lines take
// (the language font: FONT_ETC for Korean, Japanese and Chinese).
struct Language
{
    const char* table;
    bool etcFont;
};
const Language kLanguages[] = {{"Eng", false}, {"Ger", false}, {"Fre", false},
                               {"Kor", true},  {"Jap", true},  {"Chi", true}};

// The "missionDescription" cells of a shipped language table.
std::vector<std::string> MissionLines(const char* table)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/LocalText_" + table + ".txt",
                     std::ios::binary);
    std::vector<std::string> lines;
    int column = -1;
    for (std::string row; std::getline(in, row);)
    {
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        std::vector<std::string> cells;
        std::istringstream split(row);
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        if (column < 0)
        {
            column = int(std::find(cells.begin(), cells.end(), "missionDescription") - cells.begin());
            continue;
        }
        if (column < int(cells.size()) && !cells[size_t(column)].empty())
            lines.push_back(cells[size_t(column)]);
    }
    return lines;
}

// The left and right edges of the text's glyphs, in its parent's units, as
// the text generator lays the words out in the text's own rect and
// settings, in the given font.
void GlyphEdges(VelmoEngine::UI::Text* text, VelmoEngine::Font* font, const std::string& words, float& left,
                float& right)
{
    VelmoEngine::RectTransform* rect = nabrix::Checked(text->get_rectTransform().Get());
    VelmoEngine::TextGenerationSettings settings = text->GetGenerationSettings(rect->get_rect().get_size());
    settings.font = font;
    nabrix::Ref<VelmoEngine::TextGenerator> generator = nabrix::New<VelmoEngine::TextGenerator>();
    generator->Populate(ZN::Str(words), settings);
    const float unitsPerPixel = 1.0f / text->get_pixelsPerUnit();
    const float x = rect->get_localPosition().x;
    left = 1e9f;
    right = -1e9f;
    auto* verts = generator->get_verts();
    for (int32_t i = 0; i < verts->get_Count(); ++i)
    {
        const float vx = x + verts->get_Item(i).position.x * unitsPerPixel;
        left = std::min(left, vx);
        right = std::max(right, vx);
    }
}

// Each language's mission lines beside the widest values the shipped
// missions show (a time or turn count run out, a long time limit, a count
// of two), in each of the panel's three rows.
void MeasureMissionRoom(GameScreens::InGameMission* panel)
{
    const char* const values[] = {"<color=#FF5A5A>-99</color>", "66",
                                  "<color=#FF5A5A>0 / </color><color=#ffffff>2</color>", "2 / 2"};
    for (const Language& language : kLanguages)
    {
        VelmoEngine::Font* font =
            (language.etcFont ? GameStage::GameManager::FONT_ETC : GameStage::GameManager::FONT_ENG).Get();
        Seen::Room& room = g_Seen.rooms[language.table];
        for (int32_t row = 0; row < 3 && font != nullptr; ++row)
        {
            VelmoEngine::UI::Text* line = (*panel->missionText)[row];
            VelmoEngine::UI::Text* value = (*panel->missionValue)[row];
            for (const std::string& words : MissionLines(language.table))
                for (const char* shown : values)
                {
                    float lineLeft, lineRight, valueLeft, valueRight;
                    GlyphEdges(line, font, words, lineLeft, lineRight);
                    GlyphEdges(value, value->get_font(), shown, valueLeft, valueRight);
                    ++room.pairs;
                    if (valueLeft - lineRight < room.gap)
                        room = {valueLeft - lineRight, words, shown, room.pairs};
                }
        }
    }
}

int Frame()
{
    return VelmoEngine::Time::get_frameCount();
}

void Keep(const char* name)
{
    if (g_Seen.frames.count(name) == 0)
        g_Seen.frames[name] = PlatformHost::Current()->LastFrame();
}

void Click(VelmoEngine::GameObject* button)
{
    nabrix::Checked(nabrix::Checked(button)->GetComponent<VelmoEngine::UI::Button>().Get())
        ->get_onClick()
        ->Invoke();
}

using GameScreens::ClearModal;
using GameStage::StageManager;

// Lives through every scene load. On the map it switches the player's
// recording option on (as the options screen would); in the stage it
// closes the tutorial through its button and presses NextStage once the
// result screen's buttons are up; it notes when each phase began and keeps
// the frames of the references.
struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);
    int32_t wait;

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = Frame();
        const std::string scene = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
        if (g_Seen.scenes.empty() || g_Seen.scenes.back() != scene)
            g_Seen.scenes.push_back(scene);
        if (scene == "StageSelect")
            OnMap(frame);
        else if (scene == "Stage")
            OnStage(frame);
    }

    void OnMap(int frame)
    {
        GameData::UserData::enableRecode = true;
        if (g_Seen.nextPressedAt == 0)
            return;
        VelmoEngine::GameObject* holder = VelmoEngine::GameObject::Find(ZN::Str("StageSelectManager")).Get();
        GameScreens::StageSelectManager* map =
            holder != nullptr ? holder->GetComponent<GameScreens::StageSelectManager>().Get() : nullptr;
        if (map != nullptr && map->profile.Get() != nullptr && map->profile->bMove)
            g_Seen.markerMoved = true;
        GameScreens::Ready* ready = map != nullptr ? map->ReadyObject.Get() : nullptr;
        if (ready == nullptr || !ready->get_gameObject()->get_activeSelf())
            return;
        if (g_Seen.readyShownAt == 0)
        {
            NoteSpotStars();
            g_Seen.readyShownAt = frame;
            g_Seen.readyStage = GameStage::GameManager::selectedStageNumber;
            g_Seen.markerWalkedTo = GameData::UserData::currentStage;
        }
        if (frame + 1 == g_Seen.readyShownAt + 30)
            DrawThisFrame();                   // read back in the next update
        if (frame == g_Seen.readyShownAt + 30) // the popup has faded in
        {
            Keep("ready-stage-2");
            g_Seen.readyTitle = ZN::Utf8(nabrix::Checked(ready->title.Get())->get_text());
            GameScreens::InStageMission* missions = nabrix::Checked(ready->missionInReady.Get());
            for (int32_t i = 0; i < 3; ++i)
                g_Seen.readyValues.push_back(ZN::Utf8((*missions->missionValue)[i]->get_text()));
        }
    }

    static void NoteSpotStars()
    {
        VelmoEngine::GameObject* spot = VelmoEngine::GameObject::Find(ZN::Str("1")).Get();
        if (spot == nullptr)
            return;
        g_Seen.spotStarsDrawn = 0;
        VelmoEngine::Transform* t = spot->get_transform();
        for (int32_t i = 0; i < t->get_childCount(); ++i)
        {
            VelmoEngine::GameObject* child = t->GetChild(i)->get_gameObject();
            const std::string name = ZN::Utf8(child->get_name());
            if (name.rfind("Spot Star", 0) != 0 || !child->get_activeSelf())
                continue;
            g_Seen.spotStarPictures.push_back(name);
            g_Seen.spotStarsDrawn += child->get_transform()->get_childCount();
        }
    }

    static void WatchBursts(int frame)
    {
        for (int i = 0; i < 3; ++i)
        {
            const std::string slot = "Result Star Slot " + std::to_string(i + 1);
            VelmoEngine::GameObject* o = VelmoEngine::GameObject::Find(ZN::Str(slot)).Get();
            auto* burst =
                o != nullptr ? o->GetComponent<GameScreens::MissionClearAnimation>().Get() : nullptr;
            if (burst == nullptr)
                continue;
            const float light = nabrix::Checked(burst->light.Get())->get_color().a;
            const float circle = nabrix::Checked(burst->circle.Get())->get_color().a;
            if (light > 0 && g_Seen.burstAt[i] == 0)
                g_Seen.burstAt[i] = frame;
            g_Seen.burstLight[i] = std::max(g_Seen.burstLight[i], light);
            g_Seen.burstCircle[i] = std::max(g_Seen.burstCircle[i], circle);
            g_Seen.burstPlays[i] = burst->nPlayCount;
            if (g_Seen.buttonsUpAt != 0)
                g_Seen.burstLightAfter[i] = light;
        }
    }

    void OnStage(int frame)
    {
        StageManager* m = StageManager::instance.Get();
        if (m == nullptr || m->playerManager.Get() == nullptr)
            return;
        if (frame == kPauseTap + 20 || frame == kResumeTap + 40)
        {
            auto* pause = nabrix::Checked(m->pauseButton.Get())
                              ->GetComponent<GameScreens::ZombieUIButtonPause>()
                              ->modalPrefab.Get();
            const bool up = pause->isPaused && pause->get_gameObject()->get_activeSelf();
            if (frame == kPauseTap + 20)
            {
                g_Seen.paused = up;
                g_Seen.pausedTimeScale = VelmoEngine::Time::get_timeScale();
            }
            else
            {
                g_Seen.resumed = !up;
                g_Seen.resumedTimeScale = VelmoEngine::Time::get_timeScale();
            }
        }
        if (g_Seen.tutorialClosedAt == 0 && VelmoEngine::Object::op_Implicit(m->tutorial.Get()) &&
            m->tutorial->get_activeSelf())
        {
            VelmoEngine::GameObject* next = VelmoEngine::GameObject::Find(ZN::Str("Tutorial Next")).Get();
            if (next != nullptr)
            {
                Click(next);
                g_Seen.tutorialClosedAt = frame;
            }
        }
        auto* result = nabrix::As<ClearModal>(m->clearModal.Get());
        if (result == nullptr || !result->get_gameObject()->get_activeSelf() || !result->bClear)
            return;
        if (g_Seen.clearShownAt == 0)
            g_Seen.clearShownAt = frame;
        WatchBursts(frame);
        // Keep reads the frame drawn last: the frames before the kept ones
        // are drawn, the flash's from the screen's first frame on (it grows
        // four units a frame).
        if (g_Seen.frames.count("white-flash") == 0)
            DrawThisFrame();
        if (g_Seen.starsLandedAt != 0 && frame + 1 == g_Seen.starsLandedAt + 20)
            DrawThisFrame();
        if (g_Seen.buttonsUpAt != 0 && frame + 1 == g_Seen.buttonsUpAt + 40)
            DrawThisFrame();
        if (result->bWhiteEffecting && result->fWhiteScale >= 16.0f)
            Keep("white-flash");
        if (g_Seen.starsLandedAt == 0 && result->bButtonAnimationPlaying)
        {
            g_Seen.starsLandedAt = frame;
            for (int32_t i = 0; i < 3; ++i)
                g_Seen.stars += (*result->bStar)[i];
        }
        if (g_Seen.starsLandedAt != 0 && frame == g_Seen.starsLandedAt + 20)
            Keep("three-stars");
        if (g_Seen.starsLandedAt != 0 && g_Seen.buttonsUpAt == 0 && !result->bButtonAnimationPlaying)
            g_Seen.buttonsUpAt = frame;
        if (g_Seen.buttonsUpAt != 0 && frame == g_Seen.buttonsUpAt + 40)
        {
            Keep("buttons-up");
            for (int32_t i = 0; i < 4; ++i)
                g_Seen.buttonsShown += (*result->buttonAnimation)[i]->get_gameObject()->get_activeSelf();
            MeasureMissionRoom(nabrix::Checked(result->missionInClear.Get()));
        }
        // The replayed tap on NextStage: its press feedback played the press
        // clip on the real-time clock, and the exit fade began.
        if (g_Seen.nextPressedAt == 0 && result->bNextFade)
        {
            g_Seen.nextPressedAt = frame;
            auto* press = (*result->buttonAnimation)[2]->GetComponent<GameScreens::ButtonPoint>().Get();
            g_Seen.pressClipLength = press != nullptr ? press->ip1->lastTime : -1.0f;
        }
    }
};
} // namespace StageClearPlayer

NABRIX_DEFINE_CLASS(StageClearPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game", "StageClearPlayerTests",
                    "Observer")
{
    b.Field<&StageClearPlayer::Observer::wait>("wait");
    b.Method<&StageClearPlayer::Observer::Start>("Start");
    b.Method<&StageClearPlayer::Observer::Update>("Update");
}

namespace
{
using namespace StageClearPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("StageClearPlayerTests");
}

// Touches in points of the 667 x 375 screen. The first launch's taps (the
// title, the prologue's pages, stage 1's spot and the ready popup's start,
// frames as in the first launch test), a pause and its resume, stage 1's
// way out (straight up column 3), and NextStage.
std::string Replay()
{
    std::string replay;
    auto tap = [&](long frame, int x, int y) { replay += ScreensPlayerTest::Tap(frame, x, y); };
    replay += ScreensPlayerTest::FirstLaunchTaps();
    // Stage 1's spot, the map having followed the marker's walk down.
    tap(kSpotTap, 243, 350);
    tap(kStartTap, 392, 305);
    // The pause button and, once the pause screen is up, its resume button.
    tap(kPauseTap, 543, 37);
    tap(kResumeTap, 333, 257);
    replay += ScreensPlayerTest::SwipesUp(kFirstSwipe, kSwipes, kSwipeEvery, 333, 220, 35);
    // NextStage, once the result's buttons are up.
    tap(kNextStageTap, 433, 327);
    return replay;
}

class StageClearPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    StageClearPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = StageClearPlayer::Seen{}; }
};

std::vector<std::string> CallLines()
{
    std::vector<std::string> lines;
    for (const ServiceCall& c : ServicesRecorder::Calls())
    {
        std::string line = c.service + "." + c.call;
        for (const std::string& a : c.arguments)
            line += " " + a;
        lines.push_back(line);
    }
    return lines;
}

int CountOf(const std::vector<std::string>& lines, const std::string& line)
{
    int n = 0;
    for (const std::string& l : lines)
        n += l == line;
    return n;
}

TEST_F(StageClearPlayerTest, StageOneToThreeStarsThenNextStageWalksTheMarkerToStageTwoAndOpensItsPopup)
{
    UseReplay(Replay());
    Host().SetFrameLimit(3400 + kAfterStart);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    EXPECT_EQ(g_Seen.scenes,
              (std::vector<std::string>{"Logo", "MainMenu", "StageSelect", "Stage", "StageSelect"}));
    EXPECT_NE(g_Seen.tutorialClosedAt, 0);
    EXPECT_TRUE(g_Seen.paused) << "a tap on the pause button";
    EXPECT_EQ(g_Seen.pausedTimeScale, 0.0f);
    EXPECT_TRUE(g_Seen.resumed) << "a tap on the resume button";
    EXPECT_EQ(g_Seen.resumedTimeScale, 1.0f);
    ASSERT_NE(g_Seen.clearShownAt, 0) << log.Text();
    EXPECT_EQ(g_Seen.stars, 3);
    // Each star, as it lands, bursts once: its light and circle flare and
    // fade out again.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(g_Seen.burstPlays[i], 1);
        EXPECT_GT(g_Seen.burstAt[i], g_Seen.clearShownAt);
        EXPECT_LT(g_Seen.burstAt[i], g_Seen.starsLandedAt);
        if (i > 0)
        {
            EXPECT_GT(g_Seen.burstAt[i], g_Seen.burstAt[i - 1]) << "after the star before";
        }
        EXPECT_GT(g_Seen.burstLight[i], 0.8f);
        EXPECT_GT(g_Seen.burstCircle[i], 0.8f);
        EXPECT_EQ(g_Seen.burstLightAfter[i], 0.0f);
    }
    ASSERT_NE(g_Seen.buttonsUpAt, 0);
    EXPECT_EQ(g_Seen.buttonsShown, 3) << "retry, menu and next stage";
    ASSERT_NE(g_Seen.nextPressedAt, 0);
    EXPECT_LT(g_Seen.buttonsUpAt, kNextStageTap) << "the buttons were up before the tap";
    EXPECT_FLOAT_EQ(g_Seen.pressClipLength, 0.1f) << "the press clip ran";
    EXPECT_TRUE(g_Seen.markerMoved);
    ASSERT_NE(g_Seen.readyShownAt, 0) << log.Text();
    // Flash, stars and buttons one after the other, each in its frames.
    EXPECT_GT(g_Seen.starsLandedAt - g_Seen.clearShownAt, 40) << "20 frames growing, 20 fading";
    EXPECT_LT(g_Seen.clearShownAt, g_Seen.starsLandedAt);
    EXPECT_LT(g_Seen.starsLandedAt, g_Seen.buttonsUpAt);
    EXPECT_LT(g_Seen.nextPressedAt + 20, g_Seen.readyShownAt) << "the exit fade takes 20 frames";
    EXPECT_EQ(g_Seen.readyStage, 2);
    // The cleared stage's spot shows the picture of three stars, alone.
    EXPECT_EQ(g_Seen.spotStarPictures, (std::vector<std::string>{"Spot Star 4"}));
    EXPECT_EQ(g_Seen.spotStarsDrawn, 3);
    EXPECT_EQ(g_Seen.markerWalkedTo, 2);
    EXPECT_EQ(g_Seen.readyValues, (std::vector<std::string>{"1", "20", "50"})) << "stage 2's missions";
    EXPECT_EQ(GameData::UserData::lastStage, 2);
    EXPECT_EQ(GameStage::GameManager::gamePlayNumber, 2) << "the start and the next stage";

    const std::vector<std::string> calls = CallLines();
    SCOPED_TRACE(testing::PrintToString(calls));
    EXPECT_EQ(CountOf(calls, "GameAnalytics.Design.NewEvent Stage:Start 1"), 1);
    EXPECT_EQ(CountOf(calls, "GameAnalytics.Design.NewEvent Stage:Clear:NextStage:1 1"), 1);
    int scores = 0, firstStage = 0;
    for (const std::string& line : calls)
    {
        scores += line.rfind("GameCenter.ReportScore Vesk_80stage_fast ", 0) == 0;
        firstStage += line == "GameCenter.ReportProgress Vesk_1stage 100";
    }
    EXPECT_EQ(scores, 1);
    EXPECT_EQ(firstStage, 1);
    // The recording the stage's intro started ends with the perfect clear.
    EXPECT_EQ(CountOf(calls, "VideoRecording.StartRecording"), 1);
    EXPECT_EQ(CountOf(calls, "VideoRecording.StopRecording"), 1);
    for (const char* metadata : {"episode 1", "stage 1", "clear Clear", "star 3", "starNum 3"})
        EXPECT_EQ(CountOf(calls, std::string("VideoRecording.SetMetadata ") + metadata), 1) << metadata;

    // Every mission line keeps clear of its value in each language, German
    // and French the longest: at least a third of the line's 28-unit letters
    // between them.
    ASSERT_EQ(g_Seen.rooms.size(), 6u);
    for (const auto& [language, room] : g_Seen.rooms)
    {
        SCOPED_TRACE(language);
        EXPECT_EQ(room.pairs, 3 * 6 * 4) << "three rows, six mission lines, four values";
        EXPECT_GE(room.gap, 10.0f) << "\"" << room.line << "\" beside \"" << room.value << "\"";
    }

    ScreensPlayerTest::ExpectKeptFramesMatchTheirReferences(
        g_Seen.frames, {"white-flash", "three-stars", "buttons-up", "ready-stage-2"}, Host().LastFrameWidth(),
        Host().LastFrameHeight());
}
} // namespace
} // namespace StageClearPlayerTests
