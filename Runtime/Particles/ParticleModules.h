#pragma once
// The module interface of the particle systems and the modules whose work
// arrives later: each is stored and transferred with the system from the
// start (its section of the system's record), so content written now keeps
// its values; the modules act once their behaviour is built.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Particles/ParticleCurves.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <cstdint>

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabledByDefault) : enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() = default;
    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    bool enabled;

protected:
    template <class TransferFunction> void TransferBase(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }
};

// Layer mask stored as one "m_Bits" word.
struct ParticleLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

#define VELMO_PARTICLE_MODULE(Name)                                                                          \
public:                                                                                                      \
    static const char* GetTypeString()                                                                       \
    {                                                                                                        \
        return #Name;                                                                                        \
    }                                                                                                        \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);                             \
    void CheckConsistency();

class SizeModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(SizeModule)
    SizeModule() : ParticleSystemModule(false) {}
    MinMaxCurve curve;
};

class RotationModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(RotationModule)
    RotationModule() : ParticleSystemModule(false) {}
    MinMaxCurve curve;
};

class ColorModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(ColorModule)
    ColorModule() : ParticleSystemModule(false) {}
    MinMaxGradient gradient;
};

class UVModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(UVModule)
    UVModule() : ParticleSystemModule(false) {}
    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = 0;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
};

class VelocityModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(VelocityModule)
    VelocityModule() : ParticleSystemModule(false) {}
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
};

class ForceModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(ForceModule)
    ForceModule() : ParticleSystemModule(false) {}
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    ParticleRandom random;
};

class ExternalForcesModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(ExternalForcesModule)
    ExternalForcesModule() : ParticleSystemModule(false) {}
    float multiplier = 1.0f;
};

class ClampVelocityModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(ClampVelocityModule)
    ClampVelocityModule() : ParticleSystemModule(false) {}
    MinMaxCurve x, y, z, magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;
};

class SizeBySpeedModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(SizeBySpeedModule)
    SizeBySpeedModule() : ParticleSystemModule(false) {}
    MinMaxCurve curve;
    Vector2f range = Vector2f(0.0f, 1.0f);
};

class RotationBySpeedModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(RotationBySpeedModule)
    RotationBySpeedModule() : ParticleSystemModule(false) {}
    MinMaxCurve curve;
    Vector2f range = Vector2f(0.0f, 1.0f);
};

class ColorBySpeedModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(ColorBySpeedModule)
    ColorBySpeedModule() : ParticleSystemModule(false) {}
    MinMaxGradient gradient;
    Vector2f range = Vector2f(0.0f, 1.0f);
};

class CollisionModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(CollisionModule)
    CollisionModule() : ParticleSystemModule(false) {}
    int32_t type = 0;
    InstanceID planes[6] = {};
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    ParticleLayerMask collidesWith;
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
};

class SubModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(SubModule)
    SubModule() : ParticleSystemModule(false) {}
    // Birth, birth 1, collision, collision 1, death, death 1.
    InstanceID subEmitters[6] = {};
};

#undef VELMO_PARTICLE_MODULE
