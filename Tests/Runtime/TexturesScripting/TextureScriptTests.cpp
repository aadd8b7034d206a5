// Scripts make and drive textures, render textures, materials, shaders,
// sprite renderers and gradients through their VelmoEngine classes: every
// member reaches its engine operation through its internal call, and every
// adapter refuses a null, destroyed or wrong object with the managed
// exception scripts see.
#include "Managed/VelmoEngine/Gradient.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <functional>
#include <string>

using VelmoEngine::Color;
using TF = VelmoEngine::TextureFormat;

namespace
{
// Drives the managed texture, material, render texture, sprite and gradient classes as a script
// would, then inspects the result through the managed getters, the native object behind the
// wrapper or the captured log. The fixture brings up scripting, the shader system and a script
// mapper before each test and takes them down in reverse. Native<T>() crosses from a wrapper to
// its engine object, and Thrown() turns a managed exception into text that can be compared. Bad
// input is expected to end either in a log message with a harmless result or in a managed
// exception, and the tests pin down which.
System::String* Str(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// The managed exception's class and message, or "" when nothing was thrown.
std::string Thrown(const std::function<void()>& call)
{
    // Only managed exceptions are turned into text; another C++ exception passes through to the
    // test framework. A null message leaves just the class name and the colon, while a normal one
    // reads like "Exception: not implemented".
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        System::String* message = static_cast<System::Exception*>(e.Get())->get_Message();
        return std::string(e.Get()->klass->name) + ": " +
               (message == nullptr ? "" : ScriptingStringToUtf8(message));
    }
    return "";
}

// Handed to the base fixture as a function pointer. A test that uses a further engine class needs
// that class added here.
void PreRegisterTextureClasses()
{
    PreRegisterEngineClass_ScriptMapper();
    PreRegisterEngineClass_Texture2D();
    PreRegisterEngineClass_Texture3D();
    PreRegisterEngineClass_RenderTexture();
    PreRegisterEngineClass_Shader();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Sprite();
    PreRegisterEngineClass_SpriteRenderer();
}

// Gives each test a fresh scripting environment with one built-in shader that can be found by
// name. The mapper is created and deleted by the fixture; the manager slot only points to it.
class TextureScriptTest : public ScriptTestFixture
{
protected:
    // Set in the constructor so that it is in place before ScriptTestFixture::SetUp() runs.
    TextureScriptTest() { m_PreRegisterMoreClasses = &PreRegisterTextureClasses; }
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        InitializeShaderSystem();
        // Shader.Find looks shaders up by name in the script mapper.
        m_Mapper = Object::Produce<ScriptMapper>(kMemBaseObjectId);
        SetManagerInSlot(kScriptMapperSlot, m_Mapper);
        // The name registered here is the one MaterialsAnswerTheirPropertiesByNameAndByID passes
        // to Shader::Find, so both must match exactly.
        m_Mapper->AddShader(GetBuiltinShaderResource("Internal-GUITexture.shader"),
                            "Hidden/Internal-GUITexture");
    }
    void TearDown() override
    {
        // The slot is emptied before the mapper is deleted, so it never holds a pointer to a freed
        // object. The shader system and the base fixture follow, the reverse of SetUp().
        SetManagerInSlot(kScriptMapperSlot, nullptr);
        Object::Delete(m_Mapper);
        ShutdownShaderSystem();
        ScriptTestFixture::TearDown();
    }
    ScriptMapper* m_Mapper = nullptr;

    // The lookup is given T's class ID, which is what backs the static_cast. The global qualifier
    // at the call sites picks the engine class over the managed class of the same name.
    template <class T> static T* Native(System::Object* wrapper)
    {
        return static_cast<T*>(ScriptingWrapperToObjectOfClass(wrapper, T::kClassID));
    }
    static VelmoEngine::Texture2D* NewTexture(int w, int h, TF format = TF::ARGB32, bool mipmap = true)
    {
        return nabrix::New<VelmoEngine::Texture2D>(w, h, format, mipmap);
    }
    // Goes through the wrapper lookup instead of creating a managed shader, so the result stands
    // for the built-in resource itself.
    static VelmoEngine::Shader* GUIShader()
    {
        return static_cast<VelmoEngine::Shader*>(
            GetOrCreateScriptingWrapper(GetBuiltinShaderResource("Internal-GUITexture.shader")));
    }
};

