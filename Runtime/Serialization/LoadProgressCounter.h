#pragma once
// Progress of one load operation, owned by the caller: a tick per object
// considered. The output, when set, receives done x scale / total (1 while
// the total is 0).
struct LoadProgressCounter
{
    float* output = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;

    void Tick()
    {
        done = done + 1.0f < total ? done + 1.0f : total;
        if (output != nullptr)
            *output = total == 0.0f ? 1.0f : done * scale / total;
    }
};
