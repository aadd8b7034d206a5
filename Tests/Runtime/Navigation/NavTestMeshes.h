#pragma once
// Small baked meshes shared by the navigation tests.
#include "tools/NavMeshBaker/NavMeshBaker.h"

namespace navtest
{
// A 24 m x 24 m floor with two boxes in the way, a strip of layer 3 and a
// ramp up to a platform; `tileSize` 0 bakes one tile.
inline navbake::Geometry CourtyardGeometry()
{
    navbake::Geometry g;
    g.AddQuad(0, 0, 24, 8, 0);
    g.AddQuad(0, 8, 24, 11, 0, 3);
    g.AddQuad(0, 11, 24, 24, 0);
    g.AddBox(5, 3, 8, 6, 0, 2);
    g.AddBox(14, 14, 18, 20, 0, 2);
    g.AddRamp(18, 22, 0, 1.0f, 2, 5);
    g.AddQuad(22, 2, 24, 5, 1.0f);
    return g;
}

inline navbake::Baked BakeCourtyard(int tileSize, bool withLink = false)
{
    navbake::Geometry g = CourtyardGeometry();
    if (withLink)
    {
        navbake::OffMeshLinkSpec l{{2, 0, 2}, {2, 0, 20}, 0.5f, true, 2, 7};
        g.links.push_back(l);
    }
    navbake::Settings s;
    s.tileSize = tileSize;
    return navbake::Bake(g, s);
}
} // namespace navtest
