// What the stage objects show, seen in the whole player: replayed swipes
// walk shipped stages until an object switches its look (a timed electric
// trap warns and switches on, a launcher gets ready, an item is taken, the
// fire of a key spot burns and goes out, the ladder is laid, the wire cut,
// the key prompt shows) or the mist drifts into view. A few frames later the
// look shows on screen in its colours, and the frame matches a reviewed
// reference.
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/MistManager.h"
#include "Game/Actors/ParticleManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ParticleSystem.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace StageReplay;
using GameStage::StageManager;
using VelmoEngine::Object;

enum class Hue
{
    Gold,   // electric sparks, the pick-up sparkle, the key
    Orange, // the trap's warning crackle, fire
    Red,    // the launcher's glow
    Wood,   // the ladder
    None,   // judged by the reference alone
};

bool IsHue(Hue hue, int r, int g, int b)
{
    switch (hue)
    {
    case Hue::Gold:
        return r >= 128 && g >= 128 && b < r - 50 && std::abs(r - g) < 40;
    case Hue::Orange:
        return r > 200 && g > 70 && g < 180 && b < 90 && r - g > 60;
    case Hue::Red:
        return r > 170 && g < 100 && b < 80;
    case Hue::Wood:
        return r > 140 && r < 210 && g > 100 && g < 160 && b > 40 && b < 100 && r - g > 25;
    case Hue::None:
        break;
    }
    return false;
}

size_t CountOf(const std::vector<uint8_t>& rgba, Hue hue)
{
    size_t n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        n += IsHue(hue, rgba[i], rgba[i + 1], rgba[i + 2]);
    return n;
}

// The objects a case watches.
GameActors::TrapManager* TrapOfKind(GameActors::TrapState::EnumType kind)
{
    StageManager* m = StageManager::instance.Get();
    for (auto* list : {m->GetTrapManagers(), m->GetRangeTrapManagers()})
        for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
        {
            GameActors::TrapManager* trap = list->get_Item(i);
            if (Object::op_Implicit(trap) && trap->trapState->_type == kind)
                return trap;
        }
    return nullptr;
}

GameActors::KeyCheck* Spot(int32_t setNum)
{
    auto* spots = StageManager::instance->GetKeyChecks();
    for (int32_t i = 0; spots != nullptr && i < spots->get_Count(); ++i)
        if (spots->get_Item(i)->SetNum == setNum)
            return spots->get_Item(i);
    return nullptr;
}

bool Opened(int32_t setNum)
{
    GameActors::KeyCheck* spot = Spot(setNum);
    return spot != nullptr && !spot->box->get_enabled();
}

bool TrapOn()
{
    auto* trap = TrapOfKind(GameActors::TrapState::EnumType::Trap);
    return trap != nullptr && trap->trapState->_isTrapOn;
}

bool TrapReady()
{
    auto* trap = TrapOfKind(GameActors::TrapState::EnumType::Trap);
    return trap != nullptr && trap->look == 2;
}

bool LauncherReady()
{
    auto* launcher = TrapOfKind(GameActors::TrapState::EnumType::Range);
    if (launcher == nullptr || !Object::op_Implicit(launcher->skAnimator.Get()))
        return false;
    Sk2D::sk2dSpriteAnimationClip* clip = launcher->skAnimator->get_CurrentClip();
    return clip != nullptr && clip->name.Get() != nullptr && ZN::Utf8(clip->name) == "range_ready_right";
}

bool ItemTaken()
{
    GameActors::ParticleManager* particles = GameActors::ParticleManager::instance.Get();
    return particles != nullptr && particles->itemGetCount > 0;
}

bool StageStood()
{
    return true;
}

// The prompt's state scales it: none while hidden, full size and more
// while shown.
bool PromptShown()
{
    GameActors::KeyCheck* spot = Spot(1);
    return spot != nullptr && Object::op_Implicit(spot->keySprite.Get()) &&
           spot->keySprite->get_transform()->get_localScale().x > 0.9f;
}

bool FireOut()
{
    return Opened(1);
}

bool LadderLaid()
{
    return Opened(2);
}

bool WireCut()
{
    return Opened(3);
}

// A mist bank inside the first columns of the stage, at the height of the
// player's start.
bool MistInView()
{
    VelmoEngine::GameObject* owner = VelmoEngine::GameObject::Find(ZN::Str("MistManager")).Get();
    auto* mist = owner == nullptr ? nullptr : owner->GetComponent<GameActors::MistManager>().Get();
    if (mist == nullptr || mist->mistList.Get() == nullptr)
        return false;
    for (int32_t i = 0; i < mist->mistList->get_Count(); ++i)
    {
        const VelmoEngine::Vector3 at = mist->mistList->get_Item(i)->get_transform()->get_position();
        if (at.y == 0.0f && at.x > 1.0f && at.x < 6.0f)
            return true;
    }
    return false;
}

