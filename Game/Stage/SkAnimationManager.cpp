/*
 * Keeps one live table of sprite-animation libraries keyed by object name: Initialize registers
 * the manager in a static reference and fills the table, and lookups then read from it. Initialize
 * therefore has to run before the first lookup, and OnDestroy drops the reference again.
 */
#include "Game/Stage/SkAnimationManager.h"

#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Platform/Nabrix/Corlib/Dictionary.h"

using GameStage::SkAnimationManager;
using System::Collections::Hashtable;

nabrix::Ref<SkAnimationManager> SkAnimationManager::instance;

NABRIX_DEFINE_CLASS(SkAnimationManager, VelmoEngine::ScriptBehaviour, "Game", "", "SkAnimationManager")
{
    b.StaticField("instance", &SkAnimationManager::instance);
    b.Field<&SkAnimationManager::skAnimations>("skAnimations");
    b.Field<&SkAnimationManager::animTable>("animTable");
    b.Method<&SkAnimationManager::Initialize>("Initialize");
    b.Method<&SkAnimationManager::GetSk2dSpriteAnimation>("GetSk2dSpriteAnimation");
    b.Method<&SkAnimationManager::OnDestroy>("OnDestroy");
}

void SkAnimationManager::Initialize()
{
    instance = this;
    // The table exists even when there are no libraries to put in it, so later lookups simply find
    // nothing.
    animTable = nabrix::New<Hashtable>();
    if (skAnimations.Get() == nullptr)
        return;
    for (int32_t i = 0; i < skAnimations->Length(); ++i)
    {
        Sk2D::sk2dSpriteAnimation* library = (*skAnimations)[i];
        if (!VelmoEngine::Object::op_Implicit(library))
            nabrix::Throw<System::NullReferenceException>(
                ZN::Str("SkAnimationManager: sprite animation library " + std::to_string(i) + " is missing"));
        // Hashtable.Add refuses a second library of the same name.
        animTable->Add(library->get_name(), library);
    }
}

Sk2D::sk2dSpriteAnimation* SkAnimationManager::GetSk2dSpriteAnimation(System::String* name)
{
    // A lookup before Initialize, or with a null name, answers null instead of raising.
    if (animTable.Get() == nullptr || name == nullptr)
        return nullptr;
    return nabrix::As<Sk2D::sk2dSpriteAnimation>(animTable->get_Item(name));
}

void SkAnimationManager::OnDestroy()
{
    // Another manager may have registered itself since; clearing without this test would
    // unregister the live one.
    if (instance.Get() == this)
        instance = nullptr;
}
