#pragma once
// Engine-wide and per-level singletons. Each concrete manager class derives
// from GlobalGameManager (lives for the whole run) or LevelGameManager
// (replaced on every level load); the live one of each kind is found through
// the manager slot table (ManagerContext.h).
#include "Runtime/Objects/BaseObject.h"

class GameManager : public Object
{
    VELMO_DECLARE_ABSTRACT_OBJECT(GameManager, 9, Object)
public:
    GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    // Clears every manager slot that still points to this manager.
    ~GameManager() override;

    // Called once when the application is asked to quit.
    virtual void ApplicationQuitting() {}
    // Called once per frame by the player loop.
    virtual void NetworkFrameUpdate() {}
};

class GlobalGameManager : public GameManager
{
    VELMO_DECLARE_ABSTRACT_OBJECT(GlobalGameManager, 6, GameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    // Managers are named after their class.
    const char* GetName() const override { return GetClassName().c_str(); }
};

class LevelGameManager : public GameManager
{
    VELMO_DECLARE_ABSTRACT_OBJECT(LevelGameManager, 3, GameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetName() const override { return GetClassName().c_str(); }
};

// The managers' own parts hold no fields; concrete managers transfer theirs
// after them.
template <class TransferFunction> void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction> void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
