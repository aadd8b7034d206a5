// Text generation of a 2,000-character paragraph with the default font
// (Liberation Sans, dynamic, 16 px), wrapped at 300 px with rich-text markup
// parsing on: the glyphs are already in the texture after the first
// iteration, so this measures layout, markup and glyph lookups. Reported as
// time per character ("s_per_char": seconds, printed with an SI prefix).
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/IMGUI/TextGenerator.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "tools/SerializedFileWriter/FontFileWriter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
std::string Paragraph(size_t length)
{
    static const char kWords[] =
        "The quiet zombies shuffle across the <b>moonlit</b> graveyard while the hero waits "
        "behind a <color=#80ff80>mossy</color> stone, counting every turn. ";
    std::string text;
    while (text.size() < length)
        text += kWords;
    text.resize(length);
    return text;
}

void BM_GenerateParagraph(benchmark::State& state)
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    SetSystemFontFolders({});
    DynamicFontSource source;
    source.name = "Arial";
    std::string bytes;
    if (!ReadFileToString(bytes, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"))
    {
        state.SkipWithError("Liberation Sans is not installed (scripts/setup)");
        CleanupEngine();
        return;
    }
    source.data.assign(bytes.begin(), bytes.end());
    std::string error;
    Font* font = CreateDynamicFontForWriting(source, error);
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    font->SetTexture(texture);
    font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);

    const std::string text = Paragraph((size_t)state.range(0));
    TextGenerationSettings settings;
    settings.extents = Vector2f(300, 100000);
    settings.richText = true;
    TextGenerator generator;
    for (auto _ : state)
    {
        generator.Populate(text, font, settings);
        benchmark::DoNotOptimize(generator.vertices.data());
    }
    if (!generator.success)
        state.SkipWithError("text generation failed");
    state.SetItemsProcessed(state.iterations() * (int64_t)text.size());
    state.counters["s_per_char"] =
        benchmark::Counter((double)state.iterations() * (double)text.size(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    CleanupEngine();
}
BENCHMARK(BM_GenerateParagraph)->Arg(2000)->Unit(benchmark::kMicrosecond);
} // namespace
