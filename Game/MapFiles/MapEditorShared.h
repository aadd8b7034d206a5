#pragma once
// The level editor's objects as several of its files reach them: the entry
// screen, the object factory, the tile grid.
#include "Game/MapFiles/MapEditor.h"
#include "Game/MapFiles/MapFileText.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Transform.h"

namespace MapFileText
{
// Half a tile (the tiles are 0.32 apart).
constexpr float kEdge = 0.16f;
inline const VelmoEngine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The entry screen; a missing or destroyed one raises NullReferenceException.
inline GameMapFiles::LevelAndScaleMaker* Entry()
{
    GameMapFiles::LevelAndScaleMaker* entry = GameMapFiles::LevelAndScaleMaker::instance.Get();
    if (!Alive(entry))
        nabrix::RaiseNullReference();
    return entry;
}

// The editor's object factory; a missing one raises NullReferenceException.
inline GameMapFiles::MapObjectContainer* Factory()
{
    GameMapFiles::MapObjectContainer* container = GameMapFiles::MapEditorManager::mapObjectContainer.Get();
    if (!Alive(container))
        nabrix::Throw<System::NullReferenceException>(S("the editor has no object factory"));
    return container;
}

// The grid's tiles, null while there is no grid.
inline GameMapFiles::ListOf<GameMapFiles::Tile*>* Tiles()
{
    GameMapFiles::TileFactory* grid = GameMapFiles::MapEditorManager::tileFactory.Get();
    return Alive(grid) ? grid->tiles.Get() : nullptr;
}

inline VelmoEngine::Vector3 Position(VelmoEngine::Component* component)
{
    return component->get_transform()->get_position();
}
} // namespace MapFileText
