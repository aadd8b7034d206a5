#pragma once
// A door of the stage: a fence door that opens on turns or a key door.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameActors
{
struct DoorManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(DoorManager);
};
} // namespace GameActors
