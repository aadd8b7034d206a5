// Every control the player sees is drawn and says what it does. A first
// launch is replayed through the whole player from the logo to stage 1's
// pause screen; at chosen frames of each scene every canvas is walked, its
// hidden parts too (popups, panels and screens that open later), and the
// test names each image without a sprite (drawn as a blank box) and each
// button that shows neither a label nor an icon.
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace CanvasControlsPlayerTests
{

namespace CanvasControlsPlayer
{
// The walks: the scene and its frame (stepped clock, 60 a second).
struct Walk
{
    const char* scene;
    int frame;
};
// The logo, the title once its prompt shows, the map after the prologue,
// the collection screen, the ready popup, stage 1 under its tutorial and
// stage 1's pause screen.
// A new player's marker walks to stage 1 after the prologue, before the
// collection tab is tapped.
constexpr Walk kWalks[] = {{"Logo", 40},          {"MainMenu", 225},     {"StageSelect", 790},
                           {"StageSelect", 1100}, {"StageSelect", 1215}, {"Stage", 1370},
                           {"Stage", 1450}};
constexpr long kCollectionTab = 1040, kMapTab = 1120, kSpotTap = 1180, kStartTap = 1210, kPauseTap = 1420;

// Sprites that fill a panel, a cover or a shade: a button drawn only with
// them is a blank box.
const std::set<std::string> kPlainFills = {"White", "Black"};

struct Seen
{
    std::vector<std::string> walked;    // "scene@frame: canvases"
    std::vector<std::string> problems;  // "scene@frame: object: what"
    std::map<std::string, int> buttons; // buttons walked per walk
};
Seen g_Seen;

std::string NameOf(VelmoEngine::Object* o)
{
    return o != nullptr ? ZN::Utf8(o->get_name()) : std::string("<null>");
}

// The path of the object from its canvas's root, for the report.
std::string PathOf(VelmoEngine::GameObject* go)
{
    std::string path = NameOf(go);
    for (VelmoEngine::Transform* t = go->get_transform()->get_parent().Get(); t != nullptr;
         t = t->get_parent().Get())
        path = NameOf(t->get_gameObject().Get()) + "/" + path;
    return path;
}

bool IsIcon(VelmoEngine::UI::Image* image)
{
    VelmoEngine::Sprite* sprite = image->get_sprite().Get();
    return VelmoEngine::Object::op_Implicit(sprite) && kPlainFills.count(NameOf(sprite)) == 0;
}

// A label in the button or under it: a text with something to read.
bool HasLabel(VelmoEngine::GameObject* go)
{
    auto texts = go->GetComponentsInChildren<VelmoEngine::UI::Text>(true);
    for (int32_t i = 0; i < texts->Length(); ++i)
    {
        System::String* value = (*texts)[i]->get_text().Get();
        if (value != nullptr && ZN::Utf8(value).find_first_not_of(" \n") != std::string::npos)
            return true;
    }
    return false;
}

bool HasIcon(VelmoEngine::GameObject* go)
{
    auto images = go->GetComponentsInChildren<VelmoEngine::UI::Image>(true);
    for (int32_t i = 0; i < images->Length(); ++i)
        if (IsIcon((*images)[i]))
            return true;
    return false;
}

// A tap area: a button whose own picture is fully transparent draws no
// control (the title's lower screen under its blinking prompt).
bool IsTapArea(VelmoEngine::UI::Button* button)
{
    auto* image = nabrix::As<VelmoEngine::UI::Image>(button->get_targetGraphic().Get());
    return image != nullptr && image->get_color().a == 0 && !HasIcon(button->get_gameObject().Get());
}

void WalkCanvases(const std::string& at)
{
    auto canvases = VelmoEngine::Object::FindObjectsOfType<VelmoEngine::Canvas>();
    std::set<VelmoEngine::GameObject*> seen;
    std::string names;
    int buttons = 0;
    for (int32_t c = 0; c < canvases->Length(); ++c)
    {
        VelmoEngine::GameObject* root = (*canvases)[c]->get_gameObject().Get();
        names += " " + NameOf(root);
        auto images = root->GetComponentsInChildren<VelmoEngine::UI::Image>(true);
        for (int32_t i = 0; i < images->Length(); ++i)
        {
            VelmoEngine::UI::Image* image = (*images)[i];
            VelmoEngine::GameObject* go = image->get_gameObject().Get();
            if (!seen.insert(go).second)
                continue;
            if (!VelmoEngine::Object::op_Implicit(image->get_sprite().Get()))
                g_Seen.problems.push_back(at + ": " + PathOf(go) + ": image without a sprite");
        }
        auto all = root->GetComponentsInChildren<VelmoEngine::UI::Button>(true);
        for (int32_t i = 0; i < all->Length(); ++i)
        {
            VelmoEngine::UI::Button* button = (*all)[i];
            VelmoEngine::GameObject* go = button->get_gameObject().Get();
            ++buttons;
            if (!HasLabel(go) && !HasIcon(go) && !IsTapArea(button))
                g_Seen.problems.push_back(at + ": " + PathOf(go) + ": button without a label or an icon");
        }
    }
    g_Seen.walked.push_back(at + ":" + names);
    g_Seen.buttons[at] = buttons;
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        const std::string scene = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
        for (const Walk& walk : kWalks)
            if (walk.frame == frame)
                WalkCanvases(scene + "@" + std::to_string(frame) +
                             (scene == walk.scene ? "" : " (not " + std::string(walk.scene) + ")"));
        // Stage 1's tutorial is closed through its own button once walked.
        if (scene == "Stage" && frame == kWalks[5].frame + 1)
            if (VelmoEngine::GameObject* next = VelmoEngine::GameObject::Find(ZN::Str("Tutorial Next")).Get())
                nabrix::Checked(next->GetComponent<VelmoEngine::UI::Button>().Get())->get_onClick()->Invoke();
    }
};
} // namespace CanvasControlsPlayer

