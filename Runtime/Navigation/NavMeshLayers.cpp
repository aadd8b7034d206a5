#include "Runtime/Navigation/NavMeshLayers.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cstdio>

namespace
{
constexpr uint32_t kLayerFieldLocked = 16;
constexpr uint32_t kEditTypeFlags = 17;
// The meta flags of the record being described: a record's editable parts
// are marked from its own edit type.
int32_t g_DescribedEditType = 3;
} // namespace

template <class TransferFunction> void NavMeshLayerData::Transfer(TransferFunction& transfer)
{
    const int32_t edit = g_DescribedEditType;
    transfer.Transfer(name, "name", (edit & 1) ? 0 : kLayerFieldLocked);
    transfer.Transfer(cost, "cost", (edit & 2) ? 0 : kLayerFieldLocked);
    transfer.Transfer(editType, "editType", kEditTypeFlags);
}

NavMeshLayers::NavMeshLayers(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

void NavMeshLayers::Reset()
{
    Super::Reset();
    for (NavMeshLayerData& l : m_Layers)
        l = NavMeshLayerData();
    m_Layers[0] = {"Default", 1.0f, 2};
    m_Layers[1] = {"Not Walkable", 1.0f, 0};
    m_Layers[2] = {"Jump", 2.0f, 2};
}

float NavMeshLayers::GetLayerCost(unsigned int index) const
{
    if (index >= unsigned(kLayerCount))
    {
        ErrorStringObject("Index out of bounds", GetInstanceID());
        return 0;
    }
    return m_Layers[index].cost;
}

template <class TransferFunction> void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    char name[32];
    for (int i = 0; i < kLayerCount; ++i)
    {
        if (i < 3)
            std::snprintf(name, sizeof name, "Built-in Layer %d", i);
        else
            std::snprintf(name, sizeof name, "User Layer %d", i - 3);
        g_DescribedEditType = m_Layers[i].editType;
        transfer.Transfer(m_Layers[i], name);
    }
    g_DescribedEditType = 3;
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)
VELMO_CLASS_PREREGISTRATION(NavMeshLayers, NavMeshLayers::PreRegister())

NavMeshLayers* GetNavMeshLayers()
{
    return static_cast<NavMeshLayers*>(GetManagerFromSlot(kNavMeshLayersSlot));
}
