#pragma once
// What the navigation sample's whole-player tests ask of the mesh as the
// player holds it.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavMeshStore.h"

// Whether a walkable polygon of the mesh as it is now lies under the point.
inline bool OverGround(const nav::NavMeshStore& store, const Vector3f& p)
{
    const float pos[3] = {p.x, 0, p.z}, ext[3] = {0.01f, 1, 0.01f};
    nav::QueryFilter filter;
    nav::PolyRef ref = 0;
    float nearest[3];
    bool over = false;
    nav::NavMeshQuery query;
    if (nav::Failed(query.Init(&store, 64)))
        return false;
    query.FindNearestPoly(pos, ext, filter, &ref, nearest, &over);
    return ref != 0 && over;
}
