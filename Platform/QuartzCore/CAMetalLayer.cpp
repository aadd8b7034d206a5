/*
 * Hands out a fresh texture per drawable, sized by drawableSize.
 */
#include "Platform/QuartzCore/CAMetalLayer.h"

CGSize CAMetalLayer::drawableSize() const
{
    // Both sides must be positive; otherwise the bounds decide.
    if (m_DrawableSize.width > 0 && m_DrawableSize.height > 0)
        return m_DrawableSize;
    const CGRect b = bounds();
    return CGSizeMake(b.size.width * contentsScale(), b.size.height * contentsScale());
}

MTLRef<CAMetalDrawable> CAMetalLayer::nextDrawable()
{
    if (!m_Device || !m_Available)
        return nullptr;
    const CGSize size = drawableSize();
    // Fractions are cut off and each side is at least 1: 100.3 points at scale 2 give 200 pixels.
    auto descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
        m_PixelFormat, uint64_t(size.width > 1 ? size.width : 1), uint64_t(size.height > 1 ? size.height : 1),
        false);
    MTLRef<MTLTexture> texture = m_Device->newTextureWithDescriptor(descriptor);
    if (!texture)
        return nullptr;
    // Counted only once a texture exists.
    ++m_HandedOut;
    return std::make_shared<CAMetalDrawable>(std::move(texture), this);
}
