/*
 * Spawns the mist banks of a stage and drifts each one in its own endless coroutine. Start reads
 * the stage size, fills mistList and startY in step, and hands each coroutine the index of its
 * bank in both lists. CoFlyMist0 to CoFlyMist3 supply a speed range to CoFlyMist, which does the
 * moving. Start gives up with a warning, before it spawns a bank, when the size cannot be read or
 * there are too few prefabs.
 */
#include "Game/Actors/MistManager.h"

#include "Game/MapFiles/StageRecords.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <charconv>
#include <cmath>

using GameActors::MistManager;
using VelmoEngine::GameObject;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(MistManager, VelmoEngine::ScriptBehaviour, "Game", "", "MistManager")
{
    b.Field<&MistManager::mists>("mists");
    b.Field<&MistManager::stageSizeX>("stageSizeX");
    b.Field<&MistManager::stageSizeY>("stageSizeY");
    b.Field<&MistManager::mistList>("mistList");
    b.Field<&MistManager::startY>("startY");
    b.Field<&MistManager::mistIndexMin>("mistIndexMin");
    b.Field<&MistManager::mistIndexMax>("mistIndexMax");
    b.Field<&MistManager::tempMistIndex>("tempMistIndex");
    b.Method<&MistManager::Start>("Start");
    b.Method<&MistManager::CoFlyMist0>("CoFlyMist0");
    b.Method<&MistManager::CoFlyMist1>("CoFlyMist1");
    b.Method<&MistManager::CoFlyMist2>("CoFlyMist2");
    b.Method<&MistManager::CoFlyMist3>("CoFlyMist3");
}

namespace
{
// Instantiates a prefab at (100, 100), where it stays until its first crossing moves it. The bank
// is appended to mistList, so the order of the Bank calls decides each bank's index.
GameObject* Bank(MistManager* m, int32_t prefab)
{
    auto made = nabrix::As<GameObject>(VelmoEngine::Object::Instantiate(nabrix::Checked((*m->mists)[prefab]),
                                                                        Vector3{100.0f, 100.0f, 0.0f},
                                                                        m->get_transform()->get_rotation()));
    m->mistList->Add(made);
    return made;
}
} // namespace

void MistManager::Start()
{
    GameStage::StageManager* stage = nabrix::Checked(GameStage::StageManager::instance.Get());
    const std::string size = ZN::Utf8(nabrix::Checked(stage->stageData.Get())->_stageSize);
    const size_t comma = size.find(',');
    // The size must be two numbers around a comma, such as "20,13". std::from_chars skips no
    // leading blanks, so "20, 13" fails on the height and the stage gets no mist.
    if (comma == std::string::npos ||
        std::from_chars(size.data(), size.data() + comma, stageSizeX).ec != std::errc() ||
        std::from_chars(size.data() + comma + 1, size.data() + size.size(), stageSizeY).ec != std::errc())
    {
        VelmoEngine::Debug::LogWarning(
            ZN::Str("MistManager: the stage size \"" + size + "\" is no width,height; no mist"));
        return;
    }
    startY = nabrix::New<System::Collections::Generic::List<float>>();
    mistList = nabrix::New<System::Collections::Generic::List<GameObject*>>();
    mistIndexMin = 1;
    // Length is the exclusive upper bound of the draw: with 4 prefabs the drawn index is 1 to 3,
    // and prefab 0 is left out.
    mistIndexMax = nabrix::Checked(mists.Get())->Length();
    if (mistIndexMax < 2)
    {
        VelmoEngine::Debug::LogWarning(ZN::Str("MistManager: two mist prefabs at least are needed; no mist"));
        return;
    }
    tempMistIndex = VelmoEngine::Random::Range(mistIndexMin, mistIndexMax);
    Bank(this, tempMistIndex);
    Bank(this, 0);
    tempMistIndex = VelmoEngine::Random::Range(mistIndexMin, mistIndexMax);
    Bank(this, tempMistIndex);
    // Heights go in by bank index, so bank 2 drifts at height 8.
    startY->Add(0.0f);
    startY->Add(4.0f);
    startY->Add(8.0f);
    StartCoroutine(CoFlyMist0(0));
    StartCoroutine(CoFlyMist1(1));
    StartCoroutine(CoFlyMist2(2));
    if (stageSizeY >= 13.0f)
    {
        // The fourth bank and its height must both be added here, because index 3 is valid in
        // neither list on lower stages.
        Bank(this, 0);
        startY->Add(12.0f);
        StartCoroutine(CoFlyMist3(3));
    }
}

nabrix::Enumerator MistManager::CoFlyMist0(int32_t index)
{
    return CoFlyMist(index, 2.0f, 3.0f);
}

nabrix::Enumerator MistManager::CoFlyMist1(int32_t index)
{
    return CoFlyMist(index, 1.0f, 2.0f);
}

nabrix::Enumerator MistManager::CoFlyMist2(int32_t index)
{
    return CoFlyMist(index, 2.0f, 3.0f);
}

nabrix::Enumerator MistManager::CoFlyMist3(int32_t index)
{
    return CoFlyMist(index, 1.0f, 2.0f);
}

nabrix::Enumerator MistManager::CoFlyMist(int32_t index, float minSpeed, float maxSpeed)
{
    for (;;)
    {
        // The pause comes before the first crossing as well.
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(VelmoEngine::Random::Range(0.0f, 10.0f));
        const int32_t direction = VelmoEngine::Random::Range(0, 2);
        const float moveSpeed = VelmoEngine::Random::Range(minSpeed, maxSpeed);
        const float y = startY->get_Item(index);
        const float far = stageSizeX + 15.0f;
        // Both ends lie 15 units outside the stage. With a width of 20 they are -15 and 35, and
        // direction 1 runs from left to right.
        const float startPos = direction == 1 ? -15.0f : far;
        const float endPos = direction == 1 ? far : -15.0f;
        VelmoEngine::Transform* bank = mistList->get_Item(index)->get_transform();
        bank->set_position(Vector3{startPos, y, 0.0f});
        // Converts units a second into a share of the path a second. At a width of 20 the path is
        // 50 long, so speed 2 gives 0.04 and a crossing of about 25 seconds.
        const float rate = moveSpeed / std::fabs(startPos - endPos);
        for (float t = 0.0f; t < 1.0f;)
        {
            t += VelmoEngine::Time::get_deltaTime() * rate;
            Vector3 at = bank->get_position();
            at.x = VelmoEngine::Mathf::Lerp(startPos, endPos, t);
            bank->set_position(at);
            co_yield nullptr;
        }
    }
}
