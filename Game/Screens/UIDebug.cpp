/*
 * Holds a set of on/off switches behind one static reference, which Awake points at the newest
 * panel and OnDestroy clears.
 */
#include "Game/Screens/UIDebug.h"

using GameScreens::UIDebug;

nabrix::Ref<UIDebug> UIDebug::instance;

NABRIX_DEFINE_CLASS(UIDebug, VelmoEngine::ScriptBehaviour, "Game", "", "UIDebug")
{
    b.StaticField("instance", &UIDebug::instance);
    b.Field<&UIDebug::zombieEye>("zombieEye");
    b.Field<&UIDebug::zombieSight>("zombieSight");
    b.Field<&UIDebug::zombieConflict>("zombieConflict");
    b.Field<&UIDebug::trapReady>("trapReady");
    b.Constructor<&UIDebug::Ctor>();
    b.Method<&UIDebug::Awake>("Awake");
    b.Method<&UIDebug::OnDestroy>("OnDestroy");
}

void UIDebug::Ctor()
{
    ScriptBehaviour::Ctor();
    zombieEye = true;
    zombieSight = true;
    zombieConflict = true;
    trapReady = true;
}

void UIDebug::Awake()
{
    instance = this;
}

void UIDebug::OnDestroy()
{
    // If another panel's Awake has already taken over the reference, destroying this one must not
    // clear it.
    if (instance.Get() == this)
        instance = nullptr;
}
