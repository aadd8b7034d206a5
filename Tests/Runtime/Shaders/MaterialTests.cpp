// Materials: their sheets built from shader defaults and saved values,
// colour spaces, setters and getters, copies for renderers, drawing with the
// error shader when the shader is missing, saving and loading through the
// writer tool; property blocks and their way to the device.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Shaders/ShaderTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
FastPropertyName Id(const char* name)
{
    return FastPropertyName::FromString(name);
}

// Each pass reads a different colour, and the defaults differ as well, so the colour on the device
// tells which pass and which property it came from.
const char* const kLitText = R"(Shader "T/Lit" {
  Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _TintColor ("Tint", Color) = (0.5, 0.5, 0.5, 0.5)
    _Gloss ("Gloss", Float) = 0.25
    _MainTex ("Base", 2D) = "white" {}
  }
  SubShader { Pass { Color [_Color] } Pass { Color [_TintColor] } }
})";

// A texture object as the texture classes are: an engine object that slots
// can be bound to.
class StandInTexture : public TexEnvTexture
{
public:
    TextureID GetTextureID() const override { return 77; }
    int GetDimension() const override { return dimension; }
    float GetMipBias() const override { return 0; }
    void GetUVScale(float& x, float& y) const override { x = y = 1; }
    // The values of a 4 x 4 texture: one over the size in the first two components, the size in
    // the last two.
    void GetTexelSize(float out[4]) const override
    {
        out[0] = out[1] = 0.25f;
        out[2] = out[3] = 4;
    }
    // 2 is a 2D texture and 4 a cube map. Tests change it to provoke a mismatch with the shader's
    // property.
    int dimension = 2;
};

class MaterialTest : public ShaderSystemTest
{
protected:
    // The colour space query is global; left in place it would turn later tests to linear space.
    void TearDown() override
    {
        SetActiveColorSpaceQuery(nullptr);
        ShaderSystemTest::TearDown();
    }
    Material* LitMaterial()
    {
        Shader* shader = MakeShader(kLitText);
        return Material::CreateWithShader(shader, 0);
    }
};

// Follows two stores: the sheet used for drawing and the saved properties. The sheet can be
// rebuilt at any time from the shader's defaults and the saved values, so whatever is in neither
// is lost by a rebuild.
TEST_F(MaterialTest, SheetStartsFromTheShaderDefaultsAndSavesThem)
{
    Material* m = LitMaterial();
    EXPECT_STREQ(m->GetName(), "T/Lit");
    ASSERT_NE(m->GetPropertySheet(), nullptr);
    EXPECT_EQ(m->GetFloat(Id("_Gloss")), 0.25f);
    const VelmoPropertySheet& saved = m->GetSavedProperties();
    EXPECT_EQ(saved.m_Floats.at(Id("_Gloss")), 0.25f);
    EXPECT_EQ(saved.m_Colors.at(Id("_TintColor")).a, 0.5f);
    EXPECT_EQ(saved.m_Colors.count(Id("_MainTex_ST")), 0u) << "texture companions are not saved";
    ASSERT_EQ(saved.m_TexEnvs.count(Id("_MainTex")), 1u);
    EXPECT_EQ(saved.m_TexEnvs.at(Id("_MainTex")).m_Scale.x, 1.0f);
    EXPECT_EQ(m->GetPassCount(), 2);
    EXPECT_EQ(m->GetEffectiveRenderQueue(), 2000);
    // A custom queue takes the place of the shader's 2000.
    m->SetCustomRenderQueue(3100);
    EXPECT_EQ(m->GetEffectiveRenderQueue(), 3100);

    // A value the shader does not declare lives in the sheet only, until a rebuild.
    m->SetFloat(Id("_Undeclared"), 3);
    EXPECT_TRUE(m->HasProperty(Id("_Undeclared")));
    EXPECT_EQ(m->GetSavedProperties().m_Floats.count(Id("_Undeclared")), 0u);
    m->RebuildPropertySheet();
    EXPECT_FALSE(m->HasProperty(Id("_Undeclared")));
    // A declared one is saved and survives.
    m->SetFloat(Id("_Gloss"), 0.75f);
    m->RebuildPropertySheet();
    EXPECT_EQ(m->GetFloat(Id("_Gloss")), 0.75f);
}

