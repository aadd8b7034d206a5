// Linking procedural materials through the kit stand-in: identifiers kept
// right across collisions, packages pushed once per prototype, identifiers
// found by a separate link, clones reusing the package's linked data, the
// output formats and channel mappings, and each failure's message with
// nothing of the linker left behind.
#include "Runtime/Shaders/Procedural/SubstanceMemory.h"
#include "Tests/Runtime/ShadersProcedural/ProceduralTestObjects.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace SubstanceLinkingTests
{

using namespace procedural_test;

namespace
{
class SubstanceLinkingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartProceduralEngine();
        m_Package = MakePackage();
    }
    void TearDown() override { StopProceduralEngine(); }

    SubstanceArchive* m_Package = nullptr;
};

TEST_F(SubstanceLinkingTest, OnePrototypeTwiceIsPushedTwiceAndTheSecondGetsTheRenumberedIdentifiers)
{
    ProceduralTexture* firstTexture = nullptr;
    ProceduralTexture* secondTexture = nullptr;
    ProceduralMaterial* first = MakeCheckerMaterial(m_Package, &firstTexture);
    ProceduralMaterial* second = MakeCheckerMaterial(m_Package, &secondTexture);
    // Both materials go through one run and end up sharing one linked record, whose userCount
    // tells how many still hold it.
    PackSubstances({first, second});
    EXPECT_EQ(SubstanceStandInCallCount(kSubstanceStepPush), 2);
    ASSERT_FALSE(first->IsBroken());
    ASSERT_FALSE(second->IsBroken());
    EXPECT_EQ(first->GetLinkedSubstance(), second->GetLinkedSubstance());
    EXPECT_EQ(first->GetLinkedSubstance()->userCount, 2);
    // Package identifiers stay; the second's linked ones were renumbered.
    EXPECT_EQ(secondTexture->GetPackageUID(), (uint32_t)kCheckerOutput);
    // The two textures name the same package output, so only the identifiers of the link can tell
    // their results apart.
    EXPECT_NE(secondTexture->m_OutputUIDBeforeShuffle, firstTexture->m_OutputUIDBeforeShuffle);
    EXPECT_NE(secondTexture->GetLinkedUID(), firstTexture->GetLinkedUID());
    EXPECT_EQ(second->GetInputs()[0].internalIdentifier, (uint32_t)kColorA);
    // internalIdentifier is the package's number and is equal in both materials. currentIdentifier
    // is the number valid in this link, and internalIndex is the input's place in the shared
    // handle, so both must differ.
    EXPECT_NE(second->GetInputs()[0].currentIdentifier, first->GetInputs()[0].currentIdentifier);
    EXPECT_NE(first->GetInputs()[0].internalIndex, second->GetInputs()[0].internalIndex);
    // Releasing one keeps the shared handle for the other.
    first->ReleaseEngineHandle();
    EXPECT_EQ(second->GetLinkedSubstance()->userCount, 1);
    // The handle has to outlive the first release because the count only fell from 2 to 1.
    EXPECT_NE(second->GetEngineHandle(), nullptr);
}

TEST_F(SubstanceLinkingTest, TwoPrototypesOfOnePackageArePushedOnce)
{
    ProceduralMaterial* checker = MakeCheckerMaterial(m_Package);
    // The tint is given index 4 because Checker's four inputs take 0 to 3 when both prototypes are
    // in the same link.
    ProceduralMaterial* flat =
        MakeMaterial(m_Package, {MakeTexture(kFlatOutput)}, {MakeInput("tint", 3, 4, kTint)}, "Flat");
    PackSubstances({checker, flat});
    // A push brings in the whole package, so Flat is already there when its turn comes. Another
    // push is needed only when a prototype comes up a second time, as in the test above.
    EXPECT_EQ(SubstanceStandInCallCount(kSubstanceStepPush), 1);
    EXPECT_FALSE(checker->IsBroken());
    EXPECT_FALSE(flat->IsBroken());
    EXPECT_EQ(checker->GetLinkedSubstance(), flat->GetLinkedSubstance());
    // The run's push state is gone afterwards.
    EXPECT_FALSE(m_Package->m_Pushed);
    EXPECT_TRUE(m_Package->m_PushedPrototypes.empty());
}

