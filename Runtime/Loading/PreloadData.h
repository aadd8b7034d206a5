#pragma once
// The first object of a level's shared-asset file: the assets to read before
// the level's own objects. Its references keep nothing alive.
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <vector>

class PreloadData : public NamedObject
{
    VELMO_DECLARE_OBJECT(PreloadData, 150, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // The assets, in stored order.
    std::vector<PPtr<Object>> m_Assets;
};
