/*
 * Moves the settings of the particle modules through a transfer object, field by field, under the
 * names they are stored by. A module first calls a shared helper, either TransferBase or one of
 * TransferCurve, TransferGradient and TransferAxes, and then names the fields the helper leaves to
 * it. A stored name can differ from the member's, as burstCount goes under m_BurstCount. The order
 * of the fields and Align calls is the layout for a transfer that works by position, so moving one
 * changes the format. No range is checked here; limits are applied by the modules'
 * CheckConsistency.
 */
#pragma once
// Transfer functions of the particle modules, instantiated with the particle
// system's own transfer. Each section starts with "enabled" and an alignment.
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSerialization.h"
#include "Runtime/Particles/ShapeModule.h"

namespace ParticleTransfer
{
template <class TransferFunction> constexpr bool IsValueTransfer()
{
    // Tests only whether the call compiles for this transfer type; the function is not run. A type
    // without IsRemapPPtrTransfer gives true, one that has it gives false, even if that function
    // would return false.
    return !requires
    {
        TransferFunction::IsRemapPPtrTransfer();
    };
}
} // namespace ParticleTransfer

template <class TransferFunction> void SizeModule::Transfer(TransferFunction& transfer)
{
    // No TransferBase call here: the helper begins the section, and calling both would move its
    // start twice.
    TransferCurve(transfer);
}

template <class TransferFunction> void RotationModule::Transfer(TransferFunction& transfer)
{
    TransferCurve(transfer);
}

template <class TransferFunction> void ColorModule::Transfer(TransferFunction& transfer)
{
    TransferGradient(transfer);
}

template <class TransferFunction> void UVModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(frameOverTime, "frameOverTime");
    transfer.Transfer(tilesX, "tilesX");
    transfer.Transfer(tilesY, "tilesY");
    transfer.Transfer(animationType, "animationType");
    transfer.Transfer(rowIndex, "rowIndex");
    transfer.Transfer(cycles, "cycles");
    transfer.Transfer(randomRow, "randomRow");
    transfer.Align();
}

template <class TransferFunction> void VelocityModule::Transfer(TransferFunction& transfer)
{
    TransferAxes(transfer);
    transfer.Align();
}

template <class TransferFunction> void ForceModule::Transfer(TransferFunction& transfer)
{
    TransferAxes(transfer);
    // Goes between the axes and the Align of this section; an Align placed before it could shift
    // it in the layout.
    transfer.Transfer(randomizePerFrame, "randomizePerFrame");
    transfer.Align();
}

template <class TransferFunction> void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(multiplier, "multiplier");
}

template <class TransferFunction> void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(magnitude, "magnitude");
    transfer.Transfer(separateAxis, "separateAxis");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
    transfer.Transfer(dampen, "dampen");
}

template <class TransferFunction> void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferCurve(transfer);
    // The speed range follows the curve. SpeedMapping divides by its width, so CheckConsistency
    // keeps the two ends apart.
    TransferRange(transfer);
}

template <class TransferFunction> void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferCurve(transfer);
    TransferRange(transfer);
}

template <class TransferFunction> void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferGradient(transfer);
    TransferRange(transfer);
}

template <class TransferFunction> void CollisionModule::Transfer(TransferFunction& transfer)
{
    // planes[i] is stored under kPlaneNames[i], so the table and the array must keep the same
    // length and order. All six slots are moved, set or not.
    static constexpr const char* kPlaneNames[6] = {"plane0", "plane1", "plane2",
                                                   "plane3", "plane4", "plane5"};
    TransferBase(transfer);
    transfer.Transfer(type, "type");
    for (int i = 0; i < 6; ++i)
        transfer.TransferPPtr(planes[i], kPlaneNames[i], "PPtr<Transform>");
    transfer.Transfer(dampen, "dampen");
    transfer.Transfer(bounce, "bounce");
    transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(particleRadius, "particleRadius");
    transfer.Align();
    transfer.Transfer(collidesWith, "collidesWith");
    transfer.Transfer(quality, "quality");
    transfer.Align();
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
}

template <class TransferFunction> void SubModule::Transfer(TransferFunction& transfer)
{
    // The slots pair up by event: 0 and 1 birth, 2 and 3 collision, 4 and 5 death. Reordering the
    // names would attach a stored sub-emitter to another event.
    static constexpr const char* kNames[6] = {"subEmitterBirth",     "subEmitterBirth1",
                                              "subEmitterCollision", "subEmitterCollision1",
                                              "subEmitterDeath",     "subEmitterDeath1"};
    TransferBase(transfer);
    for (int i = 0; i < 6; ++i)
        transfer.TransferPPtr(subEmitters[i], kNames[i], "PPtr<ParticleSystem>");
}

template <class TransferFunction> void EmissionModule::Transfer(TransferFunction& transfer)
{
    static constexpr const char* kCountNames[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static constexpr const char* kTimeNames[4] = {"time0", "time1", "time2", "time3"};
    TransferBase(transfer);
    transfer.Transfer(type, "m_Type");
    transfer.Transfer(rate, "rate");
    // All four counts come first and then all four times, so burst 2 is cnt2 together with time2.
    // The loops cover the four slots whatever burstCount holds.
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(burstCounts[i], kCountNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(burstTimes[i], kTimeNames[i]);
    transfer.Transfer(burstCount, "m_BurstCount");
    transfer.Align();
}

template <class TransferFunction> void InitialModule::Transfer(TransferFunction& transfer)
{
    // Set before TransferBase so that a transfer reading from the object sees the module as
    // enabled, whatever the flag held before.
    enabled = true;
    TransferBase(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(gravityModifier, "gravityModifier");
    transfer.Transfer(inheritVelocity, "inheritVelocity");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
}

template <class TransferFunction> void ShapeModule::Transfer(TransferFunction& transfer)
{
    // The version is declared before any field of the section is moved.
    transfer.SetVersion(2);
    TransferBase(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(radius, "radius");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxX, "boxX");
    transfer.Transfer(boxY, "boxY");
    transfer.Transfer(boxZ, "boxZ");
    transfer.Transfer(placementMode, "placementMode");
    transfer.TransferPPtr(meshID, "m_Mesh", "PPtr<Mesh>");
    transfer.Transfer(randomDirection, "randomDirection");
    transfer.Align();
}