TEST_F(SubstanceLinkingTest, AFirstInputIdentifierOf0IsFoundByASeparateLinkFirst)
{
    std::vector<SubstanceInput> inputs = CheckerInputs();
    for (SubstanceInput& input : inputs)
        input.internalIdentifier = 0;
    // Only the identifiers are cleared; the names and the indexes 0 to 3 stay as CheckerInputs
    // gives them.
    ProceduralMaterial* material = MakeMaterial(m_Package, {MakeTexture(kCheckerOutput)}, inputs);
    PackSubstances({material});
    ASSERT_FALSE(material->IsBroken());
    // One link finds the identifiers and the other is the run's own.
    EXPECT_EQ(SubstanceStandInCallCount(kSubstanceStepLink), 2);
    EXPECT_EQ(material->GetInputs()[0].internalIdentifier, (uint32_t)kColorA);
    EXPECT_EQ(material->GetInputs()[3].internalIdentifier, (uint32_t)kOutputSize);
    EXPECT_EQ(SubstanceStandInLiveObjects(), 1); // the material's engine handle
}

TEST_F(SubstanceLinkingTest, ACloneAloneReusesThePackagesLinkedDataWhichReleasingDoesNotFree)
{
    ProceduralMaterial* source = MakeCheckerMaterial(m_Package);
    ProceduralMaterial* clone = ProceduralMaterial::Clone(*source);
    // A clone packed alone has its linked data stored in the package under the prototype's name,
    // instead of in a private copy.
    PackSubstances({clone});
    ASSERT_FALSE(clone->IsBroken());
    ASSERT_TRUE(m_Package->HasLinkedData("Checker"));
    // The pointers are compared, not the contents: the clone uses the package's bytes directly and
    // so depends on the package keeping them.
    EXPECT_EQ(clone->GetLinkedSubstance()->data, m_Package->GetLinkedData("Checker"));
    const int links = SubstanceStandInCallCount(kSubstanceStepLink);

    ProceduralMaterial* another = ProceduralMaterial::Clone(*source);
    PackSubstances({another});
    ASSERT_FALSE(another->IsBroken());
    // The second clone finds the stored data, so the count of links does not move.
    EXPECT_EQ(SubstanceStandInCallCount(kSubstanceStepLink), links);
    EXPECT_EQ(another->GetLinkedSubstance()->data, m_Package->GetLinkedData("Checker"));
    clone->ReleaseEngineHandle();
    another->ReleaseEngineHandle();
    // Both users are gone, yet the data stays, since it belongs to the package and not to the
    // records that pointed to it.
    EXPECT_TRUE(m_Package->HasLinkedData("Checker"));

    LogCapture log;
    // Saving under a name that already has data is refused with false and a message.
    EXPECT_FALSE(m_Package->SaveLinkedData("Checker", (const uint8_t*)"x", 1));
    EXPECT_TRUE(log.Contains("Trying to save linked substance data to a package that already has it"));
}

