#pragma once
// Every level load, synchronous or not, is one PreloadLevelOperation run by
// the preload manager: the loading thread reads the level's preload assets
// and objects, the main thread activates the level as its load mode asks.
// UnloadUnusedAssetsOperation runs the collection of unreferenced assets in
// turn with the level loads.
#include "Runtime/Scripting/AsyncOperation.h"
#include "Runtime/Serialization/AwakeQueue.h"

#include <string>
#include <vector>

enum LevelLoadMode
{
    kLoadLevelSingle = 0,
    kLoadLevelAdditive = 1,
    kLoadFirstScene = 2,
    // Handled as additive everywhere.
    kLoadLevelAdditiveAlternate = 5,
};

enum
{
    // Bit of LoadLevelAsync's flags: finish within the next frame's step.
    kLoadLevelCompleteInOneStep = 1,
    // Class identifiers this loader tells apart.
    kClassIDLevelGameManager = 3,
    kClassIDGlobalGameManager = 6,
    kClassIDLightmapSettings = 157,
};

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    PreloadLevelOperation(const std::string& levelPath, const std::string& preloadDataPath, int levelIndex,
                          int loadMode, bool completeInOneStep);
    ~PreloadLevelOperation() override;

    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow); }
    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() const override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() const override { return m_CompleteInOneStep; }

    int GetLevelIndex() const { return m_LevelIndex; }
    const std::string& GetLevelPath() const { return m_LevelPath; }
    const std::vector<InstanceID>& GetPreloadAssets() const { return m_PreloadAssets; }

private:
    // The objects of the level file to read, by the load mode's rules.
    void BuildLevelList(std::vector<int32_t>& localIdentifiers);

    std::atomic<bool> m_AllowSceneActivation{true};
    std::vector<InstanceID> m_PreloadAssets;
    int m_LevelIndex;
    std::string m_LevelPath;
    std::string m_PreloadDataPath;
    int m_LoadMode;
    bool m_CompleteInOneStep;
    AwakeQueue m_AwakeQueue;
};

class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    void Perform() override {}
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() const override { return true; }
    bool MustCompleteNextFrame() const override { return false; }
};

// Queues the load; the result carries one reference for the caller.
PreloadLevelOperation* LoadLevelAsync(const std::string& levelPath, const std::string& preloadDataPath,
                                      int levelIndex, int loadMode, int flags);
UnloadUnusedAssetsOperation* MakeUnloadUnusedAssetsOperation();

// Resolves the level (by name when index is -1) and queues its load as the
// managed LoadLevel calls do; null (the error logged) when it cannot be
// found. The result carries one reference for the caller.
PreloadLevelOperation* LoadLevelByNameOrIndex(const std::string& name, int index, bool additive,
                                              bool mustCompleteNextFrame);
// Player start-up: scene 0 from "mainData", or the scene the command line
// names with "-scene NAME", completed before returning.
void LoadFirstLevel();
