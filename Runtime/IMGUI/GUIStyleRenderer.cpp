// The GUI style renderer of the running engine: textures resolved through
// the object map and drawn on the graphics device. Text is measured and
// drawn once the cached text meshes are in; until then it takes no room.
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Textures/Texture.h"

namespace
{
Texture* Resolve(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<Texture*>(Object::FindLoadedObject(instanceID)) : nullptr;
}

uint8_t Byte(float v)
{
    const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
    return uint8_t(c * 255.0f + 0.5f);
}

class DeviceGUIStyleRenderer : public GUIStyleRenderer
{
public:
    bool TextureExists(int32_t instanceID) override { return Resolve(instanceID) != nullptr; }
    Vector2f GetTextureSize(int32_t instanceID) override
    {
        const Texture* texture = Resolve(instanceID);
        return texture != nullptr
                   ? Vector2f(float(texture->GetImageWidth()), float(texture->GetImageHeight()))
                   : Vector2f(0, 0);
    }
    Vector2f MeasureText(const GUIStyleRecord&, const std::u16string&, float) override
    {
        return Vector2f(0, 0);
    }
    float GetLineHeight(const GUIStyleRecord&) override { return 0; }
    void SetClipRect(const Rectf&) override {}
    void DrawTexture(const Rectf& rect, int32_t texture, const RectOffset& border,
                     const ColorRGBAf& color) override
    {
        Texture* t = Resolve(texture);
        if (t == nullptr)
            return;
        DrawGUITexture(rect, t, border.left, border.right, border.top, border.bottom,
                       ColorRGBA32(Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)), nullptr);
    }
    void DrawText(const GUIStyleRecord&, const Rectf&, const std::u16string&, float,
                  const ColorRGBAf&) override
    {
    }
};
} // namespace

GUIStyleRenderer* GetDefaultGUIStyleRenderer()
{
    static DeviceGUIStyleRenderer renderer;
    return &renderer;
}