TEST_F(TextureScriptTest, NewTexturesAreReadableSRGBAndCarryTheirFormat)
{
    auto* texture = nabrix::New<VelmoEngine::Texture2D>(4, 4);
    ::Texture2D* native = Native<::Texture2D>(texture);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(native->HasMipMap());
    EXPECT_TRUE(native->IsReadable());
    // Colour space 1 is the default, sRGB; passing true as the constructor's fifth argument gives
    // 0, linear.
    EXPECT_EQ(native->GetStoredColorSpace(), 1);
    EXPECT_EQ(texture->get_width(), 4);
    auto* linear = nabrix::New<VelmoEngine::Texture2D>(8, 2, TF::RGBA32, false, true);
    EXPECT_EQ(Native<::Texture2D>(linear)->GetStoredColorSpace(), 0);
    EXPECT_FALSE(Native<::Texture2D>(linear)->HasMipMap());
    const VelmoEngine::Vector2 texel = linear->get_texelSize();
    // Both fractions are powers of two and exact in a float, so plain equality is enough.
    EXPECT_EQ(texel.x, 1.0f / 8);
    EXPECT_EQ(texel.y, 1.0f / 2);

    linear->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp);
    linear->set_filterMode(VelmoEngine::FilterMode::Point);
    linear->set_anisoLevel(-3); // stored unclamped
    EXPECT_EQ(Native<::Texture2D>(linear)->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(Native<::Texture2D>(linear)->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(Native<::Texture2D>(linear)->GetSettings().m_Aniso, -3);
}

TEST_F(TextureScriptTest, SetPixelWrapsOrClampsAndRoundsEachChannel)
{
    struct Case
    {
        VelmoEngine::TextureWrapMode wrap;
        int x, y;
        int writtenX, writtenY;
    };
    // Each row gives the requested texel and the one that must change in a 4 x 4 texture. Repeat
    // takes the coordinate modulo 4, so -1 becomes 3 and 5 becomes 1; Clamp moves it to the
    // nearest edge, so -7 becomes 0 and 9 becomes 3.
    const Case cases[] = {
        {VelmoEngine::TextureWrapMode::Repeat, 4, 0, 0, 0},
        {VelmoEngine::TextureWrapMode::Clamp, 4, 0, 3, 0},
        {VelmoEngine::TextureWrapMode::Repeat, -1, 5, 3, 1},
        {VelmoEngine::TextureWrapMode::Clamp, -7, 9, 0, 3},
    };
    for (const Case& c : cases)
    {
        auto* texture = NewTexture(4, 4, TF::RGBA32, false);
        texture->set_wrapMode(c.wrap);
        // One channel per rounding case: 1.2 is limited to 1 and stored as 255, 0.5 * 255 = 127.5
        // rounds up to 128, -1 is limited to 0, and 0.25 * 255 = 63.75 rounds to 64.
        texture->SetPixel(c.x, c.y, Color{1.2f, 0.5f, -1.0f, 0.25f});
        nabrix::ArrayOf<Color>* block = texture->GetPixels(c.writtenX, c.writtenY, 1, 1, 0);
        // RGBA32 takes four bytes a texel and a row holds four texels, so texel (3, 1) starts at
        // byte 4 * (4 + 3) = 28.
        const uint8_t* stored =
            Native<::Texture2D>(texture)->GetImageData() + 4 * (4 * c.writtenY + c.writtenX);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(stored[0], 255);
        EXPECT_EQ(stored[1], 128);
        EXPECT_EQ(stored[2], 0);
        EXPECT_EQ(stored[3], 64);
        ASSERT_EQ(block->Length(), 1);
        EXPECT_EQ((*block)[0].r, 1.0f);
    }
}

TEST_F(TextureScriptTest, GetPixelsOfAMipLevelAsksForThatLevelsSize)
{
    auto* texture = NewTexture(4, 2);
    texture->SetPixel(0, 0, Color{0, 1, 0, 1});
    texture->Apply();
    EXPECT_EQ(texture->GetPixels()->Length(), 8);
    // The levels of a 4 x 2 texture are 4 x 2, 2 x 1 and 1 x 1, so level 2 has a single texel and
    // is the last one.
    nabrix::ArrayOf<Color>* mip2 = texture->GetPixels(2);
    ASSERT_EQ(mip2->Length(), 1);

    LogCapture log;
    // Columns 3 and 4 are asked of a texture four wide. The caller still gets an array of the
    // requested 2 x 2 size, with zero alpha in its first element, and the error goes to the log
    // instead of an exception.
    nabrix::ArrayOf<Color>* outside = texture->GetPixels(3, 0, 2, 2, 0);
    EXPECT_EQ(outside->Length(), 4);
    EXPECT_EQ((*outside)[0].a, 0.0f);
    EXPECT_TRUE(log.Contains("Texture rectangle is out of bounds")) << log.Text();
    log.Clear();
    // The two negative sizes multiply to a positive 6, so the product alone would not reveal them;
    // the result must be empty.
    EXPECT_EQ(texture->GetPixels(0, 0, -2, -3, 0)->Length(), 0);
    EXPECT_TRUE(log.Contains("Width and height must be positive")) << log.Text();
    log.Clear();
    // Level 7 lies past the last level, 2, yet the array keeps the requested length of one.
    EXPECT_EQ(texture->GetPixels(0, 0, 1, 1, 7)->Length(), 1);
    EXPECT_TRUE(log.Contains("Invalid mip level")) << log.Text();
}

TEST_F(TextureScriptTest, ScriptsReachTheReadabilityGateCreationFailuresAndFixedSizes)
{
    auto* texture = NewTexture(4, 4);
    // The second argument gives up the readable copy. From here on pixel reads, pixel writes,
    // encoding and even another Apply() must raise the same exception.
    texture->Apply(false, true);
    const std::string notReadable =
        "VelmoException: Texture '' is not readable, the texture memory can not be "
        "accessed from scripts. You can make the texture readable in the Texture "
        "Import Settings.";
    EXPECT_EQ(Thrown([&] { texture->GetPixels(); }), notReadable);
    EXPECT_EQ(Thrown([&] { texture->SetPixel(0, 0, Color{}); }), notReadable);
    EXPECT_EQ(Thrown([&] { texture->EncodeToPNG(); }), notReadable);
    EXPECT_EQ(Thrown([&] { texture->Apply(); }), notReadable);
    // Resizing through the width setter is refused for a Texture2D whether it is readable or not,
    // hence the different exception.
    EXPECT_EQ(Thrown([&] { texture->set_width(5); }), "Exception: not implemented");

    LogCapture log;
    // The exception text is the same for the three failed constructions below; only the log tells
    // which parameter was wrong.
    EXPECT_EQ(Thrown([&] { nabrix::New<VelmoEngine::Texture2D>(10001, 1); }),
              "VelmoException: Failed to create texture because of invalid parameters.");
    EXPECT_TRUE(log.Contains("Texture has out of range width / height"));
    EXPECT_EQ(Thrown([&] { NewTexture(4, 4, TF(37)); }),
              "VelmoException: Failed to create texture because of invalid parameters.");
    EXPECT_TRUE(log.Contains("TextureFormat is invalid!"));
    // A width of 3 is the single bad value here; the other two sizes are powers of two.
    EXPECT_EQ(Thrown([&] { nabrix::New<VelmoEngine::Texture3D>(3, 4, 4, TF::ARGB32, false); }),
              "VelmoException: Failed to create texture because of invalid parameters.");
    EXPECT_TRUE(log.Contains("Texture3D has non-power of two size"));
}

TEST_F(TextureScriptTest, EncodedPNGLoadsBackAndUnknownBytesGiveTheErrorImage)
{
    auto* source = NewTexture(2, 2, TF::RGBA32, false);
    source->SetPixel(1, 0, Color{1, 0, 0, 1});
    // Texel (0, 1) of a texture two wide has index 1 * 2 + 0 = 2, and texel (1, 0) has index 1;
    // the decoded array is checked at those places.
    source->SetPixel(0, 1, Color{0, 0, 1, 0.5f});
    nabrix::ArrayOf<uint8_t>* png = source->EncodeToPNG();
    ASSERT_NE(png, nullptr);
    // A PNG signature is eight bytes long with 'P' as its second byte, so a longer array must hold
    // data beyond the signature.
    ASSERT_GT(png->Length(), 8);
    EXPECT_EQ((*png)[1], 'P');

    // Starts at 1 x 1 on purpose, so the width of 2 afterwards shows that loading replaces the
    // texture's size.
    auto* loaded = NewTexture(1, 1);
    EXPECT_TRUE(loaded->LoadImage(png));
    EXPECT_EQ(loaded->get_width(), 2);
    nabrix::ArrayOf<Color>* pixels = loaded->GetPixels();
    EXPECT_EQ((*pixels)[1].r, 1.0f);
    EXPECT_EQ((*pixels)[2].b, 1.0f);
    // Half alpha is stored as a byte, and 128 / 255 is about 0.502, so the comparison needs a
    // tolerance.
    EXPECT_NEAR((*pixels)[2].a, 0.5f, 0.01f);

    // Bytes that are no image show the 8 x 8 error image, and the script
    // learns that the data was not an image.
    auto* garbage = nabrix::ArrayOf<uint8_t>::New(3);
    EXPECT_FALSE(loaded->LoadImage(garbage));
    EXPECT_EQ(loaded->get_width(), 8);
    EXPECT_EQ(Native<::Texture2D>(loaded)->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_TRUE(Native<::Texture2D>(loaded)->IsReadable());
    EXPECT_FALSE(loaded->LoadImage(nullptr));
}

TEST_F(TextureScriptTest, Texture3DTakesAWholeMipLevel)
{
    auto* volume = nabrix::New<VelmoEngine::Texture3D>(2, 2, 2, TF::RGBA32, false);
    auto* colors = nabrix::ArrayOf<Color>::New(8);
    // Red climbs in steps of 1/7, so the eighth colour reaches exactly 1 and is stored as 255 at
    // byte 4 * 7.
    for (int i = 0; i < 8; ++i)
        (*colors)[i] = Color{i / 7.0f, 0, 0, 1};
    volume->SetPixels(colors);
    volume->Apply();
    ::Texture3D* native = Native<::Texture3D>(volume);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetImageData()[4 * 7], 255);
    LogCapture log;
    // Without mipmaps level 0 is the only one, so level 3 must be refused with a log message.
    volume->SetPixels(colors, 3);
    EXPECT_TRUE(log.Contains("Invalid mip level"));
    volume->SetPixels(nullptr); // nothing to write
}

TEST_F(TextureScriptTest, MaterialsAnswerTheirPropertiesByNameAndByID)
{
    VelmoEngine::Shader* shader = VelmoEngine::Shader::Find(Str("Hidden/Internal-GUITexture"));
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->get_isSupported());
    EXPECT_EQ(VelmoEngine::Shader::Find(Str("No/Such/Shader")), nullptr);
    EXPECT_EQ(VelmoEngine::Shader::PropertyToID(nullptr), -1);
    const int32_t color = VelmoEngine::Shader::PropertyToID(Str("_Color"));
    // Asking twice for a name must give the same ID, because scripts keep IDs and use them in
    // place of names.
    EXPECT_EQ(VelmoEngine::Shader::PropertyToID(Str("_Color")), color);

    auto* material = nabrix::New<VelmoEngine::Material>(shader);
    EXPECT_EQ(material->get_shader(), shader);
    EXPECT_TRUE(material->HasProperty(Str("_MainTex")));
    // The shader does not declare _Mode, yet SetInt() below still stores a value under that name,
    // which is read back as a float.
    EXPECT_FALSE(material->HasProperty(Str("_Mode")));
    material->set_color(Color{0.25f, 0.5f, 1, 1});
    EXPECT_EQ(material->GetColor(color).g, 0.5f);
    material->SetInt(Str("_Mode"), 3);
    EXPECT_EQ(Native<::Material>(material)->GetFloat(FastPropertyName::FromString("_Mode")), 3.0f);
    material->SetVector(Str("_Vec"), VelmoEngine::Vector4{1, 2, 3, 4});
    // Vectors and colours share their storage, so the vector's third component, 3, comes back as
    // blue.
    EXPECT_EQ(material->GetColor(Str("_Vec")).b, 3.0f);

    auto* texture = NewTexture(2, 2);
    material->set_mainTexture(texture);
    EXPECT_EQ(material->get_mainTexture(), texture);
    EXPECT_EQ(material->GetTexture(Str("_Nothing")), nullptr);
    material->SetTextureOffset(Str("_MainTex"), VelmoEngine::Vector2{0.5f, 0.25f});
    // Set after the offset, so the checks below also show that writing the scale leaves the offset
    // alone.
    material->set_mainTextureScale(VelmoEngine::Vector2{2, 3});
    EXPECT_EQ(material->GetTextureOffset(Str("_MainTex")).y, 0.25f);
    EXPECT_EQ(material->GetTextureScale(Str("_MainTex")).x, 2.0f);
    // An unknown texture name answers with the neutral transform, scale 1 and offset 0.
    EXPECT_EQ(material->GetTextureScale(Str("_Unknown")).x, 1.0f);
    EXPECT_EQ(material->GetTextureOffset(Str("_Unknown")).x, 0.0f);
    VelmoEngine::Matrix4x4 m{};
    m.m03 = 7;
    material->SetMatrix(Str("_Matrix"), m);
    EXPECT_EQ(material->get_renderQueue(), 2000);

    // Named through the engine object; the copy must inherit the name, and the pass error below
    // quotes it.
    Native<::Material>(material)->SetName("Tinted");
    auto* copy = nabrix::New<VelmoEngine::Material>(material);
    EXPECT_EQ(copy->get_shader(), shader);
    EXPECT_EQ(copy->GetColor(color).r, 0.25f);
    EXPECT_EQ(Native<::Material>(copy)->GetName(), std::string("Tinted"));

    EXPECT_EQ(material->get_passCount(), 1);
    LogCapture log;
    // With one pass only index 0 is valid. SetPass() reports the failure by returning false and
    // logging, not by throwing.
    EXPECT_FALSE(material->SetPass(2));
    EXPECT_TRUE(
        log.Contains("Trying to access pass 2, but material 'Tinted' subshader (0) has only 1 valid passes."))
        << log.Text();
    // A material is never left without a shader here: null selects the error shader, and the
    // getter returns that shader's wrapper.
    material->set_shader(nullptr);
    EXPECT_EQ(material->get_shader(), GetOrCreateScriptingWrapper(Shader::GetErrorShader()));
}

