// What the stage objects show, seen in the whole player: replayed swipes
// walk shipped stages until an object switches its look (a timed electric
// trap warns and switches on, a launcher gets ready, an item is taken, the
// fire of a key spot burns and goes out, the ladder is laid, the wire cut,
// the key prompt shows) or the mist drifts into view. A few frames later the
// look shows on screen in its colours, and the frame matches a reviewed
// reference. A guard's own turn kills a citizen, who falls, bleeds and fades
// out; a taken item fades out above the player; a taken key speaks in a
// bubble; a teleport swirls, shows
// its marker and drops the player on its exit with its sound and the
// camera's glide; a zombie's facing mark stands on the side it faces; a
// collection piece beside the player flashes.
#include "Game/Actors/BubbleManager.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/MistManager.h"
#include "Game/Actors/ParticleManager.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/CollectionManager.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/ParticleSystem.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace StagePresentationPlayerTests
{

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
    // Stage 1's bat at 5,1, taken in the third move: the shared sparkle.
    {"ItemTakenSparkles", 1, "LLU", &ItemTaken, 8, Hue::Gold, 150, "Stage/look-item-taken.png", 900},
    // Stage 3's fire spot at 5,5 burns from the start...
    {"KeySpotFireBurns", 3, "", &StageStood, 120, Hue::Orange, 100, "Stage/look-fire-burning.png", 700},
    // ... shows the key prompt once the player holds key 1 beside it...
    {"KeyPromptShows", 3, "RRRRRUUULLLU", &PromptShown, 20, Hue::Gold, 60, "Stage/look-key-prompt.png", 1300},
    // ... and goes out in smoke when the player brings it.
    {"KeySpotFireGoesOut", 3, "RRRRRUUULLLUU", &FireOut, 20, Hue::None, 0, "Stage/look-fire-out.png", 1300},
    // Stage 6's key 2 lays the ladder over the hole at 7,3 (read once the
    // player has walked on off it); key 3 cuts the wire at 7,5 in sparks.
    {"LadderLaid", 6, "ULLRRUUUU", &LadderLaid, 100, Hue::Wood, 150, "Stage/look-ladder.png", 1100},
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

struct Shot
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

void Take(Shot& shot)
{
    const PlatformHost* host = PlatformHost::Current();
    shot.rgba = host->LastFrame();
    shot.width = host->LastFrameWidth();
    shot.height = host->LastFrameHeight();
}

// Stage 63's guard walks row 5 to the right onto the citizen at 3,5 in its
// second turn, while the player steps aside and back. The guard's turn
// starts the death: the body plays "Die", squashing the figure, the blood
// bursts red; 3 s on the figure fades in tenths (its material's alpha,
// which the pixels follow) and the citizen is gone.
struct Death
{
    int updates = 0, startedAt = -1;
    VelmoEngine::GameObject* citizen = nullptr;
    VelmoEngine::Renderer* figure = nullptr;
    VelmoEngine::Vector3 figureOnScreen{}; // the fallen figure's centre, pixels from the bottom left
    std::string guardAt;                   // where the guard stood as the death began
    float figureHeight = 1.0f;
    float startedTime = 0, fadeTime = -1, goneTime = -1; // game time
    bool goneAfterFiveSeconds = false;
    Shot blood;
    // Frames of the fade: as the alpha reaches each of kFadeAlphas, and once
    // the citizen is gone; with the figure's alpha when each was drawn.
    std::vector<Shot> fade;
    std::vector<float> alphas;
    int drawAsked = -1; // the update whose frame is read in the next
};
Death g_Death;

const float kFadeAlphas[] = {0.7f, 0.4f, 0.1f};

float FigureAlpha()
{
    return Object::op_Implicit(g_Death.figure)
               ? g_Death.figure->get_sharedMaterial()->GetColor(ZN::Str("_Color")).a
               : 0.0f;
}

void WatchDeath()
{
    StageManager* m = StageManager::instance.Get();
    if (m == nullptr || m->GetCitizenItemManagers() == nullptr)
        return;
    const int at = ++g_Death.updates;
    if (g_Death.citizen == nullptr && m->GetCitizenItemManagers()->get_Count() > 0)
    {
        GameActors::ItemManager* citizen = m->GetCitizenItemManagers()->get_Item(0);
        g_Death.citizen = citizen->get_gameObject();
        if (citizen->citizenSkins.Get() != nullptr && citizen->citizenSkins->Length() > 0)
            g_Death.figure = (*citizen->citizenSkins)[0];
    }
    const float now = VelmoEngine::Time::get_time();
    if (g_Death.startedAt < 0)
    {
        auto* citizen = g_Death.citizen == nullptr
                            ? nullptr
                            : g_Death.citizen->GetComponent<GameActors::ItemManager>().Get();
        if (citizen == nullptr || !Object::op_Implicit(citizen->citizenAnim.Get()) ||
            !citizen->citizenAnim->IsPlaying(ZN::Str("Die")))
            return;
        g_Death.startedAt = at;
        g_Death.startedTime = now;
        auto* zombies = m->GetZombieManagers();
        for (int32_t i = 0; zombies != nullptr && i < zombies->get_Count(); ++i)
            if (zombies->get_Item(i)->zombieState->_type == GameActors::ZombieState::EnumType::Patrol)
            {
                const VelmoEngine::Vector3 p = zombies->get_Item(i)->get_transform()->get_position();
                g_Death.guardAt = std::to_string((int)p.x) + "," + std::to_string((int)p.y);
            }
    }
    const int since = at - g_Death.startedAt;
    // The fallen figure, once "Die" has run (0.3 s of game time).
    if (since == 30 && Object::op_Implicit(g_Death.figure))
    {
        g_Death.figureHeight = g_Death.figure->get_transform()->get_localScale().y;
        g_Death.figureOnScreen = VelmoEngine::Camera::get_main()->WorldToScreenPoint(
            g_Death.figure->get_transform()->get_position());
    }
    if (since == 11)
        DrawThisFrame();
    if (since == 12)
        Take(g_Death.blood);
    // Nothing changes between an update's drawing and the next update, so
    // the alpha read there is the one drawn.
    if (g_Death.drawAsked >= 0 && at == g_Death.drawAsked + 1)
    {
        Take(g_Death.fade.emplace_back());
        g_Death.alphas.push_back(FigureAlpha());
        g_Death.drawAsked = -1;
    }
    const float alpha = FigureAlpha();
    if (g_Death.fadeTime < 0 && Object::op_Implicit(g_Death.figure) && alpha < 1.0f)
        g_Death.fadeTime = now;
    const size_t next = g_Death.fade.size();
    const bool gone = !Object::op_Implicit(g_Death.citizen);
    if (g_Death.drawAsked < 0 &&
        ((next < std::size(kFadeAlphas) && !gone && alpha <= kFadeAlphas[next] + 0.01f) ||
         (next == std::size(kFadeAlphas) && gone)))
    {
        DrawThisFrame();
        g_Death.drawAsked = at;
    }
    if (gone && g_Death.goneTime < 0)
        g_Death.goneTime = now;
    if (since == 300)
        g_Death.goneAfterFiveSeconds = gone;
}

// How a frame shows a fading figure against the frames with it drawn
// fuller and without it: for each colour channel of the box around the
// figure where the fuller frame stands clearly apart from the frame
// without it, the share of that difference left in the frame, and their
// median (a raindrop crossing a few pixels changes nothing).
double ShareLeft(const Shot& frame, const Shot& fuller, const Shot& without, int left, int top, int size,
                 size_t* counted)
{
    std::vector<double> shares;
    for (int y = std::max(top, 0); y < std::min(top + size, frame.height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + size, frame.width); ++x)
            for (int c = 0; c < 3; ++c)
            {
                const size_t i = ((size_t)y * frame.width + x) * 4 + c;
                const int full = (int)fuller.rgba[i] - (int)without.rgba[i];
                if (std::abs(full) > 40)
                    shares.push_back(((int)frame.rgba[i] - (int)without.rgba[i]) / (double)full);
            }
    *counted = shares.size();
    if (shares.empty())
        return 0.0;
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    return shares[shares.size() / 2];
}

class StageCitizenDeathPlayerTest : public StageReplayPlayerTest
{
};

TEST_F(StageCitizenDeathPlayerTest, AGuardsTurnKillsTheCitizenWhoFallsBleedsFadesAndGoes)
{
    g_Death = Death{};
    g_Watch = &WatchDeath;
    LogCapture log;
    Run(63, Swipes("LR", 420, 60), 900, log, 0);
    ASSERT_GE(g_Death.startedAt, 0) << "no guard reached the citizen\n" << log.Text();
    EXPECT_EQ(g_Death.guardAt, "3,5") << "the guard on the citizen's tile";
    ASSERT_FALSE(g_Death.blood.rgba.empty());
    EXPECT_LT(g_Death.figureHeight, 0.5f) << "the figure lies squashed";
    EXPECT_GE(CountOf(g_Death.blood.rgba, Hue::Red), 150u) << "blood";
    EXPECT_TRUE(MatchesReferenceImage("Stage/look-citizen-dies.png", g_Death.blood.rgba.data(),
                                      g_Death.blood.width, g_Death.blood.height, 8));
    EXPECT_TRUE(g_Death.goneAfterFiveSeconds);

    // The fade: 3 s of game time after the death began, the figure's
    // material alpha falls in tenths a tenth of a second apart, and the
    // figure's box differs from the frame without it in proportion.
    EXPECT_NEAR(g_Death.fadeTime - g_Death.startedTime, 3.0f, 0.05f);
    EXPECT_NEAR(g_Death.goneTime - g_Death.fadeTime, 1.0f, 0.1f);
    ASSERT_EQ(g_Death.fade.size(), std::size(kFadeAlphas) + 1);
    for (size_t i = 0; i < std::size(kFadeAlphas); ++i)
        EXPECT_NEAR(g_Death.alphas[i], kFadeAlphas[i], 0.01f) << "fade frame " << i;
    const int size = 16;
    const int left = (int)g_Death.figureOnScreen.x - size / 2;
    const int top = g_Death.fade[0].height - 1 - (int)g_Death.figureOnScreen.y - size / 2;
    const Shot& gone = g_Death.fade.back();
    for (size_t i = 1; i < std::size(kFadeAlphas); ++i)
    {
        SCOPED_TRACE("fade frame " + std::to_string(i));
        size_t counted = 0;
        const double share = ShareLeft(g_Death.fade[i], g_Death.fade[0], gone, left, top, size, &counted);
        ASSERT_GE(counted, 30u) << "the fading figure stands out of the ground";
        EXPECT_NEAR(share, kFadeAlphas[i] / kFadeAlphas[0], 0.08);
    }
}

// Stage 1's bat, taken in the third step, rises above the player and fades
// in tenths through the fading sprite shader: the pixels of its box follow
// the alpha of its material's colour (a shader that added the colour in
// place of fading it would make the bat glow brighter).
struct Taken
{
    VelmoEngine::GameObject* item = nullptr;
    VelmoEngine::Renderer* mesh = nullptr;
    bool fading = false;
    VelmoEngine::Vector3 onScreen{};
    std::vector<Shot> fade;
    std::vector<float> alphas;
    int updates = 0, drawAsked = -1;
};
Taken g_Taken;

float TakenAlpha()
{
    return Object::op_Implicit(g_Taken.mesh)
               ? g_Taken.mesh->get_sharedMaterial()->GetColor(ZN::Str("_Color")).a
               : 0.0f;
}

void WatchTaken()
{
    const int at = ++g_Taken.updates;
    if (g_Taken.item == nullptr)
    {
        auto items = VelmoEngine::Object::FindObjectsOfType<GameActors::ItemManager>();
        for (int32_t i = 0; i < items->Length(); ++i)
            if ((*items)[i]->itemType == GameActors::ItemManager::ItemType::Weapon &&
                Object::op_Implicit((*items)[i]->meshRenderer.Get()))
            {
                g_Taken.item = (*items)[i]->get_gameObject();
                g_Taken.mesh = (*items)[i]->meshRenderer;
            }
        return;
    }
    if (g_Taken.drawAsked >= 0 && at == g_Taken.drawAsked + 1)
    {
        Take(g_Taken.fade.emplace_back());
        g_Taken.alphas.push_back(TakenAlpha());
        g_Taken.drawAsked = -1;
    }
    const bool gone = !Object::op_Implicit(g_Taken.item);
    const float alpha = TakenAlpha();
    if (!gone && alpha > 0.0f && alpha < 0.95f && !g_Taken.fading)
    {
        g_Taken.fading = true;
        g_Taken.onScreen = VelmoEngine::Camera::get_main()->WorldToScreenPoint(
            g_Taken.mesh->get_transform()->get_position());
    }
    const size_t next = g_Taken.fade.size();
    if (g_Taken.fading && g_Taken.drawAsked < 0 &&
        ((next < std::size(kFadeAlphas) && !gone && alpha <= kFadeAlphas[next] + 0.01f) ||
         (next == std::size(kFadeAlphas) && gone)))
    {
        DrawThisFrame();
        g_Taken.drawAsked = at;
    }
}

class StageItemFadePlayerTest : public StageReplayPlayerTest
{
};

TEST_F(StageItemFadePlayerTest, ATakenItemFadesOutAboveThePlayer)
{
    g_Taken = Taken{};
    g_Watch = &WatchTaken;
    LogCapture log;
    Run(1, Swipes("LLU", 420, 60), 900, log, 0);
    ASSERT_TRUE(g_Taken.fading) << "the bat never faded\n" << log.Text();
    ASSERT_EQ(g_Taken.fade.size(), std::size(kFadeAlphas) + 1) << "the bat is gone after its fade";
    for (size_t i = 0; i < std::size(kFadeAlphas); ++i)
        EXPECT_NEAR(g_Taken.alphas[i], kFadeAlphas[i], 0.01f) << "fade frame " << i;
    const int size = 20;
    const int left = (int)g_Taken.onScreen.x - size / 2;
    const int top = g_Taken.fade[0].height - 1 - (int)g_Taken.onScreen.y - size / 2;
    for (size_t i = 1; i < std::size(kFadeAlphas); ++i)
    {
        SCOPED_TRACE("fade frame " + std::to_string(i));
        size_t counted = 0;
        const double share =
            ShareLeft(g_Taken.fade[i], g_Taken.fade[0], g_Taken.fade.back(), left, top, size, &counted);
        ASSERT_GE(counted, 30u) << "the fading bat stands out of what is behind it";
        EXPECT_NEAR(share, kFadeAlphas[i] / kFadeAlphas[0], 0.08);
    }
}

// Stage 6's key 2 at 5,1, taken in the third move, speaks: the key's own
// bubble comes into the first slot with one of the key's lines (a key asks
// for its bubble under its own art key, whatever the costume), and the
// frame of the bubble holding matches a reviewed reference.
struct KeyBubble
{
    int updates = 0, shownAt = -1;
    std::string line;
    Shot holding;
};
KeyBubble g_KeyBubble;

void WatchKeyBubble()
{
    GameActors::BubbleManager* bubbles = GameActors::BubbleManager::instance.Get();
    if (bubbles == nullptr || !g_KeyBubble.holding.rgba.empty())
        return;
    const int at = ++g_KeyBubble.updates;
    if (g_KeyBubble.shownAt < 0 && bubbles->isUse1)
    {
        g_KeyBubble.shownAt = at;
        g_KeyBubble.line = ZN::Utf8(nabrix::Checked(bubbles->bubbleText1.Get())->get_text());
    }
    if (g_KeyBubble.shownAt >= 0 && at == g_KeyBubble.shownAt + 39) // in, and holding
        DrawThisFrame();
    if (g_KeyBubble.shownAt >= 0 && at == g_KeyBubble.shownAt + 40)
        Take(g_KeyBubble.holding);
}

class StageKeyBubblePlayerTest : public StageReplayPlayerTest
{
};

TEST_F(StageKeyBubblePlayerTest, ATakenKeySpeaksInItsOwnBubble)
{
    g_KeyBubble = KeyBubble{};
    g_Watch = &WatchKeyBubble;
    LogCapture log;
    Run(6, Swipes("ULL", 420, 60), 900, log, 0);
    EXPECT_FALSE(log.Contains("no bubble row")) << log.Text();
    ASSERT_GE(g_KeyBubble.shownAt, 0) << "the key spoke no bubble\n" << log.Text();
    EXPECT_TRUE(g_KeyBubble.line == "A key! Now, where does it fit?" ||
                g_KeyBubble.line == "I'll hold on to this.")
        << g_KeyBubble.line;
    ASSERT_FALSE(g_KeyBubble.holding.rgba.empty());
    EXPECT_TRUE(MatchesReferenceImage("Stage/look-key-taken.png", g_KeyBubble.holding.rgba.data(),
                                      g_KeyBubble.holding.width, g_KeyBubble.holding.height, 8));
}

// Stage 1's collection piece at 10,6 flashes while the player stands beside
// it at 9,6: its material's "_TintColor" alpha steps up and down, and the
// sprite shader multiplies it in, so the piece's pixels follow it (with the
// tint unread the piece would stand unchanged on screen).
struct PieceFlash
{
    Shot high, mid, low; // the piece at a high, a middle and a low tint alpha
    float highAlpha = -1, midAlpha = -1, lowAlpha = -1;
    VelmoEngine::Vector3 onScreen{}; // the piece's centre, pixels from the bottom left
    VelmoEngine::Vector3 camera{};   // where the camera stood for the shots
    bool cameraMoved = false;
    int updates = 0, besideFor = 0, drawAsked = -1;
    Shot* pending = nullptr;
    float* pendingAlpha = nullptr;
};
PieceFlash g_Flash;

void WatchPieceFlash()
{
    const int at = ++g_Flash.updates;
    VelmoEngine::GameObject* piece = VelmoEngine::GameObject::Find(ZN::Str("Collection Piece(Clone)")).Get();
    auto* manager = piece != nullptr ? piece->GetComponent<GameData::CollectionManager>().Get() : nullptr;
    StageManager* m = StageManager::instance.Get();
    if (manager == nullptr || !Object::op_Implicit(manager->meshRenderer.Get()) || m->GetPlayer() == nullptr)
        return;
    const float alpha = manager->meshRenderer->get_material()->GetColor(ZN::Str("_TintColor")).a;
    if (g_Flash.drawAsked >= 0 && at == g_Flash.drawAsked + 1)
    {
        Take(*g_Flash.pending);
        *g_Flash.pendingAlpha = alpha; // as it was drawn: the flash steps after the scripts' updates
        g_Flash.drawAsked = -1;
    }
    const VelmoEngine::Vector3 p = m->GetPlayer()->get_transform()->get_position();
    const bool beside = p.x == 9.0f && p.y == 6.0f && m->playerManager->isPlayerTurn && manager->isFlash;
    g_Flash.besideFor = beside ? g_Flash.besideFor + 1 : 0;
    if (g_Flash.besideFor < 20 || g_Flash.drawAsked >= 0) // the camera settled after the step
        return;
    VelmoEngine::Camera* camera = VelmoEngine::Camera::get_main().Get();
    const VelmoEngine::Vector3 c = camera->get_transform()->get_position();
    if (g_Flash.besideFor == 20)
    {
        g_Flash.camera = c;
        g_Flash.onScreen = camera->WorldToScreenPoint(piece->get_transform()->get_position());
    }
    else if (c.x != g_Flash.camera.x || c.y != g_Flash.camera.y)
        g_Flash.cameraMoved = true;
    struct
    {
        Shot* shot;
        float* drawn;
        float from, to;
    } wanted[] = {{&g_Flash.high, &g_Flash.highAlpha, 0.75f, 1.01f},
                  {&g_Flash.mid, &g_Flash.midAlpha, 0.45f, 0.55f},
                  {&g_Flash.low, &g_Flash.lowAlpha, -0.01f, 0.25f}};
    for (auto& w : wanted)
        if (w.shot->rgba.empty() && alpha >= w.from && alpha <= w.to)
        {
            DrawThisFrame();
            g_Flash.drawAsked = at;
            g_Flash.pending = w.shot;
            g_Flash.pendingAlpha = w.drawn;
            return;
        }
}

class StagePieceFlashPlayerTest : public StageReplayPlayerTest
{
};

TEST_F(StagePieceFlashPlayerTest, ThePieceBesideThePlayerFlashesOnScreen)
{
    g_Flash = PieceFlash{};
    g_Watch = &WatchPieceFlash;
    LogCapture log;
    // Up column 3 to row 6, right twice to stand beside the piece, and wait
    // there two full flashes.
    Run(1, Swipes("UUUUUURR", 420, 60), 420 + 8 * 60 + 150, log, 0);
    ASSERT_FALSE(g_Flash.high.rgba.empty()) << "the piece never flashed beside the player\n" << log.Text();
    ASSERT_FALSE(g_Flash.mid.rgba.empty());
    ASSERT_FALSE(g_Flash.low.rgba.empty());
    EXPECT_FALSE(g_Flash.cameraMoved);
    ASSERT_GT(g_Flash.highAlpha - g_Flash.lowAlpha, 0.4f);
    const int size = 16;
    const int left = (int)g_Flash.onScreen.x - size / 2;
    const int top = g_Flash.high.height - 1 - (int)g_Flash.onScreen.y - size / 2;
    size_t counted = 0;
    // Drawn over the same ground, the piece's pixels lie between the high
    // and the low frame in proportion to the tint alpha.
    const double share = ShareLeft(g_Flash.mid, g_Flash.high, g_Flash.low, left, top, size, &counted);
    ASSERT_GE(counted, 30u) << "the piece at a high tint stands out of the piece at a low one";
    EXPECT_NEAR(share, (g_Flash.midAlpha - g_Flash.lowAlpha) / (g_Flash.highAlpha - g_Flash.lowAlpha), 0.1);
}

// Stage 4's one-way hole at 5,3 leads to 9,9. The hole swirls (its record
// animates; the exit's, a still one, does not); its marker shows while the
// player stands below it; stepping in puts the player on the exit at once,
// hides the marker, plays the teleport sound and glides the camera to the
// exit's framing in about a sixth of a second.
struct Drop
{
    int updates = 0, besideAt = -1, droppedAt = -1;
    bool markerBeside = false, markerAfter = true, sound = false;
    std::set<int32_t> entryLooks, exitLooks;
    std::vector<VelmoEngine::Vector3> glide; // the camera each update from the drop
    std::vector<float> glideTimes;           // and the game time then
    VelmoEngine::Vector3 framing{};
    Shot beside, out;
};
Drop g_Drop;

GameActors::SpecialManager* Tile(GameActors::SpecialState::EnumType kind)
{
    auto* tiles = StageManager::instance->GetSpecialManagers();
    for (int32_t i = 0; tiles != nullptr && i < tiles->get_Count(); ++i)
        if (tiles->get_Item(i)->specialState->_type == kind)
            return tiles->get_Item(i);
    return nullptr;
}

void WatchDrop()
{
    StageManager* m = StageManager::instance.Get();
    GameActors::SpecialManager* entry = Tile(GameActors::SpecialState::EnumType::Enter);
    GameActors::SpecialManager* exit = Tile(GameActors::SpecialState::EnumType::Exit);
    if (entry == nullptr || exit == nullptr || m->GetPlayer() == nullptr)
        return;
    const int at = ++g_Drop.updates;
    g_Drop.entryLooks.insert(entry->GetComponentInChildren<Sk2D::sk2dSprite>()->get_spriteId());
    g_Drop.exitLooks.insert(exit->GetComponentInChildren<Sk2D::sk2dSprite>()->get_spriteId());
    const VelmoEngine::Vector3 p = m->GetPlayer()->get_transform()->get_position();
    if (g_Drop.besideAt < 0 && p.x == 5.0f && p.y == 2.0f && m->playerManager->isPlayerTurn)
        g_Drop.besideAt = at;
    if (g_Drop.besideAt >= 0 && at == g_Drop.besideAt + 9)
        DrawThisFrame();
    if (g_Drop.besideAt >= 0 && at == g_Drop.besideAt + 10)
    {
        g_Drop.markerBeside = entry->enterMesh->get_enabled();
        Take(g_Drop.beside);
    }
    if (g_Drop.droppedAt < 0 && p.x == 9.0f && p.y == 9.0f)
    {
        g_Drop.droppedAt = at;
        g_Drop.markerAfter = entry->enterMesh->get_enabled();
        g_Drop.sound = Object::op_Implicit(entry->SFXManhole.Get()) && entry->SFXManhole->get_isPlaying();
        g_Drop.framing = GameStage::CameraManager::instance->GetCameraTeleportPos(p);
    }
    if (g_Drop.droppedAt < 0)
        return;
    if (at - g_Drop.droppedAt <= 20)
    {
        g_Drop.glide.push_back(VelmoEngine::Camera::get_main()->get_transform()->get_position());
        g_Drop.glideTimes.push_back(VelmoEngine::Time::get_time());
    }
    if (at == g_Drop.droppedAt + 13)
        DrawThisFrame();
    if (at == g_Drop.droppedAt + 14)
        Take(g_Drop.out);
}

class StageTeleportPlayerTest : public StageReplayPlayerTest
{
};

TEST_F(StageTeleportPlayerTest, TheHoleSwirlsShowsItsMarkerAndDropsThePlayerOnTheExitWithSoundAndGlide)
{
    g_Drop = Drop{};
    g_Watch = &WatchDrop;
    LogCapture log;
    Run(4, Swipes("LRLRLLUUU", 420, 60), 1100, log, 0);
    ASSERT_GE(g_Drop.besideAt, 0) << "the player never stood below the hole\n" << log.Text();
    ASSERT_GE(g_Drop.droppedAt, 0) << "the player never came out of the exit\n" << log.Text();
    EXPECT_EQ(g_Drop.entryLooks.size(), 2u) << "the entry swirls";
    EXPECT_EQ(g_Drop.exitLooks.size(), 1u) << "the exit stands still";
    EXPECT_TRUE(g_Drop.markerBeside) << "the marker over the hole beside the player";
    EXPECT_FALSE(g_Drop.markerAfter) << "the marker goes as the player steps in";
    EXPECT_TRUE(g_Drop.sound) << "the teleport's sound";

    // The glide: from where the camera stood to the exit's framing in a
    // sixth of a second of game time, ending exactly there.
    ASSERT_GE(g_Drop.glide.size(), 12u);
    const VelmoEngine::Vector3 end{g_Drop.framing.x, g_Drop.framing.y, -350.0f};
    size_t arrived = 0;
    auto at = [&](size_t i)
    {
        const VelmoEngine::Vector3 c = g_Drop.glide[i];
        return c.x == end.x && c.y == end.y && c.z == end.z;
    };
    while (arrived < g_Drop.glide.size() && !at(arrived))
        ++arrived;
    ASSERT_LT(arrived, g_Drop.glide.size()) << "the camera never reached the exit's framing";
    EXPECT_GE(arrived, 3u) << "the camera glides, it does not jump";
    EXPECT_NEAR(g_Drop.glideTimes[arrived] - g_Drop.glideTimes[0], 1.0f / 6.0f, 0.04f);
    for (size_t i = 1; i < arrived; ++i)
        EXPECT_GE(g_Drop.glide[i].y, g_Drop.glide[i - 1].y) << "frame " << i;
    for (size_t i = arrived; i < g_Drop.glide.size(); ++i)
        EXPECT_TRUE(at(i)) << "frame " << i;

    ASSERT_FALSE(g_Drop.beside.rgba.empty());
    ASSERT_FALSE(g_Drop.out.rgba.empty());
    EXPECT_TRUE(MatchesReferenceImage("Stage/look-teleport-marker.png", g_Drop.beside.rgba.data(),
                                      g_Drop.beside.width, g_Drop.beside.height, 8));
    EXPECT_TRUE(MatchesReferenceImage("Stage/look-teleport-out.png", g_Drop.out.rgba.data(), g_Drop.out.width,
                                      g_Drop.out.height, 8));
}

// The zombies' side views are drawn facing left and turned right by their
// body's x scale -1: on stage 8, once its opening is over, the guard at 6,5
// facing left and the watcher at 0,2 facing right show their red facing
// mark (and the watcher its eye) on the side they face.
struct Facing
{
    int sinceStart = -1;
    Shot frame;
    struct Zombie
    {
        std::string at;
        bool left = false;
        float box[4] = {}; // left, bottom, right, top in screen pixels from the bottom left
    };
    std::vector<Zombie> zombies;
};
Facing g_Facing;

void WatchFacing()
{
    StageManager* m = StageManager::instance.Get();
    if (m == nullptr || !GameStage::TouchManager::isStartGame || m->GetZombieManagers() == nullptr)
        return;
    // A few frames after input came on, the opening's cover is gone.
    const int since = ++g_Facing.sinceStart;
    if (since == 30)
        DrawThisFrame();
    if (since == 31)
        Take(g_Facing.frame);
    if (since != 30)
        return;
    VelmoEngine::Camera* camera = VelmoEngine::Camera::get_main().Get();
    auto* zombies = m->GetZombieManagers();
    for (int32_t i = 0; i < zombies->get_Count(); ++i)
    {
        GameActors::ZombieManager* z = zombies->get_Item(i);
        const auto look = z->zombieState->_lookDir;
        if (look != GameActors::ZombieState::EnumLookDirection::Left &&
            look != GameActors::ZombieState::EnumLookDirection::Right)
            continue;
        const VelmoEngine::Vector3 p = z->get_transform()->get_position();
        const VelmoEngine::Vector3 a = camera->WorldToScreenPoint({p.x - 0.5f, p.y - 0.5f, 0});
        const VelmoEngine::Vector3 b = camera->WorldToScreenPoint({p.x + 0.5f, p.y + 0.5f, 0});
        Facing::Zombie seen;
        seen.at = std::to_string((int)p.x) + "," + std::to_string((int)p.y);
        seen.left = look == GameActors::ZombieState::EnumLookDirection::Left;
        seen.box[0] = std::min(a.x, b.x), seen.box[1] = std::min(a.y, b.y);
        seen.box[2] = std::max(a.x, b.x), seen.box[3] = std::max(a.y, b.y);
        g_Facing.zombies.push_back(seen);
    }
}

class StageFacingPlayerTest : public StageReplayPlayerTest
{
};

TEST_F(StageFacingPlayerTest, ASideFacingZombieShowsItsMarkOnTheSideItFaces)
{
    g_Facing = Facing{};
    g_Watch = &WatchFacing;
    LogCapture log;
    Run(8, "", 600, log, 0);
    const Shot& shot = g_Facing.frame;
    ASSERT_FALSE(shot.rgba.empty()) << log.Text();
    ASSERT_EQ(g_Facing.zombies.size(), 2u);

    for (const Facing::Zombie& z : g_Facing.zombies)
    {
        SCOPED_TRACE(z.at + (z.left ? " facing left" : " facing right"));
        // The mark's red, in the tile's left and right halves.
        size_t left = 0, right = 0;
        const float middle = (z.box[0] + z.box[2]) / 2;
        for (int y = (int)z.box[1]; y < (int)z.box[3]; ++y)
            for (int x = (int)z.box[0]; x < (int)z.box[2]; ++x)
            {
                const int row = shot.height - 1 - y;
                if (x < 0 || x >= shot.width || row < 0 || row >= shot.height)
                    continue;
                const uint8_t* px = &shot.rgba[((size_t)row * shot.width + x) * 4];
                if (px[0] > 170 && px[1] < 80 && px[2] < 80)
                    (x < middle ? left : right) += 1;
            }
        const size_t ahead = z.left ? left : right, behind = z.left ? right : left;
        EXPECT_GE(ahead, 4u);
        EXPECT_GT(ahead, 2 * behind);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, StagePresentationPlayerTest, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<LookCase>& info) { return info.param.name; });
} // namespace
} // namespace StagePresentationPlayerTests
