// ClassNumbers [FILE]: writes the native class numbers in use (the text of
// docs/class-numbers.md) to FILE, or to standard output.
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "tools/ClassNumbers/ClassNumbers.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc > 2)
    {
        std::fprintf(stderr, "usage: %s [FILE]\n", argv[0]);
        return 2;
    }
    PlayerInitMainThread();
    InitializeEngine();
    const std::string text = FormatClassNumbersDocument();
    CleanupEngine();
    FILE* out = argc == 2 ? std::fopen(argv[1], "wb") : stdout;
    if (out == nullptr)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (argc == 2)
        return std::fclose(out) == 0 && written ? 0 : 1;
    return written ? 0 : 1;
}
