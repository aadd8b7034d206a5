#pragma once
// The compressed form of a mesh: vertex channels, indices and skin quantised
// to a few bits per value and packed into bit vectors (value i's bit k at
// stream bit i * bitSize + k, least significant bit of byte 0 first).
#include <cstdint>
#include <vector>

class Mesh;

// Floats quantised between m_Start and m_Start + m_Range.
struct FloatBitVector
{
    uint32_t m_NumItems = 0;
    float m_Range = 0;
    float m_Start = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    void Pack(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
              bool adjustBitSize);
    // chunkCount -1: m_NumItems / itemsPerChunk. Reads only values the
    // stream holds (IsConsistent must hold).
    void Unpack(float* data, int itemsPerChunk, int chunkStride, int firstItem, int chunkCount) const;
    // The bit size is at most 32 and the data holds every item.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct IntBitVector
{
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

    void Pack(const uint16_t* values, int count);
    void Pack(const uint32_t* values, int count);
    void Unpack(uint16_t* values) const;
    void Unpack(uint32_t* values) const;
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class CompressedMesh
{
public:
    FloatBitVector m_Vertices;
    FloatBitVector m_UV;
    FloatBitVector m_BindPoses;
    FloatBitVector m_Normals;
    FloatBitVector m_Tangents;
    IntBitVector m_Weights;
    IntBitVector m_NormalSigns;
    IntBitVector m_TangentSigns;
    IntBitVector m_BoneIndices;
    IntBitVector m_Triangles;
    IntBitVector m_Colors;

    void Compress(const Mesh& mesh, int level);
    // Rebuilds the mesh's index buffer, vertex data, bind poses and skin.
    // False (mesh left without the damaged parts, error logged) when the
    // stored bit sizes, byte counts or item counts disagree.
    bool Decompress(Mesh& mesh) const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
