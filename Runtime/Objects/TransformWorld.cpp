// World values of a transform: derived by walking the father chain, the
// cached local-to-world matrix, scale classes and the setters of world values.
#include "Runtime/Objects/Transform.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Rotation.h"

namespace
{
// The tolerance is absolute, not relative to the size of the scale: (1.00005, 1, 1) counts as no
// scale and (0.00005, 0, 0) as uniform.
constexpr float kScaleEpsilon = 1e-4f;
// Used in three ways below, so a change reaches all of them: as a bound on a quaternion's length,
// squared as a bound on squared differences in the IfChanged setters, and unsquared against a
// squared axis length in RotateAroundInternal.
constexpr float kNormalizeEpsilon = 1e-5f;
constexpr float kInverseScaleEpsilon = 1e-5f;
// Transforms collected on the stack by one cache fill: the transform itself
// and at most this many ancestors.
constexpr int kMaxCachedAncestors = 30;

// Expands the rotation matrix of q and applies it to v; this is a pure rotation only when q has
// unit length. For q = (0, 0, 0.7071, 0.7071) and v = (1, 0, 0), zz and wz are both about 1, so
// the result is (0, 1, 0), a quarter turn about z.
Vector3f RotateVector(const Quaternionf& q, const Vector3f& v)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}

// Normalised; a quaternion shorter than 1e-5 becomes the identity.
Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < kNormalizeEpsilon)
        return Quaternionf::Identity();
    return q * (1.0f / length);
}

// A collapsed axis gives 0 instead of infinity, so inverse transforms flatten that axis rather
// than spread infinities: 4 gives 0.25, 0 gives 0.
float InverseScaleComponent(float s)
{
    return Math::Abs(s) <= kInverseScaleEpsilon ? 0.0f : 1.0f / s;
}

Vector3f InverseScale(const Vector3f& s)
{
    return Vector3f(InverseScaleComponent(s.x), InverseScaleComponent(s.y), InverseScaleComponent(s.z));
}

// Scaling column c by scale[c] yields rotation times scale, so the scale acts first, along the
// transform's own axes.
Matrix3x3f RotationScaleMatrix(const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(rotation, m);
    for (int c = 0; c < 3; c++)
        for (int r = 0; r < 3; r++)
            m.Get(r, c) *= scale[c];
    return m;
}

void ClearTranslation(Matrix4x4f& m)
{
    m.Get(0, 3) = 0.0f;
    m.Get(1, 3) = 0.0f;
    m.Get(2, 3) = 0.0f;
}
} // namespace

// Equal components are settled first, so (-1, -1, -1) is mirrored by the sign of x. Unequal ones
// go by the sign of the product: (-1, 1, 1) is mirrored, while (-1, -1, 1), which amounts to a
// half turn, is kNonUniformScale.
int CalculateScaleClass(const Vector3f& s)
{
    if (Math::Abs(s.x - s.y) < kScaleEpsilon && Math::Abs(s.y - s.z) < kScaleEpsilon)
    {
        if (Math::Abs(s.x - 1.0f) < kScaleEpsilon)
            return kNoScale;
        return s.x < 0.0f ? kMirroredScale : kUniformScale;
    }
    return s.x * s.y * s.z < 0.0f ? kMirroredScale : kNonUniformScale;
}

// The mirror bit is XORed because two mirrorings cancel out. The other bits are ORed, and
// non-uniform then displaces uniform, so a result never carries both.
int CombineScaleClasses(int above, int own)
{
    int result = ((above | own) & (kUniformScale | kNonUniformScale)) | ((above ^ own) & kMirrorScaleBit);
    if (result & kNonUniformScale)
        result &= ~kUniformScale;
    return result;
}

// Needed whenever m_LocalScale takes a new value: GetLocalMatrix, InverseTransformPoint and
// GetWorldToLocalMatrix rely on the stored class to decide whether the scale is applied at all.
void Transform::RecalculateScaleClass()
{
    m_OwnScaleClass = (uint8_t)CalculateScaleClass(m_LocalScale);
}

