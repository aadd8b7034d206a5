// Several asynchronous loads and collections on the loading thread while the
// main thread runs frames and destroys objects; meant for the
// ThreadSanitizer build as much as for the counts.
#include "Runtime/Loading/LevelPreloadOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/Loading/LevelLoadingFixture.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <set>
#include <string>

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
// Rect transforms as well: the loading thread makes them while the main
// thread moves others.
class LoadingWhileMovingTest : public LevelLoadingTest
{
protected:
    void SetUp() override
    {
        s_PreRegisterMoreClasses = []
        { UI::RectTransform::PreRegister(&UI::RectTransform::InitializeClass); };
        LevelLoadingTest::SetUp();
    }
    void TearDown() override
    {
        LevelLoadingTest::TearDown();
        s_PreRegisterMoreClasses = nullptr;
    }
};

// The loading thread reads game objects, their component lists and rect
// transforms (each counts as a change of what messages reach and of the
// rectangles) while the main thread moves a rect transform under a father,
// which reads those counts to decide what a move may skip. Meant for the
// ThreadSanitizer build; the moves are checked in any build.
TEST_F(LoadingWhileMovingTest, MovesOnTheMainThreadAnswerWhileALevelLoads)
{
    const int kObjects = 60;
    WriteLevel("level0.level",
               [&]
               {
                   for (int i = 0; i < kObjects; i++)
                   {
                       GameObject* go =
                           CreateGameObject(("loaded-" + std::to_string(i)).c_str(),
                                            i % 2 ? "RectTransform" : "Transform", "LevelProbe", nullptr);
                       if (i % 3 == 0 && i > 0)
                           go->GetTransform()->SetParent(
                               FindGameObject("loaded-" + std::to_string(i - 1))->GetTransform());
                   }
               });

    GameObject* father = CreateGameObject("father", "RectTransform", nullptr);
    GameObject* mover = CreateGameObject("mover", "RectTransform", nullptr);
    mover->GetTransform()->SetParent(father->GetTransform());
    auto& rect = static_cast<UI::RectTransform&>(*mover->GetTransform());
    const uint64_t stampBefore = MessageReceiversStamp();

    LogCapture quiet; // the level has no shared assets file
    PreloadLevelOperation* operation = LoadLevelByNameOrIndex("", 1, true, false);
    ASSERT_NE(operation, nullptr);
    int moves = 0;
    std::string wrong;
    RunFramesUntil(
        [&]
        {
            // Every frame, a few moves; each must come back as the anchored
            // position, however the loading thread changed the counts.
            for (int i = 0; i < 4 && wrong.empty(); i++, moves++)
            {
                const Vector2f to(float(moves % 50), 2.0f);
                rect.SetLocalPosition(Vector3f(to.x, to.y, 0));
                if (rect.GetAnchoredPosition() != to)
                    wrong = "move " + std::to_string(moves) + " to x " + std::to_string(to.x);
            }
            return !wrong.empty() || (operation->IsDone() && operation->GetRetainCount() == 1);
        });
    EXPECT_EQ(wrong, "") << "a move not taken as the anchored position";
    EXPECT_GT(moves, 0);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(CountGameObjectsNamed("loaded-"), kObjects);
    // Reading the objects counted as changes of what messages reach.
    EXPECT_GE(MessageReceiversStamp() - stampBefore, uint64_t(kObjects));
    operation->Release();
}

} // namespace
