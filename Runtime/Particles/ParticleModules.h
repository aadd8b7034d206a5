#pragma once
// The module interface of the particle systems and the modules whose work
// arrives later: each is stored and transferred with the system from the
// start (its section of the system's record), so content written now keeps
// its values; the modules act once their behaviour is built.
#include "Runtime/Core/VoxelCache.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Particles/ParticleCurves.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ParticleArrays;
struct ParticleRenderOutputs;
struct ParticleSystemMainSettings;
struct ParticleSystemRuntimeState;
struct MinMaxBox;

// One wind source as the update job sees it: copied from the engine's wind
// list on the main thread before the job, so the job never reads the scene.
struct ParticleWindRecord
{
    Vector3f position;
    Vector3f direction;
    int32_t mode;
    float radius;
    float strength;
};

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

// Sections stored as one value over the particle's life: a curve (size,
// rotation) or a gradient (colour).
class CurveSectionModule : public ParticleSystemModule
{
public:
    CurveSectionModule() : ParticleSystemModule(false) {}
    MinMaxCurve curve;

protected:
    template <class TransferFunction> void TransferCurve(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(curve, "curve");
    }
};

class GradientSectionModule : public ParticleSystemModule
{
public:
    GradientSectionModule() : ParticleSystemModule(false) {}
    MinMaxGradient gradient;

protected:
    template <class TransferFunction> void TransferGradient(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(gradient, "gradient");
    }
};

// The by-speed sections: their value over the speed range.
template <class Section> class BySpeedSectionModule : public Section
{
public:
    Vector2f range = Vector2f(0.0f, 1.0f);

protected:
    template <class TransferFunction> void TransferRange(TransferFunction& transfer)
    {
        transfer.TransferWithTypeString(range, "range", "Vector2f", 0x200000);
    }
};

// Sections with a curve per axis, in local or world space.
class AxesSectionModule : public ParticleSystemModule
{
public:
    AxesSectionModule() : ParticleSystemModule(false) {}
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;

protected:
    template <class TransferFunction> void TransferAxes(TransferFunction& transfer)
    {
        TransferBase(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
    }
};

class SizeModule : public CurveSectionModule
{
    VELMO_PARTICLE_MODULE(SizeModule)

    // Render time: output sizes of [first, end) scaled by the curve over age.
    void Update(const ParticleArrays& particles, std::vector<float>& sizes, size_t first, size_t end) const;
};

class RotationModule : public CurveSectionModule
{
    VELMO_PARTICLE_MODULE(RotationModule)

    void Update(ParticleArrays& particles, size_t first, size_t end) const;
    void UpdateClosedForm(ParticleArrays& particles) const;
};

class ColorModule : public GradientSectionModule
{
    VELMO_PARTICLE_MODULE(ColorModule)

    // Render time: multiplies the output colours of [first, end).
    void Update(const ParticleArrays& particles, std::vector<ColorRGBA32>& colors, size_t first,
                size_t end) const;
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

    // Render time: the sheet position of every particle in [first, end).
    void ComputeFrames(const ParticleArrays& particles, std::vector<float>& sheetPositions, size_t first,
                       size_t end) const;
};

class VelocityModule : public AxesSectionModule
{
    VELMO_PARTICLE_MODULE(VelocityModule)

    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t first, size_t end) const;
    void UpdateClosedForm(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                          ParticleArrays& particles) const;
    // Widens box by the displacement a particle of lifetime T can gain.
    void CalculateClosedFormBounds(const ParticleSystemMainSettings& settings,
                                   const ParticleSystemRuntimeState& state, float T, MinMaxBox& box) const;
};

class ForceModule : public AxesSectionModule
{
    VELMO_PARTICLE_MODULE(ForceModule)
    bool randomizePerFrame = false;
    ParticleRandom random;

    // The force step; with randomizePerFrame it draws from the module's own
    // generator, so the job that runs it owns the module.
    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t first, size_t end, float dt);
    void UpdateClosedForm(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                          ParticleArrays& particles) const;
    void CalculateClosedFormBounds(const ParticleSystemMainSettings& settings,
                                   const ParticleSystemRuntimeState& state, float T, MinMaxBox& box) const;
};

class ExternalForcesModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(ExternalForcesModule)
    ExternalForcesModule() : ParticleSystemModule(false) {}
    float multiplier = 1.0f;

    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                const std::vector<ParticleWindRecord>& winds, ParticleArrays& particles, size_t first,
                size_t end, float dt) const;
    // The wind sources of the engine's list at the given time, in list order.
    static void SnapshotWinds(float time, std::vector<ParticleWindRecord>& out);
};

class ClampVelocityModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(ClampVelocityModule)
    ClampVelocityModule() : ParticleSystemModule(false) {}
    MinMaxCurve x, y, z, magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;

    void Update(const ParticleSystemMainSettings& settings, const ParticleSystemRuntimeState& state,
                ParticleArrays& particles, size_t first, size_t end) const;
};

class SizeBySpeedModule : public BySpeedSectionModule<CurveSectionModule>
{
    VELMO_PARTICLE_MODULE(SizeBySpeedModule)

    void Update(const ParticleArrays& particles, std::vector<float>& sizes, size_t first, size_t end) const;
};

class RotationBySpeedModule : public BySpeedSectionModule<CurveSectionModule>
{
    VELMO_PARTICLE_MODULE(RotationBySpeedModule)

    void Update(ParticleArrays& particles, size_t first, size_t end) const;
};

class ColorBySpeedModule : public BySpeedSectionModule<GradientSectionModule>
{
    VELMO_PARTICLE_MODULE(ColorBySpeedModule)

    void Update(const ParticleArrays& particles, std::vector<ColorRGBA32>& colors, size_t first,
                size_t end) const;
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

    // World surfaces found by earlier rays, kept for the module's life.
    std::unique_ptr<VoxelCache> voxelCache = std::make_unique<VoxelCache>();
};

// A collision plane in simulation space: the free side is n.p + d > radius.
struct ParticleCollisionPlane
{
    Vector3f normal;
    float distance;
};

class SubModule : public ParticleSystemModule
{
    VELMO_PARTICLE_MODULE(SubModule)
    SubModule() : ParticleSystemModule(false) {}
    // Birth, birth 1, collision, collision 1, death, death 1.
    InstanceID subEmitters[6] = {};

    enum Kind
    {
        kBirth = 0,
        kCollision = 1,
        kDeath = 2,
    };
    // The instance identifiers of one kind, the second field's after the
    // first's; 0 for an empty field.
    InstanceID GetSubEmitterID(int kind, int index) const
    {
        return (kind >= 0 && kind < 3 && index >= 0 && index < 2) ? subEmitters[kind * 2 + index] : 0;
    }
};

#undef VELMO_PARTICLE_MODULE
