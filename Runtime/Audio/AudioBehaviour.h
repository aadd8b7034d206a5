#pragma once
// AudioBehaviour: the base of the audio components (sources, listeners).
#include "Runtime/Player/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    VELMO_DECLARE_ABSTRACT_OBJECT(AudioBehaviour, 180, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AudioBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};

template <class TransferFunction> void AudioBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
