// The mesh's stored record (version 8): sub-meshes, blend shapes, skin,
// flags, then either the plain vertex data, index buffer and skin or the
// compressed mesh, then bounds and usage flags.
#include "Runtime/Core/Logging.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshCompression.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <string>

// Value types the mesh record nests, under their stored type names.
template <class T> struct MeshNestedValueTraits
{
    // The in-memory size stands for the stored minimum, so this base suits only types whose record
    // is at least as large as the object, without padding that is not stored.
    static constexpr size_t kMinStreamSize = sizeof(T);
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        // Hands over to the value's own Transfer, so a specialization has to add only the type
        // name.
        data.Transfer(transfer);
    }
};
template <> struct SerializeTraits<Vector3f> : MeshNestedValueTraits<Vector3f>
{
    static const char* GetTypeString() { return Vector3f::kTypeName; }
};
template <> struct SerializeTraits<AABB> : MeshNestedValueTraits<AABB>
{
    static const char* GetTypeString() { return AABB::kTypeName; }
};
template <> struct SerializeTraits<Matrix4x4f> : MeshNestedValueTraits<Matrix4x4f>
{
    static const char* GetTypeString() { return "Matrix4x4f"; }
};

template <class TransferFunction> void SubMesh::Transfer(TransferFunction& transfer)
{
    // One function serves reading, writing and type description, so the order and names of these
    // calls are the stored layout. Changing either changes what existing records mean.
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}

// The skin record of the vector kernels, stored as "BoneInfluence".
template <> struct SerializeTraits<BoneInfluence>
{
    static const char* GetTypeString() { return "BoneInfluence"; }
    // Four weights and four bone indices of 4 bytes each make 32.
    static constexpr size_t kMinStreamSize = 32;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction> static void Transfer(BoneInfluence& b, TransferFunction& transfer)
    {
        // Each array element is stored as a field of its own, with the brackets as part of its
        // name.
        transfer.Transfer(b.weight[0], "weight[0]");
        transfer.Transfer(b.weight[1], "weight[1]");
        transfer.Transfer(b.weight[2], "weight[2]");
        transfer.Transfer(b.weight[3], "weight[3]");
        transfer.Transfer(b.boneIndex[0], "boneIndex[0]");
        transfer.Transfer(b.boneIndex[1], "boneIndex[1]");
        transfer.Transfer(b.boneIndex[2], "boneIndex[2]");
        transfer.Transfer(b.boneIndex[3], "boneIndex[3]");
    }
};

template <class TransferFunction> void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

template <class TransferFunction> void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    // The flags can end off an alignment boundary; padding here lets the next shape in the array
    // start on one.
    transfer.Align();
}

template <class TransferFunction> void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template <class TransferFunction> void BlendShapeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(channels, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

namespace
{
// Picks the vertex data's separate describe, read or write routine at compile time. Only the
// describing branch opens and closes the field itself. A transfer that is none of the three does
// nothing here.
template <class TransferFunction> void TransferVertexData(TransferFunction& transfer, VertexData& vertexData)
{
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        transfer.BeginField("m_VertexData", "VertexData", &vertexData, kHiddenField);
        vertexData.TransferTypeTree(transfer);
        transfer.EndField();
    }
    else if constexpr (TransferFunction::IsReading())
        vertexData.TransferRead(transfer);
    else if constexpr (TransferFunction::IsWriting())
        vertexData.TransferWrite(transfer);
}

// Detects a reference-remapping transfer by whether the call compiles for its type. The function
// is not called, so its result plays no part.
template <class TransferFunction> constexpr bool IsRemap()
{
    return requires
    {
        TransferFunction::IsRemapPPtrTransfer();
    };
}
} // namespace

