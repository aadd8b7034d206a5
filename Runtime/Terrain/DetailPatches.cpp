// The run-time half of a terrain's detail database: a geometry template
// per prototype (a mesh's, or a quad for grass from a texture), the atlas
// of their textures, and one mesh per patch and render mode whose objects
// are placed pseudo-randomly, the same on every build: each sample cell
// reseeds the generator, and an ordered dither spreads fractional counts.
#include "Runtime/Core/PerlinNoise.h"
#include "Runtime/Core/XorShift128.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureAtlas.h"

#include <algorithm>
#include <cmath>

namespace
{
// The 8 x 8 ordered-dither thresholds, row a = column mod 8, column b = row mod 8.
const uint8_t kDetailDither[8][8] = {{1, 49, 13, 61, 4, 52, 16, 64}, {33, 17, 45, 29, 36, 20, 48, 32},
                                     {9, 57, 5, 53, 12, 60, 8, 56},  {41, 25, 37, 21, 44, 28, 40, 24},
                                     {3, 51, 15, 63, 2, 50, 14, 62}, {35, 19, 47, 31, 34, 18, 46, 30},
                                     {11, 59, 7, 55, 10, 58, 6, 54}, {43, 27, 39, 23, 42, 26, 38, 22}};

// The table holds 1 to 64 once each, so the offset runs from 0.5/64 to 63.5/64: above 0 and below
// 1. Added to a count before truncation, it leaves a whole count as it is and rounds a fractional
// one up in a matching share of the cells. A count of 3 at density 0.5 gives 1.5: the 32 cells
// with a threshold of 33 or more yield 2, the other 32 yield 1.
float DetailDitherOffset(int sx, int sz)
{
    // The masks repeat the pattern every 8 samples, counted from the patch's own corner.
    return (float(kDetailDither[sx & 7][sz & 7]) - 0.5f) * 0.015625f;
}

// Marsaglia's xorshift128, seeded as the detail placement wants.
struct DetailRandom : XorShift128
{
    explicit DetailRandom(uint32_t seed) : XorShift128(Seeded(seed)) {}
    // Takes one draw per call, so the order of calls decides which value lands where. An extra
    // draw would move what follows it in the same sample cell.
    float NextFloat() { return ToUnit(Next()); }
};

// An empty template is also the mark of an unusable prototype: DetailLayerUsable rejects it, and
// no objects are counted or built for it.
void ClearDetailTemplate(DetailPrototype& p)
{
    p.templateVertices.clear();
    p.templateNormals.clear();
    p.templateUvs.clear();
    p.templateColors.clear();
    p.templateTriangles.clear();
}

// The prototype's template from its mesh or texture; the texture its
// objects sample, or null when the prototype is skipped.
Texture2D* BuildDetailTemplate(DetailPrototype& p)
{
    // Clearing comes first so that each early return below leaves the template empty. The mesh
    // branch copies nothing until its last check has passed, so a refused mesh leaves no
    // half-filled arrays.
    ClearDetailTemplate(p);
    Velmo::GameObject* object = p.prototype.Dereference();
    if (p.usePrototypeMesh != 0 && object != nullptr)
    {
        Renderer* renderer = static_cast<Renderer*>(object->QueryComponentByClassID(Renderer::kClassID));
        // The template is one triangle list sampling one texture, so a renderer with several
        // materials, or with none, is refused.
        if (renderer == nullptr || renderer->GetMaterialCount() != 1)
            return nullptr;
        Material* material = PPtr<Material>::FromInstanceID(renderer->GetMaterial(0)).Dereference();
        MeshFilter* filter = static_cast<MeshFilter*>(object->QueryComponentByClassID(MeshFilter::kClassID));
        Mesh* mesh = filter != nullptr ? filter->GetSharedMeshPtr() : nullptr;
        // Texture coordinates are required because EnsurePrototypesReady moves them into the
        // prototype's atlas rectangle.
        if (material == nullptr || mesh == nullptr || mesh->GetVertexCount() == 0 ||
            !mesh->GetVertexData().HasChannel(kVertexChannelTexCoord0) || mesh->GetTotalIndexCount() == 0)
            return nullptr;
        // A billboard (mode 0) spreads exactly four corners: another mesh
        // has no corners to spread.
        if (p.renderMode == 0 && mesh->GetVertexCount() != 4)
            return nullptr;
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        // A mesh can have indices and still give no triangles here, so the index count tested
        // above is not enough.
        if (triangles.empty())
            return nullptr;
        mesh->GetVertices(p.templateVertices);
        mesh->GetUvs(0, p.templateUvs);
        const VertexData& vd = mesh->GetVertexData();
        const uint32_t n = mesh->GetVertexCount();
        // Normals and colours get a default when the mesh lacks them, because CreatePatchMesh
        // reads every template array with the same vertex index and needs them equally long.
        if (vd.HasChannel(kVertexChannelNormal))
        {
            StrideIterator<Vector3f> it = vd.GetChannelIterator<Vector3f>(kVertexChannelNormal);
            for (uint32_t i = 0; i < n; ++i)
                p.templateNormals.push_back(it[i]);
        }
        else
            p.templateNormals.assign(n, Vector3f(0, 1, 0));
        // Colours are read as four bytes, which is done only for a channel format other than 0.
        // Otherwise white is used, which leaves the tint unchanged when the two are multiplied.
        if (vd.HasChannel(kVertexChannelColor) && vd.GetChannel(kVertexChannelColor).format != 0)
        {
            StrideIterator<ColorRGBA32> it = vd.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
            for (uint32_t i = 0; i < n; ++i)
                p.templateColors.push_back(it[i]);
        }
        else
            p.templateColors.assign(n, ColorRGBA32(255, 255, 255, 255));
        for (uint32_t index : triangles)
            p.templateTriangles.push_back(uint16_t(index));
        Object* texture = material->GetTexture(FastPropertyName::FromString("_MainTex"));
        return ObjectCast<Texture2D>(texture);
    }
    Texture2D* texture = p.prototypeTexture.Dereference();
    // A prototype that asks for a mesh but whose object is gone is skipped; it does not fall back
    // to the textured quad.
    if (p.usePrototypeMesh != 0 || texture == nullptr)
        return nullptr;
    // One unit wide around its root and one unit high from y = 0, so scaling by width and height
    // keeps the foot on the ground. The corner order, lower left, upper left, upper right, lower
    // right, must match the corners array in CreatePatchMesh.
    p.templateVertices = {Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0),
                          Vector3f(0.5f, 0, 0)};
    // The foot is darker than the top, and its alpha of 0 stays 0 whatever the tint, since the two
    // are multiplied.
    p.templateColors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255),
                        ColorRGBA32(255, 255, 255, 255), ColorRGBA32(160, 160, 160, 0)};
    p.templateUvs = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    // The quad has no normals of its own: a vertex-lit quad faces its
    // turn's front (mode 2 replaces them by the terrain's).
    p.templateNormals.assign(4, Vector3f(0, 0, 1));
    p.templateTriangles = {0, 1, 2, 2, 3, 0};
    return texture;
}