NABRIX_DEFINE_CLASS(CanvasControlsPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "CanvasControlsPlayerTests", "Observer")
{
    b.Method<&CanvasControlsPlayer::Observer::Start>("Start");
    b.Method<&CanvasControlsPlayer::Observer::Update>("Update");
}

namespace
{
using namespace CanvasControlsPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("CanvasControlsPlayerTests");
}

// Touches in points of the 667 x 375 screen: the title, the prologue's
// pages, the collection tab and back to the map, stage 1's spot, the ready
// popup's start and the stage's pause button.
std::string Replay()
{
    std::string replay;
    auto tap = [&](long frame, int x, int y) { replay += ScreensPlayerTest::Tap(frame, x, y); };
    replay += ScreensPlayerTest::FirstLaunchTaps();
    tap(kCollectionTab, 28, 151);
    tap(kMapTab, 28, 115);
    tap(kSpotTap, 243, 350);
    tap(kStartTap, 392, 305);
    tap(kPauseTap, 543, 37);
    return replay;
}

class CanvasControlsPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    CanvasControlsPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_F(CanvasControlsPlayerTest, EveryImageHasASpriteAndEveryButtonALabelOrAnIconInEveryScene)
{
    UseReplay(Replay());
    Host().SetFrameLimit(kWalks[6].frame + 5);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    SCOPED_TRACE(testing::PrintToString(g_Seen.walked));
    ASSERT_EQ(g_Seen.walked.size(), std::size(kWalks));
    for (size_t i = 0; i < std::size(kWalks); ++i)
    {
        const std::string at = std::string(kWalks[i].scene) + "@" + std::to_string(kWalks[i].frame);
        SCOPED_TRACE(at);
        EXPECT_EQ(g_Seen.walked[i].substr(0, at.size() + 1), at + ":") << "the walk's scene";
    }
    // The walks reached the controls: the map's tabs and popups, the stage's
    // heads-up display, pause and result screens.
    EXPECT_GT(g_Seen.buttons["StageSelect@790"], 20);
    EXPECT_GT(g_Seen.buttons["Stage@1370"], 10);
    EXPECT_EQ(g_Seen.problems, std::vector<std::string>{});
}
} // namespace
} // namespace CanvasControlsPlayerTests
