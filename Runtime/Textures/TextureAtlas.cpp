/*
 * Packs pictures into one atlas texture and reports each place as a fraction of the atlas size.
 * PackTextures drops null and repeated entries, lets PackTexturesIntoAtlas place the rest, then
 * copies the rectangles back to every slot that named the same texture. Placement builds a tree of
 * AtlasNode rectangles, and when a picture doesn't fit, the atlas grows or the pictures shrink and
 * a new tree is started. Only after a complete fit are pixels copied, as raw blocks for a
 * compressed atlas and by blitting otherwise.
 */
#include "Runtime/Textures/TextureAtlas.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Pictures with a side of 4 or less stop shrinking, so without this limit a set that can't fit
// would be retried forever.
constexpr int kMaxShrinks = 100;

// Gives 8 for 5 and for 8, and 1 for 0 or less. Stopping at 1 << 30 keeps the shift from
// overflowing an int.
int NextPowerOfTwoAtLeast(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

int RoundUpTo4(int value)
{
    return (value + 3) & ~3;
}

struct Source
{
    Texture2D* texture;
    int width, height; // packing size
    // Set only by the halving before packing; the later shrink steps clear the compressed format
    // directly.
    bool reduced;
    // Owned by the tree of the current attempt, and dangling as soon as that tree is replaced.
    AtlasNode* node;
};
} // namespace

AtlasNode::~AtlasNode()
{
    delete left;
    delete right;
}

// Returns the leaf that now holds the picture, or null if no free leaf is large enough. The size
// is given without padding, and the leaf stays owned by the tree. The left child is searched by
// recursion and the right one by the loop.
AtlasNode* AtlasNode::Insert(bool align, int w, int h, int padding)
{
    // Descends with a loop: a long chain of splits must not deepen the stack.
    AtlasNode* node = this;
    while (true)
    {
        if (node->left != nullptr)
        {
            if (AtlasNode* placed = node->left->Insert(align, w, h, padding))
                return placed;
            node = node->right;
            continue;
        }
        // The leaf must hold the picture plus padding: with padding 2, a 64 wide leaf counts as
        // 62.5 and refuses a width of 64. The half unit absorbs rounding in the float sizes.
        if (node->occupied || node->width - padding + 0.5f < w || node->height - padding + 0.5f < h)
            return nullptr;
        const float dw = node->width - w;
        const float dh = node->height - h;
        // Takes the leaf whole when the rest is too small to be worth a split: with padding 2,
        // leftovers of up to 4 on both sides. With alignment, leftovers under 4 on both sides are
        // also given up, being less than a block.
        if ((2 * padding >= dw && 2 * padding >= dh) || (align && dw < 4 && dh < 4))
        {
            node->occupied = true;
            return node;
        }
        // Cuts across the larger leftover. A 32 x 32 picture with padding 2 in a 128 x 64 leaf
        // gets a left strip 34 wide, and the right part starts at 34. With alignment it starts at
        // 36 and is 92 wide, so positions stay on multiples of 4 and the two columns between
        // belong to no leaf.
        if (dw > dh)
        {
            int a = w + padding;
            if (align)
                a = RoundUpTo4(a);
            node->left = new AtlasNode(node->x, node->y, (float)(w + padding), node->height);
            node->right = new AtlasNode(node->x + a, node->y, node->width - a, node->height);
        }
        else
        {
            int b = h + padding;
            if (align)
                b = RoundUpTo4(b);
            node->left = new AtlasNode(node->x, node->y, node->width, (float)(h + padding));
            node->right = new AtlasNode(node->x, node->y + b, node->width, node->height - b);
        }
        // The left part was cut to fit, so the loop goes on there. After at most one cut per
        // direction both leftovers equal the padding and the leaf is taken.
        node = node->left;
    }
}

