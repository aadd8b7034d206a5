#pragma once
// The layer a Metal device presents into. Each frame the shell asks it for
// the next drawable: a texture of the layer's drawable size (its bounds in
// pixels unless set) in the layer's pixel format, presented through a
// command buffer. Tests can make drawables unavailable (the platform
// returns none when it runs out).
#include "Platform/Metal/Metal.h"
#include "Platform/QuartzCore/CALayer.h"

class CAMetalLayer;

class CAMetalDrawable : public MTLObject
{
public:
    CAMetalDrawable(MTLRef<MTLTexture> texture, CAMetalLayer* layer)
        : m_Texture(std::move(texture)), m_Layer(layer)
    {
    }
    const MTLRef<MTLTexture>& texture() const { return m_Texture; }
    CAMetalLayer* layer() const { return m_Layer; }

private:
    MTLRef<MTLTexture> m_Texture;
    CAMetalLayer* m_Layer;
};

class CAMetalLayer : public CALayer
{
public:
    void setDevice(MTLRef<MTLDevice> device) { m_Device = std::move(device); }
    const MTLRef<MTLDevice>& device() const { return m_Device; }
    void setPixelFormat(MTLPixelFormat format) { m_PixelFormat = format; }
    MTLPixelFormat pixelFormat() const { return m_PixelFormat; }
    void setFramebufferOnly(bool only) { m_FramebufferOnly = only; }
    bool framebufferOnly() const { return m_FramebufferOnly; }
    void setPresentsWithTransaction(bool on) { m_PresentsWithTransaction = on; }
    bool presentsWithTransaction() const { return m_PresentsWithTransaction; }
    void setDrawsAsynchronously(bool on) { m_DrawsAsynchronously = on; }
    bool drawsAsynchronously() const { return m_DrawsAsynchronously; }
    // Components in the device RGB colour space.
    void setBackgroundColor(double r, double g, double b, double a)
    {
        m_Background[0] = r, m_Background[1] = g, m_Background[2] = b, m_Background[3] = a;
    }
    const double* backgroundColor() const { return m_Background; }
    // Zero (the default) follows the bounds times the contents scale.
    void setDrawableSize(CGSize size) { m_DrawableSize = size; }
    CGSize drawableSize() const;

    // A new drawable each call; null without a device or when drawables
    // were made unavailable. Drawables handed out are counted.
    MTLRef<CAMetalDrawable> nextDrawable();
    void setDrawablesAvailable(bool available) { m_Available = available; }
    int drawablesHandedOut() const { return m_HandedOut; }

private:
    MTLRef<MTLDevice> m_Device;
    MTLPixelFormat m_PixelFormat = MTLPixelFormatBGRA8Unorm;
    bool m_FramebufferOnly = true;
    bool m_PresentsWithTransaction = false;
    bool m_DrawsAsynchronously = false;
    double m_Background[4] = {0, 0, 0, 0};
    CGSize m_DrawableSize{0, 0};
    bool m_Available = true;
    int m_HandedOut = 0;
};
