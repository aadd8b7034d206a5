#pragma once
// Progress of one load operation, owned by the caller: a tick per object
// considered. The output, when set, receives done x scale / total (1 while
// the total is 0); sharedOutput is the same for a value another thread reads.
#include <atomic>

struct LoadProgressCounter
{
    float* output = nullptr;
    std::atomic<float>* sharedOutput = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;

    void Tick()
    {
        done = done + 1.0f < total ? done + 1.0f : total;
        const float value = total == 0.0f ? 1.0f : done * scale / total;
        if (output != nullptr)
            *output = value;
        if (sharedOutput != nullptr)
            sharedOutput->store(value, std::memory_order_relaxed);
    }
};
