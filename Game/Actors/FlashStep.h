#pragma once
// The blink of a flashing pick-up or key spot: its alpha falls by 0.1 a
// step to below 0.1, then rises by 0.1 to above 0.9, and again.
inline void StepFlashAlpha(float& alpha, bool& rising)
{
    if (!rising)
    {
        alpha -= 0.1f;
        if (alpha < 0.1f)
            rising = true;
    }
    else
    {
        alpha += 0.1f;
        if (alpha > 0.9f)
            rising = false;
    }
}
