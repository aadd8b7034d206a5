// SpriteSheetGenerator DESCRIPTION PNG: draws the sprite sheet a JSON
// description gives (see SpriteSheet.h) and writes it as a PNG.
#include "tools/SpriteSheetGenerator/SpriteSheet.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s DESCRIPTION.json OUTPUT.png\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!GenerateSpriteSheet(argv[1], argv[2], error))
    {
        std::fprintf(stderr, "%s", error.c_str());
        return 1;
    }
    return 0;
}
