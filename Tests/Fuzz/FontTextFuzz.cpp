// libFuzzer target: font files through a dynamic Font (faces opened from
// memory, glyphs rasterised into the glyph texture) and text generation with
// rich-text markup over it. An input is either a whole font file, or edits
// of the installed Liberation Sans file (so that deep parts of a real font
// get damaged), followed by the text to lay out.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz FontText.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/IMGUI/TextGenerator.h"
#include "Runtime/Loading/UnicodeConversion.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
int ConsumeConsoleText(int, const char*, va_list)
{
    return 0;
}

const std::string& LiberationSans()
{
    static std::string bytes;
    if (bytes.empty())
        ReadFileToString(bytes, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    return bytes;
}

void Start()
{
    SetCurrentThreadAsMainThread();
    SetLogRedirectCallback(&ConsumeConsoleText);
    StartAllEngineClasses();
    // Only the fuzzed font: installed families would answer for it.
    SetSystemFontFolders({});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = (Start(), true);
    (void)started;
    if (size < 8)
        return 0;
    // Header: mode, size, style, rendering mode, patch count, text length (2), flags.
    const bool wholeFile = data[0] & 1;
    const int fontSize = 1 + data[1] % 96;
    const int style = data[2] & 3;
    const int renderingMode = data[3] % 5;
    const size_t patches = data[4];
    const size_t textLength = (size_t)data[5] | ((size_t)data[6] << 8);
    const uint8_t flags = data[7];
    size_t at = 8;

    std::vector<char> fontData;
    if (wholeFile)
    {
        const size_t fontLength = std::min(size - at, (size_t)data[4] * 64 + 256);
        fontData.assign(data + at, data + at + fontLength);
        at += fontLength;
    }
    else
    {
        const std::string& base = LiberationSans();
        fontData.assign(base.begin(), base.end());
        for (size_t p = 0; p < patches && at + 4 <= size && !fontData.empty(); ++p, at += 4)
        {
            const size_t offset =
                ((size_t)data[at] | ((size_t)data[at + 1] << 8) | ((size_t)data[at + 2] << 16)) %
                fontData.size();
            fontData[offset] = (char)data[at + 3];
        }
    }
    std::vector<uint16_t> text;
    for (size_t k = at; k + 1 < size && text.size() < textLength; k += 2)
        text.push_back((uint16_t)(data[k] | (data[k + 1] << 8)));

    Font* font = Object::Produce<Font>(kMemFont);
    font->Reset();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(16);
    font->SetLineSpacing(18);
    font->SetAscent(14);
    font->SetFontRenderingMode(renderingMode);
    font->SetCharacterPadding(flags & 3);
    font->GetFontData().swap(fontData);
    font->GetFontNames() = {"Fuzzed"};
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    font->SetTexture(texture);
    font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);

    std::string utf8(text.size() * 4, '\0');
    size_t bytes = 0;
    ConvertUtf16ToUtf8(text.data(), text.size(), utf8.data(), bytes);
    utf8.resize(bytes);
    font->CacheFontForText(text.data(), (int)text.size(), fontSize, style);
    TextGenerator generator;
    TextGenerationSettings settings;
    settings.fontSize = fontSize;
    settings.fontStyle = style;
    settings.richText = (flags & 4) != 0;
    settings.resizeTextForBestFit = (flags & 8) != 0;
    settings.horizontalOverflow = (flags >> 4) & 1;
    settings.extents = Vector2f(float(data[1]) * 4, float(data[2]) * 4);
    generator.Populate(utf8, font, settings);

    Object::Delete(font);
    Object::Delete(texture);
    return 0;
}
