// velmo_player_data DATA_FOLDER: writes the player's data folder beside
// VelmoPlayer (see PlayerDataWriter.h) with the engine's own classes and
// transfer functions. The content build replaces it once the sample game is
// written from sources.
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
        return 2;
    }
    PlayerInitMainThread();
    InitializeEngine();
    std::string error;
    const bool written = WritePlayerDataFolder(argv[1], error);
    CleanupEngine();
    if (!written)
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
