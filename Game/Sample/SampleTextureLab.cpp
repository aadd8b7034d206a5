#include "Game/Sample/SampleTextureLab.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <cstdio>
#include <string>

using Sample::LogAtFrame;
using Sample::ObjectName;
using Sample::SampleTextureLab;
using VelmoEngine::Color;
using VelmoEngine::Texture2D;
using VelmoEngine::TextureFormat;

NABRIX_DEFINE_CLASS(SampleTextureLab, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleTextureLab")
{
    b.Field<&SampleTextureLab::drawnTile>("drawnTile");
    b.Field<&SampleTextureLab::roundTripTile>("roundTripTile");
    b.Field<&SampleTextureLab::badgeTile>("badgeTile");
    b.Field<&SampleTextureLab::photoTile>("photoTile");
    b.Field<&SampleTextureLab::screenTile>("screenTile");
    b.Field<&SampleTextureLab::badgeBytes>("badgeBytes");
    b.Field<&SampleTextureLab::photoBytes>("photoBytes");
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
}
