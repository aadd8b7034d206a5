#include "Game/Sample/SampleTextureLab.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <algorithm>
#include <cstdio>
#include <string>

using Sample::LogAtFrame;
using Sample::ObjectName;
using Sample::SampleTextureLab;
using VelmoEngine::Color;
using VelmoEngine::Texture2D;
using VelmoEngine::Texture3D;
using VelmoEngine::TextureFormat;

NABRIX_DEFINE_CLASS(SampleTextureLab, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleTextureLab")
{
    b.Field<&SampleTextureLab::drawnTile>("drawnTile");
    b.Field<&SampleTextureLab::roundTripTile>("roundTripTile");
    b.Field<&SampleTextureLab::badgeTile>("badgeTile");
    b.Field<&SampleTextureLab::photoTile>("photoTile");
    b.Field<&SampleTextureLab::screenTile>("screenTile");
    b.Field<&SampleTextureLab::hdrTile>("hdrTile");
    b.Field<&SampleTextureLab::mipsTile>("mipsTile");
    b.Field<&SampleTextureLab::cutTile>("cutTile");
    b.Field<&SampleTextureLab::hdrTexture>("hdrTexture");
    b.Field<&SampleTextureLab::meadowCamera>("meadowCamera");
    b.Field<&SampleTextureLab::meadowTile>("meadowTile");
    b.Field<&SampleTextureLab::badgeBytes>("badgeBytes");
    b.Field<&SampleTextureLab::photoBytes>("photoBytes");
    b.Field<&SampleTextureLab::skyBytes>("skyBytes");
    b.Field<&SampleTextureLab::chainTextures>("chainTextures");
    b.Field<&SampleTextureLab::readFrame>("readFrame");
    b.Method<&SampleTextureLab::Start>("Start");
}

namespace
{
constexpr int32_t kDrawnSize = 8;

std::string Describe(Color c)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", double(c.r), double(c.g), double(c.b),
                  double(c.a));
    return text;
}

std::string Size(Texture2D* texture)
{
    return std::to_string(texture->get_width()) + " x " + std::to_string(texture->get_height());
}

// Shows the texture on the tile, texel by texel.
void Show(VelmoEngine::Renderer* tile, Texture2D* texture)
{
    if (!VelmoEngine::Object::op_Implicit(tile))
        return;
    texture->set_filterMode(VelmoEngine::FilterMode::Point);
    tile->get_material()->set_mainTexture(texture);
}

// A picture of 8 x 8: red rising to the right, green rising upwards, and a
// white cross on its diagonals.
Color DrawnColour(int32_t x, int32_t y)
{
    if (x == y || x == kDrawnSize - 1 - y)
        return Color::get_white();
    return Color{float(x) / float(kDrawnSize - 1), float(y) / float(kDrawnSize - 1), 0.35f, 1.0f};
}

nabrix::Ref<Texture2D> Decode(VelmoEngine::TextAsset* bytes, const std::string& what)
{
    nabrix::Ref<Texture2D> texture = nabrix::New<Texture2D>(2, 2);
    if (!VelmoEngine::Object::op_Implicit(bytes))
    {
        LogAtFrame("SampleTextureLab: no " + what + " bytes");
        return texture;
    }
    const bool loaded = texture->LoadImage(bytes->get_bytes().Get());
    LogAtFrame("SampleTextureLab: decoded the " + what + " " + ObjectName(bytes) +
               (loaded ? "" : " (failed)") + " into " + Size(texture.Get()) + ", its middle " +
               Describe(texture->GetPixelBilinear(0.5f, 0.5f)));
    return texture;
}

