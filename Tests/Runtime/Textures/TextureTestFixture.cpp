/*
 * Gives a texture test a known starting state. SetUp saves the global capabilities, installs the
 * recording device, sets generous limits and registers the texture classes; TearDown deletes the
 * objects while the device still exists and restores the capabilities last. Textures from
 * MakeTexture belong to the object system, so tests do not delete them, and Recorded shows what
 * the device received for an id.
 */
#include "Tests/Runtime/Textures/TextureTestFixture.h"

#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <vector>

#include "Tests/Support/RecordingGfxDevice.h"

void TextureTest::SetUp()
{
    m_SavedCaps = gGraphicsCaps;
    m_Device = std::make_unique<ScopedRecordingDevice>();
    gGraphicsCaps.npotTextures = 2;
    gGraphicsCaps.npotRenderTextures = 2;
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.has3DTexture = true;
    gGraphicsCaps.maxRenderBufferSize = 2048;
    gGraphicsCaps.maxTextureSize = 4096;
    for (bool& supported : gGraphicsCaps.renderTextureFormatSupported)
        supported = true;
    for (bool& supported : gGraphicsCaps.textureFormatSupported)
        supported = true;
    StartEngineClasses(
        []
        {
            NamedObject::PreRegister();
            PreRegisterEngineClass_Texture2D();
            PreRegisterEngineClass_RenderTexture();
            PreRegisterEngineClass_Cubemap();
            PreRegisterEngineClass_Texture3D();
        });
    SetMasterTextureLimit(0, false);
    SetAnisoLimit(1, true);
}

void TextureTest::TearDown()
{
    // The objects are gathered in a list first, so deleting them does not disturb the search.
    std::vector<Object*> all;
    Object::FindObjectsOfType(kClassIDObject, &all);
    for (Object* object : all)
        Object::Delete(object);
    Object::CleanupAllClasses();
    ResetBuiltinTextures();
    m_Device.reset();
    gGraphicsCaps = m_SavedCaps;
}

Texture2D* TextureTest::MakeTexture(int width, int height, int format, bool mipmaps)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    // EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(texture->InitTexture(width, height, format, mipmaps ? Texture2D::kMipmapMask : 0, 1));
    return texture;
}

RecordedTexture* TextureTest::Recorded(int textureID)
{
    auto it = (*m_Device)->textures.find(textureID);
    return it != (*m_Device)->textures.end() ? &it->second : nullptr;
}
