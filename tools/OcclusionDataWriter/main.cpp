// OcclusionDataWriter <description.json> <output>: writes baked occlusion
// data from its description (OcclusionDescription.h). The content build
// bakes each Content/Occlusion/NAME.occlusion.json with it
// (tools/ContentBuilder/CMakeLists.txt). A slip names the description file
// and the entry and exits with 1, leaving no output behind: the output is
// written beside it under another name and renamed once it is whole.
#include "tools/OcclusionDataWriter/OcclusionDescription.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: OcclusionDataWriter <description.json> <output>\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in.is_open())
    {
        std::fprintf(stderr, "OcclusionDataWriter: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    std::string error;
    std::vector<uint8_t> bytes;
    if (!BakeOcclusionDescription(text, argv[1], bytes, error))
    {
        std::fprintf(stderr, "OcclusionDataWriter: %s\n", error.c_str());
        return 1;
    }
    const std::string output = argv[2];
    const std::string partial = output + ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out.good() || std::rename(partial.c_str(), output.c_str()) != 0)
    {
        std::fprintf(stderr, "OcclusionDataWriter: cannot write %s\n", output.c_str());
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