// A float texture's values leave the 0..1 range; PNG keeps 8 bits a
// channel, so the export clamps them.
void ExportFloatTexture(VelmoEngine::Renderer* tile, Texture2D* hdr)
{
    if (!VelmoEngine::Object::op_Implicit(hdr))
    {
        LogAtFrame("SampleTextureLab: no float texture");
        return;
    }
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> png = hdr->EncodeToPNG();
    nabrix::Ref<Texture2D> exported = nabrix::New<Texture2D>(2, 2);
    const bool loaded = png.Get() != nullptr && exported->LoadImage(png.Get());
    Show(tile, exported.Get());
    nabrix::Ref<nabrix::ArrayOf<Color>> pixels = exported->GetPixels();
    const int32_t count = pixels->Length();
    LogAtFrame("SampleTextureLab: exported the " + ObjectName(hdr) + " (" + Size(hdr) + ") to " +
               std::to_string(png.Get() != nullptr ? png->Length() : 0) + " bytes of PNG, decoded" +
               (loaded ? "" : " (failed)") + " into " + Size(exported.Get()) + ", the bottom left " +
               Describe((*pixels)[0]) + ", the top right " + Describe((*pixels)[count - 1]));
}

// An 8 x 8 picture in 16 bits a texel with its mip chain: red on the left
// half, blue on the right, green rising upwards.
void DrawMipmapped(VelmoEngine::Renderer* tile)
{
    nabrix::Ref<Texture2D> mips = nabrix::New<Texture2D>(kDrawnSize, kDrawnSize, TextureFormat::RGB565, true);
    for (int32_t y = 0; y < kDrawnSize; ++y)
        for (int32_t x = 0; x < kDrawnSize; ++x)
        {
            const float green = float(y) / float(kDrawnSize - 1);
            mips->SetPixel(
                x, y, x < kDrawnSize / 2 ? Color{1.0f, green, 0.0f, 1.0f} : Color{0.0f, green, 1.0f, 1.0f});
        }
    mips->Apply();
    mips->set_anisoLevel(4);
    Show(tile, mips.Get());
    // Level 1 is 4 x 4: its bottom row's corners; level 3 one texel.
    nabrix::Ref<nabrix::ArrayOf<Color>> row = mips->GetPixels(0, 0, 4, 1, 1);
    nabrix::Ref<nabrix::ArrayOf<Color>> last = mips->GetPixels(3);
    LogAtFrame("SampleTextureLab: drew " + Size(mips.Get()) +
               " in RGB565 with its mip levels, level 1's bottom row " + Describe((*row)[0]) + " to " +
               Describe((*row)[3]) + ", level 3 " + Describe((*last)[0]));
    // Read once: the memory copy goes, the device keeps the picture.
    mips->Apply(false, true);
}

// The first bytes of a PNG, as a download that stopped early leaves them:
// the texture shows the error image, and LoadImage says it failed.
nabrix::Ref<nabrix::ArrayOf<uint8_t>> FirstBytes(VelmoEngine::TextAsset* bytes, int32_t count)
{
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> whole = bytes->get_bytes();
    const int32_t kept = std::min<int32_t>(count, whole->Length());
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> cut = nabrix::ArrayOf<uint8_t>::New(kept);
    for (int32_t i = 0; i < kept; ++i)
        (*cut)[i] = (*whole)[i];
    return cut;
}

void LoadCutDownload(VelmoEngine::Renderer* tile, VelmoEngine::TextAsset* bytes)
{
    if (!VelmoEngine::Object::op_Implicit(bytes))
        return;
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> cut = FirstBytes(bytes, 40);
    const int32_t kept = cut->Length();
    nabrix::Ref<Texture2D> texture = nabrix::New<Texture2D>(2, 2);
    const bool loaded = texture->LoadImage(cut.Get());
    Show(tile, texture.Get());
    nabrix::Ref<nabrix::ArrayOf<Color>> pixels = texture->GetPixels();
    LogAtFrame("SampleTextureLab: a download cut at " + std::to_string(kept) + " bytes " +
               (loaded ? "decoded" : "did not decode") + ", showing " + Size(texture.Get()) +
               ", its bottom row " + Describe((*pixels)[3]) + " and " + Describe((*pixels)[0]));
}

// A JPEG cut off in its picture data still decodes: what is missing comes
// out grey.
void LoadCutPhoto(VelmoEngine::TextAsset* bytes)
{
    if (!VelmoEngine::Object::op_Implicit(bytes))
        return;
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> cut = FirstBytes(bytes, bytes->get_bytes()->Length() * 3 / 4);
    nabrix::Ref<Texture2D> texture = nabrix::New<Texture2D>(2, 2);
    const bool loaded = texture->LoadImage(cut.Get());
    nabrix::Ref<nabrix::ArrayOf<Color>> pixels = texture->GetPixels();
    LogAtFrame("SampleTextureLab: a photo cut at " + std::to_string(cut->Length()) + " bytes " +
               (loaded ? "decoded" : "did not decode") + " into " + Size(texture.Get()) +
               ", its bottom left " + Describe((*pixels)[0]));
}

