#pragma once
// An occlusion portal: a gate of the level's occlusion data that sight passes
// through while it is open (a door, say). The renderer scene gives it its
// gate when it takes the data; opening or closing it then changes what the
// cameras' occlusion queries see through it.
#include "Runtime/Objects/Component.h"

class OcclusionPortal : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(OcclusionPortal, 41, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    OcclusionPortal(MemoryLabel label, ObjectCreationMode mode);
    ~OcclusionPortal() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;

    bool GetOpen() const { return m_Open; }
    void SetOpen(bool open);
    // Open when it has no game object, its game object is inactive, or its
    // own flag is set.
    bool CountsAsOpen() const;
    int GetGateIndex() const { return m_GateIndex; }
    void SetGateIndex(int gate) { m_GateIndex = gate; }

private:
    bool m_Open;
    int m_GateIndex;
};
