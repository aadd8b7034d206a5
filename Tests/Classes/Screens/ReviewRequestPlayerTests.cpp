// The review request in the whole player on the shipped data: on a second
// launch after ten plays the map offers it with its texts, counts the plays
// from 0 again, and its "no" button stores that it is never offered again.
// The finger that presses "no" slides off and back on before it lifts: the
// button's caption is dark while it is held on it, light while off. Each
// answer's caption stands under its icon, clear of it, inside the panel.
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Tests/Classes/Screens/LanguageFitSupport.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace ReviewRequestPlayerTests
{

namespace ReviewRequestPlayer
{
constexpr int kTitleTap = 230, kNoTap = 420, kNoUp = kNoTap + 6, kLastFrame = 460;

struct Seen
{
    bool seed = false;
    int shownAt = 0, closedAt = 0;
    int playsWhenShown = -1;
    std::vector<std::string> texts;
    // The "no" caption's red while held, slid off and slid back on.
    std::vector<float> noCaption;
    // Screen rects of the panel and of each answer's icon and caption.
    struct Box
    {
        float left = 0, bottom = 0, right = 0, top = 0;
    };
    Box panel;
    std::map<std::string, Box> icons, captions;
    // Captions that do not show whole in their box, in some language.
    std::vector<std::string> unfit;
};
Seen g_Seen;

using ScreensPlayerTest::TextOf;

Seen::Box BoxOf(const std::string& object)
{
    VelmoEngine::GameObject* o = nabrix::Checked(VelmoEngine::GameObject::Find(ZN::Str(object)).Get());
    auto* rect = nabrix::As<VelmoEngine::RectTransform>(o->get_transform());
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> corners =
        nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
    nabrix::Checked(rect)->GetWorldCorners(corners.Get());
    return {(*corners)[0].x, (*corners)[0].y, (*corners)[2].x, (*corners)[2].y};
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        const std::string scene = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
        if (g_Seen.seed)
            return;
        // Ten stages played in this run before the map comes up (the game's
        // start-up, which the map would run, counts from 0).
        if (scene == "MainMenu")
        {
            GameStage::GameManager::Init();
            GameStage::GameManager::gamePlayNumber = 10;
        }
        if (scene != "StageSelect")
            return;
        const bool shown = VelmoEngine::GameObject::Find(ZN::Str("Reviewpopup")).Get() != nullptr;
        if (shown && g_Seen.shownAt == 0)
        {
            g_Seen.shownAt = frame;
            g_Seen.playsWhenShown = GameStage::GameManager::gamePlayNumber;
        }
        if (shown && frame == kNoTap - 1)
            for (const char* text : {"Review Main", "Review Sub", "Review Yes Label", "Review Remind Label",
                                     "Review No Label", "Reviewpopup Text"})
                g_Seen.texts.push_back(TextOf(text));
        if (shown && frame == kNoTap - 1)
        {
            g_Seen.panel = BoxOf("Reviewpopup");
            // The answers' rows of the local texts, "system" column.
            const std::pair<const char*, int> answers[] = {
                {"Review Yes", 21}, {"Review Remind", 22}, {"Review No", 23}};
            for (const auto& [answer, row] : answers)
            {
                const std::string label = std::string(answer) + " Label";
                g_Seen.icons[answer] = BoxOf(answer);
                g_Seen.captions[answer] = BoxOf(label);
                auto* caption = nabrix::Checked(VelmoEngine::GameObject::Find(ZN::Str(label)).Get())
                                    ->GetComponent<VelmoEngine::UI::Text>()
                                    .Get();
                for (const LanguageFit::Language& language : LanguageFit::Languages())
                {
                    const std::string words = LanguageFit::Table(language.table).at(size_t(row)).at("system");
                    const std::string unfit = LanguageFit::Unfit(nabrix::Checked(caption), words, language);
                    if (!unfit.empty())
                        g_Seen.unfit.push_back(std::string(language.table) + " \"" + words + "\": " + unfit);
                }
            }
        }
        if (shown && (frame == kNoTap + 1 || frame == kNoTap + 3 || frame == kNoTap + 5))
        {
            VelmoEngine::GameObject* label = VelmoEngine::GameObject::Find(ZN::Str("Review No Label")).Get();
            g_Seen.noCaption.push_back(
                nabrix::Checked(label)->GetComponent<VelmoEngine::UI::Text>()->get_color().r);
        }
        if (!shown && g_Seen.shownAt != 0 && g_Seen.closedAt == 0)
            g_Seen.closedAt = frame;
    }
};
} // namespace ReviewRequestPlayer