bool DetailLayerUsable(const DetailPrototype& p, int mode)
{
    return p.renderMode == mode && !p.templateVertices.empty() && !p.templateTriangles.empty();
}

// The stored counts are checked on awake; a patch or prototype list
// changed since then is read only as far as it agrees.
const DetailPrototype* DetailLayerPrototype(const std::vector<DetailPrototype>& prototypes,
                                            const DetailPatch& patch, size_t layer, int samples, int mode)
{
    // Counts lie layer after layer, samples x samples each, so a layer is readable only if the
    // array reaches its end: with 16 samples, layer 1 needs at least 512 entries. Null tells the
    // caller to skip the layer, also when its prototype belongs to another render mode.
    const size_t index = patch.layerIndices[layer];
    if (index >= prototypes.size() ||
        patch.numberOfObjects.size() < (layer + 1) * size_t(samples) * size_t(samples))
        return nullptr;
    return DetailLayerUsable(prototypes[index], mode) ? &prototypes[index] : nullptr;
}

Vector3f DetailRotate(const Quaternionf& q, const Vector3f& v)
{
    Matrix4x4f m;
    QuaternionToMatrix4x4(q, m);
    return m.MultiplyVector3(v);
}

uint8_t DetailByte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

// The database owns its atlas, whichever thread packed it; the prototypes' own textures are only
// referenced.
DetailDatabase::~DetailDatabase()
{
    if (m_Atlas != nullptr)
        Object::Delete(m_Atlas);
}

