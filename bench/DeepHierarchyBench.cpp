// A chain of N game objects (each the father of the next) moved under
// another father, deactivated and activated, and copied. Each must stay
// linear in N: every level hears of a change once.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ObjectCloning.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Each benchmark builds a fresh Chain outside its timed loop, then acts only on the top object and
// lets the engine carry the change down to the leaf. The level count goes to SetComplexityN, from
// which the library fits a growth curve across the sizes. The destructor deletes every live
// object, not just the chain, so nothing else may be kept across it.
struct Chain
{
    Transform* top = nullptr;
    Transform* otherFather = nullptr;

    explicit Chain(int levels)
    {
        StartEngineClasses();
        top = MakeTestGameObject("top", true)->GetTransform();
        Transform* leaf = top;
        // Counting starts at 1 because the top is itself a level: 1,000 levels means 999 objects
        // below it.
        for (int level = 1; level < levels; level++)
        {
            Transform* below = MakeTestGameObject("level", true)->GetTransform();
            below->SetParent(leaf, kLocalPositionStays);
            leaf = below;
        }
        otherFather = MakeTestGameObject("other", true)->GetTransform();
    }
    ~Chain()
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(kClassIDObject, &all);
        for (Object* object : all)
            Object::Delete(object);
    }
};

void BM_MoveChain(benchmark::State& state)
{
    const int levels = (int)state.range(0);
    Chain chain(levels);
    bool below = false;
    for (auto _ : state)
    {
        // The father alternates, so every iteration is a real move: first under the other father,
        // then back to the root.
        below = !below;
        chain.top->SetParent(below ? chain.otherFather : nullptr, kWorldPositionStays);
    }
    state.SetComplexityN(levels);
}

void BM_DeactivateAndActivateChain(benchmark::State& state)
{
    const int levels = (int)state.range(0);
    Chain chain(levels);
    for (auto _ : state)
    {
        chain.top->GetGameObject().SetActive(false);
        chain.top->GetGameObject().SetActive(true);
    }
    state.SetComplexityN(levels);
}

void BM_CloneChain(benchmark::State& state)
{
    const int levels = (int)state.range(0);
    Chain chain(levels);
    for (auto _ : state)
    {
        Object* copy = CloneObject(&chain.top->GetGameObject());
        // The copy is destroyed with the clock stopped, so copies do not pile up and only cloning
        // is measured.
        state.PauseTiming();
        DestroyObjectWithChecks(copy);
        state.ResumeTiming();
    }
    state.SetComplexityN(levels);
}
} // namespace

// The library adds both ends of the range to the powers of 4 between them, so the sizes are 1000,
// 1024, 4096 and 16000.
BENCHMARK(BM_MoveChain)->RangeMultiplier(4)->Range(1000, 16000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeactivateAndActivateChain)
    ->RangeMultiplier(4)
    ->Range(1000, 16000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloneChain)->RangeMultiplier(4)->Range(1000, 16000)->Complexity()->Unit(benchmark::kMillisecond);
