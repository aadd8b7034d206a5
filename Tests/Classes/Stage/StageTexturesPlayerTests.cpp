// The stage's pictures in the whole player on the shipped data: once the
// stage is up, its atlas, grounds, costumes and mist are on the GPU and keep
// no memory copy of their pixels (nothing reads them).
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Textures/Texture2D.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
struct Held
{
    bool uploaded = false;
    bool hasCopy = true;
};
std::map<std::string, Held> g_Textures;

bool IsStagePicture(const std::string& name)
{
    for (const char* prefix : {"Stage Atlas", "Ground ", "Player Costume ", "Mist Texture"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

void WatchTextures()
{
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfType(Texture2D::kClassID, &ids);
    for (InstanceID id : ids)
    {
        Texture2D* t = PPtr<Texture2D>::FromInstanceID(id).Dereference();
        if (t != nullptr && IsStagePicture(t->GetName()))
            g_Textures[t->GetName()] = {t->IsUploaded(), t->GetImageData() != nullptr};
    }
}

class StageTexturesPlayerTest : public StageReplay::StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Textures.clear();
        StageReplay::g_Watch = &WatchTextures;
    }
};

TEST_F(StageTexturesPlayerTest, TheStagesPicturesKeepNoMemoryCopyAfterTheirUpload)
{
    LogCapture log;
    Run(2, "", 160, log);
    ASSERT_TRUE(g_Textures.count("Stage Atlas")) << "the stage never came up with its atlas loaded";
    for (const auto& [name, held] : g_Textures)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(held.uploaded);
        EXPECT_FALSE(held.hasCopy) << "pixels held beside the GPU's copy";
    }
}
} // namespace