// Textures of the content stored with their mip chains left empty: each
// chain is filled from level 0 (the 16-bit, 24-bit and 32-bit layouts each
// have their own filter), and BGRA32's level 1 read back.
void FillMipChains(nabrix::ArrayOf<Texture2D*>* textures)
{
    if (textures == nullptr)
        return;
    std::string names;
    std::string level;
    for (int32_t i = 0; i < textures->Length(); ++i)
    {
        Texture2D* texture = (*textures)[i];
        if (!VelmoEngine::Object::op_Implicit(texture))
            continue;
        texture->Apply();
        names += (names.empty() ? "" : ", ") + ObjectName(texture);
        if (ObjectName(texture) == "BGRA32 Texture")
            level = ", the BGRA32 level 1 starting " + Describe((*texture->GetPixels(0, 0, 1, 1, 1))[0]);
    }
    LogAtFrame("SampleTextureLab: filled the mip chains of " + names + level);
}

// A 4 x 4 x 4 volume, red rising across, green upwards, blue with depth,
// and its mip levels, where the device takes 3D textures.
void FillVolume()
{
    if (!VelmoEngine::SystemInfo::get_supports3DTextures())
    {
        LogAtFrame("SampleTextureLab: this device has no 3D textures");
        return;
    }
    constexpr int32_t kSide = 4;
    // ARGB32, as a content pipeline hands it over: reordered at upload.
    nabrix::Ref<Texture3D> volume = nabrix::New<Texture3D>(kSide, kSide, kSide, TextureFormat::ARGB32, true);
    nabrix::Ref<nabrix::ArrayOf<Color>> colours = nabrix::ArrayOf<Color>::New(kSide * kSide * kSide);
    for (int32_t z = 0; z < kSide; ++z)
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x)
                (*colours)[(z * kSide + y) * kSide + x] =
                    Color{float(x) / float(kSide - 1), float(y) / float(kSide - 1),
                          float(z) / float(kSide - 1), 1.0f};
    volume->SetPixels(colours.Get());
    volume->Apply();
    LogAtFrame("SampleTextureLab: filled a " + std::to_string(volume->get_width()) + " x " +
               std::to_string(volume->get_height()) + " x " + std::to_string(kSide) +
               " volume texture and built its mip levels");
}
// The meadows seen through their camera, drawn with four samples a pixel
// into a texture of the tile's shape (where the device has no multisampled
// targets, with one), which the tile shows.
void ViewMeadows(VelmoEngine::Camera* camera, VelmoEngine::Renderer* tile)
{
    if (!VelmoEngine::Object::op_Implicit(camera) || !VelmoEngine::Object::op_Implicit(tile))
        return;
    nabrix::Ref<VelmoEngine::RenderTexture> view =
        VelmoEngine::RenderTexture::GetTemporary(340, 100, 24, VelmoEngine::RenderTextureFormat::ARGB32,
                                                 VelmoEngine::RenderTextureReadWrite::Default, 4);
    if (!VelmoEngine::Object::op_Implicit(view.Get()))
    {
        LogAtFrame("SampleTextureLab: no render texture for the meadows");
        return;
    }
    camera->set_targetTexture(view.Get());
    tile->get_material()->set_mainTexture(view.Get());
    LogAtFrame("SampleTextureLab: the meadows draw into " + std::to_string(view->get_width()) + " x " +
               std::to_string(view->get_height()) + " with 4 samples");
}

