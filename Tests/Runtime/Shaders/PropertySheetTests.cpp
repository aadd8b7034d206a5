/*
 * Checks how a property sheet stores floats, vectors, arrays and texture slots, and where a lookup
 * ends when the sheet lacks a name. The fixture makes a global sheet before a test and destroys it
 * afterwards, because lookups go from the sheet given to the global one, then to the built-in
 * device values and last to a default. Assigning a texture registers the slot with it as a user
 * and rewrites the slot's _ST and _TexelSize companions, so several tests count users and read
 * those vectors. The TexEnvTest cases need no sheet and work on bare slots. Device values and
 * default texture ids are shared by the process, so a test that puts its own texture there takes
 * it out again.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Shaders/Vexil/VexilConvert.h"
#include "Runtime/Shaders/Vexil/VexilParseTree.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using Vexil::PropertySheet;
using Vexil::TexEnv;

// A texture as the slots see it.
class FakeTexture : public TexEnvTexture
{
public:
    // Width and height differ by default, so the texel size comes out as 0.25, 0.5, 4, 2 and a
    // swapped axis would show.
    FakeTexture(TextureID id, int dimension, int width = 4, int height = 2)
        : id(id), dimension(dimension), w(width), h(height)
    {
    }
    TextureID GetTextureID() const override { return id; }
    int GetDimension() const override { return dimension; }
    float GetMipBias() const override { return mipBias; }
    // Reads the fields at the time of the call, so a test can change uvX after assignment and then
    // notify the slots.
    void GetUVScale(float& x, float& y) const override
    {
        x = uvX;
        y = uvY;
    }
    // Reciprocals come first and the sizes after them: an 8 by 4 texture gives 0.125, 0.25, 8, 4.
    // A zero size would divide by zero, so tests pass positive ones.
    void GetTexelSize(float out[4]) const override
    {
        out[0] = 1.0f / float(w);
        out[1] = 1.0f / float(h);
        out[2] = float(w);
        out[3] = float(h);
    }
    TextureID id;
    int dimension;
    int w, h;
    // Writing this or the UV scale informs nobody. A slot already holding the texture sees the new
    // value once the matching Notify call is made.
    float mipBias = 0.0f;
    float uvX = 1.0f, uvY = 1.0f;
};

FastPropertyName Name(const char* n)
{
    return FastPropertyName::FromString(n);
}

class PropertySheetTest : public ::testing::Test
{
protected:
    // Lookups and tests reach the global sheet through GetGlobalPropertySheet, so it has to exist
    // before the test body runs. A fresh one for each test keeps values from leaking into the
    // next.
    void SetUp() override { CreateGlobalPropertySheet(); }
    void TearDown() override { DestroyGlobalPropertySheet(); }
};

TEST_F(PropertySheetTest, CubeMapOnA2DPropertyLogsBothMessagesAndStillAssigns)
{
    PropertySheet sheet;
    const FastPropertyName mainTex = Name("_MainTex");
    // Declaring 2D before the assignment sets up the conflict. A slot that merely comes into being
    // through SetTexture has no such expectation, as the second half shows.
    sheet.GetOrCreateTexEnv(mainTex).texEnv->SetDeclaredDimension(kTexDim2D);
    FakeTexture cube(21, kTexDimCUBE);
    LogCapture log;
    sheet.SetTexture(mainTex, &cube);
    // Two separate messages are expected. This one has no property name between "property" and the
    // colon, so the longer message below cannot satisfy it.
    EXPECT_TRUE(
        log.Contains("Error assigning cubemap texture to 2D texture property: Dimensions must match"));
    EXPECT_TRUE(log.Contains(
        "Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match"));
    // The mismatch is reported but not refused: the slot holds the cube's id and the cube counts
    // one user.
    EXPECT_EQ(sheet.GetTexEnv(mainTex)->GetTextureID(), 21);
    EXPECT_EQ(cube.GetTexEnvUserCount(), 1u);

    // No dimension was declared for this name, so the same cube goes in without a log entry.
    PropertySheet anySheet;
    LogCapture quiet;
    anySheet.SetTexture(Name("_PsAnyTex"), &cube);
    EXPECT_TRUE(quiet.Entries().empty());
}

TEST_F(PropertySheetTest, TextureCompanionsFollowAssignment)
{
    PropertySheet sheet;
    const FastPropertyName tex = Name("_PsCompanionTex");
    FakeTexture t(30, kTexDim2D, 8, 4);
    t.uvX = 0.5f;
    // Setting the scale first creates the slot before it has a texture. The later assignment must
    // combine the stored scale with the texture's UV scale: x is 2 * 0.5 = 1, y is 3 * 1 = 3.
    sheet.SetTextureScale(tex, 2.0f, 3.0f);
    sheet.SetTexture(tex, &t);
    // This pointer and the one for the texel size are kept across the calls below, so the checks
    // also require the companions to be rewritten in place.
    const float* st = sheet.GetVector(Name("_PsCompanionTex_ST"));
    EXPECT_FLOAT_EQ(st[0], 1.0f); // scale 2 times UV scale 0.5
    EXPECT_FLOAT_EQ(st[1], 3.0f);
    const float* texel = sheet.GetVector(Name("_PsCompanionTex_TexelSize"));
    EXPECT_FLOAT_EQ(texel[0], 0.125f);
    EXPECT_FLOAT_EQ(texel[3], 4.0f);

    // With no texture the four texel size components become 1, not 0, and the slot stays in the
    // sheet.
    sheet.SetTexture(tex, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texel[i], 1.0f);
    EXPECT_EQ(t.GetTexEnvUserCount(), 1u); // registration stays until another texture

    // The offset lands in the last two components of the _ST vector, behind the scale.
    sheet.SetTextureOffset(tex, 0.25f, 0.5f);
    EXPECT_FLOAT_EQ(st[2], 0.25f);
    EXPECT_FLOAT_EQ(st[3], 0.5f);
}

TEST_F(PropertySheetTest, BuiltinCompanionWritesTheDeviceValue)
{
    PropertySheet sheet;
    FakeTexture t(31, kTexDim2D, 16, 8);
    // For this name the companion lightmap_TexelSize is a built-in vector. The texel size
    // therefore goes to the device values, and the sheet must not gain a property that would hide
    // it.
    sheet.SetTexture(Name("lightmap"), &t);
    int index;
    // A failed lookup must end the test here, since index is uninitialised until the call fills it
    // in.
    ASSERT_TRUE(FindBuiltinVectorParam("lightmap_TexelSize", &index));
    EXPECT_FLOAT_EQ(GetBuiltinParamValuesForLookup().GetVector(index)[2], 16.0f);
    EXPECT_FALSE(sheet.HasProperty(Name("lightmap_TexelSize")));
}

TEST_F(PropertySheetTest, ArraysReuseTheirRunWhileTheyFit)
{
    PropertySheet sheet;
    const FastPropertyName m = Name("_PsArray");
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = float(i);
    sheet.SetArray(m, 16, values);
    int count = 0;
    const float* first = sheet.GetArray(m, count);
    EXPECT_EQ(count, 16);
    const float four[4] = {9, 9, 9, 9};
    // Four floats fit into the run of sixteen, so the address stays the same and just the count
    // drops.
    sheet.SetArray(m, 4, four);
    EXPECT_EQ(sheet.GetArray(m, count), first);
    EXPECT_EQ(count, 4);
    const float nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Nine floats are more than the current count of 4, though fewer than the 16 the run once
    // held.
    sheet.SetArray(m, 9, nine);
    const float* moved = sheet.GetArray(m, count);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(moved - sheet.GetArray(m, count), 0);
    EXPECT_EQ(moved[8], 9.0f);
    // At least 25 floats are expected: the first run of 16 plus another of 9. The old run still
    // counts towards the memory in use.
    EXPECT_GE(sheet.GetMemoryUsage(), sizeof(PropertySheet) + 25 * sizeof(float));
}

TEST_F(PropertySheetTest, FindResolvesSheetThenGlobalThenBuiltinThenDefault)
{
    PropertySheet sheet;
    PropertySheet& global = *GetGlobalPropertySheet();
    const FastPropertyName own = Name("_PsOwn"), shared = Name("_PsShared"), missing = Name("_PsMissing");
    sheet.SetFloat(own, 1.5f);
    global.SetFloat(shared, 2.5f);
    // The name held by the sheet is in the global sheet too, with another value, so a lookup in
    // the wrong order would return 9 and not 1.5.
    global.SetFloat(own, 9.0f);
    // Vector 63 is where _Time is looked up. Four different components show that a float lookup
    // takes the first, 7, and a vector lookup reaches the fourth, 10.
    GetBuiltinParamValuesForLookup().SetVector(63, 7.0f, 8.0f, 9.0f, 10.0f);

    struct Case
    {
        FastPropertyName id;
        int location;
        float value;
    };
    // One row for each place a lookup can end. A default-constructed name and a name nobody set
    // both yield 0, but report different locations.
    const Case cases[] = {{own, Vexil::kPropFoundInSheet, 1.5f},
                          {shared, Vexil::kPropFoundInGlobal, 2.5f},
                          {Name("_Time"), Vexil::kPropFoundBuiltin, 7.0f},
                          {FastPropertyName(), Vexil::kPropUnsetName, 0.0f},
                          {missing, Vexil::kPropNotFound, 0.0f}};
    for (const Case& c : cases)
    {
        // Starts at a value the lookup has to overwrite, so a location left unwritten is not
        // mistaken for a result.
        int location = -1;
        // The result is dereferenced without a null test, also for missing names: FindFloat must
        // then point at a default of 0.
        EXPECT_EQ(*PropertySheet::FindFloat(&sheet, c.id, &location), c.value) << c.id.index;
        EXPECT_EQ(location, c.location) << c.id.index;
    }
    int location = -1;
    EXPECT_EQ(PropertySheet::FindVector(&sheet, Name("_Time"), &location)[3], 10.0f);
    EXPECT_EQ(location, Vexil::kPropFoundBuiltin);
}

TEST_F(PropertySheetTest, ShortMatrixFallsThroughToGlobalThenIdentity)
{
    PropertySheet sheet;
    const FastPropertyName m = Name("_PsShortMatrix");
    const float four[4] = {5, 5, 5, 5};
    sheet.SetArray(m, 4, four);
    int count = 0, location = -1;
    // Sixteen floats are asked for and the sheet has four, so its entry is passed over. The global
    // sheet has none, and the identity matrix comes back with a count of 16.
    const float* found = PropertySheet::FindMatrix(&sheet, m, 16, count, &location);
    EXPECT_EQ(location, Vexil::kPropNotFound);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(found[0], 1.0f);
    EXPECT_EQ(found[1], 0.0f);

    float full[16] = {};
    full[0] = 3.0f;
    // Now the global sheet has a long enough array and wins over the sheet's short one.
    GetGlobalPropertySheet()->SetArray(m, 16, full);
    found = PropertySheet::FindMatrix(&sheet, m, 16, count, &location);
    EXPECT_EQ(location, Vexil::kPropFoundInGlobal);
    EXPECT_EQ(found[0], 3.0f);
    // Four floats are enough for this request, so the sheet's own array is taken again.
    found = PropertySheet::FindMatrix(&sheet, m, 4, count, &location);
    EXPECT_EQ(location, Vexil::kPropFoundInSheet);
    EXPECT_EQ(count, 4);
}

TEST_F(PropertySheetTest, EmptySlotWithBuiltinDefaultUsesTheDeviceSlot)
{
    FakeTexture white(40, kTexDim2D);
    float texel[4];
    int whiteTexel;
    ASSERT_TRUE(FindBuiltinVectorParam("white_TexelSize", &whiteTexel));
    // Puts a texture into the device's built-in slot 0, the one the default name "white" leads to,
    // and has its texel size written to the matching built-in vector.
    GetBuiltinParamValuesForLookup().GetTexEnv(0).AssignTexture(&white, texel, whiteTexel);

    Vexil::ParserTextureOptions options;
    options.dimension = kTexDim2D;
    options.defaultTexture = "white";
    PropertySheet sheet;
    const FastPropertyName tex = Name("_PsDefaulted");
    // The entry is a reference into the sheet. The slot made with it is deleted and replaced by
    // the converted one, which has no owner until SetOwner names this sheet.
    Vexil::TexEnvEntry& entry = sheet.GetOrCreateTexEnv(tex);
    delete entry.texEnv;
    entry.texEnv = VexilConvertTextureOptions(options);
    entry.texEnv->SetOwner(&sheet);
    int location = -1;
    // The slot exists in the sheet but holds no texture, so the lookup follows its default name
    // and reports the built-in slot, with id 40.
    TexEnv* found = PropertySheet::FindTexture(&sheet, tex, kTexDim2D, &location);
    EXPECT_EQ(location, Vexil::kPropFoundBuiltin);
    EXPECT_EQ(found->GetTextureID(), 40);

    // No slot has this name, hence no default name to follow. The dimension asked for picks the
    // global default slot.
    found = PropertySheet::FindTexture(&sheet, Name("_PsNoSlot"), kTexDimCUBE, &location);
    EXPECT_EQ(location, Vexil::kPropNotFound);
    EXPECT_EQ(found, &GetGlobalDefaultTexEnv(kTexDimCUBE));
    // The device slot outlives this test while the texture and the texel array are locals, so the
    // slot has to let go of them here.
    GetBuiltinParamValuesForLookup().GetTexEnv(0).AssignTexture(nullptr, texel, -1);
}

TEST_F(PropertySheetTest, DeclaredTextureOptionsBecomeTheSlotsSettings)
{
    struct Case
    {
        int dimension;
        const char* defaultTexture;
        const char* matrixName;
        int texGen;
    };
    const Case cases[] = {
        {kTexDim2D, "", "", 0},
        {kTexDim2D, "white", "", 0},
        {kTexDimCUBE, "", "_PsRotation", 4},
        {kTexDim3D, "gray", "_PsMatrix", 2},
    };
    for (const Case& c : cases)
    {
        Vexil::ParserTextureOptions options;
        options.dimension = c.dimension;
        options.defaultTexture = c.defaultTexture;
        options.matrixName = c.matrixName;
        options.texGenMode = c.texGen;
        // The converter hands over a new slot that the caller owns. The checks below are EXPECTs,
        // so a failure still reaches the delete at the end of the loop.
        TexEnv* env = VexilConvertTextureOptions(options);
        SCOPED_TRACE(std::string(c.defaultTexture) + "/" + c.matrixName);
        EXPECT_EQ(env->GetDeclaredDimension(), c.dimension);
        EXPECT_EQ(env->GetBoundDimension(), c.dimension);
        EXPECT_EQ(env->GetTexGen(), c.texGen);
        // An empty name is no name at all, not the name "".
        EXPECT_EQ(env->GetDefaultTextureName().IsValid(), c.defaultTexture[0] != '\0');
        if (c.defaultTexture[0] != '\0')
        {
            EXPECT_EQ(env->GetDefaultTextureName(), Name(c.defaultTexture));
        }
        EXPECT_EQ(env->GetMatrixName().IsValid(), c.matrixName[0] != '\0');
        if (c.matrixName[0] != '\0')
        {
            EXPECT_EQ(env->GetMatrixName(), Name(c.matrixName));
        }
        // A named matrix can hold anything, so such a slot is not identity although its scale and
        // offset are untouched.
        EXPECT_EQ(env->IsIdentity(), c.matrixName[0] == '\0');
        EXPECT_EQ(env->GetTextureID(), 0);
        delete env;
    }
}

TEST_F(PropertySheetTest, CopyGetsItsOwnSlotsAndCompanions)
{
    FakeTexture t(50, kTexDim2D);
    const FastPropertyName tex = Name("_PsCopied");
    // The sheets are on the heap because Release is what ends them, at a point the test chooses.
    PropertySheet* source = new PropertySheet();
    source->SetTextureScale(tex, 2.0f, 2.0f);
    source->SetTexture(tex, &t);
    source->SetFloat(Name("_PsCopiedFloat"), 4.0f);
    PropertySheet* copy = new PropertySheet(*source);
    // Two users, one slot from each sheet: copying registers the new slot with the texture as
    // well.
    EXPECT_EQ(t.GetTexEnvUserCount(), 2u);
    EXPECT_NE(copy->GetTexEnv(tex), source->GetTexEnv(tex));
    EXPECT_EQ(copy->GetTexEnv(tex)->GetOwner(), copy);
    EXPECT_EQ(copy->GetVector(Name("_PsCopied_ST"))[0], 2.0f);
    // The pointer to the _ST vector must lead into the copy's own storage. One carried over from
    // the source would dangle after the Release below.
    EXPECT_NE(copy->GetTexEnvEntry(tex)->scaleOffsetVector, source->GetTexEnvEntry(tex)->scaleOffsetVector);
    source->Release();
    EXPECT_EQ(t.GetTexEnvUserCount(), 1u);
    EXPECT_EQ(*copy->GetFloat(Name("_PsCopiedFloat")), 4.0f);
    copy->Release();
    EXPECT_EQ(t.GetTexEnvUserCount(), 0u);
}

TEST_F(PropertySheetTest, TextureGoingAwayDetachesItsSlots)
{
    PropertySheet sheet;
    const FastPropertyName tex = Name("_PsShortLived");
    {
        // The inner block ends the texture before the sheet. Its destruction must clear the slot,
        // or the slot would keep a pointer to a dead object.
        FakeTexture t(60, kTexDim2D);
        sheet.SetTexture(tex, &t);
        EXPECT_EQ(sheet.GetTexEnv(tex)->GetTexture(), &t);
    }
    EXPECT_EQ(sheet.GetTexEnv(tex)->GetTexture(), nullptr);
}

TEST(TexEnvTest, ScaleAndOffsetNearIdentityAreStoredExactly)
{
    TexEnv env;
    // The difference from 1 is within the tolerance, so exactly 1 is stored and the slot remains
    // identity.
    env.SetScale(1.0000005f, 1.0f);
    EXPECT_EQ(env.GetScaleX(), 1.0f);
    EXPECT_TRUE(env.IsIdentity());
    env.SetScale(2.0f, 1.0f);
    EXPECT_FALSE(env.IsIdentity());
    EXPECT_EQ(env.GetOwnMatrix()[0], 2.0f);

    TexEnv offset;
    offset.SetOffset(0.5f, 0.0f);
    offset.SetOffset(0.0f, 0.0f);
    EXPECT_EQ(offset.GetOffsetX(), 0.0f);
    // The offset is back at 0 and the matrix agrees, yet the slot does not become identity again
    // once an offset has been set.
    EXPECT_FALSE(offset.IsIdentity());
    // Element 12 holds the x offset and element 0 the x scale, which is a column-major layout.
    EXPECT_EQ(offset.GetOwnMatrix()[12], 0.0f);
}

TEST(TexEnvTest, UVScaleScalesTheMatrixAndNeverBoundSlotsDrawAs2D)
{
    TexEnv env;
    FakeTexture t(70, kTexDim2D);
    t.uvX = 0.5f;
    env.SetTexture(70, kTexDim2D, &t, nullptr);
    float m[16];
    // Starts as true so that the false checked below must come from the call.
    bool identity = true;
    // With no matrix name and no sheet, the result is the slot's own scale times the texture's UV
    // scale: 1 * 0.5.
    env.GetMatrix(FastPropertyName(), nullptr, m, identity);
    EXPECT_EQ(m[0], 0.5f);
    EXPECT_FALSE(identity);
    env.DetachTexture();

    TexEnv never;
    // A slot that never had a texture uses the default texture id registered for kTexDimAny, here
    // 5.
    SetBuiltinDefaultTextureID(kTexDimAny, 5);
    TexEnvStageSetup setup = {};
    never.FillStageSetup(3, FastPropertyName(), nullptr, setup);
    // The low four bits of the flags carry the dimension. It must be a real one to draw with, so
    // 2D replaces "any".
    EXPECT_EQ(setup.flags & 0xF, kTexDim2D);
    EXPECT_EQ(setup.textureID, 5);
    EXPECT_EQ(setup.unit, 3);
    EXPECT_NE(setup.flags & 0x100, 0);
    // The table of default ids is shared, so the entry is put back to 0 for later tests.
    SetBuiltinDefaultTextureID(kTexDimAny, 0);
}

TEST(TexEnvTest, MipBiasAndUVScaleNotificationsReachUsers)
{
    FakeTexture t(80, kTexDim2D);
    float st[4] = {};
    TexEnv env;
    env.SetScale(2.0f, 2.0f);
    env.SetTexture(80, kTexDim2D, &t, st);
    t.mipBias = -0.5f;
    t.NotifyMipBiasChanged();
    EXPECT_EQ(env.GetMipBias(), -0.5f);
    t.uvX = 0.25f;
    // The slot multiplies its own scale by the new UV scale and writes the product to the st array
    // it was given: 2 * 0.25 = 0.5 for x, 2 * 1 = 2 for y.
    t.NotifyUVScaleChanged();
    EXPECT_EQ(st[0], 0.5f);
    EXPECT_EQ(st[1], 2.0f);
}

struct CombinerCase
{
    unsigned word;
    bool flag;
    int operation;
    int source2;
    int modifier2;
};

TEST(TexEnvTest, DecodeTextureCombiner)
{
    // In the three-argument rows, with bit 0x8000 set, the bits from 13 up choose the operation;
    // selector 3 gives 9. The third modifier is 1 with bit 11 clear and 3 with it set.
    const CombinerCase cases[] = {
        {0x0100u, false, 1, 0, 0},                          // two-argument form
        {0x8000u | (2u << 8) | (1u << 11), false, 5, 2, 3}, // selector 0 -> 5
        {0x8000u | (1u << 13), false, 8, 0, 1},             // selector 1 -> 8
        {0x8000u | (2u << 13), true, 10, 0, 1},             // selector 2 with flag -> 10
        {0x8000u | (2u << 13), false, 5, 0, 1},             // selector 2 without flag -> 5
        {0x8000u | (3u << 13), false, 9, 0, 1},
    };
    for (const CombinerCase& c : cases)
    {
        const TextureCombinerOperation op = DecodeTextureCombiner(c.word, c.flag);
        EXPECT_EQ(op.operation, c.operation) << std::hex << c.word;
        EXPECT_EQ(op.sources[2], c.source2) << std::hex << c.word;
        EXPECT_EQ(op.modifiers[2], c.modifier2) << std::hex << c.word;
    }
    // Bit 0x8000 is clear here, so this is a two-argument word with values in both arguments. Its
    // top byte, 0x12, comes back unchanged as the scale.
    const TextureCombinerOperation full = DecodeTextureCombiner(0x12A30607u, false);
    EXPECT_EQ(full.sources[1], 3);
    EXPECT_EQ(full.modifiers[1], 1);
    EXPECT_EQ(full.sources[0], 3);
    EXPECT_EQ(full.modifiers[0], 0x28);
    EXPECT_EQ(full.scale, 0x12);
}
} // namespace