TEST_F(MaterialTest, ColoursAreLinearInTheSheetInLinearSpace)
{
    Material* m = LitMaterial();
    m->SetColor(Id("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(m->GetPropertySheet()->GetVector(Id("_Color"))[0], 0.5f) << "gamma space";

    // 1 stands for linear space. From here on setters convert what they put into the sheet, while
    // the saved value stays as given.
    SetActiveColorSpaceQuery([] { return 1; });
    m->SetColor(Id("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    const float* v = m->GetPropertySheet()->GetVector(Id("_Color"));
    // The sRGB curve: ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.214. Alpha is left alone by
    // SetColor.
    EXPECT_NEAR(v[0], 0.214f, 0.001f);
    EXPECT_EQ(v[3], 0.5f);
    EXPECT_EQ(m->GetSavedProperties().m_Colors.at(Id("_Color")).r, 0.5f);
    // The getter converts back, so callers see the value they set.
    EXPECT_NEAR(m->GetColor(Id("_Color")).r, 0.5f, 0.001f);
    m->SetColor(Id("_Color"), ColorRGBAf(2, 0, 0, 1));
    // Above 1 a plain power is used instead of the sRGB curve: 2 ^ 2.4 is about 5.28.
    EXPECT_NEAR(m->GetPropertySheet()->GetVector(Id("_Color"))[0], std::pow(2.0f, 2.4f), 0.01f);
    // Setting one component converts whatever it is given, even index 3, unlike SetColor, which
    // keeps alpha as it is.
    m->SetColorComponent(Id("_Color"), 3, 0.5f);
    EXPECT_NEAR(m->GetPropertySheet()->GetVector(Id("_Color"))[3], 0.214f, 0.001f) << "alpha converted too";
    // Saved colours reach the sheet converted after a rebuild as well.
    m->RebuildPropertySheet();
    EXPECT_NEAR(m->GetPropertySheet()->GetVector(Id("_Color"))[0], std::pow(2.0f, 2.4f), 0.01f);
}

TEST_F(MaterialTest, TexturesAndTheirTilingReachTheSheet)
{
    Material* m = LitMaterial();
    // Lives on the stack while the material does not, so it has to be unbound before the test
    // returns.
    StandInTexture texture;
    m->SetTexture(Id("_MainTex"), &texture);
    const Vexil::TexEnv* env = m->GetPropertySheet()->GetTexEnv(Id("_MainTex"));
    EXPECT_EQ(env->GetTextureID(), 77);
    // Binding a texture also fills its companion vector; index 2 is the width.
    EXPECT_EQ(m->GetPropertySheet()->GetVector(Id("_MainTex_TexelSize"))[2], 4.0f);
    m->SetTextureScale(Id("_MainTex"), 2, 3);
    m->SetTextureOffset(Id("_MainTex"), 0.5f, 0.25f);
    // Scale in the first two components and offset in the last two: here 2, 3, 0.5, 0.25.
    const float* st = m->GetPropertySheet()->GetVector(Id("_MainTex_ST"));
    EXPECT_EQ(st[0], 2.0f);
    EXPECT_EQ(st[3], 0.25f);
    EXPECT_EQ(m->GetTextureScale(Id("_MainTex")).y, 3.0f);
    EXPECT_EQ(m->GetSavedProperties().m_TexEnvs.at(Id("_MainTex")).m_Offset.x, 0.5f);
    // Component 3 of that same vector is the y offset.
    m->SetTextureScaleOffsetComponent(Id("_MainTex"), 3, 0.75f);
    EXPECT_EQ(m->GetTextureOffset(Id("_MainTex")).y, 0.75f);

    LogCapture log;
    // The property was declared 2D in the shader, so binding the same object as a cube map is
    // reported.
    texture.dimension = 4;
    m->SetTexture(Id("_MainTex"), &texture);
    EXPECT_TRUE(
        log.Contains("Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must "
                     "match"))
        << log.Text();
    // Drops the material's hold on the local texture before it is destroyed.
    m->SetTexture(Id("_MainTex"), nullptr);
}

TEST_F(MaterialTest, KeywordsJoinTheGlobalMaskOnlyWhileDrawing)
{
    Material* m = LitMaterial();
    m->SetShaderKeywords({"LIGHTMAP_ON", "MY_MATERIAL_KEYWORD"});
    // LIGHTMAP_ON has bit 13. The mask is tested for that bit alone because the other keyword may
    // add one of its own.
    EXPECT_EQ(m->GetKeywordMask() & (KeywordMask(1) << 13), KeywordMask(1) << 13);
    g_GlobalShaderKeywords = 1;
    m->SetPass(0);
    // SetPass adds the material's keywords for the set-up and puts the global mask back
    // afterwards.
    EXPECT_EQ(g_GlobalShaderKeywords, 1u);
    Material* copy = Material::CreateWithMaterial(m, 0);
    // A copy made from a material takes its values but not its keywords.
    EXPECT_TRUE(copy->GetShaderKeywords().empty());
    EXPECT_EQ(copy->GetFloat(Id("_Gloss")), 0.25f);
}

TEST_F(MaterialTest, PassesUseTheMaterialsValues)
{
    Material* m = LitMaterial();
    m->SetColor(Id("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    ASSERT_NE(m->SetPass(0), nullptr);
    EXPECT_EQ(device.ffColor[1], 0.5f);
    m->SetPass(1);
    EXPECT_EQ(device.ffColor[0], 0.5f) << "the tint's default";
}

TEST_F(MaterialTest, ThroughAClientPassSetUpsAreRecordedOnceAndPlayedAgain)
{
    // Static so that the factory, a lambda without captures, can store the device it makes. The
    // client creates that device in Start, and the test looks at it directly.
    static ShaderTestDevice* real = nullptr;
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES30,
                             []() -> GfxDevice* { return real = new ShaderTestDevice(); });
    auto client = std::make_unique<GfxDeviceClient>(false);
    ASSERT_TRUE(client->Start(kGfxRendererOpenGLES30));
    SetGfxDevice(client.get());
    Material* m = LitMaterial();
    m->SetColor(Id("_Color"), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    ASSERT_NE(m->SetPass(0), nullptr);
    EXPECT_EQ(client->GetRecordedListCount(), 1);
    EXPECT_EQ(real->ffColor[1], 0.5f);
    // Overwrites the result on the real device, so that 0.5 can come back only by playing the
    // recorded list.
    real->ffColor[1] = 0;
    // The same pass again plays the list.
    ASSERT_NE(m->SetPass(0), nullptr);
    EXPECT_EQ(client->GetRecordedListCount(), 1);
    // Recording counts as a call too: one for the first set-up and one for the replay.
    EXPECT_EQ(client->GetListCallCount(), 2);
    EXPECT_EQ(real->ffColor[1], 0.5f);
    // A property change drops the lists: the set-up is recorded anew.
    m->SetColor(Id("_Color"), ColorRGBAf(0.25f, 0.125f, 0.75f, 1));
    m->SetPass(0);
    EXPECT_EQ(client->GetRecordedListCount(), 2);
    EXPECT_EQ(real->ffColor[1], 0.125f);
    // Another pass, and the first under other keywords, have lists of their own.
    m->SetPass(1);
    EXPECT_EQ(client->GetRecordedListCount(), 3);
    g_GlobalShaderKeywords = 1;
    m->SetPass(0);
    EXPECT_EQ(client->GetRecordedListCount(), 4);
    g_GlobalShaderKeywords = 0;
    // Back to the first keywords. The list recorded after the colour change is still there, so the
    // count stays at 4.
    m->SetPass(0);
    EXPECT_EQ(client->GetRecordedListCount(), 4);
    // The global device has to point elsewhere before the client is destroyed, and the factory is
    // removed last because the client was made to use it.
    SetGfxDevice(&device);
    client.reset();
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, nullptr);
}

TEST_F(MaterialTest, AMissingShaderDrawsWithTheErrorShader)
{
    Shader* error = Shader::GetErrorShader();
    ASSERT_NE(error, nullptr);
    Material* m = LitMaterial();
    Shader* shader = m->GetShader();
    // The material still refers to the deleted shader; from now on GetShader and the calls built
    // on it answer with the error shader.
    Object::Delete(shader);
    EXPECT_EQ(m->GetShader(), error);
    EXPECT_EQ(m->GetPassCount(), error->GetPassCount());
    // Forgets earlier bindings, so the count and index below belong to this one SetPass.
    device.boundPrograms.clear();
    EXPECT_NE(m->SetPass(0), nullptr);
    ASSERT_EQ(device.boundPrograms.size(), 6u);
    EXPECT_NE(device.boundPrograms[1].find("vec4(1.0, 0.0, 1.0, 1.0)"), std::string::npos)
        << "the error shader's magenta program";

    // Setting no shader keeps the old sheet; drawing goes to the error shader.
    Material* other = LitMaterial();
    Vexil::PropertySheet* sheet = other->GetPropertySheet();
    other->SetShader(nullptr);
    EXPECT_EQ(other->GetPropertySheet(), sheet);
    EXPECT_EQ(other->GetShader(), error);

    Material* fallback = Material::GetDefaultDiffuse();
    ASSERT_NE(fallback, nullptr);
    EXPECT_STREQ(fallback->GetShader()->GetName(), "Diffuse");
    // The default material is made once and then shared.
    EXPECT_EQ(Material::GetDefaultDiffuse(), fallback);
}

TEST_F(MaterialTest, RendererCopiesAreMadeOncePerRenderer)
{
    Material* m = LitMaterial();
    m->SetFloat(Id("_Gloss"), 0.5f);
    // 1000 is the identifier of the renderer that is to own the copy. The copy has a sheet of its
    // own, so later changes do not reach the original.
    Material* copy = Material::InstantiateForRenderer(m, 1000, 0);
    EXPECT_STREQ(copy->GetName(), "T/Lit (Instance)");
    EXPECT_EQ(copy->GetFloat(Id("_Gloss")), 0.5f);
    EXPECT_NE(copy->GetPropertySheet(), m->GetPropertySheet());
    // Asking again for the same owner returns the copy itself. Another owner gets a copy of the
    // copy, which is why its name carries the suffix twice.
    EXPECT_EQ(Material::InstantiateForRenderer(copy, 1000, 0), copy);
    Material* again = Material::InstantiateForRenderer(copy, 2000, 0);
    EXPECT_STREQ(again->GetName(), "T/Lit (Instance) (Instance)");
    copy->SetFloat(Id("_Gloss"), 1);
    EXPECT_EQ(m->GetFloat(Id("_Gloss")), 0.5f);
}

// The state key depends on the values that the passes use for their render state. _Cull is one of
// them, _Other is not, so changing _Other leaves two materials with equal keys.
TEST_F(MaterialTest, StateKeysFollowTheValuesTheRenderStateReads)
{
    Shader* shader = MakeShader(R"(Shader "T/Keyed" {
  Properties { _Cull ("Cull", Float) = 2 _Other ("Other", Float) = 0 }
  SubShader { Pass { Cull [_Cull] } }
})");
    Material* a = Material::CreateWithShader(shader, 0);
    Material* b = Material::CreateWithShader(shader, 0);
    b->SetFloat(Id("_Other"), 5);
    EXPECT_EQ(a->GetStateKey(), b->GetStateKey());
    b->SetFloat(Id("_Cull"), 0);
    EXPECT_NE(a->GetStateKey(), b->GetStateKey());
    b->SetPass(0);
    EXPECT_EQ(device.raster->sourceState.cullMode, 0);
    a->SetPass(0);
    EXPECT_EQ(device.raster->sourceState.cullMode, 2);
}

TEST_F(MaterialTest, SavedAndLoadedThroughTheWriter)
{
    std::string pattern = TestTemporaryPath("velmo-material-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Taken after mkdtemp, which writes the real folder name over the X characters in pattern.
    const std::string folder = pattern;
    // The file is written under this folder but asked for by its bare name, so the base folder has
    // to be the same one.
    SetBaseFolder(folder);
    CreatePathNamePersistentManager();

    Shader* shader = MakeShader(kLitText);
    TextAsset* referenced = Object::Produce<TextAsset>(kMemBaseObjectId);
    Material* m = Material::CreateWithShader(shader, 0);
    m->SetName("Saved");
    m->SetColor(Id("_TintColor"), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    m->SetFloat(Id("_Gloss"), 0.875f);
    m->SetShaderKeywords({"LIGHTMAP_ON", "MY_SAVED_KEYWORD"});
    m->SetCustomRenderQueue(2450);
    m->SetTextureScale(Id("_MainTex"), 2, 2);
    VelmoPropertySheet& saved = m->GetSavedPropertiesForEditing();
    // Written straight into the saved values, past the setters. A text asset will do because the
    // test compares only the identifier of the reference.
    saved.m_TexEnvs[Id("_MainTex")].m_Texture = referenced->GetInstanceID();
    saved.m_Colors[Id("_NotInTheShader")] = ColorRGBAf(1, 2, 3, 4);

    SerializedFileWriter writer;
    writer.AddObject(shader, 1);
    writer.AddObject(referenced, 2);
    writer.AddObject(m, 3);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToMemory(bytes));
    // "_Color" sorts ahead of "_NotInTheShader" and "_TintColor" whatever
    // their identifiers (the material's colours are the file's last names).
    const std::string text(bytes.begin(), bytes.end());
    // Searches from the end because the shader, written earlier in the file, may contain the same
    // names. "_TintColor" cannot match here, as it has no underscore before "Color".
    const size_t color = text.rfind("_Color");
    ASSERT_NE(color, std::string::npos);
    EXPECT_LT(color, text.rfind("_NotInTheShader"));
    EXPECT_LT(text.rfind("_NotInTheShader"), text.rfind("_TintColor"));
    ASSERT_TRUE(writer.WriteToFile(folder + "/materials.assets"));

    // The original objects are still alive, so the loaded ones must be new ones with identifiers
    // from the file.
    Object* loaded =
        InstanceIDToObject(GetPersistentManager().InstanceIDFromPathAndLocalID("materials.assets", 3));
    Material* copy = ObjectCast<Material>(loaded);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Saved");
    ASSERT_NE(copy->GetShader(), nullptr);
    EXPECT_STREQ(copy->GetShader()->GetName(), "T/Lit");
    EXPECT_NE(copy->GetShader(), shader) << "the shader was read from the file too";
    EXPECT_EQ(copy->GetFloat(Id("_Gloss")), 0.875f);
    EXPECT_NEAR(copy->GetColor(Id("_TintColor")).g, 0.2f, 1e-6f);
    EXPECT_EQ(copy->GetShaderKeywords(), (std::vector<std::string>{"LIGHTMAP_ON", "MY_SAVED_KEYWORD"}));
    EXPECT_EQ(copy->GetKeywordMask() & (KeywordMask(1) << 13), KeywordMask(1) << 13);
    EXPECT_EQ(copy->GetCustomRenderQueue(), 2450);
    EXPECT_EQ(copy->GetTextureScale(Id("_MainTex")).x, 2.0f);
    const VelmoTexEnv& tex = copy->GetSavedProperties().m_TexEnvs.at(Id("_MainTex"));
    // The reference now leads to the loaded object with local identifier 2, not to the asset the
    // material was saved with.
    EXPECT_EQ(tex.m_Texture, GetPersistentManager().InstanceIDFromPathAndLocalID("materials.assets", 2));
    EXPECT_EQ(copy->GetSavedProperties().m_Colors.at(Id("_NotInTheShader")).b, 3.0f)
        << "kept although the shader does not declare it";

    DeleteAllObjectsAndSceneFolder(folder);
}

TEST_F(MaterialTest, ADuplicateSavedNameKeepsTheFirstValue)
{
    std::string pattern = TestTemporaryPath("velmo-material-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    SetBaseFolder(folder);
    CreatePathNamePersistentManager();
    // Name, shader, no keywords, queue, no textures, two floats of one name, no colours.
    std::vector<uint8_t> data;
    auto i32 = [&](int32_t v)
    {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(&v);
        data.insert(data.end(), b, b + 4);
    };
    // Length, characters, then zeros up to a multiple of four. "_Gloss" takes 4 + 6 + 2 = 12
    // bytes. Testing the total size works because every item before it ends on such a boundary.
    auto str = [&](const std::string& s)
    {
        i32((int32_t)s.size());
        data.insert(data.end(), s.begin(), s.end());
        while (data.size() % 4)
            data.push_back(0);
    };
    auto f32 = [&](float v)
    {
        int32_t bits;
        // Copies the bits unchanged; a cast would turn the float into a whole number.
        std::memcpy(&bits, &v, 4);
        i32(bits);
    };
    str("Dup");
    // The shader reference takes two words, file 0 and path 0, which means none. The next zero is
    // for the keywords, then comes -1 for a queue that is not set.
    i32(0);
    i32(0);
    i32(0);
    i32(-1);
    i32(0);
    i32(2);
    str("_Gloss");
    f32(1);
    str("_Gloss");
    f32(2);
    i32(0);
    SerializedFileWriter writer;
    SerializedFileWriter::RawObject raw;
    raw.localIdentifier = 1;
    raw.classID = Material::kClassID;
    raw.data = data;
    writer.AddRawObject(raw);
    ASSERT_TRUE(writer.WriteToFile(folder + "/dup.assets"));
    Material* m = ObjectCast<Material>(
        InstanceIDToObject(GetPersistentManager().InstanceIDFromPathAndLocalID("dup.assets", 1)));
    ASSERT_NE(m, nullptr);
    // The second entry is read past without replacing the first.
    EXPECT_EQ(m->GetSavedProperties().m_Floats.at(Id("_Gloss")), 1.0f);
    EXPECT_EQ(m->GetCustomRenderQueue(), -1);
    DeleteAllObjectsAndSceneFolder(folder);
}

// ---------------------------------------------------------------- property blocks

TEST(PropertyBlocks, AppendAndReplaceByShape)
{
    PropertyBlock block;
    block.AddFloat(1, 5);
    // AddFloat appends without looking for an existing record; a search then finds the first one.
    block.AddFloat(1, 6);
    EXPECT_EQ(block.RecordCount(), 2);
    EXPECT_EQ(*block.FindFloat(1), 5.0f);

    // Name 2 is not in the block yet, so a four-component vector of zeros is made and index 2
    // filled: 0, 0, 7, 0.
    block.SetOrReplaceComponent(2, 4, 2, 7);
    const float* v = block.FindVector(2);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[2], 7.0f);
    const float four[4] = {1, 2, 3, 4};
    block.SetOrReplaceVector(2, four);
    EXPECT_EQ(block.FindVector(2)[3], 4.0f);
    // Two floats and one vector: the whole-vector call replaced the values in place.
    EXPECT_EQ(block.RecordCount(), 3);

    LogCapture log;
    // Name 2 is stored as a vector, so a float does not fit. The block reports it and keeps the
    // old values.
    block.SetOrReplaceFloat(2, 9);
    EXPECT_TRUE(log.Contains("The material property is different from already stored property."));
    EXPECT_EQ(block.FindVector(2)[0], 1.0f);
    float color[4];
    // Name 1 is a single float and cannot be read as a colour.
    EXPECT_FALSE(block.GetColor(1, color));

    block.SetOrReplaceTexture(3, 2, 55);
    // A texture of another dimension still replaces the record, and the record takes the new
    // dimension.
    block.SetOrReplaceTexture(3, 4, 56);
    EXPECT_EQ(block.RecordCount(), 4);
    EXPECT_EQ(block.Records()[3].textureDimension, 4);
    int id;
    // The texture identifier lies bit for bit in the slot of a float, so it must be copied out and
    // not converted.
    std::memcpy(&id, block.FindFloat(3), 4);
    EXPECT_EQ(id, 56);
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    block.AddMatrix(4, matrix);
    EXPECT_EQ(block.FindValue(4, 4, 4)[12], 5.0f);
    // The shape is part of the search: a 4 x 4 matrix is not found as a 1 x 4 vector.
    EXPECT_EQ(block.FindValue(4, 1, 4), nullptr);
}

TEST(PropertyBlocks, ColoursConvertInLinearSpace)
{
    SetActiveColorSpaceQuery([] { return 1; });
    PropertyBlock block;
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    block.AddColor(1, half);
    EXPECT_NEAR(block.FindVector(1)[0], 0.214f, 0.001f);
    EXPECT_EQ(block.FindVector(1)[3], 0.5f);
    // As with materials, setting a single component converts alpha too, while AddColor leaves it
    // at 0.5.
    block.SetOrReplaceColorComponent(2, 4, 3, 0.5f);
    EXPECT_NEAR(block.FindVector(2)[3], 0.214f, 0.001f);
    float out[4];
    ASSERT_TRUE(block.GetColor(1, out));
    EXPECT_NEAR(out[0], 0.5f, 0.001f);
    // These tests do not use the material fixture, so the global query is reset here.
    SetActiveColorSpaceQuery(nullptr);
}

TEST(PropertyBlocks, TheDeviceKeepsItsOwnCopyForTheNextDraw)
{
    ShaderTestDevice device;
    PropertyBlock block;
    block.AddFloat(1, 2);
    block.SetOrReplaceTexture(2, 2, 9);
    device.SetMaterialProperties(block);
    // Emptying the caller's block shows that the device does not refer to its arrays.
    block.Clear();
    const PropertyBlock& copy = device.GetMaterialProperties();
    ASSERT_EQ(copy.RecordCount(), 2);
    EXPECT_EQ(*copy.FindFloat(1), 2.0f);
    EXPECT_EQ(copy.Records()[1].textureDimension, 2);

    // A block over another's arrays copies nothing until written to.
    PropertyBlock external;
    // Until the first write the block points into the other one's arrays, so those must stay alive
    // and unchanged.
    external.InitFromExternal(copy.Records(), copy.RecordCount(), copy.Values(), copy.ValueCount());
    EXPECT_EQ(external.Values(), copy.Values());
    // The first write gives the block arrays of its own: it now reads 3, while the device's copy
    // keeps 2.
    external.SetOrReplaceFloat(1, 3);
    EXPECT_EQ(*external.FindFloat(1), 3.0f);
    EXPECT_EQ(*copy.FindFloat(1), 2.0f);
}
} // namespace
