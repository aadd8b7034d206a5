// The collection piece's flash and the costume's weapon icon.
#include "Game/Data/CollectionManager.h"
#include "Tests/Game/Data/GameScriptTest.h"

namespace
{
using GameData::CollectionManager;
using GameData::CostumeManager;

TEST(CollectionFlash, TheAlphaCyclesIn18Steps)
{
    // From 1.0: 0.9 down to 0.1, up to 1.0, and down again.
    float alpha = 1.0f;
    bool rising = false;
    std::vector<float> seen;
    for (int i = 0; i < 36; ++i)
    {
        alpha = CollectionManager::NextFlashAlpha(alpha, rising);
        seen.push_back(alpha);
    }
    const float expected[18] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f,
                                0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    for (int i = 0; i < 18; ++i)
    {
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "step " << i + 1;
        EXPECT_NEAR(seen[i + 18], expected[i], 1e-5f) << "step " << i + 19; // the same again
    }
}

TEST(CostumeWeapon, TheSpriteFollowsCostumeAndEpisode)
{
    const struct
    {
        int32_t costume;
        int32_t episode;
        const char* sprite;
    } cases[] = {
        {0, 4, "ingame_common_weapon_axe"},
        {0, 1, "ingame_common_weapon_knife"},
        {0, 3, "ingame_common_weapon_knife"},
        {1, 4, "ingame_common_weapon_knife1"},
        {2, 1, "ingame_common_weapon_knife2"},
        {3, 1, "ingame_common_weapon_knife3"},
        {3, 4, "ingame_common_weapon_knife3"},
        {4, 2, "ingame_common_weapon_knife4"},
        {5, 1, nullptr},
        {-1, 4, nullptr},
    };
    for (const auto& c : cases)
    {
        const char* sprite = CostumeManager::WeaponSpriteName(c.costume, c.episode);
        EXPECT_STREQ(sprite, c.sprite) << c.costume << " in episode " << c.episode;
    }
}
} // namespace
