// Procedural materials on the kit stand-in: input values, what reading does
// to the flags, time updates, clones and relinking when the size changes.
#include "Tests/Runtime/ShadersProcedural/ProceduralTestObjects.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

namespace ProceduralMaterialTests
{

using namespace procedural_test;

namespace
{
class ProceduralMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartProceduralEngine();
        m_Package = MakePackage();
    }
    void TearDown() override { StopProceduralEngine(); }

    ProceduralGenerationQueue& Queue() { return *GetProceduralGenerationQueue(); }

    SubstanceArchive* m_Package = nullptr;
};

TEST_F(ProceduralMaterialTest, InputValuesAreCheckedClampedAndMarkedModifiedOnlyWhenTheyChange)
{
    // One value given to one input. The given number goes into scalar[0] alone; stored and
    // modified are what the input must hold afterwards.
    struct Case
    {
        const char* what;
        SubstanceInput input;
        float given;
        float stored;
        bool modified;
    };
    // The starting value 2 is also the first item's value. Falling back from 7 to 2 therefore
    // changes nothing, and the modified flag stays clear.
    SubstanceInput choice = MakeInput("choice", 4, 0, 1, {2});
    choice.type = 7;
    choice.enumValues = {{2, "two"}, {3, "three"}};
    // The bounds apply through the clamp flag: 7.6 lies above the maximum 5 and is stored as 5,
    // which differs from the starting 1 and so counts as a change.
    SubstanceInput clampedInt = MakeInput("count", 4, 0, 1, {1});
    clampedInt.flags |= kSubstanceInputClamp;
    clampedInt.minimum = 0;
    clampedInt.maximum = 5;
    SubstanceInput clampedFloat = MakeInput("amount", 0, 0, 1, {1});
    clampedFloat.flags |= kSubstanceInputClamp;
    clampedFloat.minimum = 0;
    clampedFloat.maximum = 10;
    // Keeps the bounds MakeInput gives it and has no clamp flag. It serves two cases: -1.7 loses
    // its fraction towards zero and becomes -1, not -2, and 3e38 must saturate instead of
    // overflowing the integer conversion.
    SubstanceInput freeInt = MakeInput("steps", 4, 0, 1, {1});
    SubstanceInput plain = MakeInput("level", 0, 0, 1, {0.5f});
    // Starts at 0.25 so that a copied 9 would show.
    SubstanceInput image = MakeInput("image", 5, 0, 1, {0.25f});
    const Case cases[] = {
        {"an enumeration value not among its items takes the first item's", choice, 7, 2, false},
        {"an enumeration value among them is kept", choice, 3, 3, true},
        {"an integer 7.6 clamped to the maximum 5", clampedInt, 7.6f, 5, true},
        {"a float -2 clamped to the minimum 0", clampedFloat, -2, 0, true},
        {"an integer -1.7 without clamping is rounded to -1", freeInt, -1.7f, -1, true},
        {"an equal number is not a change", plain, 0.5f, 0.5f, false},
        {"an image input compares and copies no numbers", image, 9, 0.25f, false},
        {"an integer beyond int32 saturates (the default bounds too)", freeInt, 3e38f, 2147483647.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new material for each case, with its own copy of the input, so no flag or value
        // carries over. The single input is found at index 0.
        ProceduralMaterial* material = MakeMaterial(m_Package, {MakeTexture(kCheckerOutput)}, {c.input});
        SubstanceValue value;
        value.scalar[0] = c.given;
        material->SetInputValue(c.input.name, value);
        const SubstanceInput& input = material->GetInputs()[0];
        // As a float, the literal 2147483647 rounds to 2147483648, so the saturated case is
        // compared at float precision and not as an exact int32.
        EXPECT_FLOAT_EQ(input.value.scalar[0], c.stored);
        EXPECT_EQ((input.flags & kSubstanceInputModified) != 0, c.modified);
    }
}

TEST_F(ProceduralMaterialTest, ATextureInputIsAlwaysModifiedAndChangesUnderBehaviour4Or5MarkTheMaterial)
{
    SubstanceInput texture = MakeInput("mask", 5, 0, 1);
    // Type 8 is what makes this a texture input. The image input of the previous test, left
    // without it, is not marked as modified.
    texture.type = 8;
    ProceduralMaterial* material =
        MakeMaterial(m_Package, {MakeTexture(kCheckerOutput)}, {texture}, "Checker", 4);
    // An empty value is enough: the input is marked without any number having to differ.
    material->SetInputValue("mask", SubstanceValue());
    EXPECT_TRUE(material->GetInputs()[0].flags & kSubstanceInputModified);
    // The material was made with behaviour 4, so the change to its input is also recorded in the
    // material's own flags.
    EXPECT_TRUE(material->GetFlags() & kProceduralInputChangedWhileLoading);
    // A name no input has is ignored.
    material->SetInputValue("nothing", SubstanceValue());
}

TEST_F(ProceduralMaterialTest, ReadingClearsTheChangedFlagAndMarksEveryInputToBeSentAgain)
{
    ProceduralMaterial* written = MakeCheckerMaterial(m_Package);
    // Two flags that must be gone after reading, beside the animated flag, which must survive.
    written->SetFlags(kProceduralInputChangedWhileLoading | kProceduralClearedOnRead | kProceduralAnimated);
    // The resend flag is left out here, so finding it after reading shows that reading set it.
    for (SubstanceInput& input : written->GetInputs())
        input.flags = kSubstanceInputClearedOnRead | kSubstanceInputModified;
    written->SetPrototypeName("");
    // Writing also alters the object being written, which is why the next checks look at the
    // source and not at a copy.
    const StreamBytes bytes = WriteObjectToBytes(*written);
    // Every transfer drops the changed flag in memory; an empty prototype
    // name becomes the material's name.
    EXPECT_EQ(written->GetFlags() & kProceduralInputChangedWhileLoading, 0u);
    EXPECT_EQ(written->GetPrototypeName(), "Checker");

    ProceduralMaterial* read = Object::Produce<ProceduralMaterial>(kMemBaseObject);
    bool failed = false;
    // The reader must consume exactly the bytes written; a field transferred on one side alone
    // would shift the rest or leave bytes over.
    EXPECT_EQ(ReadObjectFromBytes(*read, bytes, &failed), bytes.size());
    EXPECT_FALSE(failed);
    // The whole flag word is compared, so any flag left over besides the animated one fails the
    // test.
    EXPECT_EQ(read->GetFlags(), (uint32_t)kProceduralAnimated);
    ASSERT_EQ(read->GetInputs().size(), 4u);
    for (const SubstanceInput& input : read->GetInputs())
    {
        EXPECT_TRUE(input.flags & kSubstanceInputResend) << input.name;
        EXPECT_FALSE(input.flags & kSubstanceInputClearedOnRead) << input.name;
        EXPECT_TRUE(input.flags & kSubstanceInputModified) << input.name;
    }
    EXPECT_EQ(read->GetTextureReferences().size(), 1u);
    // The inputs keep their order: the output size is still the fourth.
    EXPECT_EQ(read->GetInputs()[3].internalIdentifier, (uint32_t)kOutputSize);
}

TEST_F(ProceduralMaterialTest, TimeUpdatesFollowTheUpdateRateAndComeAtOnceWhenTimeGoesBack)
{
    // times and seen run in parallel: seen[i] is the input's value after the update at times[i].
    struct Case
    {
        const char* what;
        int rate;
        std::vector<float> times;
        std::vector<float> seen; // "$time" after each step
    };
    // At rate 42, time 0.03 is too early and leaves 0; 0.05 passes 0.042 and is taken; 0.08 is
    // just 0.03 after that and is skipped; 0.1 is 0.05 after it and is taken. The step from 1 back
    // to 0.99 is taken although the difference is small.
    const Case cases[] = {
        {"rate 0 disables them", 0, {1, 2}, {0, 0}},
        {"rate 42: only after more than 0.042 s", 42, {0.03f, 0.05f, 0.08f, 0.1f}, {0, 0.05f, 0.05f, 0.1f}},
        {"time going back updates at once", 42, {1, 0.99f}, {1, 0.99f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProceduralMaterial* material = MakeCheckerMaterial(m_Package);
        material->SetAnimationUpdateRate(c.rate);
        for (size_t i = 0; i < c.times.size(); i++)
        {
            material->UpdateAnimation(c.times[i]);
            // Unlinked: the value applies to the material at once.
            EXPECT_FLOAT_EQ(material->FindInput("$time")->value.scalar[0], c.seen[i]) << i;
        }
        // An update that goes through also leaves the unlinked material waiting for generation.
        // With rate 0 none does, so the queue must not know the material.
        EXPECT_EQ(Queue().IsWaiting(*material), c.rate > 0);
    }
}

TEST_F(ProceduralMaterialTest, ACloneSharesTheTexturesUntilItsFirstRebuildThenOwnsCopies)
{
    ProceduralTexture* texture = nullptr;
    ProceduralMaterial* source = MakeCheckerMaterial(m_Package, &texture);
    // The source gets settings a clone must drop (constant size and seed, mipmaps off, a hash
    // byte) and others it must keep (animated, the size setting), so each kind can be told apart
    // below.
    source->SetFlags(kProceduralConstantSizeAndSeed | kProceduralAnimated);
    source->SetGenerateMipmaps(false);
    source->GetHashBytes()[0] = 7;
    source->SetSizeSetting(4, 6);
    ProceduralMaterial* clone = ProceduralMaterial::Clone(*source);
    ASSERT_NE(clone, nullptr);
    // Exact equality shows that the constant flag is not inherited. The flag for own textures
    // stays set until the first rebuild acts on it.
    EXPECT_EQ(clone->GetFlags(), (uint32_t)(kProceduralAnimated | kProceduralCreateOwnTextures |
                                            kProceduralPackageHoldsLinkedData));
    EXPECT_TRUE(clone->GetGenerateMipmaps());
    EXPECT_EQ(clone->GetHashBytes()[0], 0);
    EXPECT_EQ(clone->GetWidthSetting(), 4);
    EXPECT_EQ(clone->GetHeightSetting(), 6);
    EXPECT_EQ(clone->GetPrototypeName(), "Checker");
    EXPECT_EQ(clone->GetInputs().size(), 4u);
    ASSERT_EQ(clone->GetResolvedTextures().size(), 1u);
    EXPECT_EQ(clone->GetResolvedTextures()[0], texture);
    EXPECT_EQ(clone->GetLinkedSubstance(), nullptr);

    // The rebuild replaces the shared texture by a copy owned by the clone. The copy keeps the
    // output's UID and records the original's texture id as its source.
    clone->RebuildTextures();
    ASSERT_EQ(clone->GetResolvedTextures().size(), 1u);
    ProceduralTexture* own = clone->GetResolvedTextures()[0];
    ASSERT_NE(own, texture);
    EXPECT_EQ(own->GetOwner(), clone);
    EXPECT_EQ(own->m_SubstanceTextureUID, texture->m_SubstanceTextureUID);
    EXPECT_EQ(own->GetSourceTextureID(), texture->GetTextureID());
    EXPECT_TRUE(own->GetStateFlags() & ProceduralTexture::kCloneToBind);
    // Cleared once the copies exist, so that a later rebuild does not copy them again.
    EXPECT_FALSE(clone->GetFlags() & kProceduralCreateOwnTextures);
    EXPECT_TRUE(Queue().IsWaiting(*clone));
}

TEST_F(ProceduralMaterialTest, TexturesOutlivingTheirOwnerForgetItEvenOnesItReplacedByItsOwn)
{
    ProceduralTexture* original = nullptr;
    ProceduralMaterial* material = MakeCheckerMaterial(m_Package, &original);
    ASSERT_EQ(original->GetOwner(), material);
    // Its own copies replace the original in its lists (a fuzz finding).
    material->SetFlags(kProceduralCreateOwnTextures);
    material->RebuildTextures();
    ProceduralTexture* own = material->GetResolvedTextures()[0];
    ASSERT_NE(own, original);
    // The material goes first while both textures live on. Its resolved list now holds the copy,
    // so going through that list alone would miss the original and leave it pointing at a deleted
    // owner.
    Object::Delete(material);
    EXPECT_EQ(original->GetOwner(), nullptr);
    EXPECT_EQ(own->GetOwner(), nullptr);
    Object::Delete(original);
    Object::Delete(own);
}

TEST_F(ProceduralMaterialTest, ChangingTheOutputSizeRelinksTheMaterialAloneAndOtherInputsDoNot)
{
    ProceduralMaterial* material = MakeCheckerMaterial(m_Package);
    material->SetFlags(kProceduralConstantSizeAndSeed);
    PackSubstances({material});
    LinkedSubstance* first = material->GetLinkedSubstance();
    ASSERT_NE(first, nullptr);
    // Taken after the first link, so the checks below count just the links that the input changes
    // cause.
    const int links = SubstanceStandInCallCount(kSubstanceStepLink);

    SubstanceValue blue;
    blue.scalar[2] = 1;
    material->SetInputValue("colorA", blue);
    EXPECT_EQ(SubstanceStandInCallCount(kSubstanceStepLink), links);
    EXPECT_TRUE(material->GetFlags() & kProceduralConstantSizeAndSeed);

    SubstanceValue size;
    size.scalar[0] = 4;
    size.scalar[1] = 4;
    // The checker's size is 3 x 3, so 4 x 4 is a real change. A size linked as a constant cannot
    // vary in the handle, hence the flag is dropped and the material linked once more, within this
    // call.
    material->SetInputValue("$outputsize", size);
    EXPECT_FALSE(material->GetFlags() & kProceduralConstantSizeAndSeed);
    EXPECT_EQ(SubstanceStandInCallCount(kSubstanceStepLink), links + 1);
    ASSERT_NE(material->GetLinkedSubstance(), nullptr);
    EXPECT_FALSE(material->IsBroken());
    // Linked without the constant, the size is an input of the handle again.
    EXPECT_NE(material->FindInput("$outputsize")->internalIndex, 0xFFFFFFFFu);
}

TEST_F(ProceduralMaterialTest, MissingTexturesOrPackageMakeTheMaterialBrokenExceptWithBehaviour3)
{
    EXPECT_TRUE(MakeMaterial(m_Package, {}, CheckerInputs())->IsBroken());
    EXPECT_TRUE(MakeMaterial(nullptr, {MakeTexture(kCheckerOutput)}, CheckerInputs())->IsBroken());
    // The same missing package as in the line before, accepted because of behaviour 3.
    EXPECT_FALSE(
        MakeMaterial(nullptr, {MakeTexture(kCheckerOutput)}, CheckerInputs(), "Checker", 3)->IsBroken());
    ProceduralMaterial* broken = MakeMaterial(m_Package, {}, CheckerInputs());
    // A request for a broken material is ignored: it does not join the waiting ones, as an
    // unlinked but complete material would.
    Queue().RebuildTextures(*broken);
    EXPECT_FALSE(Queue().IsWaiting(*broken));
}

TEST_F(ProceduralMaterialTest, ReloadingWithoutProceduralMaterialsDoesNothing)
{
    // The fixture made a package but no material, so there is nothing to reload and no wait may
    // begin.
    ProceduralMaterial::ReloadAll(true, true);
    EXPECT_FALSE(Queue().IsWaitingForLoad());
}
} // namespace
} // namespace ProceduralMaterialTests