TEST_F(TextureScriptTest, RenderTexturesTakeTheirSizeUntilTheyExistAndComeFromThePool)
{
    auto* rt = nabrix::New<VelmoEngine::RenderTexture>(16, 8, 24, VelmoEngine::RenderTextureFormat::ARGB32);
    ::RenderTexture* native = Native<::RenderTexture>(rt);
    ASSERT_NE(native, nullptr);
    // Called through the base class's virtual member, to show that the call reaches the render
    // texture's own override.
    EXPECT_EQ(nabrix::CallVirtual<&VelmoEngine::Texture::get_width>(rt), 16);
    // The height can still change because the texture has not been created on the device yet.
    nabrix::CallVirtual<&VelmoEngine::Texture::set_height>(rt, 12);
    EXPECT_EQ(rt->get_height(), 12);
    EXPECT_EQ(native->GetDepthFormat(), 2);
    EXPECT_EQ(rt->get_format(), VelmoEngine::RenderTextureFormat::ARGB32);

    struct Case
    {
        int depthBits, code;
    };
    // Depth bits map to format codes: 0 gives 0, 16 gives 1 and 24 gives 2. A negative count such
    // as -5 is taken as no depth.
    for (const Case& c : {Case{0, 0}, Case{-5, 0}, Case{16, 1}, Case{24, 2}})
    {
        VelmoEngine::RenderTexture* temp = VelmoEngine::RenderTexture::GetTemporary(32, 32, c.depthBits);
        ASSERT_NE(temp, nullptr);
        EXPECT_EQ(Native<::RenderTexture>(temp)->GetDepthFormat(), c.code) << c.depthBits;
        VelmoEngine::RenderTexture::ReleaseTemporary(temp);
    }
    VelmoEngine::RenderTexture* first = VelmoEngine::RenderTexture::GetTemporary(64, 64);
    VelmoEngine::RenderTexture::ReleaseTemporary(first);
    // The same size and default format are asked for again, so the pool must hand back the texture
    // just released, behind the same wrapper.
    EXPECT_EQ(VelmoEngine::RenderTexture::GetTemporary(64, 64), first);
    // Three samples is not an accepted antialiasing count, so the request yields null.
    EXPECT_EQ(VelmoEngine::RenderTexture::GetTemporary(64, 64, 0, VelmoEngine::RenderTextureFormat::ARGB32,
                                                       VelmoEngine::RenderTextureReadWrite::Default, 3),
              nullptr);
    LogCapture log;
    // This texture came from New and not from the pool, so releasing it as a temporary is refused
    // with a log message.
    VelmoEngine::RenderTexture::ReleaseTemporary(rt);
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    VelmoEngine::RenderTexture::ReleaseTemporary(nullptr);
}

