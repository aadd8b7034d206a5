#pragma once
// The level editor keeps its tables, its managers and the maker's text in
// statics: a whole-player editor test clears them before and after it runs,
// so no test sees what another one made.
#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/MapEditor.h"

inline void ResetEditorState()
{
    GameData::DataContainer::ResetAll();
    GameData::UserData::ResetAll();
    GameData::LocalTextData::instance = nullptr;
    GameMapFiles::MapEditorManager::Init();
    GameMapFiles::MapEditorManager::tileFactory = nullptr;
    GameMapFiles::MapEditorManager::mapObjectContainer = nullptr;
    GameMapFiles::LevelAndScaleMaker::instance = nullptr;
    GameMapFiles::LevelAndScaleMaker::stageLevelText = nullptr;
}