NABRIX_DEFINE_CLASS(ReviewRequestPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "ReviewRequestPlayerTests", "Observer")
{
    b.Method<&ReviewRequestPlayer::Observer::Start>("Start");
    b.Method<&ReviewRequestPlayer::Observer::Update>("Update");
}

namespace
{
using namespace ReviewRequestPlayer;
using ScreensPlayerTest::Tap;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("ReviewRequestPlayerTests");
}

class ReviewRequestPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    ReviewRequestPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_F(ReviewRequestPlayerTest, TenPlaysBringTheRequestAndItsNoButtonStoresThatItIsNotOfferedAgain)
{
    g_Seen.seed = true;
    UseReplay(Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(300);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    RelaunchOnUserData();

    // The request's "no" icon, right of the popup's centre: pressed, slid
    // up off it, back on, and lifted there.
    const std::string at = " 0 420 222\n", off = " 0 420 195\n";
    UseReplay(Tap(kTitleTap, 333, 302) + std::to_string(kNoTap) + " down" + at + std::to_string(kNoTap + 2) +
              " move" + off + std::to_string(kNoTap + 4) + " move" + at + std::to_string(kNoUp) + " up" + at);
    Host().SetFrameLimit(kLastFrame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    ASSERT_NE(g_Seen.shownAt, 0) << "offered as the map starts";
    EXPECT_LT(g_Seen.shownAt, kNoTap);
    EXPECT_EQ(g_Seen.playsWhenShown, 0) << "the plays count from 0 again";
    EXPECT_EQ(g_Seen.texts,
              (std::vector<std::string>{"Enjoying Velmo?", "Would you rate it in the App Store?", "Rate",
                                        "Later", "No thanks", ""}));
    EXPECT_EQ(g_Seen.noCaption, (std::vector<float>{0, 1, 0})) << "held, off, back on";
    EXPECT_TRUE(g_Seen.unfit.empty()) << testing::PrintToString(g_Seen.unfit);
    // Every caption under its icon and clear of it (a caption across its
    // icon hides both), the two inside the panel.
    ASSERT_EQ(g_Seen.captions.size(), 3u);
    const Seen::Box& panel = g_Seen.panel;
    for (const auto& [answer, caption] : g_Seen.captions)
    {
        SCOPED_TRACE(answer);
        const Seen::Box& icon = g_Seen.icons[answer];
        EXPECT_LE(caption.top, icon.bottom) << "the caption under its icon";
        EXPECT_LT(caption.left, icon.left);
        EXPECT_GT(caption.right, icon.right) << "centred under it";
        for (const Seen::Box& box : {icon, caption})
        {
            EXPECT_GE(box.left, panel.left);
            EXPECT_LE(box.right, panel.right);
            EXPECT_GE(box.bottom, panel.bottom);
            EXPECT_LE(box.top, panel.top);
        }
    }
    EXPECT_GT(g_Seen.closedAt, kNoUp);
    EXPECT_LT(g_Seen.closedAt, kNoUp + 5);
    EXPECT_FALSE(GameData::UserData::enableReviewPopup);
    ZN::RowList* rows = nullptr;
    ASSERT_TRUE(GameData::DataIOManager::LoadForUser(ZN::Str("UserData"), rows) && rows != nullptr);
    EXPECT_EQ(ZN::Utf8(ZN::TextOf(ZN::Cell(rows->get_Item(0), "enableReviewPopup"))), "False");
}
} // namespace
} // namespace ReviewRequestPlayerTests