bool PackTexturesIntoAtlas(Texture2D* atlas, int maxAtlasSize, int count, Texture2D* const* textures,
                           AtlasRect* rects, int padding, int options)
{
    const int maxSize = std::max(maxAtlasSize, 8);
    std::vector<Source> sources;
    sources.reserve(count);
    bool allDXT1 = true, allDXT = true, anyDXT5 = false, anyMips = false, allMips = true;
    bool all4444 = true;
    for (int i = 0; i < count; ++i)
    {
        Texture2D* t = textures[i];
        Source s = {t, t->GetImageWidth(), t->GetImageHeight(), false, nullptr};
        // Each side is halved on its own until it fits, so proportions may change: 3000 x 500 with
        // a maximum of 1024 becomes 750 x 500.
        while (s.width > maxSize && s.width > 9)
        {
            s.width /= 2;
            s.reduced = true;
        }
        while (s.height > maxSize && s.height > 9)
        {
            s.height /= 2;
            s.reduced = true;
        }
        const TextureFormat f = t->GetTextureFormat();
        allDXT1 = allDXT1 && f == kTexFormatDXT1;
        allDXT = allDXT && (f == kTexFormatDXT1 || f == kTexFormatDXT5);
        anyDXT5 = anyDXT5 || f == kTexFormatDXT5;
        anyMips = anyMips || t->HasMipMap();
        allMips = allMips && t->HasMipMap();
        all4444 = all4444 && (f == kTexFormatARGB4444 || f == kTexFormatRGBA4444);
        sources.push_back(s);
    }
    // Doubles as a flag: a value other than 0 means blocks are copied without decoding. A mix of
    // DXT1 and DXT5 becomes DXT5, because DXT1 blocks can be converted to it.
    TextureFormat compressed = allDXT1 ? kTexFormatDXT1 : (allDXT && anyDXT5 ? kTexFormatDXT5 : 0);
    // Blocks can't be scaled, so one reduced picture forces the blitting path for all.
    for (const Source& s : sources)
        if (s.reduced)
            compressed = 0;
    // Block copying can't create missing levels, so pictures with and without mips can't share a
    // compressed atlas.
    if (anyMips != allMips)
        compressed = 0;
    // Large pictures go first, while big leaves are still free. The stable sort keeps the given
    // order among equal areas, so the same input gives the same layout.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const Source& a, const Source& b)
                     { return a.width * a.height > b.width * b.height; });

    int64_t area = 0;
    for (const Source& s : sources)
        area += (int64_t)s.width * s.height;
    // Starts near the smallest square that could hold the area. Three 256 x 256 pictures have an
    // area of 196608 with a root of about 443, giving width 512, and 196608 / 512 = 384 gives
    // height 512.
    int width = std::min(maxSize, NextPowerOfTwoAtLeast((int)std::sqrt((double)area)));
    int height = std::min(maxSize, NextPowerOfTwoAtLeast((int)(area / std::max(width, 1))));

    std::unique_ptr<AtlasNode> root;
    int shrinks = 0;
    while (true)
    {
        // A failed attempt leaves splits and occupied leaves behind, so each try needs a new tree
        // and every picture is inserted again.
        root = std::make_unique<AtlasNode>(0.0f, 0.0f, (float)width, (float)height);
        bool fits = true;
        for (Source& s : sources)
        {
            s.node = root->Insert(compressed != 0, s.width, s.height, padding);
            if (s.node == nullptr)
            {
                fits = false;
                break;
            }
        }
        if (fits)
            break;
        if (width >= maxSize && height >= maxSize)
        {
            if (shrinks >= kMaxShrinks)
                return false;
            // At full size only the pictures can give way: 100 x 40 becomes 75 x 30. Scaled
            // pictures rule out block copying, so the next attempt also packs without alignment.
            for (Source& s : sources)
                if (s.width > 4 && s.height > 4)
                {
                    s.width = s.width * 3 / 4;
                    s.height = s.height * 3 / 4;
                }
            compressed = 0;
            ++shrinks;
        }
        // A maximum that is not a power of two is reached by clamping, so
        // the doubling always ends at the shrink step.
        else if (width >= maxSize)
            height = std::min(height * 2, maxSize);
        else if (height >= maxSize || width < height)
            width = std::min(width * 2, maxSize);
        else
            height = std::min(height * 2, maxSize);
    }

    TextureFormat format = compressed;
    if (format == 0)
    {
        if (all4444 && gGraphicsCaps.textureFormatSupported[kTexFormatARGB4444])
            format = kTexFormatARGB4444;
        else if (all4444 && gGraphicsCaps.textureFormatSupported[kTexFormatRGBA4444])
            format = kTexFormatRGBA4444;
        else
            format = kTexFormatARGB32;
    }
    if (!atlas->InitTexture(width, height, format, options | (anyMips ? Texture2D::kMipmapMask : 0), 1))
        return false;
    // Padding, unused space and pictures skipped below stay zero.
    std::memset(atlas->GetImageDataForWriting(), 0, (size_t)atlas->GetCompleteImageSize());
    const int atlasLevels = atlas->CountDataMipLevels();

    for (Source& s : sources)
    {
        Texture2D* t = s.texture;
        const int nx = (int)s.node->x;
        const int ny = (int)s.node->y;
        // Sorting broke the link between source and input index, so the slot is found by pointer.
        // The rectangle is set before any pixels are copied, so a picture that is skipped later
        // still gets one.
        for (int i = 0; i < count; ++i)
            if (textures[i] == t)
                rects[i] = {(float)nx / width, (float)ny / height,
                            (float)(nx + s.width) / width - (float)nx / width,
                            (float)(ny + s.height) / height - (float)ny / height};
        const int levels = std::min(atlasLevels, t->CountDataMipLevels());
        if (compressed != 0)
        {
            if (t->GetImageData() == nullptr)
            {
                ErrorString(
                    FormatString("Could not read texture data for texture '%s'. Make sure that Read/Write "
                                 "access is enabled in the texture importer advanced settings\n",
                                 t->GetName())
                        .c_str());
                continue;
            }
            int x = nx, y = ny;
            int nodeW = (int)s.node->width, nodeH = (int)s.node->height;
            for (int level = 0; level < levels; ++level)
            {
                // Blocks can only be placed on multiples of 4. A picture at x 8 is copied at 8 and
                // 4, and stops when the third level would put it at 2; deeper atlas levels keep
                // their zeros there.
                if (x % 4 != 0 || y % 4 != 0 || nodeW < 8 || nodeH < 8)
                    break;
                const int aw = std::max(1, width >> level);
                const int ah = std::max(1, height >> level);
                const int sw = std::max(1, t->GetImageWidth() >> level);
                const int sh = std::max(1, t->GetImageHeight() >> level);
                const int blockBytes = GetCompressedBlockBytes(format);
                const int rowBytes = blockBytes * ((aw + 3) / 4);
                // Rows here are rows of blocks, so y is divided by 4 before it is multiplied by
                // the row size.
                uint8_t* dest = atlas->GetImageDataForWriting() +
                                ComputeMipmapOffset(width, height, format, level) +
                                (size_t)(y / 4) * rowBytes + (size_t)(x / 4) * blockBytes;
                const uint8_t* src =
                    t->GetImageData() + ComputeMipmapOffset(t->GetImageWidth(), t->GetImageHeight(),
                                                            t->GetTextureFormat(), level);
                // The source blocks must lie inside the atlas level.
                if (x + sw > ((aw + 3) & ~3) || y + sh > ((ah + 3) & ~3))
                    break;
                const int destWidthFromX = ((aw + 3) & ~3) - x;
                const int destHeightFromY = ((ah + 3) & ~3) - y;
                // A DXT1 block has 8 bytes and a DXT5 block 16, so a plain copy would misplace
                // every block.
                if (format == kTexFormatDXT5 && t->GetTextureFormat() == kTexFormatDXT1)
                {
                    for (int row = 0; row < (sh + 3) / 4; ++row)
                        ConvertDXT1BlocksToDXT5(src + (size_t)row * 8 * ((sw + 3) / 4), sw, 4,
                                                dest + (size_t)row * rowBytes, aw);
                }
                else
                {
                    // Rows of the destination are the atlas's rows: copy block rows one by one.
                    const int srcRow = blockBytes * ((sw + 3) / 4);
                    for (int row = 0; row < (sh + 3) / 4; ++row)
                        std::memcpy(dest + (size_t)row * rowBytes, src + (size_t)row * srcRow,
                                    (size_t)srcRow);
                    (void)destWidthFromX;
                    (void)destHeightFromY;
                }
                x /= 2;
                y /= 2;
                nodeW /= 2;
                nodeH /= 2;
            }
            continue;
        }
        PixelImage temporary;
        const bool readable =
            t->GetImageData() != nullptr && !IsCompressedTextureFormat(t->GetTextureFormat());
        if (!readable)
        {
            // Compressed pictures and those without a memory copy are first drawn into an
            // uncompressed image at packing size. That yields one level only, so just level 0 of
            // the atlas is filled from it.
            temporary.SetDimensions(s.width, s.height, kTexFormatRGBA32, true);
            if (!temporary.HasPixels() || !t->CopyToImage(temporary, 0))
                continue;
        }
        for (int level = 0; level < (readable ? levels : 1); ++level)
        {
            PixelImageRef atlasLevel;
            if (!atlas->GetWriteImage(atlasLevel, 0, level))
                break;
            // The place is the packing size, not the texture's own, so a picture shrunk during
            // packing is scaled by the blit below. Its size is shifted per level and never falls
            // under 1.
            const int w = std::max(1, std::min((int)s.node->width - padding, s.width) >> level);
            const int h = std::max(1, std::min((int)s.node->height - padding, s.height) >> level);
            PixelImageRef place = atlasLevel.ClipRect(nx >> level, ny >> level, w, h);
            PixelImageRef source;
            if (readable)
            {
                if (!t->GetWriteImage(source, 0, level))
                    break;
            }
            else
                source = temporary;
            place.BlitFrom(source,
                           source.GetWidth() == w && source.GetHeight() == h ? kBlitNearest : kBlitBilinear);
        }
    }
    return true;
}

