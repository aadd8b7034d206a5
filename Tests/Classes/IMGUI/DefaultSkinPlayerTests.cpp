// The built-in skin "GameSkin/GameSkin.guiskin" through the player's own
// start-up on the built data folder: the skin asset loads with its styles
// (read through the script fields of GUIStyle), their nine-slice
// backgrounds and the default font, and style lookup by name finds them.
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
struct SkinSeen
{
    bool looked = false;
    bool loaded = false;
    std::string name;
    std::string buttonName;
    bool lookupFindsButton = false;
    RectOffset buttonBorder;
    bool buttonHasBackground = false;
    bool buttonHoverHasBackground = false;
    bool windowHasBackground = false;
    bool hasFont = false;
    float labelTextRed = -1;
};
SkinSeen g_Skin;

std::string Text(System::String* s)
{
    return s != nullptr ? ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(s)) : std::string();
}

void LookAtTheSkin()
{
    RunSkinningForRenderPass();
    if (g_Skin.looked || GetTimeManager()->GetFrameCount() < 2)
        return;
    g_Skin.looked = true;
    VelmoEngine::GUISkin* skin = VelmoEngine::GUIUtility::Internal_GetDefaultSkin(0);
    if (skin == nullptr)
        return;
    g_Skin.loaded = true;
    g_Skin.name = Text(skin->get_name().Get());
    VelmoEngine::GUIStyle* button = skin->get_button().Get();
    if (button == nullptr)
        return;
    g_Skin.buttonName = Text(button->get_name().Get());
    g_Skin.lookupFindsButton = skin->FindStyle(nabrix::StringNewUtf8("BUTTON")).Get() == button;
    const GUIStyleRecord& record = *static_cast<const GUIStyleRecord*>(button->m_Ptr);
    g_Skin.buttonBorder = record.border;
    g_Skin.buttonHasBackground = button->get_normal()->get_background().Get() != nullptr;
    g_Skin.buttonHoverHasBackground = button->get_hover()->get_background().Get() != nullptr;
    g_Skin.windowHasBackground = skin->get_window()->get_normal()->get_background().Get() != nullptr;
    g_Skin.hasFont = skin->get_font().Get() != nullptr;
    g_Skin.labelTextRed =
        static_cast<const GUIStyleRecord*>(skin->get_label()->m_Ptr)->states[kGUIStateNormal].textColor.r;
}

class DefaultSkinPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("Sample");
        const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
        const std::string data = JoinPath(m_BundleFolder, "Data");
        std::error_code error;
        std::filesystem::remove_all(data, error);
        std::filesystem::copy(built, data, std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        g_Skin = SkinSeen();
        GetPlayerServices().runSkinning = &LookAtTheSkin;
    }
};

TEST_F(DefaultSkinPlayerTest, TheBuiltInSkinLoadsWithItsStylesBackgroundsAndFont)
{
    Host().SetFrameLimit(3);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_TRUE(g_Skin.looked);
    ASSERT_TRUE(g_Skin.loaded) << log.Text();
    EXPECT_EQ(g_Skin.name, "GameSkin");
    EXPECT_EQ(g_Skin.buttonName, "button") << "the cache names the built-in styles";
    EXPECT_TRUE(g_Skin.lookupFindsButton);
    EXPECT_EQ(g_Skin.buttonBorder.left, 4);
    EXPECT_EQ(g_Skin.buttonBorder.bottom, 4);
    EXPECT_TRUE(g_Skin.buttonHasBackground);
    EXPECT_TRUE(g_Skin.buttonHoverHasBackground);
    EXPECT_TRUE(g_Skin.windowHasBackground);
    EXPECT_TRUE(g_Skin.hasFont);
    EXPECT_EQ(g_Skin.labelTextRed, 1.0f) << "labels are white";
    EXPECT_EQ(log.Text().find("could not be loaded"), std::string::npos) << log.Text();
}
} // namespace
