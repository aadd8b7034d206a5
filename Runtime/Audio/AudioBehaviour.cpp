/*
 * Hooks AudioBehaviour into serialization and class registration; its Transfer only forwards to
 * Behaviour.
 */
#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"

VELMO_IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)
VELMO_CLASS_PREREGISTRATION(AudioBehaviour, AudioBehaviour::PreRegister())
