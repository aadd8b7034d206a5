#pragma once
// Texture atlas packing: copies a list of textures into one atlas texture and
// tells where each one landed, in texture coordinates.
#include <cstdint>

class Texture2D;

struct AtlasRect
{
    float x, y, width, height;
};

// Binary-tree rectangle packer node: a leaf, or exactly two children.
struct AtlasNode
{
    float x = 0, y = 0, width = 0, height = 0;
    AtlasNode* left = nullptr;
    AtlasNode* right = nullptr;
    bool occupied = false;

    AtlasNode() = default;
    AtlasNode(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    ~AtlasNode();
    AtlasNode(const AtlasNode&) = delete;
    AtlasNode& operator=(const AtlasNode&) = delete;

    // The node the rectangle was placed in, or null.
    AtlasNode* Insert(bool alignToBlocks, int width, int height, int padding);
};

// textures and rects have count entries; null entries get (0, 0, 0, 0).
// False only when no layout was found (the atlas is then unchanged).
bool PackTextures(Texture2D* atlas, int maxAtlasSize, int count, Texture2D* const* textures, AtlasRect* rects,
                  int padding, bool finalize, bool makeNoLongerReadable);
// The packing and copying for a list without repeats or null entries.
bool PackTexturesIntoAtlas(Texture2D* atlas, int maxAtlasSize, int count, Texture2D* const* textures,
                           AtlasRect* rects, int padding, int options);