Matrix4x4f Transform::GetLocalMatrix() const
{
    Matrix4x4f m;
    // A scale within tolerance of 1 is left out entirely, so a matrix can differ slightly from
    // GetPosition, which multiplies by the scale at each ancestor.
    if (m_OwnScaleClass != kNoScale)
        m.SetPositionRotationScale(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        m.SetPositionRotation(m_LocalPosition, m_LocalRotation);
    return m;
}

// ---------------------------------------------------------------- getters

Vector3f Transform::GetPosition()
{
    // Each step lifts p from the space of a into the space of a's father: scale, rotate, then
    // translate. A local position of (1, 0, 0) under an unrotated root at (10, 0, 0) with scale 2
    // gives (12, 0, 0).
    Vector3f p = m_LocalPosition;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation()
{
    Quaternionf q = m_LocalRotation;
    // Ancestors multiply from the left, because a father's rotation acts after that of its child.
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

// The class is folded from the own classes on the way up; the caches are not read, so the result
// does not depend on their state.
int Transform::GetWorldPoseAndScaleClass(Vector3f& position, Quaternionf& rotation)
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    int scaleClass = m_OwnScaleClass;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
        scaleClass = CombineScaleClasses(a->m_OwnScaleClass, scaleClass);
    }
    position = p;
    rotation = q;
    return scaleClass;
}

// Unlike GetPosition the walk starts at this transform, so its own scale and rotation apply too;
// the point (0, 0, 0) gives GetPosition.
Vector3f Transform::TransformPoint(const Vector3f& point)
{
    Vector3f p = point;
    for (Transform* level = this; level != nullptr; level = level->GetParent())
        p = level->m_LocalPosition + RotateVector(level->m_LocalRotation, Scale(level->m_LocalScale, p));
    return p;
}

// The recursion goes to the root first, so the outermost transform is undone first. Within a level
// the steps run backwards: subtract the position, rotate back, divide by the scale. For a root at
// (10, 0, 0) with scale 2 and no rotation, (12, 0, 0) gives (1, 0, 0).
Vector3f Transform::InverseTransformPoint(const Vector3f& point)
{
    Vector3f p = point;
    if (Transform* father = GetParent())
        p = father->InverseTransformPoint(p);
    p = RotateVector(Conjugate(m_LocalRotation), p - m_LocalPosition);
    // A scale near 1 (own class 0) is ignored on the way back, as the local
    // matrix ignores it.
    if (m_OwnScaleClass != kNoScale)
        p = Scale(p, InverseScale(m_LocalScale));
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction)
{
    return RotateVector(GetRotation(), direction);
}

// The conjugate equals the inverse only for a unit quaternion, so this needs normalised rotations
// along the chain.
Vector3f Transform::InverseTransformDirection(const Vector3f& direction)
{
    return RotateVector(Conjugate(GetRotation()), direction);
}

// Multiplying full matrices keeps the shear that arises when a rotated child sits under a
// non-uniformly scaled father.
Matrix3x3f Transform::GetWorldRotationAndScale()
{
    Matrix3x3f m = RotationScaleMatrix(m_LocalRotation, m_LocalScale);
    if (Transform* father = GetParent())
        return father->GetWorldRotationAndScale() * m;
    return m;
}

// Taking the world rotation off on the left leaves the scale along the transform's own axes. A
// child turned 90 degrees about z under a father scaled (2, 1, 1) gets the diagonal (1, 2, 1).
Matrix3x3f Transform::GetLossyScaleMatrix()
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    return inverseRotation * GetWorldRotationAndScale();
}

