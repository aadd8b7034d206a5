#pragma once
// Reading a contact report's stream (NxContactPair::stream): pairs of
// shapes, each with patches of one normal, each with points and their
// separation. A shape released while its report waits reads as null, with
// its NX_SF_DELETED_SHAPE_ flag set.
#include "Platform/PhysX/NxPhysics.h"

enum NxShapePairStreamFlags
{
    NX_SF_HAS_POINTS_ELEMENTS = 1 << 0,
    NX_SF_HAS_FEATURES_INDICES = 1 << 1,
    NX_SF_IS_INVALID = 1 << 2,
    NX_SF_DELETED_SHAPE_0 = 1 << 3,
    NX_SF_DELETED_SHAPE_1 = 1 << 4
};

class NxContactStreamIterator
{
public:
    explicit NxContactStreamIterator(const NxU32* stream);
    bool goNextPair();
    bool goNextPatch();
    bool goNextPoint();
    NxU32 getNumPairs() const { return m_NumPairs; }
    NxShape* getShape(NxU32 index) const { return m_Shapes[index]; }
    NxU32 getShapeFlags() const { return m_Flags; }
    NxU32 getNumPatches() const { return m_NumPatches; }
    NxVec3 getPatchNormal() const { return m_Normal; }
    NxU32 getNumPoints() const { return m_NumPoints; }
    NxVec3 getPoint() const { return m_Point; }
    NxReal getSeparation() const { return m_Separation; }

private:
    const NxU32* m_Cursor;
    NxU32 m_NumPairs;
    NxU32 m_PairsLeft, m_PatchesLeft = 0, m_PointsLeft = 0;
    NxShape* m_Shapes[2] = {nullptr, nullptr};
    NxU32 m_Flags = 0;
    NxU32 m_NumPatches = 0, m_NumPoints = 0;
    NxVec3 m_Normal, m_Point;
    NxReal m_Separation = 0;
};
