/*
 * Offers four forms of PlaySpriteAnimation that all end in one coroutine. The shorter forms fill
 * in the missing arguments and call the seven-argument form, which makes a Co_PlayAnimation
 * enumerator and hands it to GameManager's StartCoroutine. The class block registers all of them
 * with the managed class system. They are static, so a caller needs no AnimationManager object.
 */
#include "Game/Actors/AnimationManager.h"

#include "Game/Stage/GameManager.h"
#include "Managed/Sk2D/Sk2D.h"

using GameActors::AnimationManager;
using Sk2D::sk2dSprite;
using Sk2D::sk2dSpriteCollectionData;

NABRIX_DEFINE_CLASS(AnimationManager, VelmoEngine::ScriptBehaviour, "Game", "", "AnimationManager")
{
    b.Method<&AnimationManager::Start>("Start");
    b.Method<&AnimationManager::Update>("Update");
    // The bare address of an overloaded function is ambiguous, so each cast picks one signature.
    // It has to change together with the declaration.
    b.Method<static_cast<void (*)(sk2dSprite*, sk2dSpriteCollectionData*, System::String*, int32_t, float,
                                  float, int32_t)>(&AnimationManager::PlaySpriteAnimation)>(
        "PlaySpriteAnimation");
    b.Method<static_cast<void (*)(sk2dSprite*, System::String*, int32_t, float)>(
        &AnimationManager::PlaySpriteAnimation)>("PlaySpriteAnimation");
    b.Method<static_cast<void (*)(sk2dSprite*, System::String*, int32_t, float, float)>(
        &AnimationManager::PlaySpriteAnimation)>("PlaySpriteAnimation");
    b.Method<static_cast<void (*)(sk2dSprite*, sk2dSpriteCollectionData*, System::String*, int32_t, float)>(
        &AnimationManager::PlaySpriteAnimation)>("PlaySpriteAnimation");
    b.Method<&AnimationManager::Co_PlayAnimation>("Co_PlayAnimation");
}

void AnimationManager::PlaySpriteAnimation(sk2dSprite* sprite, sk2dSpriteCollectionData* collectionData,
                                           System::String* artKey, int32_t maxSpriteNum, float interval,
                                           float delay, int32_t loopCount)
{
    GameStage::GameManager::StartCoroutine(
        Co_PlayAnimation(sprite, collectionData, artKey, maxSpriteNum, interval, delay, loopCount));
}

void AnimationManager::PlaySpriteAnimation(sk2dSprite* sprite, System::String* artKey, int32_t maxSpriteNum,
                                           float interval)
{
    // Seven arguments select the full form, so this call does not recurse.
    PlaySpriteAnimation(sprite, nullptr, artKey, maxSpriteNum, interval, 0.0f, -1);
}

void AnimationManager::PlaySpriteAnimation(sk2dSprite* sprite, System::String* artKey, int32_t maxSpriteNum,
                                           float interval, float delay)
{
    PlaySpriteAnimation(sprite, nullptr, artKey, maxSpriteNum, interval, delay, -1);
}

void AnimationManager::PlaySpriteAnimation(sk2dSprite* sprite, sk2dSpriteCollectionData* collectionData,
                                           System::String* artKey, int32_t maxSpriteNum, float interval)
{
    // Keeps the caller's collection data, where the two forms above pass null.
    PlaySpriteAnimation(sprite, collectionData, artKey, maxSpriteNum, interval, 0.0f, -1);
}

nabrix::Enumerator AnimationManager::Co_PlayAnimation(sk2dSprite*, sk2dSpriteCollectionData*, System::String*,
                                                      int32_t, float, float, int32_t)
{
    // This co_yield is also what makes the function a coroutine; without it the body would return
    // no Enumerator at all.
    co_yield nullptr;
}
