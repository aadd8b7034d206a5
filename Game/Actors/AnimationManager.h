#pragma once
// The entry for playing an art key's frames on an Sk2D sprite. Playback is
// an empty step here: its coroutine waits one frame and ends, leaving the
// sprite as it was.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace Sk2D
{
struct sk2dSprite;
struct sk2dSpriteCollectionData;
} // namespace Sk2D

namespace GameActors
{
struct AnimationManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(AnimationManager);

    void Start() {}
    void Update() {}
    // Starts the playback through the stage's coroutine runner and returns
    // at once. The shorter forms: no collection data, delay 0, loop count
    // -1 (for ever).
    static void PlaySpriteAnimation(Sk2D::sk2dSprite* sprite, Sk2D::sk2dSpriteCollectionData* collectionData,
                                    System::String* artKey, int32_t maxSpriteNum, float interval, float delay,
                                    int32_t loopCount);
    static void PlaySpriteAnimation(Sk2D::sk2dSprite* sprite, System::String* artKey, int32_t maxSpriteNum,
                                    float interval);
    static void PlaySpriteAnimation(Sk2D::sk2dSprite* sprite, System::String* artKey, int32_t maxSpriteNum,
                                    float interval, float delay);
    static void PlaySpriteAnimation(Sk2D::sk2dSprite* sprite, Sk2D::sk2dSpriteCollectionData* collectionData,
                                    System::String* artKey, int32_t maxSpriteNum, float interval);
    static nabrix::Enumerator Co_PlayAnimation(Sk2D::sk2dSprite* sprite,
                                               Sk2D::sk2dSpriteCollectionData* collectionData,
                                               System::String* artKey, int32_t maxSpriteNum, float interval,
                                               float delay, int32_t loopCount);
};
} // namespace GameActors