// Only the diagonal is returned; any shear in the other elements is lost.
Vector3f Transform::GetLossyScale()
{
    Matrix3x3f m = GetLossyScaleMatrix();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

// ------------------------------------------------------------------ cache

Matrix4x4f Transform::CalculateDeepLocalToWorldMatrix(int& combinedClass)
{
    // Reads caches but fills none, so the caller decides what to store.
    if (m_CacheValid)
    {
        combinedClass = m_CachedScaleClass;
        return m_CachedMatrix;
    }
    Matrix4x4f m = GetLocalMatrix();
    int scaleClass = m_OwnScaleClass;
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        if (a->m_CacheValid)
        {
            // The output is also an input here, so MultiplyAffineMatrices must tolerate that. A
            // valid cache already covers everything above it, hence the break.
            MultiplyAffineMatrices(a->m_CachedMatrix, m, m);
            scaleClass = CombineScaleClasses(a->m_CachedScaleClass, scaleClass);
            break;
        }
        MultiplyAffineMatrices(a->GetLocalMatrix(), m, m);
        scaleClass = CombineScaleClasses(a->m_OwnScaleClass, scaleClass);
    }
    combinedClass = scaleClass;
    return m;
}

// Climbs to the nearest usable matrix, then fills the caches from the top down, so each collected
// level costs one multiplication by its father's matrix.
int Transform::GetCachedMatrixAndScaleClass(Matrix4x4f& matrix)
{
    if (m_CacheValid)
    {
        matrix = m_CachedMatrix;
        return m_CachedScaleClass;
    }

    // This transform, then its ancestors up to the first valid cache, the
    // root or the ancestor limit; a fixed array, so nothing is allocated.
    Transform* chain[kMaxCachedAncestors + 1];
    int count = 0;
    chain[count++] = this;
    const Matrix4x4f* start = nullptr;
    int startClass = kNoScale;
    Matrix4x4f deepMatrix;
    Transform* next = GetParent();
    while (next != nullptr)
    {
        if (next->m_CacheValid)
        {
            start = &next->m_CachedMatrix;
            startClass = next->m_CachedScaleClass;
            break;
        }
        // Slot 0 holds this transform and slots 1 to 30 its ancestors, so this triggers at the
        // 31st ancestor. The validity test comes first, so a valid cache there needs no deep walk.
        if (count == kMaxCachedAncestors + 1)
        {
            // The chain goes on past the limit: the next ancestor's matrix is
            // computed in one walk and only its own cache is filled.
            int deepClass = kNoScale;
            deepMatrix = next->CalculateDeepLocalToWorldMatrix(deepClass);
            next->m_CachedMatrix = deepMatrix;
            next->m_CachedScaleClass = (uint8_t)deepClass;
            // Its ancestors stay invalid: see s_DeepFilledCaches.
            next->m_CacheValid = 2;
            s_DeepFilledCaches++;
            start = &next->m_CachedMatrix;
            startClass = deepClass;
            break;
        }
        chain[count++] = next;
        next = next->GetParent();
    }

    // Topmost level first: start must point to the father's finished matrix before a child
    // multiplies by it.
    for (int i = count - 1; i >= 0; i--)
    {
        Transform* level = chain[i];
        if (start != nullptr)
        {
            MultiplyAffineMatrices(*start, level->GetLocalMatrix(), level->m_CachedMatrix);
            level->m_CachedScaleClass = (uint8_t)CombineScaleClasses(startClass, level->m_OwnScaleClass);
        }
        else
        {
            // Reached only by a root with no cache to start from; its local matrix is its world
            // matrix.
            level->m_CachedMatrix = level->GetLocalMatrix();
            level->m_CachedScaleClass = (uint8_t)CombineScaleClasses(kNoScale, level->m_OwnScaleClass);
        }
        // Marked valid only once both the matrix and the class are stored, since readers take the
        // two together.
        level->m_CacheValid = 1;
        start = &level->m_CachedMatrix;
        startClass = level->m_CachedScaleClass;
    }
    matrix = m_CachedMatrix;
    return m_CachedScaleClass;
}

