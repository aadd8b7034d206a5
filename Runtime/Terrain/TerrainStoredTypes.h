#pragma once
// The records a terrain data asset stores, with the type names its stored
// form gives them. Value types wrap the engine's maths types so that they
// name themselves in type trees without touching other subsystems' traits.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class Texture2D;
class Material;
namespace Velmo
{
class GameObject;
}

// Vectors and float colours carry this meta flag in the type tree.
constexpr uint32_t kTerrainValueMetaFlag = 0x200000;

struct TerrainVector2 : Vector2f
{
    TerrainVector2() : Vector2f(0, 0) {}
    TerrainVector2(float x, float y) : Vector2f(x, y) {}
    static const char* GetTypeString() { return "Vector2f"; }
};

struct TerrainVector3 : Vector3f
{
    TerrainVector3() : Vector3f(0, 0, 0) {}
    TerrainVector3(float x, float y, float z) : Vector3f(x, y, z) {}
    TerrainVector3(const Vector3f& v) : Vector3f(v) {}
    static const char* GetTypeString() { return "Vector3f"; }
};

struct TerrainColor : ColorRGBAf
{
    TerrainColor() : ColorRGBAf(0, 0, 0, 0) {}
    TerrainColor(float r, float g, float b, float a) : ColorRGBAf(r, g, b, a) {}
    static const char* GetTypeString() { return "ColorRGBA"; }
};

struct TerrainColor32 : ColorRGBA32
{
    TerrainColor32() : ColorRGBA32(0, 0, 0, 0) {}
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        ColorRGBA32::Transfer(transfer);
    }
};

struct TerrainBounds
{
    TerrainVector3 m_Center;
    TerrainVector3 m_Extent;
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center", kTerrainValueMetaFlag);
        transfer.Transfer(m_Extent, "m_Extent", kTerrainValueMetaFlag);
    }
};

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    TerrainVector2 tileSize{15, 15};
    TerrainVector2 tileOffset{0, 0};
    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct DetailPatch
{
    TerrainBounds bounds;
    std::vector<uint8_t> layerIndices;
    std::vector<uint8_t> numberOfObjects;
    // Run time only: the detail renderers drop this patch's meshes.
    uint8_t needsRebuild = 0;
    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct DetailPrototype
{
    PPtr<Velmo::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1, maxWidth = 2, minHeight = 1, maxHeight = 2;
    float noiseSpread = 10;
    float bendFactor = 1;
    TerrainColor healthyColor{67 / 255.0f, 249 / 255.0f, 42 / 255.0f, 1};
    TerrainColor dryColor{205 / 255.0f, 188 / 255.0f, 26 / 255.0f, 1};
    float lightmapFactor = 1;
    int renderMode = 2;
    int usePrototypeMesh = 0;
    // Run time only: the geometry of one object, uvs in atlas coordinates
    // once the atlas is built; empty for a prototype that cannot be used.
    std::vector<Vector3f> templateVertices;
    std::vector<Vector3f> templateNormals;
    std::vector<Vector2f> templateUvs;
    std::vector<ColorRGBA32> templateColors;
    std::vector<uint16_t> templateTriangles;
    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct TreeInstance
{
    TerrainVector3 position;
    float widthScale = 0;
    float heightScale = 0;
    TerrainColor32 color;
    TerrainColor32 lightmapColor;
    int index = 0;
    // Run time only: squared horizontal distance to the camera.
    float m_TemporaryDistance = 0;
    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct TreePrototype
{
    PPtr<Velmo::GameObject> prefab;
    float bendFactor = 1;
    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
