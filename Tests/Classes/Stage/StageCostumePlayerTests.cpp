// The worn costume in the whole player: with a costume stored as worn, the
// shipped stage 1 starts with the player's sprite drawn from that costume's
// picture and the weapon icon showing that costume's knife; the plain
// costume keeps the plain picture and knife. The frame of the first turn in
// costume 1 is compared against its reference.
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using StageReplay::g_Seen;

int g_Costume = 0;
struct DressSeen
{
    std::string playerTexture; // the picture the player's sprite draws from
    std::string weaponIcon;    // the weapon icon's sprite
};
DressSeen g_Dress;

void WearCostume()
{
    GameData::DataIOManager::LoadBaseAll();
    GameData::UserData::costumeNum = g_Costume;
    GameData::UserData::SaveUserTable(nullptr);
}

std::string CurrentSpriteName(const char* object)
{
    VelmoEngine::GameObject* o = VelmoEngine::GameObject::Find(ZN::Str(object)).Get();
    auto* sprite = o != nullptr ? o->GetComponent<Sk2D::sk2dSprite>().Get() : nullptr;
    auto* def = sprite != nullptr ? sprite->get_CurrentSprite() : nullptr;
    return def != nullptr ? ZN::Utf8(def->name) : "<none>";
}

void WatchDress()
{
    if (!g_Dress.playerTexture.empty())
        return;
    VelmoEngine::GameObject* art = VelmoEngine::GameObject::Find(ZN::Str("Player Art")).Get();
    auto* renderer = art != nullptr ? art->GetComponent<VelmoEngine::Renderer>().Get() : nullptr;
    VelmoEngine::Material* material = renderer != nullptr ? renderer->get_sharedMaterial().Get() : nullptr;
    VelmoEngine::Texture* texture = material != nullptr ? material->get_mainTexture().Get() : nullptr;
    if (texture == nullptr)
        return;
    g_Dress.playerTexture = ZN::Utf8(texture->get_name());
    g_Dress.weaponIcon = CurrentSpriteName("Weapon Icon");
}

struct CostumeCase
{
    const char* name;
    int costume;
    const char* texture;
    const char* weapon;
    const char* reference;
};

void PrintTo(const CostumeCase& c, std::ostream* out)
{
    *out << "costume " << c.costume;
}

const CostumeCase kCostumeCases[] = {
    {"Plain", 0, "Player Costume 0", "ingame_common_weapon_knife", nullptr},
    {"Costume1", 1, "Player Costume 1", "ingame_common_weapon_knife1", "Stage/stage-1-costume-1.png"},
    {"Costume4", 4, "Player Costume 4", "ingame_common_weapon_knife4", nullptr},
};

class StageCostumePlayerTest : public StageReplay::StageReplayPlayerTest,
                               public testing::WithParamInterface<CostumeCase>
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Dress = DressSeen{};
        g_Costume = GetParam().costume;
        StageReplay::g_BeforeStage = &WearCostume;
        StageReplay::g_Watch = &WatchDress;
    }
};

TEST_P(StageCostumePlayerTest, TheStageStartsInTheWornCostume)
{
    const CostumeCase& c = GetParam();
    LogCapture log;
    // One step up, so the first returned turn is drawn with the costume on.
    Run(1, StageReplay::Swipes("U", 420, 60), 420 + 2 * 60, log, c.reference != nullptr ? 2 : -1);
    EXPECT_EQ(g_Seen.steps, "7,0 7,1");
    EXPECT_EQ(g_Dress.playerTexture, c.texture);
    EXPECT_EQ(g_Dress.weaponIcon, c.weapon);
    if (c.reference != nullptr)
    {
        ASSERT_GE(g_Seen.kept.size(), size_t(g_Seen.keptWidth) * size_t(g_Seen.keptHeight) * 4);
        EXPECT_TRUE(
            MatchesReferenceImage(c.reference, g_Seen.kept.data(), g_Seen.keptWidth, g_Seen.keptHeight, 8));
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedStage1, StageCostumePlayerTest, testing::ValuesIn(kCostumeCases),
                         [](const testing::TestParamInfo<CostumeCase>& info)
                         { return std::string(info.param.name); });
} // namespace
