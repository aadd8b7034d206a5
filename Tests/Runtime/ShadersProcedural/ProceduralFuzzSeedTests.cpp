// The seed of the Procedural fuzz target (Tests/Fuzz/ProceduralFuzz.cpp):
// a package, a texture and a material that link and generate, as the
// target's three streams. VELMO_UPDATE_REFERENCES=1 writes it; otherwise the
// committed seed must be the one these objects give.
#include "Runtime/Core/FileUtilities.h"
#include "Tests/Runtime/ShadersProcedural/ProceduralTestObjects.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace procedural_test;

namespace
{
void AppendStream(StreamBytes& out, const StreamBytes& stream, bool last)
{
    if (!last)
        AppendInt32(out, (int32_t)stream.size());
    out.insert(out.end(), stream.begin(), stream.end());
}

TEST(ProceduralFuzzSeed, TheCommittedSeedIsAPackageTextureAndMaterialThatGenerate)
{
    StartProceduralEngine();
    SubstanceArchive* package = MakePackage();
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* material = MakeCheckerMaterial(package, &texture);
    material->SetFlags(kProceduralAnimated);
    StreamBytes seed;
    AppendStream(seed, WriteObjectToBytes(*package), false);
    AppendStream(seed, WriteObjectToBytes(*texture), false);
    AppendStream(seed, WriteObjectToBytes(*material), true);
    // The objects the seed holds do generate.
    ProceduralGenerationQueue& queue = *GetProceduralGenerationQueue();
    queue.QueueLoad(*material);
    queue.ServeOnce();
    queue.Update(true);
    EXPECT_EQ(texture->GetUploadState(), kProceduralUploadGenerated);
    StopProceduralEngine();

    const std::string path = VELMO_SOURCE_DIR "/Tests/Fuzz/corpus/Procedural/checker";
    const char* update = std::getenv("VELMO_UPDATE_REFERENCES");
    if (update != nullptr && std::string(update) == "1")
    {
        CreateDirectory(VELMO_SOURCE_DIR "/Tests/Fuzz/corpus/Procedural");
        ASSERT_TRUE(WriteBytesToFile(seed.data(), seed.size(), path));
    }
    std::string committed;
    ASSERT_TRUE(ReadFileToString(committed, path)) << path;
    EXPECT_EQ(committed, std::string(seed.begin(), seed.end()));
}
} // namespace
