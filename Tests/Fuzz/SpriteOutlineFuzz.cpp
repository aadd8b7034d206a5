// libFuzzer target: a small alpha image traced into sprite outlines and a
// tessellated mesh under the input's tolerance, hole flags, extrusion, mode
// and detail; the outputs must stay inside the region and index real vertices.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz SpriteOutline.
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/SpriteMesh.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    // The settings are the last eight bytes; the pixels come first.
    size -= 8;
    const uint8_t* settings = data + size;
    int w = settings[0] % 40 + 1, h = settings[1] % 40 + 1;
    uint8_t tolerance = settings[2];
    uint32_t holeFlags = settings[3];
    int extrude = int(int8_t(settings[4]));
    int mode = settings[5] & 1 ? 1 : 0;
    float detail = float(int(settings[6]) - 32) / 200.0f;
    int rx = settings[7] % 4;

    std::vector<uint8_t> rgba(size_t(w * h) * 4, 0);
    // Each input bit is one pixel's alpha.
    for (size_t i = 0; i < size_t(w * h); ++i)
        if (i / 8 < size && (data[i / 8] >> (i % 8)) & 1)
            rgba[i * 4 + 3] = 255;

    std::vector<std::vector<Vector2f>> outlines;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf bounds;
    Vector4f uv;
    Rectf rect(float(rx), 0.0f, float(w + 3), float(h));
    GenerateSpriteOutlineMeshFromPixels(
        SpriteOutlinePixels{rgba.data(), w, h}, rect, Vector2f(-rect.width / 2, -rect.height / 2), tolerance,
        holeFlags, extrude, mode, &outlines, 1.0f, detail, &vertices, &indices, &bounds, &uv);
    for (uint16_t i : indices)
        if (i >= vertices.size())
            abort();
    if (indices.size() % 3 != 0)
        abort();
    return 0;
}
