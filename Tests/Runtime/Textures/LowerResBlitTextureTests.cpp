// The screen manager's lower-resolution blit texture: made on first use,
// kept, and gone with the screen manager (or its release at shutdown).
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Textures/LowerResBlitTexture.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Runtime/Textures/TextureTestFixture.h"

#include <memory>

namespace
{
using LowerResBlitTextureTest = TextureTest;

TEST_F(LowerResBlitTextureTest, MadeOnFirstUseHiddenAndKeptByTheScreenManager)
{
    EXPECT_EQ(GetLowerResBlitTexture(nullptr), nullptr);
    auto screen = std::make_unique<ScreenManager>();
    EXPECT_EQ(screen->GetLowerResBlitTextureID(), 0);
    LowerResBlitTexture* texture = GetLowerResBlitTexture(screen.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetLowerResBlitTexture(screen.get()), texture);
    EXPECT_EQ(screen->GetLowerResBlitTextureID(), texture->GetInstanceID());
    EXPECT_EQ(Object::FindLoadedObject(texture->GetInstanceID()), texture);
    EXPECT_EQ(texture->GetHideFlags(), kHideAndDontSave);
    EXPECT_NE(texture->GetTextureID(), 0);

    // It owns no pixels: only the size the shell gives it.
    EXPECT_EQ(texture->GetDimension(), 2);
    EXPECT_FALSE(texture->HasMipMap());
    EXPECT_EQ(texture->CountMipLevels(), 1);
    EXPECT_EQ(texture->GetImageWidth(), 0);
    texture->SetSize(320, 240);
    EXPECT_EQ(texture->GetImageWidth(), 320);
    EXPECT_EQ(texture->GetImageHeight(), 240);
    EXPECT_EQ(texture->GetGLWidth(), 320);

    const auto id = texture->GetInstanceID();
    screen.reset();
    EXPECT_EQ(Object::FindLoadedObject(id), nullptr);
}

TEST_F(LowerResBlitTextureTest, ReleasedAtShutdownAndMadeAgainWhenGone)
{
    ScreenManager screen;
    LowerResBlitTexture* first = GetLowerResBlitTexture(&screen);
    const auto firstID = first->GetInstanceID();
    screen.ReleaseLowerResBlitTexture();
    EXPECT_EQ(Object::FindLoadedObject(firstID), nullptr);
    EXPECT_EQ(screen.GetLowerResBlitTextureID(), 0);
    screen.ReleaseLowerResBlitTexture(); // twice is harmless

    // Deleted behind the screen manager's back: a new one on the next use.
    LowerResBlitTexture* second = GetLowerResBlitTexture(&screen);
    ASSERT_NE(second, nullptr);
    const auto secondID = second->GetInstanceID();
    Object::Delete(second);
    LowerResBlitTexture* third = GetLowerResBlitTexture(&screen);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third->GetInstanceID(), secondID);
}
} // namespace
