#pragma once
// NavMeshLayers: the project's table of the 32 navigation layers (areas)
// that polygons and off-mesh links belong to, each with a name and a
// traversal cost. Agents hand all 32 costs to the crowd when they join.
#include "Runtime/Objects/GameManager.h"

#include <string>

struct NavMeshLayerData
{
    std::string name;
    float cost = 1.0f;
    int32_t editType = 3; // bit 0: the name may be edited, bit 1: the cost
    static const char* GetTypeString() { return "NavMeshLayerData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class NavMeshLayers : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(NavMeshLayers, 126, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kNotWalkable = 1;
    NavMeshLayers(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    // Index 0-31; any other logs "Index out of bounds" and answers 0.
    float GetLayerCost(unsigned int index) const;
    NavMeshLayerData& GetLayer(int index) { return m_Layers[index]; }

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

// The project's layers (null without one).
NavMeshLayers* GetNavMeshLayers();