// A render texture in each format the script API names, where the device
// takes it: cleared to one colour, and those of 8 bits or fewer a channel
// read back into a texture, as a game reads a picture it drew off screen.
// Float and integer targets hold what no 8-bit texture copies; the formats
// the device lacks are named.
void ClearRenderTextures()
{
    using VelmoEngine::RenderTexture;
    using VelmoEngine::RenderTextureFormat;
    struct Kind
    {
        RenderTextureFormat format;
        const char* name;
        bool readBack;
    };
    static const Kind kKinds[] = {
        {RenderTextureFormat::ARGB32, "ARGB32", true},
        {RenderTextureFormat::Default, "Default", true},
        {RenderTextureFormat::RGB565, "RGB565", true},
        {RenderTextureFormat::ARGB4444, "ARGB4444", true},
        {RenderTextureFormat::ARGB1555, "ARGB1555", true},
        {RenderTextureFormat::R8, "R8", true},
        {RenderTextureFormat::ARGBHalf, "ARGBHalf", false},
        {RenderTextureFormat::DefaultHDR, "DefaultHDR", false},
        {RenderTextureFormat::ARGBFloat, "ARGBFloat", false},
        {RenderTextureFormat::RGFloat, "RGFloat", false},
        {RenderTextureFormat::RGHalf, "RGHalf", false},
        {RenderTextureFormat::RFloat, "RFloat", false},
        {RenderTextureFormat::RHalf, "RHalf", false},
        {RenderTextureFormat::ARGBInt, "ARGBInt", false},
        {RenderTextureFormat::RGInt, "RGInt", false},
        {RenderTextureFormat::RInt, "RInt", false},
        {RenderTextureFormat::Depth, "Depth", false},
    };
    const Color clear{0.25f, 0.5f, 0.75f, 1.0f};
    std::string missing;
    for (const Kind& kind : kKinds)
    {
        if (!VelmoEngine::SystemInfo::SupportsRenderTextureFormat(kind.format))
        {
            missing += (missing.empty() ? "" : ", ") + std::string(kind.name);
            continue;
        }
        nabrix::Ref<RenderTexture> target = RenderTexture::GetTemporary(16, 16, 16, kind.format);
        if (!VelmoEngine::Object::op_Implicit(target.Get()))
        {
            LogAtFrame(std::string("SampleTextureLab: no ") + kind.name + " render texture");
            continue;
        }
        RenderTexture::set_active(target.Get());
        VelmoEngine::GL::Clear(true, true, clear);
        std::string read;
        if (kind.readBack)
        {
            nabrix::Ref<Texture2D> copy = nabrix::New<Texture2D>(4, 4, TextureFormat::ARGB32, false);
            copy->ReadPixels(VelmoEngine::Rect{6.0f, 6.0f, 4.0f, 4.0f}, 0, 0);
            copy->Apply();
            read = ", read back " + Describe(copy->GetPixelBilinear(0.5f, 0.5f));
        }
        RenderTexture::set_active(nullptr);
        LogAtFrame(std::string("SampleTextureLab: cleared a ") + std::to_string(target->get_width()) + " x " +
                   std::to_string(target->get_height()) + " " + kind.name + " render texture" + read);
        RenderTexture::ReleaseTemporary(target.Get());
    }
    LogAtFrame("SampleTextureLab: this device draws into no " + (missing.empty() ? "other" : missing) +
               " render texture");
}

// The meadows' view read back from its four-sample texture: the samples are
// resolved first.
void ReadMeadowView(VelmoEngine::Camera* camera)
{
    if (!VelmoEngine::Object::op_Implicit(camera))
        return;
    nabrix::Ref<VelmoEngine::RenderTexture> view = camera->get_targetTexture();
    if (!VelmoEngine::Object::op_Implicit(view.Get()))
        return;
    VelmoEngine::RenderTexture::set_active(view.Get());
    nabrix::Ref<Texture2D> copy = nabrix::New<Texture2D>(8, 8, TextureFormat::RGB24, false);
    copy->ReadPixels(VelmoEngine::Rect{0.0f, float(view->get_height() - 8), 8.0f, 8.0f}, 0, 0);
    copy->Apply();
    VelmoEngine::RenderTexture::set_active(nullptr);
    LogAtFrame("SampleTextureLab: read the meadow view's top left corner back, " +
               Describe(copy->GetPixelBilinear(0.5f, 0.5f)));
}
} // namespace

