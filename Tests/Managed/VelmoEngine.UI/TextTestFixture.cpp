/*
 * Swaps a recording graphics device in for the length of each test and builds fonts and text
 * elements on the graphic fixture's canvas. SetUp installs the device before the base SetUp runs,
 * and TearDown runs the base first, so the base starts and stops with the recording device in
 * place. The font makers return native fonts, which MakeText wraps for the managed text component.
 */
#include "Tests/Managed/VelmoEngine.UI/TextTestFixture.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "tools/SerializedFileWriter/FontFileWriter.h"

namespace
{
void PreRegisterTextClasses()
{
    PreRegisterEngineClass_Camera();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_Texture2D();
    PreRegisterEngineClass_Sprite();
    PreRegisterEngineClass_CanvasRenderer();
    PreRegisterEngineClass_CanvasGroup();
    PreRegisterEngineClass_RectTransform();
    PreRegisterEngineClass_Canvas();
    PreRegisterEngineClass_Font();
}
} // namespace

TextTestFixture::TextTestFixture()
{
    m_PreRegisterMoreClasses = &PreRegisterTextClasses;
}

void TextTestFixture::SetUp()
{
    // GetGfxDevice gives a reference, so it is asked only when a device exists; otherwise null is
    // kept and handed back in TearDown.
    m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    m_Device = new RecordingGfxDevice();
    SetGfxDevice(m_Device);
    GraphicTestFixture::SetUp();
    gGraphicsCaps.maxTextureSize = 4096;
    // Each test restarts the engine, whose instance identifiers then repeat:
    // fonts of an earlier test would answer for this test's fonts.
    VelmoEngine::UI::FontUpdateTracker::m_Tracked = nullptr;
}

void TextTestFixture::TearDown()
{
    GraphicTestFixture::TearDown();
    // The previous device goes back in before the recording one is deleted, so the global device
    // never points at freed memory.
    SetGfxDevice(m_PreviousDevice);
    delete m_Device;
    m_Device = nullptr;
}

::Font* TextTestFixture::MakeDynamicFont(int size)
{
    DynamicFontSource source;
    source.name = "Liberation Sans";
    std::string bytes;
    EXPECT_TRUE(ReadFileToString(bytes, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
    source.data.assign(bytes.begin(), bytes.end());
    source.fontSize = size;
    source.fontNames = {"Liberation Sans"};
    std::string error;
    ::Font* font = CreateDynamicFontForWriting(source, error);
    // EXPECT does not leave the function, so the null check below has to return before the font is
    // used.
    EXPECT_NE(font, nullptr) << error;
    if (font == nullptr)
        return nullptr;
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    Material* material = Material::Create();
    // The material refers to its texture by instance identifier, not by pointer, so the texture
    // has to be made first.
    material->GetSavedPropertiesForEditing().m_TexEnvs[FastPropertyName::FromString("_MainTex")].m_Texture =
        texture->GetInstanceID();
    font->SetTexture(texture);
    font->SetMaterial(material);
    font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return font;
}

::Font* TextTestFixture::MakeStaticFont(int size)
{
    ::Font* font = Object::Produce<::Font>(kMemFont);
    font->Reset();
    font->SetFontSize(size);
    font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return font;
}

VelmoEngine::UI::Text* TextTestFixture::MakeText(const char* name, float x, float y, float w, float h,
                                                 ::Font* font, const char* text)
{
    auto* t = AddScript<VelmoEngine::UI::Text>(*MakeElement(name, x, y, w, h));
    // With a null font the setter is skipped and the component keeps the font it started with.
    if (font != nullptr)
        t->set_font(Managed(font));
    t->set_text(S(text));
    return t;
}
