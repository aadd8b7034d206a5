// Writes the player's global-manager file (the path given) as a serialized
// file without objects, creating its folder. The content build replaces it
// once the settings managers and the sample game are written from sources.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DATA_FOLDER/mainData\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const std::string folder = DeleteLastPathComponent(path);
    if (!folder.empty() && !CreateDirectoryRecursive(folder))
    {
        std::fprintf(stderr, "%s: cannot create the folder %s\n", argv[0], folder.c_str());
        return 1;
    }
    SerializedFileWriter writer;
    if (!writer.WriteToFile(path))
    {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
        return 1;
    }
    return 0;
}
