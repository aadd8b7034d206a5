/*
 * Finds or makes the screen manager's one blit texture, and deletes it when the manager goes. The
 * manager keeps an instance ID, not a pointer, so each request looks the object up again and makes
 * a new one if it is no longer loaded.
 */
#include "Runtime/Textures/LowerResBlitTexture.h"

#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Textures/ScreenManager.h"

LowerResBlitTexture::LowerResBlitTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

LowerResBlitTexture* GetLowerResBlitTexture(ScreenManager* screenManager)
{
    if (screenManager == nullptr)
        return nullptr;
    if (Object* existing = Object::FindLoadedObject(screenManager->GetLowerResBlitTextureID()))
        return static_cast<LowerResBlitTexture*>(existing);
    auto* texture = static_cast<LowerResBlitTexture*>(
        ProduceObjectOfClass<LowerResBlitTexture>(kMemTexture, kCreateObjectDefault));
    Object::AllocateInstanceID(texture);
    texture->Reset();
    texture->AwakeAfterLoad(4);
    texture->SetHideFlags(kHideAndDontSave);
    screenManager->SetLowerResBlitTextureID(texture->GetInstanceID());
    return texture;
}

void ScreenManager::ReleaseLowerResBlitTexture()
{
    const int32_t id = m_LowerResBlitTexture;
    // Cleared before the deletion, so the manager holds no ID of a deleted object.
    m_LowerResBlitTexture = 0;
    if (id != 0)
        Object::Delete(Object::FindLoadedObject(id));
}

ScreenManager::~ScreenManager()
{
    ReleaseLowerResBlitTexture();
}
