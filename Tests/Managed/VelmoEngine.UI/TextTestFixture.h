#pragma once
// UI graphics with text: the graphic fixture's canvas plus the font class, a
// recording device that takes the glyph uploads, and a dynamic font made
// from the installed Liberation Sans with its glyph texture and material.
#include "Managed/VelmoEngine.UI/Text.h"
#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"

class Font;
class GfxDevice;
class RecordingGfxDevice;

class TextTestFixture : public GraphicTestFixture
{
protected:
    TextTestFixture();
    void SetUp() override;
    void TearDown() override;

    // A dynamic font of Liberation Sans at its own size.
    ::Font* MakeDynamicFont(int size = 16);
    // A static (bitmap) font of the own size with no characters.
    ::Font* MakeStaticFont(int size);
    VelmoEngine::Font* Managed(::Font* font)
    {
        return Wrapper<VelmoEngine::Font>(reinterpret_cast<::Object*>(font));
    }
    VelmoEngine::UI::Text* MakeText(const char* name, float x, float y, float w, float h, ::Font* font,
                                    const char* text);
    static System::String* S(const char* utf8) { return nabrix::StringNewUtf8(utf8); }

    RecordingGfxDevice* m_Device = nullptr;
    GfxDevice* m_PreviousDevice = nullptr;
};
