// Several asynchronous loads and collections on the loading thread while the
// main thread runs frames and destroys objects; meant for the
// ThreadSanitizer build as much as for the counts.
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Tests/Runtime/Loading/LevelLoadingFixture.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <set>

namespace
{
using Velmo::GameObject;

TEST_F(LevelLoadingTest, LoadsAndCollectionsOnTheLoadingThreadLoseAndDoubleNothing)
{
    const int kObjectsPerLevel = 20;
    const int kLoads = 6;
    WriteSimpleLevel("level0.level", "stress-", kObjectsPerLevel);
    WriteSimpleLevel("level1.level", "stress-", kObjectsPerLevel);

    LogCapture quiet;
    std::vector<AsyncOperation*> operations;
    for (int i = 0; i < kLoads; i++)
    {
        operations.push_back(LoadLevelByNameOrIndex("", 1 + i % 2, true, false));
        if (i % 2 == 1)
            operations.push_back(MakeUnloadUnusedAssetsOperation());
    }
    ASSERT_EQ(std::count(operations.begin(), operations.end(), nullptr), 0);

    // Frames: integrate, and destroy one loaded object whenever there is one.
    int destroyed = 0;
    RunFramesUntil(
        [&]
        {
            if (destroyed < kLoads)
            {
                if (GameObject* victim = FindGameObject("stress-3"))
                {
                    DestroyObjectWithChecks(victim);
                    destroyed++;
                }
            }
            // Done is set before the loading thread hands the operation
            // back; the manager lets go of it at a later frame.
            return std::all_of(operations.begin(), operations.end(),
                               [](AsyncOperation* op) { return op->IsDone() && op->GetRetainCount() == 1; });
        });

    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(kClassIDGameObject, &gameObjects);
    std::set<InstanceID> ids;
    for (Object* object : gameObjects)
        ids.insert(object->GetInstanceID());
    EXPECT_EQ(ids.size(), gameObjects.size());
    EXPECT_EQ(CountGameObjectsNamed("stress-"), kLoads * kObjectsPerLevel - destroyed);
    for (AsyncOperation* op : operations)
    {
        EXPECT_EQ(op->GetRetainCount(), 1);
        op->Release();
    }
}
} // namespace