Matrix4x4f Transform::GetCachedLocalToWorldMatrix()
{
    Matrix4x4f m;
    GetCachedMatrixAndScaleClass(m);
    return m;
}

// Splits off what is left of the cached matrix once world rotation and position are removed.
// Without a uniform or non-uniform bit the answer is the identity and the multiplication is
// skipped.
int Transform::GetCachedScaleMatrix(Matrix4x4f& matrix)
{
    Matrix4x4f cached;
    int scaleClass = GetCachedMatrixAndScaleClass(cached);
    if ((scaleClass & (kUniformScale | kNonUniformScale)) == 0)
    {
        matrix.SetIdentity();
        return scaleClass;
    }
    MultiplyAffineMatrices(GetWorldToLocalMatrixNoScale(), cached, matrix);
    // The two positions cancel except for small differences, which would otherwise remain as a
    // stray offset.
    ClearTranslation(matrix);
    return scaleClass;
}

int Transform::CalculateLocalToWorldMatrixAndScale(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix,
                                                   float& uniformScale)
{
    matrix = GetLocalMatrix();
    uniformScale = m_LocalScale.x;
    int scaleClass = m_OwnScaleClass;
    // Walks to the root without using the caches. The x scales multiply along the way: 2 under 3
    // gives 6.
    for (Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        MultiplyAffineMatrices(a->GetLocalMatrix(), matrix, matrix);
        uniformScale = a->m_LocalScale.x * uniformScale;
        scaleClass = CombineScaleClasses(a->m_OwnScaleClass, scaleClass);
    }
    // With non-uniform scale the result is split: scaleMatrix takes the scale and shear, matrix
    // keeps only rotation and position, and uniformScale becomes 1. Otherwise matrix keeps its
    // scale and uniformScale reports the factor.
    if (scaleClass & kNonUniformScale)
    {
        // Must run before matrix is replaced, because it needs the scaled version.
        MultiplyAffineMatrices(GetWorldToLocalMatrixNoScale(), matrix, scaleMatrix);
        ClearTranslation(scaleMatrix);
        matrix = GetLocalToWorldMatrixNoScale();
        uniformScale = 1.0f;
    }
    else
        scaleMatrix.SetIdentity();
    return scaleClass;
}

// Inverts level by level: the inverse scale goes on the left of the inverse pose, and the father's
// inverse on the right, so a world point passes through the ancestors first.
Matrix4x4f Transform::GetWorldToLocalMatrix()
{
    Matrix4x4f m;
    m.SetInversePositionRotation(m_LocalPosition, m_LocalRotation);
    if (m_OwnScaleClass != kNoScale)
    {
        Matrix4x4f d;
        d.SetScale(InverseScale(m_LocalScale));
        MultiplyAffineMatrices(d, m, m);
    }
    if (Transform* father = GetParent())
        MultiplyAffineMatrices(m, father->GetWorldToLocalMatrix(), m);
    return m;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale()
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetPositionRotation(p, q);
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale()
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    Matrix4x4f m;
    m.SetInversePositionRotation(p, q);
    return m;
}

// ------------------------------------------------------------ local setters

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    // Before the send, so that whatever reacts to the change finds a class that matches the new
    // scale.
    RecalculateScaleClass();
    SendTransformChanged(kPositionRotationScaleChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    // One unit in the last place above the float nearest to pi/180.
    const float kDegreesToRadians = 0.017453294f;
    SetLocalRotation(EulerToQuaternion(degrees * kDegreesToRadians));
}

Vector3f Transform::GetLocalEulerAngles()
{
    // One unit in the last place below the float nearest to 180/pi.
    const float kRadiansToDegrees = 57.295776f;
    return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * kRadiansToDegrees;
}

// Records the change in m_PendingChangeMask and sends nothing. Moves shorter than 1e-5 are
// dropped, but the comparison is with the stored value, so slow drift is taken over once it adds
// up.
void Transform::SetLocalPositionIfChanged(const Vector3f& position)
{
    if (SqrMagnitude(position - m_LocalPosition) >= kNormalizeEpsilon * kNormalizeEpsilon)
    {
        m_LocalPosition = position;
        m_PendingChangeMask |= kPositionChanged;
    }
}

