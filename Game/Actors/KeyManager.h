#pragma once
// The stage's keys: which key numbers the stage has and which the player
// holds.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameActors
{
struct KeyManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(KeyManager);
    static nabrix::Ref<KeyManager> instance;
    bool isKeyStage1;
    bool isKeyStage2;
    bool isKeyStage3;
    bool isGetKey1;
    bool isGetKey2;
    bool isGetKey3;

    void Awake();
    void OnDestroy();
    // Whether the player holds key num (1 to 3); false for any other.
    bool GetKeyInfo(int32_t num);
    // --- stage objects ---
    // The first `count` key slots are the stage's (1 to 3; any other count
    // marks none). Slots already marked stay marked.
    void SetKeyStage(int32_t count);
    // The player picks key num up (1 to 3) or uses it at its spot.
    void GetKey(int32_t num);
    void UseKey(int32_t num);
    // --- end stage objects ---
};
} // namespace GameActors
