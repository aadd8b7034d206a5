// The REST component's texture memory diagnostic: what it logs, and that a
// scene without renderers keeps every texture.
#include "Game/Online/ZNRestAPI.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class RestMemoryProfileTest : public ScriptTestFixture
{
protected:
    // The test creates Texture2D objects, so their engine class has to be registered. The hook is
    // set here so that it exists before the fixture's SetUp runs.
    RestMemoryProfileTest()
    {
        m_PreRegisterMoreClasses = [] { PreRegisterEngineClass_Texture2D(); };
    }
};

TEST_F(RestMemoryProfileTest, WithoutRenderersEveryTextureIsListedAndKept)
{
    // Both textures are far below one kilobyte: 8 by 8 is 64 pixels, or 256 bytes at four bytes a
    // pixel. That is why the listing shows 0 KB for each of them.
    auto* first = nabrix::New<VelmoEngine::Texture2D>(8, 8);
    first->set_name(ZN::Str("first"));
    auto* second = nabrix::New<VelmoEngine::Texture2D>(4, 4);
    second->set_name(ZN::Str("second"));
    LogCapture log;
    ZN::ZNRestAPIObject::TextureMemoryProfile();
    const std::string text = log.Text();
    EXPECT_NE(text.find("========================Memory Profiling in Scene : "), std::string::npos) << text;
    EXPECT_NE(text.find("Script Heap Size : "), std::string::npos);
    EXPECT_NE(text.find("Total Allocated Size : "), std::string::npos);
    EXPECT_NE(text.find("-------------RunTime Object Size--------------"), std::string::npos);
    EXPECT_NE(text.find("first : 0 KB"), std::string::npos) << text;
    EXPECT_NE(text.find("second : 0 KB"), std::string::npos) << text;
    EXPECT_EQ(text.find("Destroyed"), std::string::npos) << "no renderers: nothing is destroyed";
    EXPECT_NE(text.find("========================End Profiling============================"),
              std::string::npos);
    // op_Implicit asks whether the engine object is still alive. The pointer itself stays non-null
    // after a destroy, so comparing it with nullptr would prove nothing.
    EXPECT_TRUE(VelmoEngine::Object::op_Implicit(first));
    EXPECT_TRUE(VelmoEngine::Object::op_Implicit(second));
}
} // namespace