nabrix::Enumerator SampleTextureLab::Start()
{
    nabrix::Ref<Texture2D> drawn =
        nabrix::New<Texture2D>(kDrawnSize, kDrawnSize, TextureFormat::RGBA32, false);
    for (int32_t y = 0; y < kDrawnSize; ++y)
        for (int32_t x = 0; x < kDrawnSize; ++x)
            drawn->SetPixel(x, y, DrawnColour(x, y));
    drawn->Apply();
    Show(drawnTile.Get(), drawn.Get());
    nabrix::Ref<nabrix::ArrayOf<Color>> pixels = drawn->GetPixels();
    LogAtFrame("SampleTextureLab: drew " + Size(drawn.Get()) + ", " + std::to_string(pixels->Length()) +
               " pixels read back, the top right " + Describe((*pixels)[pixels->Length() - 2]) +
               ", between the corners " + Describe(drawn->GetPixelBilinear(0.0625f, 0.1875f)));

    nabrix::Ref<nabrix::ArrayOf<uint8_t>> png = drawn->EncodeToPNG();
    nabrix::Ref<Texture2D> roundTrip = nabrix::New<Texture2D>(2, 2);
    const bool loaded = roundTrip->LoadImage(png.Get());
    LogAtFrame("SampleTextureLab: encoded it to " + std::to_string(png->Length()) + " bytes of PNG, decoded" +
               (loaded ? "" : " (failed)") + " into " + Size(roundTrip.Get()) + ", the top right " +
               Describe(roundTrip->GetPixelBilinear(0.9375f, 0.9375f)));
    Show(roundTripTile.Get(), roundTrip.Get());

    nabrix::Ref<Texture2D> badge = Decode(badgeBytes.Get(), "PNG");
    Show(badgeTile.Get(), badge.Get());
    nabrix::Ref<Texture2D> photo = Decode(photoBytes.Get(), "JPEG");
    Show(photoTile.Get(), photo.Get());
    Decode(skyBytes.Get(), "PNG");
    LoadCutPhoto(photoBytes.Get());
    FillMipChains(chainTextures.Get());
    ExportFloatTexture(hdrTile.Get(), hdrTexture.Get());
    DrawMipmapped(mipsTile.Get());
    LoadCutDownload(cutTile.Get(), badgeBytes.Get());
    FillVolume();
    ViewMeadows(meadowCamera.Get(), meadowTile.Get());
    ClearRenderTextures();

    while (VelmoEngine::Time::get_frameCount() < readFrame)
        co_yield nullptr;
    co_yield nabrix::New<VelmoEngine::WaitForEndOfFrame>();
    // The top left quarter of what was just drawn (the origin is the
    // screen's bottom left).
    const int32_t width = VelmoEngine::Screen::get_width() / 2,
                  height = VelmoEngine::Screen::get_height() / 2;
    nabrix::Ref<Texture2D> copy = nabrix::New<Texture2D>(width, height, TextureFormat::RGB24, false);
    copy->ReadPixels(VelmoEngine::Rect{0.0f, float(height), float(width), float(height)}, 0, 0);
    copy->Apply();
    Show(screenTile.Get(), copy.Get());
    LogAtFrame("SampleTextureLab: copied " + Size(copy.Get()) + " of the screen, its middle " +
               Describe(copy->GetPixelBilinear(0.5f, 0.5f)));
    ReadMeadowView(meadowCamera.Get());
    // The same frame's alpha alone, into one byte a texel: a mask of what
    // covers the top left tile.
    // With a mip chain, rebuilt by the read.
    nabrix::Ref<Texture2D> mask = nabrix::New<Texture2D>(16, 16, TextureFormat::Alpha8, true);
    mask->ReadPixels(VelmoEngine::Rect{float(width) / 4.0f, float(height) * 3.0f / 2.0f, 16.0f, 16.0f}, 0, 0);
    mask->Apply(false, false);
    nabrix::Ref<nabrix::ArrayOf<Color>> smallest = mask->GetPixels(4);
    LogAtFrame("SampleTextureLab: copied the alpha of " + Size(mask.Get()) + " of the screen, its middle " +
               Describe(mask->GetPixelBilinear(0.5f, 0.5f)) + ", its last mip level " +
               Describe((*smallest)[0]));
}
