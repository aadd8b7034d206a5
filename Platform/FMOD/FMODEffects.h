#pragma once
// The kit's effect units: resonant low- and high-pass, echo, distortion,
// chorus and the SFX reverb. Each processes interleaved stereo floats in
// place from its unit's parameter array. Only the kit's own sources include
// this; docs/audio.md has the algorithms and their measured responses.
#include "Platform/FMOD/FMOD.h"

#include <cstdint>
#include <memory>

namespace FMOD
{
struct EffectState;

// The parameter defaults of a unit type (16 slots).
void SetEffectDefaults(FMOD_DSP_TYPE type, float* parameters);
// Whether the kit processes this type (others pass their input through).
bool IsProcessedEffect(FMOD_DSP_TYPE type);

// One unit's running state; made on first use, dropped with the unit.
struct EffectDeleter
{
    void operator()(EffectState* state) const;
};
typedef std::unique_ptr<EffectState, EffectDeleter> EffectPointer;

// Runs a unit of the type over frames stereo frames in place.
void ProcessEffect(FMOD_DSP_TYPE type, const float* parameters, EffectPointer& state, float* buffer,
                   uint32_t frames, int rate);

// The SFX reverb's parameters (dry level, room, room HF, decay time, decay
// HF ratio, reflections level and delay, reverb level and delay, diffusion,
// density, HF reference, room LF, LF reference) from a 3D reverb's record;
// dry level -10000 (the zone adds only its wet sound).
void ReverbParametersFromProperties(const FMOD_REVERB_PROPERTIES& properties, float* parameters);

// The state a 3D reverb processes with.
struct ReverbEffect
{
    EffectPointer state;
    // Frames mixed since the last block that sent it anything: past the
    // tail's length it stops running.
    uint64_t quietFrames = 0;
};
} // namespace FMOD