struct LookCase
{
    const char* name;
    int stage;
    const char* moves; // swipes from frame 420, one every 60
    bool (*shown)();   // the object has switched its look
    int after;         // updates from then to the frame read
    Hue hue;
    size_t least; // pixels of the hue at least in that frame
    const char* reference;
    long frames; // how long the stage plays at most
};

const LookCase kLooks[] = {
    // Stage 61's timed trap at 3,2 (off for two moves) warns after the
    // first move and switches on in the second, the player a step back.
    {"TrapReadyCrackles", 61, "U", &TrapReady, 20, Hue::Orange, 15, "Stage/look-trap-ready.png", 700},
    {"TrapOnSparks", 61, "UD", &TrapOn, 20, Hue::Gold, 150, "Stage/look-trap-on.png", 760},
    // Stage 62's launcher (off for one move) is ready after the first move.
    {"LauncherReadyGlows", 62, "U", &LauncherReady, 6, Hue::Red, 60, "Stage/look-launcher-ready.png", 700},
    // Stage 1's bat at 1,1, taken in the third move: the shared sparkle.
    {"ItemTakenSparkles", 1, "LLU", &ItemTaken, 8, Hue::Gold, 150, "Stage/look-item-taken.png", 900},
    // Stage 3's fire spot at 2,5 burns from the start...
    {"KeySpotFireBurns", 3, "", &StageStood, 120, Hue::Orange, 100, "Stage/look-fire-burning.png", 700},
    // ... shows the key prompt once the player holds key 1 beside it...
    {"KeyPromptShows", 3, "RRRRRUUULLLU", &PromptShown, 20, Hue::Gold, 60, "Stage/look-key-prompt.png", 1300},
    // ... and goes out in smoke when the player brings it.
    {"KeySpotFireGoesOut", 3, "RRRRRUUULLLUU", &FireOut, 20, Hue::None, 0, "Stage/look-fire-out.png", 1300},
    // Stage 6's key 2 lays the ladder over the hole at 3,3; key 3 cuts the
    // wire at 3,5 in sparks.
    {"LadderLaid", 6, "ULLRRUUU", &LadderLaid, 40, Hue::Wood, 150, "Stage/look-ladder.png", 1100},
    {"WireCutSparks", 6, "ULLRRUUURRLLUU", &WireCut, 6, Hue::Gold, 100, "Stage/look-wire-cut.png", 1500},
    // The mist drifts over stage 61's first rows.
    {"MistDrifts", 61, "", &MistInView, 1, Hue::None, 0, "Stage/look-mist.png", 1500},
};

struct Kept
{
    int shownAt = -1;
    int updates = 0;
    std::vector<uint8_t> frame;
    int width = 0, height = 0;
};
Kept g_Kept;
const LookCase* g_Case = nullptr;

void Watch()
{
    if (!g_Kept.frame.empty() || StageManager::instance.Get() == nullptr)
        return;
    ++g_Kept.updates;
    if (g_Kept.shownAt < 0 && g_Case->shown())
        g_Kept.shownAt = g_Kept.updates;
    // The frame made in this update is the one read in the next.
    if (g_Kept.shownAt >= 0 && g_Kept.updates + 1 == g_Kept.shownAt + g_Case->after)
        DrawThisFrame();
    if (g_Kept.shownAt >= 0 && g_Kept.updates == g_Kept.shownAt + g_Case->after)
    {
        const PlatformHost* host = PlatformHost::Current();
        g_Kept.frame = host->LastFrame();
        g_Kept.width = host->LastFrameWidth();
        g_Kept.height = host->LastFrameHeight();
    }
}

class StagePresentationPlayerTest : public StageReplayPlayerTest, public testing::WithParamInterface<LookCase>
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Kept = Kept{};
        g_Case = &GetParam();
        g_Watch = &Watch;
    }
};

TEST_P(StagePresentationPlayerTest, TheObjectsLookShowsOnScreen)
{
    const LookCase& c = GetParam();
    LogCapture log;
    Run(c.stage, Swipes(c.moves, 420, 60), c.frames, log, 0);
    ASSERT_GE(g_Kept.shownAt, 0) << "the object never switched its look\n" << log.Text();
    ASSERT_FALSE(g_Kept.frame.empty());
    if (c.hue != Hue::None)
    {
        EXPECT_GE(CountOf(g_Kept.frame, c.hue), c.least);
    }
    EXPECT_TRUE(MatchesReferenceImage(c.reference, g_Kept.frame.data(), g_Kept.width, g_Kept.height, 8));
    EXPECT_EQ(log.Text().find("library has no clip \"range_"), std::string::npos) << log.Text();
}

