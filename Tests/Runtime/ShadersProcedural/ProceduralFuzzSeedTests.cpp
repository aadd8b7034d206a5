// The seeds of the Procedural fuzz target (Tests/Fuzz/ProceduralFuzz.cpp):
// packages, textures and materials that link and generate, as the
// target's three streams. VELMO_UPDATE_REFERENCES=1 writes them; otherwise the
// committed seeds must be the ones these objects give.
#include "Runtime/Core/FileUtilities.h"
#include "Tests/Runtime/ShadersProcedural/ProceduralTestObjects.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ProceduralFuzzSeedTests
{

using namespace procedural_test;

namespace
{
void AppendStream(StreamBytes& out, const StreamBytes& stream, bool last)
{
    if (!last)
        AppendInt32(out, (int32_t)stream.size());
    out.insert(out.end(), stream.begin(), stream.end());
}

// Writes or checks one seed made of the package, texture and material.
void CheckSeed(const char* name, SubstanceArchive* package, ProceduralTexture* texture,
               ProceduralMaterial* material)
{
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

    const std::string path = std::string(VELMO_SOURCE_DIR "/Tests/Fuzz/corpus/Procedural/") + name;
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

TEST(ProceduralFuzzSeed, TheCommittedSeedsAreAPackageTextureAndMaterialThatGenerate)
{
    StartProceduralEngine();
    {
        SCOPED_TRACE("checker");
        SubstanceArchive* package = MakePackage();
        ProceduralTexture* texture = nullptr;
        ProceduralMaterial* material = MakeCheckerMaterial(package, &texture);
        material->SetFlags(kProceduralAnimated);
        CheckSeed("checker", package, texture, material);
    }
    {
        // An image input (the target gives it a picture).
        SCOPED_TRACE("picture");
        SubstanceArchive* package = MakePackage(PicturePackageBytes());
        ProceduralTexture* texture = nullptr;
        ProceduralMaterial* material = MakePictureMaterial(package, nullptr, &texture);
        CheckSeed("picture", package, texture, material);
    }
    StopProceduralEngine();
}
} // namespace
} // namespace ProceduralFuzzSeedTests