// Null entries get an empty rectangle, and repeated ones share a single place. If packing fails,
// the rectangles of the other entries are not written and the atlas is not finalized. With no
// texture at all, packing is skipped and the call still succeeds. Without finalize,
// makeNoLongerReadable has no effect.
bool PackTextures(Texture2D* atlas, int maxAtlasSize, int count, Texture2D* const* textures, AtlasRect* rects,
                  int padding, bool finalize, bool makeNoLongerReadable)
{
    int maxSize = maxAtlasSize;
    if (gGraphicsCaps.maxTextureSize > 0)
        maxSize = std::min(maxSize, gGraphicsCaps.maxTextureSize);
    std::vector<Texture2D*> distinct;
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
            rects[i] = {0, 0, 0, 0};
        else if (std::find(distinct.begin(), distinct.end(), textures[i]) == distinct.end())
            distinct.push_back(textures[i]);
    }
    if (!distinct.empty())
    {
        std::vector<AtlasRect> distinctRects(distinct.size());
        const int options = finalize ? 0 : Texture2D::kKeepCurrentData;
        if (!PackTexturesIntoAtlas(atlas, maxSize, (int)distinct.size(), distinct.data(),
                                   distinctRects.data(), padding, options))
            return false;
        for (int i = 0; i < count; ++i)
            for (size_t d = 0; d < distinct.size(); ++d)
                if (textures[i] == distinct[d])
                    rects[i] = distinctRects[d];
    }
    if (finalize)
    {
        // A compressed atlas keeps the levels copied block by block. Others get their smaller
        // levels from level 0, which also covers pictures that filled only that one.
        if (!IsCompressedTextureFormat(atlas->GetTextureFormat()))
            atlas->RebuildMipLevels();
        if (makeNoLongerReadable)
        {
            atlas->SetIsReadable(false);
            atlas->SetIsUnreloadable(false);
        }
        // Comes last, so that it sees the finished levels and the final flags.
        atlas->AwakeAfterLoad(0);
    }
    return true;
}