template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The rest sits in the else branch so that it is not instantiated for a remapping transfer; a
    // return alone would still leave that code to be compiled.
    if constexpr (IsRemap<TransferFunction>())
    {
        // A mesh refers to no other object.
        return;
    }
    else
    {
        transfer.SetVersion(8);
        transfer.Transfer(m_SubMeshes, "m_SubMeshes", kHiddenField);
        transfer.Transfer(m_Shapes, "m_Shapes", kHiddenField);
        transfer.Transfer(m_BindPose, "m_BindPose", kHiddenField);
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kHiddenField);
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kHiddenField);
        // On reading, this value must arrive before the choice of form below, which depends on it.
        transfer.Transfer(m_MeshCompression, "m_MeshCompression", kHiddenField);
        transfer.Transfer(m_StreamCompression, "m_StreamCompression", kHiddenField);
        transfer.Transfer(m_IsReadable, "m_IsReadable", kHiddenField);
        transfer.Transfer(m_KeepVertices, "m_KeepVertices", kHiddenField);
        transfer.Transfer(m_KeepIndices, "m_KeepIndices", kHiddenField);
        transfer.Align();

        // A clone always travels in the plain form, at full precision.
        const bool plain = m_MeshCompression == 0 || (transfer.GetFlags() & kSkipGameObjectLinks) != 0;
        // Stays empty in the plain form, yet is transferred either way, so both forms have the
        // same sequence of fields.
        CompressedMesh compressed;
        // A type description takes this branch whatever the compression setting, since it needs
        // the fields and not their contents.
        if (plain || TransferFunction::IsBuildingTypeTree())
        {
            transfer.Transfer(m_IndexBuffer, "m_IndexBuffer", kHiddenField);
            transfer.Transfer(m_Skin, "m_Skin", kHiddenField);
            TransferVertexData(transfer, m_VertexData);
        }
        else
        {
            // Plain data stored beside a compressed form is read and ignored.
            std::vector<uint8_t> indexBuffer;
            // These locals keep the field sequence intact. On writing they are empty, so the
            // record carries no plain copy beside the compressed one; on reading they absorb
            // whatever is stored there.
            std::vector<BoneInfluence> skin;
            VertexData vertexData;
            transfer.Transfer(indexBuffer, "m_IndexBuffer", kHiddenField);
            transfer.Transfer(skin, "m_Skin", kHiddenField);
            TransferVertexData(transfer, vertexData);
            // Compression has to fill the local before it is transferred below.
            if constexpr (TransferFunction::IsWriting())
                compressed.Compress(*this, m_MeshCompression);
        }
        transfer.Align();
        transfer.Transfer(compressed, "m_CompressedMesh", kHiddenField);
        if constexpr (TransferFunction::IsReading())
        {
            if (!plain)
            {
                // Decompression starts from a mesh without old geometry. Swapping with an empty
                // local hands the previous vertex data to that local, which ends with this block.
                m_IndexBuffer.clear();
                m_Skin.clear();
                VertexData empty;
                m_VertexData.Swap(empty);
                // A failed decompression may have filled some parts already, so all three are
                // emptied again. Sub-meshes that still claim indices then fail the range check in
                // ValidateAfterRead, which reports the mesh and resets it.
                if (!compressed.Decompress(*this))
                {
                    m_IndexBuffer.clear();
                    m_Skin.clear();
                    VertexData none;
                    m_VertexData.Swap(none);
                }
            }
        }
        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kHiddenField);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kHiddenField);
        if constexpr (TransferFunction::IsReading())
        {
            // Whatever was derived from the previous skin no longer matches the data just read,
            // and both buffers count as changed. Validation comes last because it needs every
            // field in place, including decompressed ones.
            ClearSkinCaches();
            m_VerticesDirty = true;
            m_IndicesDirty = true;
            ValidateAfterRead();
        }
    }
}

