#pragma once
// Reads and writes the playback state of an Animation component's states for
// another module (published by the legacy animation module while it runs).
#include <cstdint>

class Object;

struct AnimationStateNetworkRecord
{
    uint8_t enabled;
    float weight;
    float time;
};

class IAnimationStateNetworkProvider
{
public:
    // Builds the states when needed.
    virtual int GetAnimationStateCount(Object& animation) = 0;
    // count records from the first states; nothing for count <= 0.
    virtual void GetAnimationStates(Object& animation, AnimationStateNetworkRecord* records, int count) = 0;
    // Enabled state, weight (no fade) and time of the first count states.
    virtual void SetAnimationStates(Object& animation, const AnimationStateNetworkRecord* records,
                                    int count) = 0;

protected:
    ~IAnimationStateNetworkProvider() = default;
};
