/*
 * Keeps the 2D physics configuration and hands it on to the code that simulates. Fields arrive by
 * construction, Reset, Transfer or the setters; CheckConsistency brings them into range and
 * AwakeAfterLoad then publishes them. Gravity goes straight to the Box2D world, while the other
 * solver values are converted into one process-wide tuning struct that colliders read. Changing a
 * tuning field alone publishes nothing: the struct keeps its old value until ApplyToBox2D runs.
 * The layer matrix stays in the object and is read in place.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DMath.h"
#include "Runtime/Physics2D/Physics2DSerialize.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

namespace
{
// Each matrix row is one 32-bit word with a bit per layer, so this count is both the number of
// rows and the width of a row.
constexpr int kCollisionLayerCount = 32;
constexpr float kHuge = 1000000.0f;
// Lower bound for the clamped settings: it keeps them above zero.
constexpr float kTiny = 0.0001f;

// Starts with the same defaults as a new settings object, so it can be read before any settings
// have been applied.
Physics2DTuning g_Tuning;
} // namespace

Physics2DTuning& GetPhysics2DTuning()
{
    return g_Tuning;
}

// These defaults appear again in Reset, in the fallbacks of CheckConsistency and in the
// initialisers of Physics2DTuning (there in radians); change them together. Construction does not
// touch the shared tuning.
Physics2DSettings::Physics2DSettings(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Gravity(0, -9.81f), m_VelocityIterations(8), m_PositionIterations(3),
      m_VelocityThreshold(1), m_MaxLinearCorrection(0.2f), m_MaxAngularCorrection(8),
      m_MaxTranslationSpeed(100), m_MaxRotationSpeed(360), m_MinPenetrationForPenalty(0.01f),
      m_BaumgarteScale(0.2f), m_BaumgarteTimeOfImpactScale(0.75f), m_TimeToSleep(0.5f),
      m_LinearSleepTolerance(0.01f), m_AngularSleepTolerance(2), m_RaycastsHitTriggers(true),
      m_RaycastsStartInColliders(true), m_ChangeStopsCallbacks(false),
      m_LayerCollisionMatrix(kCollisionLayerCount, 0xFFFFFFFFu)
{
}

Physics2DSettings::~Physics2DSettings() = default;

void Physics2DSettings::InitializeClass()
{
    // Transfer names only m_ChangeStopsCallbacks; this ties data stored under the other name to
    // that field.
    RegisterRenamedField("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    CreatePhysics2DWorld();
}

void Physics2DSettings::CleanupClass()
{
    DestroyPhysics2DWorld();
    // The struct is a global and outlives the world, so it is put back to defaults for a later
    // initialisation to start from.
    g_Tuning = Physics2DTuning();
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    m_Gravity = Vector2f(0, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8;
    m_MaxTranslationSpeed = 100;
    m_MaxRotationSpeed = 360;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2;
    m_RaycastsHitTriggers = true;
    m_RaycastsStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    ApplyToBox2D();
    m_LayerCollisionMatrix.resize(kCollisionLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Iteration counts have a floor of 1 but no upper limit.
    m_VelocityIterations = m_VelocityIterations < 1 ? 1 : m_VelocityIterations;
    m_PositionIterations = m_PositionIterations < 1 ? 1 : m_PositionIterations;
    // A NaN read from a file would pass a plain clamp into the solver: it
    // takes the field's default instead.
    m_VelocityThreshold = ClampOrDefault(m_VelocityThreshold, kTiny, kHuge, 1.0f);
    m_MaxLinearCorrection = ClampOrDefault(m_MaxLinearCorrection, kTiny, kHuge, 0.2f);
    m_MaxAngularCorrection = ClampOrDefault(m_MaxAngularCorrection, kTiny, kHuge, 8.0f);
    m_MaxTranslationSpeed = ClampOrDefault(m_MaxTranslationSpeed, kTiny, kHuge, 100.0f);
    m_MaxRotationSpeed = ClampOrDefault(m_MaxRotationSpeed, kTiny, kHuge, 360.0f);
    // The only setting capped at 1 instead of kHuge. For example 5 becomes 1, 0 becomes 0.0001 and
    // a NaN becomes 0.01.
    m_MinPenetrationForPenalty = ClampOrDefault(m_MinPenetrationForPenalty, kTiny, 1.0f, 0.01f);
    m_BaumgarteScale = ClampOrDefault(m_BaumgarteScale, kTiny, kHuge, 0.2f);
    m_BaumgarteTimeOfImpactScale = ClampOrDefault(m_BaumgarteTimeOfImpactScale, kTiny, kHuge, 0.75f);
    m_TimeToSleep = ClampOrDefault(m_TimeToSleep, kTiny, kHuge, 0.5f);
    m_LinearSleepTolerance = ClampOrDefault(m_LinearSleepTolerance, kTiny, kHuge, 0.01f);
    m_AngularSleepTolerance = ClampOrDefault(m_AngularSleepTolerance, kTiny, kHuge, 2.0f);
    // Gravity goes into the solver too: a non-finite component becomes 0.
    if (!std::isfinite(m_Gravity.x))
        m_Gravity.x = 0;
    if (!std::isfinite(m_Gravity.y))
        m_Gravity.y = 0;
    // Missing rows are added with every bit set, so their layers collide with everything; extra
    // rows are cut and existing ones keep their bits. The lookups index up to row 31 and rely on
    // this size.
    m_LayerCollisionMatrix.resize(kCollisionLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    ApplyGravityToWorld();
    ApplyToBox2D();
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    // A bad vector is refused whole and the previous gravity stays, unlike CheckConsistency, which
    // zeroes just the bad component.
    if (!IsFinite2D(gravity))
        return;
    m_Gravity = gravity;
    ApplyGravityToWorld();
}

void Physics2DSettings::ApplyGravityToWorld()
{
    b2World* world = GetPhysics2DWorld();
    // Box2D locks the world while it steps; nothing is pushed then, though m_Gravity already holds
    // the value.
    if (world == nullptr || world->IsLocked())
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // Box2D does not apply gravity to sleeping bodies, so one that fell asleep at zero gravity
    // would hang in the air after a change to -9.81 unless woken. With zero gravity there is no
    // new pull to wake them for.
    if (m_Gravity.x == 0 && m_Gravity.y == 0)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0)
            body->SetAwake(true);
}

void Physics2DSettings::ApplyToBox2D()
{
    Physics2DTuning& t = g_Tuning;
    t.polygonRadius = m_MinPenetrationForPenalty;
    t.velocityThreshold = m_VelocityThreshold;
    t.maxLinearCorrection = m_MaxLinearCorrection;
    // Angles are stored in degrees and published in radians: 8 becomes about 0.1396.
    t.maxAngularCorrection = m_MaxAngularCorrection * kDeg2Rad2D;
    t.maxTranslation = m_MaxTranslationSpeed;
    t.maxTranslationSquared = t.maxTranslation * t.maxTranslation;
    t.maxRotation = m_MaxRotationSpeed * kDeg2Rad2D;
    // Squares the radian value set just above, so the order matters: 360 degrees gives 6.2832,
    // squared about 39.48.
    t.maxRotationSquared = t.maxRotation * t.maxRotation;
    t.baumgarte = m_BaumgarteScale;
    t.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    t.timeToSleep = m_TimeToSleep;
    t.linearSleepTolerance = m_LinearSleepTolerance;
    t.angularSleepTolerance = m_AngularSleepTolerance * kDeg2Rad2D;
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerA >= kCollisionLayerCount || layerB < 0 || layerB >= kCollisionLayerCount)
    {
        ErrorString(FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d",
                                 kCollisionLayerCount - 1)
                        .c_str());
        return false;
    }
    // A set bit means the layers collide, so a clear one means ignored. Only layerA's row is read,
    // so the answer is the same both ways round only while the matrix is symmetric.
    return (m_LayerCollisionMatrix[(size_t)layerA] & (1u << layerB)) == 0;
}

void Physics2DSettings::SetIgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (layerA < 0 || layerA >= kCollisionLayerCount || layerB < 0 || layerB >= kCollisionLayerCount)
        return;
    if (ignore)
    {
        // Both halves are written to keep the matrix symmetric. Ignoring layers 3 and 5 in a full
        // matrix leaves row 3 as 0xFFFFFFDF and row 5 as 0xFFFFFFF7.
        m_LayerCollisionMatrix[(size_t)layerA] &= ~(1u << layerB);
        m_LayerCollisionMatrix[(size_t)layerB] &= ~(1u << layerA);
    }
    else
    {
        m_LayerCollisionMatrix[(size_t)layerA] |= 1u << layerB;
        m_LayerCollisionMatrix[(size_t)layerB] |= 1u << layerA;
    }
}

// The order of these calls is the stored layout, so moving or inserting one changes the format.
template <class TransferFunction> void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Gravity);
    TRANSFER(m_DefaultMaterial);
    TRANSFER(m_VelocityIterations);
    TRANSFER(m_PositionIterations);
    TRANSFER(m_VelocityThreshold);
    TRANSFER(m_MaxLinearCorrection);
    TRANSFER(m_MaxAngularCorrection);
    TRANSFER(m_MaxTranslationSpeed);
    TRANSFER(m_MaxRotationSpeed);
    TRANSFER(m_MinPenetrationForPenalty);
    TRANSFER(m_BaumgarteScale);
    TRANSFER(m_BaumgarteTimeOfImpactScale);
    TRANSFER(m_TimeToSleep);
    TRANSFER(m_LinearSleepTolerance);
    TRANSFER(m_AngularSleepTolerance);
    TRANSFER(m_RaycastsHitTriggers);
    TRANSFER(m_RaycastsStartInColliders);
    TRANSFER(m_ChangeStopsCallbacks);
    // The bools before this point can leave the stream unaligned; the padding comes before the
    // matrix and is part of the layout.
    transfer.Align();
    TRANSFER(m_LayerCollisionMatrix);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

Physics2DSettings* GetPhysics2DSettings()
{
    // The slot may be empty or hold another class, so the type is checked before the static cast;
    // callers must handle null.
    Object* manager = GetManagerFromSlot(kPhysics2DSettingsSlot);
    return manager != nullptr && manager->IsDerivedFrom(Physics2DSettings::kClassID)
               ? static_cast<Physics2DSettings*>(manager)
               : nullptr;
}

// The world's lifetime follows these class callbacks, not the creation or destruction of a
// settings object.
VELMO_CLASS_PREREGISTRATION(Physics2DSettings,
                            Physics2DSettings::PreRegister(&Physics2DSettings::InitializeClass, nullptr,
                                                           &Physics2DSettings::CleanupClass))
