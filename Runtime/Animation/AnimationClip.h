#pragma once
// Motion, the base of animation assets, and AnimationClip, the asset both
// animation components play. A clip holds legacy curves addressed by path
// (rotation, position and scale of transforms, floats and object references
// of components) with its sample rate, wrap mode and events, and, for the
// Animator, a Kinetra clip constant with one binding per Kinetra curve.
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Core/IntrusiveListLinks.h"
#include "Runtime/Kinetra/ClipConstant.h"
#include "Runtime/Kinetra/KinetraMemory.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/UserList.h"

#include <string>
#include <utility>
#include <vector>

class ScriptAsset;
class AnimationState;
struct CompressedAnimationCurve;

// A node of a clip's list of the legacy states that play it (circular; the
// head links to itself, a node in no list has null links).
struct AnimationStateLink
{
    AnimationStateLink* prev = nullptr;
    AnimationStateLink* next = nullptr;
    AnimationState* owner = nullptr;
};

class Motion : public NamedObject
{
    VELMO_DECLARE_ABSTRACT_OBJECT(Motion, 207, NamedObject)
public:
    Motion(MemoryLabel label, ObjectCreationMode mode);
    ~Motion() override;
    // Links the user list and this motion's user list both ways.
    void AddObjectUser(UserList& user) { m_UserList.AddUser(user); }
    UserList& GetUserList() { return m_UserList; }

protected:
    UserList m_UserList;
};

struct QuaternionCurve
{
    std::string path;
    AnimationCurveQuat curve;
    // CurveBindingKey hash of the curve's key; 0 until computed.
    uint32_t hash = 0;
};

struct Vector3Curve
{
    std::string path;
    AnimationCurveVec3 curve;
    uint32_t hash = 0;
};

struct FloatCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<ScriptAsset> script;
    AnimationCurve curve;
    uint32_t hash = 0;
};

struct PPtrKeyframe
{
    float time = 0;
    PPtr<Object> value;
};

struct PPtrCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<ScriptAsset> script;
    std::vector<PPtrKeyframe> curve;
};

// One binding per Kinetra curve: what it animates, by hashes.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};

// The legacy animation kinds of m_AnimationType.
enum AnimationClipType
{
    kAnimationClipLegacy = 1,
    kAnimationClipGeneric = 2,
    kAnimationClipHumanoid = 3,
};

class AnimationClip : public Motion
{
    VELMO_DECLARE_OBJECT(AnimationClip, 74, Motion)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    using PlayingStates = AnimationStateLink;
    // Called after a clip loads (clip) and as it is destroyed (null) with the
    // states playing it.
    using UserNotification = void (*)(AnimationClip* clip, PlayingStates& states);

    AnimationClip(MemoryLabel label, ObjectCreationMode mode);
    ~AnimationClip() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;

    // The span of the legacy curves and events; (0, 1) for a clip without
    // keys and events. Cached until the clip is loaded again.
    std::pair<float, float> GetRange();
    bool HasEvents() const { return !m_Events.empty(); }
    // Fires the events passed from one time to the other (wrapping when the
    // second is smaller) on the target's scripts.
    void FireAnimationEvents(float fromTime, float toTime, Velmo::Component& target);
    // The Kinetra clip constant, or null when there is none.
    const kinetra::ClipMuscleConstant* GetRuntimeAsset() const
    {
        return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
    }
    bool IsAnimatorMotion() const
    {
        return m_AnimationType == kAnimationClipGeneric || m_AnimationType == kAnimationClipHumanoid;
    }
    static void SetUserNotificationCallback(UserNotification callback);

    // Builds the compressed form of the rotation curves (logs once when a
    // curve has keys before 0) / rebuilds the rotation curves from it.
    void CompressRotationCurves(std::vector<CompressedAnimationCurve>& out);
    void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed);

    // ---- data, read by the players and the bindings ----
    float m_SampleRate;
    bool m_Compressed;
    bool m_UseHighQualityCurve;
    int32_t m_WrapMode;
    std::vector<QuaternionCurve> m_RotationCurves;
    std::vector<Vector3Curve> m_PositionCurves;
    std::vector<Vector3Curve> m_ScaleCurves;
    std::vector<FloatCurve> m_FloatCurves;
    std::vector<PPtrCurve> m_PPtrCurves;
    std::vector<AnimationEvent> m_Events;
    int32_t m_AnimationType;
    uint32_t m_MuscleClipSize;
    std::vector<GenericBinding> m_GenericBindings;
    std::vector<PPtr<Object>> m_PPtrCurveMapping;
    Vector3f m_BoundsCenter;
    Vector3f m_BoundsExtent;

    PlayingStates& GetPlayingStates() { return m_PlayingStates; }
    kinetra::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }
    kinetra::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    // Makes sure a constant exists (a default one from the clip allocator).
    kinetra::ClipMuscleConstant* EnsureMuscleClip();

private:
    void DropKinetraData();
    void InvalidateRange() { m_Range = {Math::Infinity(), -Math::Infinity()}; }

    kinetra::memory::ChainedAllocator m_ClipAllocator;
    PlayingStates m_PlayingStates;
    kinetra::ClipMuscleConstant* m_MuscleClip;
    std::pair<float, float> m_Range;
};