// The shared sparkle of a taken item plays for 3 seconds of game time and
// is then stopped and cleared.
struct Sparkle
{
    float takenAt = -1.0f, stoppedAt = -1.0f;
    bool aliveWhenStopped = true;
};
Sparkle g_Sparkle;

void WatchSparkle()
{
    GameActors::ParticleManager* particles = GameActors::ParticleManager::instance.Get();
    if (particles == nullptr || particles->fxItemGet.Get() == nullptr || g_Sparkle.stoppedAt >= 0.0f)
        return;
    const float now = VelmoEngine::Time::get_time();
    if (g_Sparkle.takenAt < 0.0f && particles->itemGetCount > 0)
        g_Sparkle.takenAt = now;
    else if (g_Sparkle.takenAt >= 0.0f && !particles->fxItemGet->get_isPlaying())
    {
        g_Sparkle.stoppedAt = now;
        g_Sparkle.aliveWhenStopped = particles->fxItemGet->IsAlive(true);
    }
}

class StageSparklePlayerTest : public StageReplayPlayerTest
{
};

TEST_F(StageSparklePlayerTest, TheTakenItemsSparkleStopsAndClearsAfterThreeSeconds)
{
    g_Sparkle = Sparkle{};
    g_Watch = &WatchSparkle;
    LogCapture log;
    Run(1, Swipes("LLU", 420, 60), 900 + 400, log, 0);
    ASSERT_GE(g_Sparkle.takenAt, 0.0f) << log.Text();
    ASSERT_GE(g_Sparkle.stoppedAt, 0.0f) << "the sparkle glitters on until stopped";
    EXPECT_NEAR(g_Sparkle.stoppedAt - g_Sparkle.takenAt, 3.0f, 0.1f);
    EXPECT_FALSE(g_Sparkle.aliveWhenStopped) << "and is cleared";
}

// A citizen killed as a guard kills it (the guard's coroutine passes the x
// scale of its body): the body plays "Die", squashing the figure, the blood
// bursts red, and the citizen is gone after its 3 s and its fade.
struct Death
{
    int updates = 0, startedAt = -1;
    float figureHeight = 1.0f;
    bool goneAfterFiveSeconds = false;
    std::vector<uint8_t> frame;
    int width = 0, height = 0;
    VelmoEngine::GameObject* citizen = nullptr;
};
Death g_Death;

void WatchDeath()
{
    StageManager* m = StageManager::instance.Get();
    if (m == nullptr || m->GetCitizenItemManagers() == nullptr)
        return;
    const int at = ++g_Death.updates;
    if (at == 120 && m->GetCitizenItemManagers()->get_Count() > 0)
    {
        GameActors::ItemManager* citizen = m->GetCitizenItemManagers()->get_Item(0);
        g_Death.citizen = citizen->get_gameObject();
        g_Death.startedAt = at;
        citizen->StartCoroutine(citizen->CoCitizenDie(1.0f));
    }
    if (g_Death.startedAt < 0)
        return;
    if (at == g_Death.startedAt + 30)
    {
        auto* citizen = g_Death.citizen->GetComponent<GameActors::ItemManager>().Get();
        auto* skins = citizen->citizenSkins.Get();
        if (skins != nullptr && skins->Length() > 0)
            g_Death.figureHeight = (*skins)[0]->get_transform()->get_localScale().y;
    }
    if (at == g_Death.startedAt + 11)
        DrawThisFrame();
    if (at == g_Death.startedAt + 12)
    {
        const PlatformHost* host = PlatformHost::Current();
        g_Death.frame = host->LastFrame();
        g_Death.width = host->LastFrameWidth();
        g_Death.height = host->LastFrameHeight();
    }
    if (at == g_Death.startedAt + 300)
        g_Death.goneAfterFiveSeconds = !Object::op_Implicit(g_Death.citizen);
}

class StageCitizenDeathPlayerTest : public StageReplayPlayerTest
{
};

TEST_F(StageCitizenDeathPlayerTest, AKilledCitizenFallsBleedsAndGoes)
{
    g_Death = Death{};
    g_Watch = &WatchDeath;
    LogCapture log;
    Run(1, "", 900, log, 0);
    ASSERT_GE(g_Death.startedAt, 0) << log.Text();
    ASSERT_FALSE(g_Death.frame.empty());
    EXPECT_LT(g_Death.figureHeight, 0.5f) << "the figure lies squashed";
    EXPECT_GE(CountOf(g_Death.frame, Hue::Red), 150u) << "blood";
    EXPECT_TRUE(MatchesReferenceImage("Stage/look-citizen-dies.png", g_Death.frame.data(), g_Death.width,
                                      g_Death.height, 8));
    EXPECT_TRUE(g_Death.goneAfterFiveSeconds);
}

INSTANTIATE_TEST_SUITE_P(Shipped, StagePresentationPlayerTest, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<LookCase>& info) { return info.param.name; });
} // namespace