TEST_F(SubstanceLinkingTest, OutputFormatCodesAndChannelMappings)
{
    struct Case
    {
        const char* what;
        int derivedFormat;
        int lightmapFormat;
        unsigned formatCode;
        int useLevels;
        int channels[4]; // source channel per destination entry
        float levels[4][2];
    };
    // Channels are listed in the destination's own order. ARGB32 starts with alpha, so {0, 0, 1,
    // 2} reads alpha from channel 0 and then R, G and B from 0, 1 and 2; the RGBA order writes the
    // same choice as {0, 1, 2, 0}. A level pair of {1, 0} runs a channel's range backwards, as for
    // the second entry with usage 4.
    const Case cases[] = {
        {"DXT5 with usage 4: code 17, the second mapping",
         12,
         4,
         17,
         1,
         {0, 1, 2, 3},
         {{0, 1}, {1, 0}, {0, 1}, {0, 1}}},
        {"usage 3: R, G and B from channel 1, A from 0",
         4,
         3,
         0,
         1,
         {1, 1, 1, 0},
         {{1, 0}, {1, 0}, {1, 0}, {0, 1}}},
        {"PVRTC RGBA: code 7, R G B A", 33, 0, 7, 0, {0, 1, 2, 0}, {}},
        {"ARGB32 lists A, R, G, B", 5, 0, 0, 0, {0, 0, 1, 2}, {}},
        {"DXT1: code 1", 10, 0, 1, 0, {0, 1, 2, 0}, {}},
        {"ETC1: code 11", 34, 0, 11, 0, {0, 1, 2, 0}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SubstanceStandInReset();
        ProceduralTexture* texture = MakeTexture(kCheckerOutput);
        // Overrides the RGBA32 that MakeTexture derived, which lets a case name any format without
        // going through m_Format.
        texture->SetDerivedTextureFormat(c.derivedFormat);
        // The texture is not awakened afterwards, so a usage of 3 reaches the linker as 3 instead
        // of becoming 4.
        texture->SetLightmapFormat(c.lightmapFormat);
        texture->m_Mipmaps = 3;
        ProceduralMaterial* material = MakeMaterial(m_Package, {texture}, CheckerInputs());
        PackSubstances({material});
        EXPECT_FALSE(material->IsBroken());
        const SubstanceCreatedOutputRecord record = SubstanceStandInLastCreatedOutput();
        EXPECT_EQ(record.format, c.formatCode);
        EXPECT_EQ(record.mipmaps, 3);
        EXPECT_EQ(record.constant, 2u);
        EXPECT_EQ(record.mapping.useLevels, c.useLevels);
        for (int i = 0; i < 4; i++)
        {
            // The material has no second texture to take alpha from, so all four entries name the
            // texture's own output.
            EXPECT_EQ(record.mapping.channels[i].outputUid, (uint32_t)kCheckerOutput) << i;
            EXPECT_EQ(record.mapping.channels[i].channelIndex, c.channels[i]) << i;
            // Cases without levels leave their pairs at zero, which says nothing about the record,
            // so the pairs are compared only when levels are in use.
            if (c.useLevels)
            {
                EXPECT_EQ(record.mapping.channels[i].levelMin, c.levels[i][0]) << i;
                EXPECT_EQ(record.mapping.channels[i].levelMax, c.levels[i][1]) << i;
            }
        }
    }
}

TEST_F(SubstanceLinkingTest, TheAlphaSourceFeedsTheAlphaChannelAndItsAlteringInputs)
{
    ProceduralTexture* colour = MakeTexture(kCheckerOutput);
    colour->m_Type = 1;
    // The 2 refers to the m_Type of another texture of the same material, here the mask. Both have
    // to be set before MakeMaterial, which resolves the alpha sources.
    colour->m_AlphaSource = 2;
    colour->m_AlphaSourceIsGrayscale = false;
    ProceduralTexture* mask = MakeTexture(kSolidOutput);
    mask->m_Type = 2;
    std::vector<SubstanceInput> inputs = CheckerInputs();
    // At the start colorA is listed as altering the solid output alone.
    inputs[0].alteredTexturesUID = {kSolidOutput};
    ProceduralMaterial* material = MakeMaterial(m_Package, {colour, mask}, inputs);
    EXPECT_EQ(colour->GetAlphaPackageUID(), (uint32_t)kSolidOutput);
    PackSubstances({material});
    ASSERT_FALSE(material->IsBroken());
    // The checker now takes its alpha from the solid output, so packing adds it to the set of
    // every input that alters the solid one. Without this, a change of colorA could leave the
    // checker's alpha out of date.
    EXPECT_TRUE(material->GetInputs()[0].alteredTexturesUID.count(kCheckerOutput));
    // colorB was not listed for the solid output and gains nothing. The sets grow from what the
    // inputs list, not from the package, where colorB does feed the checker.
    EXPECT_FALSE(material->GetInputs()[1].alteredTexturesUID.count(kCheckerOutput));
}

TEST_F(SubstanceLinkingTest, AMissingOutputSizeStillJoinsWhenItIsLinkedAsAConstant)
{
    ProceduralMaterial* constant = MakeCheckerMaterial(m_Package);
    // Set before packing, because the flag decides whether the size is linked as a constant or
    // stays an input of the handle.
    constant->SetFlags(kProceduralConstantSizeAndSeed);
    PackSubstances({constant});
    EXPECT_FALSE(constant->IsBroken());
    // All bits set marks an input that the linked handle does not have. The material keeps the
    // input and still gets its handle.
    EXPECT_EQ(constant->FindInput("$outputsize")->internalIndex, 0xFFFFFFFFu);
    EXPECT_NE(constant->GetEngineHandle(), nullptr);

    // Without the flag, an input the handle lacks breaks the material.
    std::vector<SubstanceInput> inputs = CheckerInputs();
    // The package has no input 99, so the search in the linked handle finds nothing and this
    // material breaks.
    inputs.push_back(MakeInput("$randomseed", 4, 9, 99));
    LogCapture log;
    ProceduralMaterial* missing = MakeMaterial(m_Package, {MakeTexture(kCheckerOutput)}, inputs);
    PackSubstances({missing});
    EXPECT_TRUE(missing->IsBroken());
    EXPECT_TRUE(log.Contains("Failed to pack substances (SubstanceInputDesc)"));
}

// Each step of the kit failing: its message, the materials it breaks and
// the linker released on every path.
TEST_F(SubstanceLinkingTest, EachFailingStepLogsItsMessageBreaksItsMaterialsAndLeavesNothingAllocated)
{
    struct Case
    {
        const char* what;
        SubstanceStep step;
        int nth;
        const char* message;
        bool firstBroken, secondBroken;
    };
    // A step shared by the whole run breaks both materials, while a step done for one material
    // breaks that one and lets the other link. Each material has one output, so the second output
    // creation belongs to the second material. Outputs are selected from the last material
    // backwards, which is why the first selection also concerns the second.
    const Case cases[] = {
        {"no linker context", kSubstanceStepLinkerContextInit, 1, "Failed to initialize substance linker",
         true, true},
        {"no callback", kSubstanceStepLinkerSetCallback, 1, "Failed to initialize substance linker", true,
         true},
        {"no linker handle", kSubstanceStepLinkerHandleInit, 1, "Failed to initialize substance linker", true,
         true},
        {"the first material's push", kSubstanceStepPush, 1,
         "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", true, false},
        {"the second material's output", kSubstanceStepCreateOutput, 2,
         "Failed to pack substance (ShuffleOutputs, 9)", false, true},
        {"clearing the selection", kSubstanceStepSelectClear, 1,
         "Failed to pack substances (substanceLinkerHandleSelectOutputs)", true, true},
        {"selecting the last material's output", kSubstanceStepSelect, 1,
         "Failed to pack substance (Substance_Linker_Select_Select, 9)", false, true},
        {"linking", kSubstanceStepLink, 1, "Failed to pack substances (substanceLinkerHandleLink)", true,
         true},
        {"the engine handle", kSubstanceStepHandleInit, 1, "Failed to pack substances (substanceHandleInit)",
         true, true},
        {"reading the inputs", kSubstanceStepInputDesc, 1, "Failed to pack substances (SubstanceInputDesc)",
         true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Resetting starts the call counts again, so nth counts from the start of this case.
        SubstanceStandInReset();
        ProceduralMaterial* first = MakeCheckerMaterial(m_Package);
        ProceduralMaterial* second = MakeCheckerMaterial(m_Package);
        // The 9 is the error code the failing call returns, and the messages that include a code
        // must show it.
        SubstanceStandInFailAt(c.step, c.nth, 9);
        LogCapture log;
        PackSubstances({first, second});
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_EQ(first->IsBroken(), c.firstBroken);
        EXPECT_EQ(second->IsBroken(), c.secondBroken);
        // A broken material must not hold a linked record, and one that survived must have it.
        EXPECT_EQ(first->GetLinkedSubstance() != nullptr, !c.firstBroken);
        EXPECT_EQ(second->GetLinkedSubstance() != nullptr, !c.secondBroken);
        // Called on both, so releasing has to accept a material that never got a handle. Once the
        // survivor lets go, any object still alive would be one the run left behind.
        first->ReleaseEngineHandle();
        second->ReleaseEngineHandle();
        EXPECT_EQ(SubstanceStandInLiveObjects(), 0);
        // The package is shared by all the cases, so a push mark left by a failed run would spoil
        // the next one.
        EXPECT_FALSE(m_Package->m_Pushed);
    }
}

// Running out of memory at each of the run's allocations: the record and
// the private copy end the run for every selected material; the package's
// store falling short leaves a single clone on a private copy.
TEST_F(SubstanceLinkingTest, EachFailingAllocationLogsItsMessageAndLeavesNothingAllocated)
{
    struct Case
    {
        const char* what;
        bool singleClone;
        int nth; // allocation of the run that fails
        std::vector<const char*> messages;
        bool broken;
        bool packageHoldsData;
    };
    // The first allocation of a run is the record. The second depends on the list: a private copy
    // for two materials, the package's store for a single clone. If the store fails, the clone
    // still links but the package holds nothing. An nth of 0 makes no allocation fail.
    const Case cases[] = {
        {"the record",
         false,
         1,
         {"Could not allocate memory for Substance data (PackSubstances)"},
         true,
         false},
        {"the private copy", false, 2, {"Could not allocate memory for Substance linked data"}, true, false},
        {"the record of a clone",
         true,
         1,
         {"Could not allocate memory for Substance data (PackSubstances)"},
         true,
         false},
        {"the package's store",
         true,
         2,
         {"Could not allocate memory for a Substance package linked data",
          "Failed to save SBSBIN data for material"},
         false,
         false},
        {"none", true, 0, {}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new package for each case, because data stored by an earlier clone would be reused and
        // change which allocations the run makes.
        SubstanceArchive* package = MakePackage();
        ProceduralMaterial* first = MakeCheckerMaterial(package);
        std::vector<ProceduralMaterial*> list;
        if (c.singleClone)
            list = {ProceduralMaterial::Clone(*first)};
        else
            list = {first, MakeCheckerMaterial(package)};
        LogCapture log;
        // Armed only after the objects are made, so that the count covers the run alone, and
        // turned off again before the checks.
        FailSubstanceAllocationAt(c.nth);
        PackSubstances(list);
        FailSubstanceAllocationAt(0);
        for (const char* message : c.messages)
            EXPECT_TRUE(log.Contains(message)) << log.Text();
        if (c.messages.empty())
        {
            EXPECT_TRUE(log.Entries().empty()) << log.Text();
        }
        for (ProceduralMaterial* m : list)
        {
            EXPECT_EQ(m->IsBroken(), c.broken);
            EXPECT_EQ(m->GetLinkedSubstance() != nullptr, !c.broken);
            if (m->GetLinkedSubstance() != nullptr)
            {
                // packageHeld records who owns the data, and so whether the last release may free
                // it.
                EXPECT_EQ(m->GetLinkedSubstance()->packageHeld, c.packageHoldsData);
            }
            m->ReleaseEngineHandle();
        }
        // Checked after the release: data the package holds must survive it, and data in a private
        // copy must never have reached the package.
        EXPECT_EQ(package->HasLinkedData("Checker"), c.packageHoldsData);
        EXPECT_FALSE(package->m_Pushed);
        EXPECT_EQ(SubstanceStandInLiveObjects(), 0);
    }
}

TEST_F(SubstanceLinkingTest, AFailedIdentifierLinkBreaksOnlyThatMaterial)
{
    std::vector<SubstanceInput> inputs = CheckerInputs();
    // The first identifier alone being 0 is enough to call for the separate link; the other three
    // keep their values.
    inputs[0].internalIdentifier = 0;
    ProceduralMaterial* discovering = MakeMaterial(m_Package, {MakeTexture(kCheckerOutput)}, inputs);
    ProceduralMaterial* other = MakeCheckerMaterial(m_Package);
    // The run's own context is the first; the separate link's the second.
    SubstanceStandInFailAt(kSubstanceStepLinkerContextInit, 2, 9);
    LogCapture log;
    PackSubstances({discovering, other});
    // The message is the same as when the run's own context fails, but here the other material
    // goes on and links.
    EXPECT_TRUE(log.Contains("Failed to initialize substance linker"));
    EXPECT_TRUE(discovering->IsBroken());
    EXPECT_FALSE(other->IsBroken());
}

TEST_F(SubstanceLinkingTest, WhenEveryMaterialFailsItsInputsNothingIsLeftAllocated)
{
    std::vector<SubstanceInput> inputs = CheckerInputs();
    // No input 77 exists in the package. This shows only after linking, when the inputs are looked
    // up in the finished handle, so there is already something to free.
    inputs.push_back(MakeInput("ghost", 0, 7, 77));
    ProceduralMaterial* a = MakeMaterial(m_Package, {MakeTexture(kCheckerOutput)}, inputs);
    ProceduralMaterial* b = MakeMaterial(m_Package, {MakeTexture(kCheckerOutput)}, inputs);
    LogCapture log;
    PackSubstances({a, b});
    EXPECT_TRUE(a->IsBroken());
    EXPECT_TRUE(b->IsBroken());
    EXPECT_EQ(a->GetLinkedSubstance(), nullptr);
    // Nothing is released by hand here, unlike in the tests above. With no material left to hold
    // the handle, the run itself has to free it.
    EXPECT_EQ(SubstanceStandInLiveObjects(), 0);
    // An empty list does nothing.
    PackSubstances({});
    // The one context comes from the run above, so the empty list returned before opening a
    // linker.
    EXPECT_EQ(SubstanceStandInCallCount(kSubstanceStepLinkerContextInit), 1);
}
} // namespace
} // namespace SubstanceLinkingTests
