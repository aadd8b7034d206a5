// libFuzzer target: font files through a dynamic Font (faces opened from
// memory, glyphs rasterised into the glyph texture) and text generation with
// rich-text markup over it, as the player draws text. An input is either a
// whole font file, or edits of the installed Liberation Sans file (so that
// deep parts of a real font get damaged), then the text to lay out (UTF-16),
// then eight bytes of settings at the end: size (two bytes, up to 4096
// pixels), style, rendering mode, flags, text length (two bytes) and mode
// (bit 0: whole file). Built only with -DVELMO_FUZZ=ON; run it with
// scripts/fuzz FontText.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/UnicodeConversion.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/IMGUI/TextGenerator.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/FuzzLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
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
    SetLogRedirectCallback(&DiscardFuzzLogText);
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
    const uint8_t* tail = data + size - 8;
    const int sizeValue = tail[0] | (tail[1] << 8);
    const int style = tail[2] & 3;
    const int renderingMode = tail[3] % 5;
    const uint8_t flags = tail[4];
    const size_t textLength = std::min<size_t>((size_t)(tail[5] | (tail[6] << 8)), (size - 8) / 2);
    const bool wholeFile = tail[7] & 1;
    // Mostly sizes text is drawn at; bit 5 of the flags reaches the largest
    // the glyph texture takes.
    const int fontSize = 1 + sizeValue % ((flags & 0x20) != 0 ? 4096 : 256);
    const size_t textStart = size - 8 - textLength * 2;

    std::vector<char> fontData;
    if (wholeFile)
        fontData.assign(data, data + textStart);
    else
    {
        const std::string& base = LiberationSans();
        fontData.assign(base.begin(), base.end());
        for (size_t at = 0; at + 4 <= textStart && !fontData.empty(); at += 4)
        {
            const size_t offset =
                ((size_t)data[at] | ((size_t)data[at + 1] << 8) | ((size_t)data[at + 2] << 16)) %
                fontData.size();
            fontData[offset] = (char)data[at + 3];
        }
    }
    std::vector<uint16_t> text;
    for (size_t k = textStart; k + 1 < size - 8; k += 2)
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
    settings.extents = Vector2f(float(tail[0]) * 4, float(tail[1]) * 4);
    generator.Populate(utf8, font, settings);

    Object::Delete(font);
    Object::Delete(texture);
    return 0;
}