// Packs the atlas ahead of time on the loading thread. Each early return leaves m_Atlas null, and
// EnsurePrototypesReady then packs on the main thread instead. On success the rectangles wait in
// m_PreloadedRects, in the order of the preload list, until that method applies them by prototype
// index.
void DetailDatabase::PackPreloadedAtlas()
{
    if (m_PreloadTextureAtlasData.empty() || m_Atlas != nullptr)
        return;
    std::vector<Texture2D*> textures;
    for (const PPtr<Texture2D>& entry : m_PreloadTextureAtlasData)
    {
        Texture2D* texture = ObjectCast<Texture2D>(InstanceIDToObjectThreadSafe(entry.GetInstanceID()));
        // One missing texture gives up the whole preload: leaving it out would shift the later
        // rectangles onto the wrong prototypes.
        if (texture == nullptr)
            return;
        textures.push_back(texture);
    }
    // Not in the object map until the main thread takes it in.
    auto* atlas =
        static_cast<Texture2D*>(ProduceObjectOfClass<Texture2D>(kMemTexture, kCreateObjectFromNonMainThread));
    if (atlas == nullptr)
        return;
    atlas->Reset();
    atlas->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipmapMask, 1);
    // One source with a nonzero colour space is enough to give the whole atlas that setting, as a
    // texture has only one.
    int colorSpace = 0;
    for (Texture2D* texture : textures)
        if (texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
    atlas->SetStoredColorSpaceNoApply(colorSpace);
    m_PreloadedRects.assign(textures.size(), AtlasRect{0, 0, 0, 0});
    if (!PackTextures(atlas, kMaxAtlasSize, int(textures.size()), textures.data(), m_PreloadedRects.data(), 0,
                      false, false))
    {
        m_PreloadedRects.clear();
        Object::Delete(atlas);
        return;
    }
    // The mip chain the main thread's packing builds, made here too.
    atlas->RebuildMipLevels();
    // Set only after packing has succeeded. The atlas still has instance ID 0, by which
    // EnsurePrototypesReady recognises it.
    m_Atlas = atlas;
}

// Rebuilds templates and atlas when the prototypes are marked dirty, and does nothing otherwise.
// It must run before template data is read, because only afterwards do the uvs point into the
// atlas.
void DetailDatabase::EnsurePrototypesReady()
{
    if (!m_IsDirty)
        return;
    std::vector<Texture2D*> textures;
    // Every prototype adds an entry, null included, so textures, rectangles and prototypes share
    // one index. Rebuilding also restores the source uvs; without that, a second pass would
    // squeeze already remapped uvs into the rectangle again.
    for (DetailPrototype& p : m_DetailPrototypes)
        textures.push_back(BuildDetailTemplate(p));
    if (m_Atlas != nullptr && m_Atlas->GetInstanceID() == 0)
    {
        // Packed on the loading thread: taken in and uploaded as it is.
        Object::AllocateInstanceID(m_Atlas);
        m_Atlas->SetHideFlags(kHideAndDontSave);
        m_Atlas->SetName("Detail Atlas");
        m_Atlas->SetWrapMode(1);
        for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
        {
            // A prototype beyond the preloaded rectangles gets an empty one, which puts all its
            // uvs at 0, 0.
            const AtlasRect r = i < m_PreloadedRects.size() ? m_PreloadedRects[i] : AtlasRect{0, 0, 0, 0};
            // Scales and shifts the uvs into the rectangle: with x = 0.5 and width = 0.25, a u of
            // 0 becomes 0.5 and a u of 1 becomes 0.75.
            for (Vector2f& uv : m_DetailPrototypes[i].templateUvs)
                uv = Vector2f(r.x + r.width * uv.x, r.y + r.height * uv.y);
        }
        m_PreloadedRects.clear();
        m_Atlas->AwakeAfterLoad(0);
        m_IsDirty = false;
        return;
    }
    // The texture object is created once and repacked afterwards, so pointers to it stay good
    // across prototype changes.
    if (m_Atlas == nullptr)
    {
        m_Atlas = Object::Produce<Texture2D>(kMemTexture);
        m_Atlas->Reset();
        m_Atlas->SetHideFlags(kHideAndDontSave);
        m_Atlas->SetName("Detail Atlas");
        m_Atlas->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipmapMask, 1);
        m_Atlas->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    }
    m_Atlas->SetWrapMode(1);
    int colorSpace = 0;
    for (Texture2D* texture : textures)
        if (texture != nullptr && texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
    m_Atlas->SetStoredColorSpaceNoApply(colorSpace);
    std::vector<AtlasRect> rects(textures.size(), AtlasRect{0, 0, 0, 0});
    if (!textures.empty())
        PackTextures(m_Atlas, kMaxAtlasSize, int(textures.size()), textures.data(), rects.data(), 0, true,
                     false);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
        for (Vector2f& uv : m_DetailPrototypes[i].templateUvs)
            uv = Vector2f(rects[i].x + rects[i].width * uv.x, rects[i].y + rects[i].height * uv.y);
    m_IsDirty = false;
}

