// The built sample data names the shaders scripts look up: the script mapper
// of "mainData" resolves "sk2d/BlendVertexColor" (the sprite kit's material
// shader) to a shader of the shared assets that parsed.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/SceneFolderTeardown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
TEST(SampleShaderNamesTest, TheScriptMapperFindsTheSpriteKitsShader)
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    const std::filesystem::path built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data";
    SetBaseFolder(built.string());
    CreatePathNamePersistentManager();
    PPtr<ScriptMapper> mapperPointer;
    mapperPointer.SetInstanceID(
        GetPersistentManager().InstanceIDFromPathAndLocalID("mainData", kScriptMapperSlot + 1));
    ScriptMapper* mapper = mapperPointer;
    ASSERT_NE(mapper, nullptr);
    const struct
    {
        const char* name;
    } cases[] = {{"sk2d/BlendVertexColor"}, {"Diffuse"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shader* shader = mapper->FindShaderByName(c.name);
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(shader->IsSupported());
    }
    GetPersistentManager().ActivateAllQueuedObjects();
    DeleteAllObjectsAndPersistentManager();
    CleanupEngine();
}
} // namespace
