// Script behaviours with OnRenderImage as image filters of their camera.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Rendering/RenderingRegistration.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Textures/RenderTexture.h"

using Velmo::GameObject;

namespace
{
// The camera of the behaviour's own game object (that exact class), if any.
Camera* CameraOfGameObject(ScriptBehaviour& behaviour)
{
    GameObject* go = behaviour.GetGameObjectPtr();
    return go != nullptr ? static_cast<Camera*>(go->QueryComponentByExactClassID(Camera::kClassID)) : nullptr;
}

// The camera image filter of a script with OnRenderImage: first Start when
// due, then OnRenderImage(source, destination).
void RunScriptImageFilter(Object* target, RenderTexture* source, RenderTexture* destination)
{
    // The cast relies on AddScriptImageFilter, which registers this callback with a
    // ScriptBehaviour as its target.
    ScriptBehaviour& behaviour = *static_cast<ScriptBehaviour*>(target);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (instance == nullptr)
        return;
    behaviour.RunFirstStart();
    // Start runs script code that may destroy the behaviour, so the instance is checked again
    // before it is called.
    if (!ScriptBehaviour::IsInstanceAlive(instance))
        return;
    ScriptingMethodPtr method = behaviour.GetMethod(kScriptMethodRenderImageFilter);
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceID = behaviour.GetInstanceID();
    // Arguments are passed by position, so source has to be added before destination.
    invocation.AddObject(GetOrCreateScriptingWrapper(source));
    invocation.AddObject(GetOrCreateScriptingWrapper(destination));
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// The OnRenderImage filter on the camera of the game object, with the
// method's ImageEffectOpaque and ImageEffectTransformsToLDR flags.
void AddScriptImageFilter(ScriptBehaviour& behaviour)
{
    // The method is looked up first, so a script without OnRenderImage never searches for a
    // camera. Nothing is registered unless both are found.
    ScriptingMethodPtr onRenderImage = behaviour.GetMethod(kScriptMethodRenderImageFilter);
    Camera* camera = onRenderImage != nullptr ? CameraOfGameObject(behaviour) : nullptr;
    if (camera == nullptr)
        return;
    const CoreManagedTypes* core = GetCoreManagedTypes();
    ImageFilter filter;
    filter.target = &behaviour;
    filter.callback = &RunScriptImageFilter;
    // If the core types or the attribute class are unavailable, the flag stays false and the
    // filter is still added. The same holds for afterOpaque.
    filter.transformsToLDR = core != nullptr && core->imageEffectTransformsToLDR != nullptr &&
                             ScriptingMethodHasAttribute(onRenderImage, core->imageEffectTransformsToLDR);
    filter.afterOpaque = core != nullptr && core->imageEffectOpaque != nullptr &&
                         ScriptingMethodHasAttribute(onRenderImage, core->imageEffectOpaque);
    camera->GetRenderLoop().GetImageFilters().Add(filter);
}

// Removes by the same behaviour and callback pair that was added. The camera is looked up afresh
// through the game object, so the camera component must still be there for the filter to be taken
// off its loop.
void RemoveScriptImageFilter(ScriptBehaviour& behaviour)
{
    if (behaviour.GetMethod(kScriptMethodRenderImageFilter) == nullptr)
        return;
    if (Camera* camera = CameraOfGameObject(behaviour))
        camera->GetRenderLoop().GetImageFilters().Remove(&behaviour, &RunScriptImageFilter);
}
} // namespace

// The add and remove functions are private to this file, so other code reaches them only through
// these hooks; until this has run, they are not connected.
void InstallScriptImageFilterHooks()
{
    SetScriptImageFilterHooks(&AddScriptImageFilter, &RemoveScriptImageFilter);
}
