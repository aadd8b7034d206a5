#pragma once
// ClothRenderer (class 161): draws the InteractiveCloth on its game object
// from the cloth's render arrays, which are already in world space (so its
// world matrix is the identity whatever its Transform), through the device's
// dynamic VBO. While no camera sees it, it can keep the cloth asleep.
#include "Runtime/Math/Intersection.h"
#include "Runtime/Meshes/Renderer.h"

class InteractiveCloth;

// Vertex channel bits as the cloth fills them.
enum ClothChannel : uint32_t
{
    kClothChannelPosition = 1,
    kClothChannelNormal = 2,
    kClothChannelColor = 4,
    kClothChannelUV0 = 8,
    kClothChannelUV1 = 0x10,
    kClothChannelTangent = 0x20,
};

class ClothRenderer : public Renderer
{
    VELMO_DECLARE_OBJECT(ClothRenderer, 161, Renderer)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ClothRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ClothRenderer() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;

    void UpdateClothData();
    void UpdateBounds();
    // The channels of request that the cloth can supply are made current;
    // returns those it cannot.
    uint32_t UpdateVBO(uint32_t request);
    // Writes count vertices of the used channels, packed in channel order.
    static void FillVertices(const InteractiveCloth& cloth, uint8_t* destination, uint32_t count,
                             uint32_t used);
    static int ChannelStride(uint32_t used);

    bool GetPauseWhenNotVisible() const { return m_PauseWhenNotVisible; }
    void SetPauseWhenNotVisible(bool value) { m_PauseWhenNotVisible = value; }
    bool IsPausedByInvisibility() const { return m_PausedByInvisibility; }
    uint32_t GetCurrentChannels() const { return m_CurrentChannels; }
    uint32_t GetMissingChannels() const { return m_MissingChannels; }
    const AABB& GetClothBounds() const { return m_Bounds; }
    InteractiveCloth* GetCloth();

private:
    uint32_t m_CurrentChannels = 0;
    uint32_t m_MissingChannels = 0;
    AABB m_Bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    bool m_PauseWhenNotVisible = true;
    bool m_PausedByInvisibility = false;
    bool m_ClothBoundsDirty = true;
};