bool DetailDatabase::PatchHasNoObjects(int x, int z) const
{
    // Patches are stored with x running fastest: with 16 patches a side, x = 3 and z = 2 is entry
    // 35. A negative coordinate wraps in this sum, so the range tests must stay ahead of the
    // access. Outside the grid counts as empty.
    const size_t index = size_t(x) + size_t(z) * size_t(m_PatchCount);
    return x < 0 || z < 0 || x >= m_PatchCount || z >= m_PatchCount || index >= m_Patches.size() ||
           m_Patches[index].numberOfObjects.empty();
}

bool DetailDatabase::PatchNeedsRebuild(int x, int z) const
{
    // Outside the grid the answer is false. The flag is only read here, and CreatePatchMesh does
    // not clear it.
    const size_t index = size_t(x) + size_t(z) * size_t(m_PatchCount);
    return x >= 0 && z >= 0 && x < m_PatchCount && z < m_PatchCount && index < m_Patches.size() &&
           m_Patches[index].needsRebuild != 0;
}

// Adds up the vertices and indices a patch would need, so that CreatePatchMesh can return early
// and reserve memory. It works per layer while the builder applies the vertex limit per cell, so
// near the limit the totals can differ from what is built.
void DetailDatabase::CountPatchGeometry(int px, int pz, int mode, float density, int& V, int& I) const
{
    V = I = 0;
    if (PatchHasNoObjects(px, pz))
        return;
    const DetailPatch& patch = m_Patches[size_t(px) + size_t(pz) * size_t(m_PatchCount)];
    const int S = m_PatchSamples;
    for (size_t l = 0; l < patch.layerIndices.size(); ++l)
    {
        const DetailPrototype* layer = DetailLayerPrototype(m_DetailPrototypes, patch, l, S, mode);
        if (layer == nullptr)
            continue;
        const DetailPrototype& p = *layer;
        const int n = int(p.templateVertices.size()), m = int(p.templateTriangles.size());
        int64_t sum = 0;
        for (int sz = 0; sz < S; ++sz)
            for (int sx = 0; sx < S; ++sx)
            {
                const int c = patch.numberOfObjects[l * size_t(S) * S + size_t(sz) * S + size_t(sx)];
                if (c > 0)
                    sum += int(float(c) * density + DetailDitherOffset(sx, sz));
            }
        // Only whole objects are kept: with room for 10 vertices and 4 per object, k is at most 2.
        // The division is valid because DetailLayerPrototype has rejected empty templates.
        const int64_t k = std::min<int64_t>(sum, (kMaxVerticesPerPatchMesh - V) / n);
        V += int(n * k);
        I += int(m * k);
    }
}

