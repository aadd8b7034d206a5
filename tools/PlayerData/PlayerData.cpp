// velmo_player_data DATA_FOLDER: writes the player's data folder beside
// VelmoPlayer (see PlayerDataWriter.h) with the engine's own classes and
// transfer functions. The content build replaces it once the sample game is
// written from sources.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <cstdio>
#include <string>
#include <vector>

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
    // The first level's camera clears the screen every frame.
    std::vector<Object*> level;
    MakeMainCameraLevel(level);
    const bool written = WritePlayerDataFolderWithLevel(argv[1], level, error);
    DestroyGameObject(static_cast<Velmo::GameObject*>(level[0]));
    CleanupEngine();
    if (!written)
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