// Checks that every stored index and range stays inside the array it refers to, so later code can
// use them without checking again. The first problem found ends the remaining checks, as each loop
// also tests that no problem is set. A damaged mesh becomes an empty one instead of failing the
// load.
void Mesh::ValidateAfterRead()
{
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    // Indices are 16 bits wide, hence two bytes each.
    const size_t indexCount = m_IndexBuffer.size() / 2;
    std::string problem;
    if (m_IndexBuffer.size() % 2 != 0)
        problem = "its index buffer has an odd byte count";
    for (size_t i = 0; problem.empty() && i < m_SubMeshes.size(); ++i)
    {
        const SubMesh& sm = m_SubMeshes[i];
        // Sums are formed in 64 bits so that large stored values cannot wrap around and pass. With
        // 6 indices in the buffer, firstByte 6 and indexCount 3 give 3 + 3 = 6, which just fits;
        // firstByte 8 gives 7 and fails. An odd firstByte would start in the middle of an index.
        if (sm.topology < kMeshTopologyTriangles || sm.topology > kMeshTopologyPoints)
            problem = "a sub-mesh has an unknown topology";
        else if (sm.firstByte % 2 != 0 || uint64_t(sm.firstByte) / 2 + sm.indexCount > indexCount)
            problem = "a sub-mesh's index range lies outside the index buffer";
        else if (uint64_t(sm.firstVertex) + sm.vertexCount > vertexCount)
            problem = "a sub-mesh's vertex range lies outside the vertices";
    }
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    // Covers the whole buffer, including indices no sub-mesh uses.
    for (size_t i = 0; problem.empty() && i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            problem = "an index refers to a vertex the mesh does not have";
    // A mesh without a skin may still have bind poses; only a skin that is present must match the
    // vertices and the bones.
    if (problem.empty() && !m_Skin.empty())
    {
        if (m_Skin.size() != vertexCount)
            problem = "its skin does not have one entry per vertex";
        for (size_t v = 0; problem.empty() && v < m_Skin.size(); ++v)
            for (int k = 0; k < 4; ++k)
                if (m_Skin[v].boneIndex[k] < 0 || size_t(m_Skin[v].boneIndex[k]) >= m_BindPose.size())
                {
                    problem = "a bone index refers to a bone the mesh does not have";
                    // Leaves only the loop over the four influences; the outer loop stops by
                    // itself now that a problem is set.
                    break;
                }
    }
    for (size_t i = 0; problem.empty() && i < m_Shapes.vertices.size(); ++i)
        if (m_Shapes.vertices[i].index >= vertexCount)
            problem = "a blend-shape vertex refers to a vertex the mesh does not have";
    for (size_t i = 0; problem.empty() && i < m_Shapes.shapes.size(); ++i)
        if (uint64_t(m_Shapes.shapes[i].firstVertex) + m_Shapes.shapes[i].vertexCount >
            m_Shapes.vertices.size())
            problem = "a blend shape's vertex range lies outside its vertices";
    // Full weights are matched to shapes by position, one for each, so the counts must agree once
    // there are shapes.
    if (problem.empty() && !m_Shapes.shapes.empty() && m_Shapes.fullWeights.size() != m_Shapes.shapes.size())
        problem = "its blend shapes do not have one full weight per frame";
    for (size_t i = 0; problem.empty() && i < m_Shapes.channels.size(); ++i)
    {
        const MeshBlendShapeChannel& c = m_Shapes.channels[i];
        // The signs are tested before the casts because a negative value turns into a huge
        // unsigned one: frameIndex -1 with frameCount 1 would add up to 0 and pass.
        if (c.frameIndex < 0 || c.frameCount < 0 ||
            uint64_t(c.frameIndex) + uint64_t(c.frameCount) > m_Shapes.shapes.size())
            problem = "a blend-shape channel's frames lie outside its shapes";
    }
    if (problem.empty())
        return;
    ErrorString(("Mesh '" + std::string(GetName()) + "' is damaged and was not loaded: " + problem).c_str());
    m_IndexBuffer.clear();
    // One default sub-mesh remains, so the emptied mesh still has a sub-mesh 0.
    m_SubMeshes.assign(1, SubMesh());
    m_Skin.clear();
    m_BindPose.clear();
    m_BoneNameHashes.clear();
    m_Shapes.Clear();
    VertexData empty;
    m_VertexData.Swap(empty);
    // The stored bounds described geometry that is now gone, so they shrink to a point at the
    // origin.
    m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Mesh)