TEST_F(TextureScriptTest, AGradientOwnsAnEngineGradientUntilCleanup)
{
    auto* gradient = nabrix::New<VelmoEngine::Gradient>();
    EXPECT_NE(gradient->m_Ptr, nullptr);
    gradient->Cleanup();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    gradient->Cleanup(); // a second cleanup finds nothing to free
    VelmoEngine::GradientColorKey key{};
    // The key is a plain value on the stack, so its constructor is called directly instead of
    // through nabrix::New.
    key.Ctor(Color{1, 0, 0, 1}, 0.5f);
    EXPECT_EQ(key.color.r, 1.0f);
    EXPECT_EQ(key.time, 0.5f);
}

// Each adapter refuses a missing `this` or required argument: null, a
// destroyed engine object, or a wrapper of another class.
TEST_F(TextureScriptTest, AdaptersRaiseNullReferenceForNullDestroyedAndWrongObjects)
{
    auto* material = nabrix::New<VelmoEngine::Material>(GUIShader());
    auto* destroyedTexture = NewTexture(2, 2);
    // Only the engine object is deleted. The managed wrapper lives on, which is the state a script
    // sees when it keeps a reference to a destroyed object.
    Object::Delete(Native<::Texture2D>(destroyedTexture));
    auto* destroyedMaterial = nabrix::New<VelmoEngine::Material>(material);
    Object::Delete(Native<::Material>(destroyedMaterial));
    // A material's wrapper where a texture, render texture or shader is asked.
    auto* asTexture = reinterpret_cast<VelmoEngine::Texture2D*>(material);
    auto* asRT = reinterpret_cast<VelmoEngine::RenderTexture*>(material);
    auto* asShader = reinterpret_cast<VelmoEngine::Shader*>(material);
    auto* asMaterial = reinterpret_cast<VelmoEngine::Material*>(NewTexture(2, 2));
    auto* asRenderer = reinterpret_cast<VelmoEngine::SpriteRenderer*>(material);

    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    // Null, destroyed and wrong-class objects are mixed across the classes. The LoadImage row
    // passes null data too, but the destroyed texture must be refused first; on a live texture
    // null data only returns false.
    const Case cases[] = {
        {"null texture width", [] { VelmoEngine::Texture::Internal_GetWidth(nullptr); }},
        {"destroyed texture SetPixel", [&] { destroyedTexture->SetPixel(0, 0, Color{}); }},
        {"wrong class GetPixels", [&] { asTexture->GetPixels(0, 0, 1, 1, 0); }},
        {"wrong class Apply", [&] { asTexture->Apply(true, false); }},
        {"wrong class wrapMode", [&] { asTexture->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp); }},
        {"destroyed LoadImage", [&] { destroyedTexture->LoadImage(nullptr); }},
        {"wrong class Texture3D Apply",
         [&] { reinterpret_cast<VelmoEngine::Texture3D*>(material)->Apply(true); }},
        {"wrong class render texture width", [&] { VelmoEngine::RenderTexture::Internal_GetWidth(asRT); }},
        {"wrong class DiscardContents", [&] { asRT->DiscardContents(); }},
        {"wrong class isSupported", [&] { asShader->get_isSupported(); }},
        {"null shader for a material",
         [] { nabrix::New<VelmoEngine::Material>(static_cast<VelmoEngine::Shader*>(nullptr)); }},
        {"destroyed source material", [&] { nabrix::New<VelmoEngine::Material>(destroyedMaterial); }},
        {"destroyed material SetFloat", [&] { destroyedMaterial->SetFloat(1, 2.0f); }},
        {"wrong class SetColor", [&] { asMaterial->SetColor(1, Color{}); }},
        {"wrong class SetPass", [&] { asMaterial->SetPass(0); }},
        {"wrong class sprite renderer colour", [&] { asRenderer->get_color(); }},
    };
    for (const Case& c : cases)
    {
        const std::string thrown = Thrown(c.call);
        // Finding the name at position 0 is a prefix test: the exception class is fixed while its
        // message is left open. An empty string, meaning nothing was thrown, fails as well.
        EXPECT_EQ(thrown.rfind("NullReferenceException", 0), 0u) << c.what << ": " << thrown;
    }
    // Where null is allowed it means none: no texture, the back buffer.
    material->SetTexture(1, nullptr);
    // A wrapper of the wrong class given as the texture value raises nothing; the property simply
    // reads back as no texture.
    material->SetTexture(2, asTexture);
    EXPECT_EQ(material->GetTexture(2), nullptr);
    VelmoEngine::RenderTexture::set_active(nullptr);
    // The engine keeps running: the next call works.
    EXPECT_EQ(NewTexture(2, 2)->get_width(), 2);
}
} // namespace
