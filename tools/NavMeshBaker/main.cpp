// NavMeshBaker: bakes a Wavefront OBJ file's triangles into a NavMesh blob.
//   NavMeshBaker input.obj output.bin [tile-size-in-cells]
// Faces named in a group "area_N" get navigation layer N; a line
// "link sx sy sz ex ey ez radius layer" adds a two-way off-mesh link. The
// reference of every baked link is printed ("link REF"), for the content
// that names it in an OffMeshLink's m_DtPolyRef.
#include "tools/NavMeshBaker/NavMeshBaker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: NavMeshBaker input.obj output.bin [tile-size-in-cells]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::fprintf(stderr, "NavMeshBaker: cannot read %s\n", argv[1]);
        return 1;
    }
    navbake::Geometry g;
    uint8_t area = 0;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "v")
        {
            float x, y, z;
            ls >> x >> y >> z;
            g.verts.insert(g.verts.end(), {x, y, z});
        }
        else if (tag == "link")
        {
            navbake::OffMeshLinkSpec l;
            int layer = 2;
            ls >> l.start[0] >> l.start[1] >> l.start[2] >> l.end[0] >> l.end[1] >> l.end[2] >> l.radius >>
                layer;
            l.area = uint8_t(layer & 31);
            g.links.push_back(l);
        }
        else if (tag == "g")
        {
            std::string name;
            ls >> name;
            area = name.rfind("area_", 0) == 0 ? uint8_t(std::atoi(name.c_str() + 5) & 31) : 0;
        }
        else if (tag == "f")
        {
            int idx[3];
            for (int& i : idx)
            {
                std::string v;
                ls >> v;
                i = std::atoi(v.c_str()) - 1;
            }
            g.tris.insert(g.tris.end(), {idx[0], idx[1], idx[2]});
            g.areas.push_back(area);
        }
    }
    navbake::Settings s;
    if (argc > 3)
        s.tileSize = std::atoi(argv[3]);
    const navbake::Baked baked = navbake::Bake(g, s);
    if (!baked.ok)
    {
        std::fprintf(stderr, "NavMeshBaker: baking %s failed\n", argv[1]);
        return 1;
    }
    for (const navbake::BakedTile& t : baked.tiles)
    {
        nav::TileHeader h;
        std::memcpy(&h, t.ours.data(), sizeof h);
        for (int i = 0; i < h.offMeshConCount; ++i)
            std::printf("link %u\n", unsigned(t.ref | uint32_t(h.offMeshBase + i)));
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(baked.blob.data()), std::streamsize(baked.blob.size()));
    return out ? 0 : 1;
}