// Builds the mesh of one patch for one render mode, or returns null when there is nothing to show.
// It collects the vertices in parallel arrays and creates the mesh only at the end, so the early
// returns have nothing to release.
Mesh* DetailDatabase::CreatePatchMesh(int px, int pz, int mode, float sizeX, float sizeZ, float density)
{
    EnsurePrototypesReady();
    // Written so that a NaN density also becomes 0. At 0 every count truncates to 0 and the method
    // returns null.
    density = density > 0.0f ? std::min(density, 1.0f) : 0.0f;
    int V = 0, I = 0;
    CountPatchGeometry(px, pz, mode, density, V, I);
    if (V == 0 || I == 0)
        return nullptr;
    // A nonzero V means the patch was found inside the grid, so this index is in range.
    const DetailPatch& patch = m_Patches[size_t(px) + size_t(pz) * size_t(m_PatchCount)];
    const Heightmap& heightmap = m_Owner.GetHeightmap();
    const int S = m_PatchSamples;
    const float PC = float(m_PatchCount);
    std::vector<Vector3f> positions, normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uv0, uv1;
    std::vector<Vector4f> tangents;
    std::vector<uint16_t> indices;
    positions.reserve(size_t(V));
    indices.reserve(size_t(I));
    float largestHalfWidth = 0, largestHeight = 0;
    for (size_t l = 0; l < patch.layerIndices.size(); ++l)
    {
        const DetailPrototype* layer = DetailLayerPrototype(m_DetailPrototypes, patch, l, S, mode);
        if (layer == nullptr)
            continue;
        const DetailPrototype& p = *layer;
        const int n = int(p.templateVertices.size());
        for (int sz = 0; sz < S; ++sz)
            for (int sx = 0; sx < S; ++sx)
            {
                // The same number finds the count and seeds the generator, so a change in layer
                // order or sample count also moves the objects.
                const uint32_t cell = uint32_t(l * size_t(S) * S + size_t(sz) * S + size_t(sx));
                const int c = patch.numberOfObjects[cell];
                if (c == 0)
                    continue;
                // With 16 patches a side, px = 2, pz = 3 and cell 5, the seed is 35 * 1013 + 5 =
                // 35460. Since each cell starts afresh, a new count in one cell does not move the
                // objects of others, and a lower density drops the last objects of a cell while
                // the first keep their places.
                DetailRandom random((uint32_t(m_PatchCount) * uint32_t(px) + uint32_t(pz)) * 1013u + cell);
                const int room = (kMaxVerticesPerPatchMesh - int(positions.size())) / n;
                // The cell's count is cut to the room left before density is applied. As density
                // is at most 1 and the offset below 1, k cannot exceed room, and a full mesh
                // yields 0.
                const int k = int(DetailDitherOffset(sx, sz) + float(std::min(c, room)) * density);
                for (int object = 0; object < k; ++object)
                {
                    const float r1 = random.NextFloat(), r2 = random.NextFloat();
                    // Patch corner, then sample cell, then a random place inside the cell, as
                    // fractions of the whole terrain. With 16 patches of 8 samples, px = 4, sx = 2
                    // and r1 = 0.5 give 0.25 + 2/128 + 0.5/128, about 0.2695.
                    const float u = float(px) / PC + float(sx) / (float(S) * PC) + r1 / (float(S) * PC);
                    const float v = float(pz) / PC + float(sz) / (float(S) * PC) + r2 / (float(S) * PC);
                    // Positions are relative to the terrain's origin, not the patch's.
                    const Vector3f at(u * sizeX, heightmap.GetInterpolatedHeight(u, v), v * sizeZ);
                    // Noise over the ground position makes neighbours look alike. The one factor t
                    // drives both colour and size: 0 is dry and smallest, 1 is healthy and
                    // largest. It is not clamped, so sizes can go slightly past their limits,
                    // while DetailByte clamps the colours.
                    const float t =
                        (PerlinNoise2D(p.noiseSpread * at.x, p.noiseSpread * at.z) + 0.69f) / 1.483f;
                    const ColorRGBA32 tint(DetailByte(p.healthyColor.r * t + p.dryColor.r * (1 - t)),
                                           DetailByte(p.healthyColor.g * t + p.dryColor.g * (1 - t)),
                                           DetailByte(p.healthyColor.b * t + p.dryColor.b * (1 - t)),
                                           DetailByte(p.healthyColor.a * t + p.dryColor.a * (1 - t)));
                    // The object's first vertex, taken before its vertices are added; the
                    // template's indices are shifted by it below.
                    const uint16_t g = uint16_t(positions.size());
                    if (mode == 0)
                    {
                        const float hw = p.minWidth * 0.5f + (p.maxWidth - p.minWidth) * 0.5f * t;
                        const float H = p.minHeight + (p.maxHeight - p.minHeight) * t;
                        const Vector3f normal = heightmap.GetInterpolatedNormal(u, v);
                        const Vector4f corners[4] = {Vector4f(-hw, 0, 0, 0), Vector4f(-hw, H, 0, 0),
                                                     Vector4f(hw, H, 0, 0), Vector4f(hw, 0, 0, 0)};
                        for (int i = 0; i < n; ++i)
                        {
                            // All corners of a billboard sit on its root, and the tangent carries
                            // each corner's offset.
                            positions.push_back(at);
                            normals.push_back(normal);
                            uv0.push_back(p.templateUvs[size_t(i)]);
                            tangents.push_back(corners[i & 3]);
                        }
                        largestHalfWidth = std::max(largestHalfWidth, hw);
                        largestHeight = std::max(largestHeight, H);
                    }
                    else
                    {
                        // Half of a random angle, as a quaternion needs: a draw of 0.5 gives a =
                        // pi / 2, which is a half turn about the y axis.
                        const float a = random.NextFloat() * 6.28318530718f * 0.5f;
                        const Quaternionf rotation(0, std::sin(a), 0, std::cos(a));
                        const float w = p.minWidth * (1 - t) + p.maxWidth * t;
                        const float H = p.minHeight * (1 - t) + p.maxHeight * t;
                        const Vector3f terrainNormal = heightmap.GetInterpolatedNormal(u, v);
                        for (int i = 0; i < n; ++i)
                        {
                            const Vector3f& tv = p.templateVertices[size_t(i)];
                            // Scaled first, then turned, then moved, so width and height follow
                            // the template's own axes and a foot at y = 0 stays at the root's
                            // height.
                            positions.push_back(
                                at + DetailRotate(rotation, Vector3f(tv.x * w, tv.y * H, tv.z * w)));
                            normals.push_back(mode == 2
                                                  ? terrainNormal
                                                  : DetailRotate(rotation, p.templateNormals[size_t(i)]));
                            uv0.push_back(p.templateUvs[size_t(i)]);
                        }
                    }
                    for (int i = 0; i < n; ++i)
                    {
                        const ColorRGBA32& tc = p.templateColors[size_t(i)];
                        // Multiplies bytes without a division: adding 1 makes 255 act as a factor
                        // of one, so 255 and 160 give 160, and a white template returns the tint
                        // exactly.
                        colors.push_back(ColorRGBA32(
                            uint8_t(((tint.r + 1) * tc.r) >> 8), uint8_t(((tint.g + 1) * tc.g) >> 8),
                            uint8_t(((tint.b + 1) * tc.b) >> 8), uint8_t(((tint.a + 1) * tc.a) >> 8)));
                        // All vertices of an object share the root's place on the terrain, so a
                        // map sampled with it gives one value for the whole object.
                        uv1.push_back(Vector2f(u, v));
                    }
                    for (uint16_t index : p.templateTriangles)
                        indices.push_back(uint16_t(index + g));
                }
            }
    }
    if (positions.empty() || indices.empty())
        return nullptr;
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    mesh->SetHideFlags(kHideAndDontSave);
    mesh->SetName("Detail Patch");
    uint32_t mask = (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) |
                    (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0) |
                    (1u << kVertexChannelTexCoord1);
    if (mode == 0)
        mask |= 1u << kVertexChannelTangent;
    const uint32_t count = uint32_t(positions.size());
    mesh->ResizeVertexData(count, mask, mesh->SelectStreamLayout(), mesh->SelectChannelFormats());
    VertexData& vd = mesh->GetVertexDataForEdit();
    StrideIterator<Vector3f> pos = vd.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    StrideIterator<Vector3f> nor = vd.GetChannelIterator<Vector3f>(kVertexChannelNormal);
    StrideIterator<ColorRGBA32> col = vd.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
    StrideIterator<Vector2f> t0 = vd.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
    StrideIterator<Vector2f> t1 = vd.GetChannelIterator<Vector2f>(kVertexChannelTexCoord1);
    // Only mode 0 puts the tangent channel in the mask, so this iterator may be used only in that
    // mode.
    StrideIterator<Vector4f> tan = vd.GetChannelIterator<Vector4f>(kVertexChannelTangent);
    for (uint32_t i = 0; i < count; ++i)
    {
        pos[i] = positions[i];
        nor[i] = normals[i];
        col[i] = colors[i];
        t0[i] = uv0[i];
        t1[i] = uv1[i];
        if (mode == 0)
            tan[i] = tangents[i];
    }
    mesh->SetSubMeshCount(1, false);
    mesh->SetSubMeshIndices(indices.data(), int(indices.size()), 0, kPrimitiveTriangles,
                            kIndices16Bit | kIndicesWholeMesh);
    mesh->MarkDataChanged(mask, true);
    // Must come before the enlargement below, which starts from these bounds; for billboards they
    // cover just the roots.
    mesh->RecalculateBounds();
    if (mode == 0)
    {
        // The billboards spread out from their roots in the shader.
        AABB bounds = mesh->GetBounds();
        // The larger of the two reaches is used on both ground axes, so the box does not depend on
        // which way the billboards face.
        const float grow = std::max(largestHalfWidth, largestHeight);
        bounds.m_Extent.x += grow;
        bounds.m_Extent.z += grow;
        // Half the height goes to the extent and half to the centre, so the bottom stays and the
        // top rises by the full height: for a height of 2, both grow by 1.
        bounds.m_Extent.y += largestHeight * 0.5f;
        bounds.m_Center.y += largestHeight * 0.5f;
        mesh->SetBounds(bounds);
    }
    return mesh;
}
