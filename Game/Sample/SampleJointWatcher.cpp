#include "Game/Sample/SampleJointWatcher.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"

#include <string>

using Sample::SampleJointWatcher;

NABRIX_DEFINE_CLASS(SampleJointWatcher, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleJointWatcher")
{
    using H = SampleJointWatcher;
    b.Field<&H::breaks>("breaks");
    b.Field<&H::lastBreakForce>("lastBreakForce");
    b.Field<&H::breakSound>("breakSound");
    b.Method<&H::OnJointBreak>("OnJointBreak", nabrix::kMethodAttrPrivate);
}

void SampleJointWatcher::OnJointBreak(float breakForce)
{
    ++breaks;
    lastBreakForce = breakForce;
    // Whole newtons: the force of one step's impact is not the same to the
    // last digit on every machine.
    LogAtFrame(ObjectName(get_gameObject()) + "'s joint broke under " +
               std::to_string(static_cast<int>(breakForce)) + " N");
    if (!VelmoEngine::Object::op_Implicit(breakSound))
        return;
    // The object carries no source until something breaks: one is added
    // for the sound, with a new source's settings.
    nabrix::Ref<VelmoEngine::AudioSource> source = get_gameObject()->AddComponent<VelmoEngine::AudioSource>();
    if (VelmoEngine::Object::op_Implicit(source))
        source->PlayOneShot(breakSound);
}
