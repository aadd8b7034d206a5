/*
 * Brings module settings, in place, into the ranges the per-particle code relies on, such as at
 * least one tile each way and a speed range whose ends differ.
 */
#include "Runtime/Particles/ParticleModules.h"

#include <algorithm>
#include <cmath>

namespace
{
void ClampScalarAtLeastZero(MinMaxCurve& curve)
{
    curve.scalar = std::max(curve.scalar, 0.0f);
    // The optimised form is evaluated without multiplying by scalar, so it has to be rebuilt once
    // scalar changes.
    curve.RebuildOptimized();
}
} // namespace

void SizeModule::CheckConsistency() {}
void RotationModule::CheckConsistency() {}
void ColorModule::CheckConsistency() {}
void VelocityModule::CheckConsistency() {}
void ForceModule::CheckConsistency() {}
void ExternalForcesModule::CheckConsistency() {}
void SubModule::CheckConsistency() {}

void UVModule::CheckConsistency()
{
    frameOverTime.scalar = std::clamp(frameOverTime.scalar, 0.0f, 1.0f);
    frameOverTime.RebuildOptimized();
    if (tilesX < 2)
        tilesX = 1;
    if (tilesY < 2)
        tilesY = 1;
    animationType = std::clamp<int32_t>(animationType, 0, 1);
    // Rows count from 0: with 4 rows an index of 7 becomes 3.
    rowIndex = tilesY < 2 ? 0 : std::clamp<int32_t>(rowIndex, 0, tilesY - 1);
    // Whole cycles only: 3.7 becomes 3, while 1.9, negatives, infinities and NaN all become 1.
    cycles = std::isfinite(cycles) ? std::trunc(cycles) : 1.0f;
    if (cycles < 2.0f)
        cycles = 1.0f;
}

void ClampVelocityModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    ClampScalarAtLeastZero(x);
    ClampScalarAtLeastZero(y);
    ClampScalarAtLeastZero(z);
    ClampScalarAtLeastZero(magnitude);
}

void SizeBySpeedModule::CheckConsistency()
{
    // Moves the lower end so that SpeedMapping has a width to divide by: (5, 5) becomes (4.999,
    // 5).
    range.x = std::min(range.x, range.y - 0.001f);
}

void RotationBySpeedModule::CheckConsistency()
{
    // Here the upper end gives way instead: (5, 5) becomes (5, 5.001).
    range.y = std::max(range.y, range.x + 0.001f);
}

void ColorBySpeedModule::CheckConsistency()
{
    range.x = std::min(range.x, range.y - 0.001f);
}

void CollisionModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    bounce = std::clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = std::clamp(energyLossOnCollision, 0.0f, 1.0f);
    particleRadius = std::max(particleRadius, 0.01f);
}