void Transform::SetLocalRotationIfChanged(const Quaternionf& rotation)
{
    // q and -q are the same rotation.
    const Quaternionf& r = m_LocalRotation;
    const float limit = kNormalizeEpsilon * kNormalizeEpsilon;
    if (Dot(rotation - r, rotation - r) < limit || Dot(rotation + r, rotation + r) < limit)
        return;
    // Stored as passed in, without the normalising that SetLocalRotation does.
    m_LocalRotation = rotation;
    m_PendingChangeMask |= kRotationChanged;
}

void Transform::SetLocalScaleIfChanged(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) >= kNormalizeEpsilon * kNormalizeEpsilon)
    {
        m_LocalScale = scale;
        m_PendingChangeMask |= kScaleChanged;
        RecalculateScaleClass();
    }
}

// ------------------------------------------------------------ world setters

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    // Only the father chain matters here, not this transform's own rotation or scale. No change is
    // sent and m_CacheValid is not touched; that is left to the caller.
    Transform* father = GetParent();
    m_LocalPosition = father != nullptr ? father->InverseTransformPoint(position) : position;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutNotification(position);
    SendTransformChanged(kPositionChanged);
}

// From world = father * local follows local = conjugate(father) * world, given a unit father
// rotation.
void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    Transform* father = GetParent();
    m_LocalRotation = father != nullptr ? Conjugate(father->GetRotation()) * rotation : rotation;
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationNormalized(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    // Normalised after the conversion, so that error from the father's rotation is removed as
    // well.
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetWorldPositionAndRotationWithoutNotification(const Vector3f& position,
                                                               const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
}

void Transform::SetWorldPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetWorldPositionAndRotationWithoutNotification(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

// Shifts the current position by the gap between target and point: at x = 1 with the point at x =
// 3, a target of x = 10 gives 8. Rotation and scale stay as they are.
Vector3f Transform::GetPositionForPointOffset(const Vector3f& target, const Vector3f& localPoint)
{
    return target - TransformPoint(localPoint) + GetPosition();
}

void Transform::MovePositionByPointOffset(const Vector3f& target, const Vector3f& localPoint)
{
    SetPosition(GetPositionForPointOffset(target, localPoint));
}

// The angle is in radians. The axis is brought into the transform's own space, so multiplying r on
// the right of the local rotation turns about the world axis; the position does not change.
void Transform::RotateAroundInternal(const Vector3f& worldAxis, float angle)
{
    Vector3f a = InverseTransformDirection(worldAxis);
    float sqrLength = SqrMagnitude(a);
    // The bound applies to the squared length, so axes up to about 0.0032 long are ignored and
    // nothing is sent.
    if (sqrLength <= kNormalizeEpsilon)
        return;
    a = a / Math::Sqrt(sqrLength);
    const float halfAngle = angle * 0.5f;
    const float s = __builtin_sinf(halfAngle);
    Quaternionf r(a.x * s, a.y * s, a.z * s, __builtin_cosf(halfAngle));
    m_LocalRotation = NormalizeSafe(m_LocalRotation * r);
    SendTransformChanged(kRotationChanged);
}

void Transform::RestoreWorldScale(const Matrix3x3f& worldRotationAndScale)
{
    // The scale must be 1 before the matrix is read, so that m holds the father chain and own
    // rotation alone. Its inverse times the wanted matrix then has the needed local scale on its
    // diagonal: 6 wanted under a father of 2 gives 3. Shear is dropped, and no change is sent.
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f m = GetWorldRotationAndScale();
    // A singular father chain leaves the zero matrix: the scale becomes 0.
    m.Invert();
    m = m * worldRotationAndScale;
    m_LocalScale = Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
    RecalculateScaleClass();
}
