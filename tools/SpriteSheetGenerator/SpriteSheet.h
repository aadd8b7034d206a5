#pragma once
// Placeholder art: a sprite sheet drawn from a small JSON description of
// flat-coloured shapes, written as a PNG the content build then reads.
//
//   {
//     "size": [128, 32],
//     "sprites": [
//       {"name": "Zombie Head", "rect": [0, 0, 32, 32], "shapes": [
//         {"shape": "disc", "centre": [16, 16], "radius": 14, "color": "#6ebe5a"},
//         {"shape": "rect", "rect": [8, 10, 6, 6], "color": "#1e281e"}]},
//       ...
//     ]
//   }
//
// Coordinates are pixels from the top left (as image editors count them).
// A sprite's shapes are placed relative to its rect's corner and clipped to
// it; later shapes paint over earlier ones, their colour ("#rrggbb" or
// "#rrggbbaa") replacing what was there. A pixel takes a shape's colour when
// its centre lies inside the shape, so edges are hard, as pixel art wants.
// Shapes:
//   rect     "rect": [x, y, width, height]
//   disc     "centre": [x, y], "radius": r
//   ring     "centre", "radius" and "inner" (the hole's radius)
//   star     "centre", "radius" (the tips), "inner" (the notches),
//            "points" (at least 3) and "angle" (of the first tip, in degrees
//            counterclockwise from pointing right; default 90, up)
//   polygon  "points": [[x, y], ...] (at least 3; crossing edges fill by the
//            even-odd rule)
//   line     "from": [x, y], "to": [x, y], "width": w (square ends at the
//            end points)
// Everything else is transparent.
#include <cstdint>
#include <string>
#include <vector>

struct SpriteSheetImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // rows from the top
};

// Sheets are at most this many pixels on a side.
constexpr int kMaxSpriteSheetSide = 4096;

// Draws the description. On failure, error holds every problem found, one
// per line, each naming `sourceName`, the sprite and the field.
bool DrawSpriteSheet(const std::string& description, const std::string& sourceName, SpriteSheetImage& image,
                     std::string& error);

// Reads the description file and writes the sheet as a PNG.
bool GenerateSpriteSheet(const std::string& descriptionPath, const std::string& pngPath, std::string& error);
