/*
 * Moves animation clips between memory and their stored form, and tells how long a clip lasts and
 * which events a time step passes. Curves are converted to small stored types around each
 * transfer, and one Transfer template serves reading, writing, type-tree building and reference
 * remapping, with the branch chosen at compile time. Beside its legacy curves a clip holds a
 * Kinetra constant, which lives in the clip's own allocator and takes the generic bindings with it
 * when it is dropped. CheckConsistency repairs a bad animation type; AwakeAfterLoad and the
 * destructor tell the clip's users and the registered callback that the clip changed or is going
 * away.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cstdio>

namespace
{
// One callback for all clips, null when none is set. It receives the clip and the list of its
// playing states; a null clip means that the clip is being destroyed.
AnimationClip::UserNotification g_UserNotification = nullptr;

constexpr uint32_t kMetaHideInEditor = 1;
constexpr uint32_t kMetaNotEditable = 16;
constexpr uint32_t kMetaTransferAsArray = 0x200000;
// The largest block a stored constant size may reserve up front; a larger
// stored size only means the constant continues in further blocks.
constexpr uint32_t kMaxReservedConstantSize = 16u << 20;

// The stored forms of curve values and keys; converted to and from the
// in-memory curves around each transfer.
struct StoredVector3
{
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

// The order x, y, z, w is the stored order; To and From below pass the components by position, so
// the fields here must not be rearranged on their own.
struct StoredQuaternion
{
    float x = 0, y = 0, z = 0, w = 0;
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// Maps an in-memory value type to its stored form, with To and From as the two directions. The
// primary template has no definition, so a curve of an unsupported value type fails to compile.
// For float both directions are the identity, which lets TransferCurve treat all value types
// alike.
template <class T> struct StoredValueOf;
template <> struct StoredValueOf<float>
{
    using Type = float;
    static float To(float v) { return v; }
    static float From(float v) { return v; }
};
template <> struct StoredValueOf<Vector3f>
{
    using Type = StoredVector3;
    static StoredVector3 To(const Vector3f& v) { return {v.x, v.y, v.z}; }
    static Vector3f From(const StoredVector3& v) { return Vector3f(v.x, v.y, v.z); }
};
template <> struct StoredValueOf<Quaternionf>
{
    using Type = StoredQuaternion;
    static StoredQuaternion To(const Quaternionf& v) { return {v.x, v.y, v.z, v.w}; }
    static Quaternionf From(const StoredQuaternion& v) { return Quaternionf(v.x, v.y, v.z, v.w); }
};

// One key in stored form. The slopes have the same type as the value, so a quaternion key holds
// one time and three groups of four floats.
template <class T> struct StoredKey
{
    using Value = typename StoredValueOf<T>::Type;
    float time = 0;
    Value value{}, inSlope{}, outSlope{};
    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        const uint32_t flags = std::is_same_v<T, float> ? 0 : kMetaTransferAsArray;
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value", flags);
        transfer.Transfer(inSlope, "inSlope", flags);
        transfer.Transfer(outSlope, "outSlope", flags);
    }
};

template <class T> struct StoredCurve
{
    std::vector<StoredKey<T>> keys;
    int32_t preInfinity = kCurveWrapClamp;
    int32_t postInfinity = kCurveWrapClamp;
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(keys, "m_Curve", kMetaHideInEditor);
        transfer.Transfer(preInfinity, "m_PreInfinity", kMetaHideInEditor);
        transfer.Transfer(postInfinity, "m_PostInfinity", kMetaHideInEditor);
    }
};

// A curve through its stored form, for every transfer kind except pointer
// remapping (curves of values hold no references).
template <class TransferFunction, class T>
void TransferCurve(TransferFunction& transfer, AnimationCurveTpl<T>& curve, const char* name)
{
    using Convert = StoredValueOf<T>;
    // Tests whether the transfer class has this function at all; it is not called and its result
    // plays no part. The same test selects the remapping branches further down.
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        (void)curve;
        (void)name;
    }
    else if constexpr (TransferFunction::IsReading())
    {
        // Reads into a temporary and replaces the curve's keys as a whole, so none of its earlier
        // keys survive. The cache is invalidated last because anything cached from the old keys no
        // longer fits the new ones.
        StoredCurve<T> stored;
        transfer.Transfer(stored, name);
        std::vector<KeyframeTpl<T>> keys(stored.keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
        {
            keys[i].time = stored.keys[i].time;
            keys[i].value = Convert::From(stored.keys[i].value);
            keys[i].inSlope = Convert::From(stored.keys[i].inSlope);
            keys[i].outSlope = Convert::From(stored.keys[i].outSlope);
        }
        curve.Assign(keys.data(), keys.data() + keys.size());
        curve.SetPreInfinity(stored.preInfinity);
        curve.SetPostInfinity(stored.postInfinity);
        curve.InvalidateCache();
    }
    else
    {
        // When a type tree is built the keys stay empty and both infinities keep their clamp
        // default, since only the layout matters; the real keys are copied in for writing alone.
        StoredCurve<T> stored;
        if constexpr (TransferFunction::IsWriting())
        {
            stored.keys.resize(curve.GetKeys().size());
            for (size_t i = 0; i < stored.keys.size(); ++i)
            {
                const KeyframeTpl<T>& key = curve.GetKeys()[i];
                stored.keys[i].time = key.time;
                stored.keys[i].value = Convert::To(key.value);
                stored.keys[i].inSlope = Convert::To(key.inSlope);
                stored.keys[i].outSlope = Convert::To(key.outSlope);
            }
            stored.preInfinity = curve.GetPreInfinity();
            stored.postInfinity = curve.GetPostInfinity();
        }
        transfer.Transfer(stored, name);
    }
}

template <class TransferFunction> void TransferPPtrKey(TransferFunction& transfer, PPtrKeyframe& key)
{
    transfer.Transfer(key.time, "time");
    transfer.Transfer(key.value, "value");
}
} // namespace

// The curve records' stored forms (only this file transfers them).
template <class TransferFunction> void TransferRecord(TransferFunction& transfer, QuaternionCurve& record)
{
    TransferCurve(transfer, record.curve, "curve");
    transfer.Transfer(record.path, "path");
}

template <class TransferFunction> void TransferRecord(TransferFunction& transfer, Vector3Curve& record)
{
    TransferCurve(transfer, record.curve, "curve");
    transfer.Transfer(record.path, "path");
}

template <class TransferFunction> void TransferRecord(TransferFunction& transfer, FloatCurve& record)
{
    TransferCurve(transfer, record.curve, "curve");
    transfer.Transfer(record.attribute, "attribute");
    transfer.Transfer(record.path, "path");
    transfer.Transfer(record.classID, "classID");
    transfer.Transfer(record.script, "script");
}

// Gives the plain key struct the type name and Transfer method that a transferred vector element
// needs.
struct PPtrKeyRecord
{
    PPtrKeyframe key;
    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtrKey(transfer, key);
    }
};

// The keys pass through a temporary vector of wrappers. Except when reading, it is first filled
// from the record, so that writing has data and remapping has references to work on.
template <class TransferFunction> void TransferRecord(TransferFunction& transfer, PPtrCurve& record)
{
    std::vector<PPtrKeyRecord> keys;
    if constexpr (!TransferFunction::IsReading())
        for (const PPtrKeyframe& key : record.curve)
            keys.push_back({key});
    transfer.Transfer(keys, "curve");
    // Remapping changes the references in the temporary keys, so they must be copied back just as
    // after a read; without this the record would keep its old references. Writing leaves the
    // record's keys alone.
    if constexpr (TransferFunction::IsReading() || requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        record.curve.resize(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            record.curve[i] = keys[i].key;
    }
    transfer.Transfer(record.attribute, "attribute");
    transfer.Transfer(record.path, "path");
    transfer.Transfer(record.classID, "classID");
    transfer.Transfer(record.script, "script");
}

// A record type named for type trees, transferring through TransferRecord.
template <class Record, const char* const* Name> struct RecordTransfer
{
    Record record;
    static const char* GetTypeString() { return *Name; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferRecord(transfer, record);
    }
};

namespace
{
// Named pointer objects rather than bare literals, because a string literal cannot be a template
// argument while the address of an object with static storage can. RecordTransfer dereferences
// that address to get the type name.
const char* const kQuaternionCurveName = "QuaternionCurve";
const char* const kVector3CurveName = "Vector3Curve";
const char* const kFloatCurveName = "FloatCurve";
const char* const kPPtrCurveName = "PPtrCurve";

// Left undefined for other types, so a new record type needs its own specialization before
// TransferRecords accepts it.
template <class Record> struct NameOf;
template <> struct NameOf<QuaternionCurve>
{
    static constexpr const char* const* value = &kQuaternionCurveName;
};
template <> struct NameOf<Vector3Curve>
{
    static constexpr const char* const* value = &kVector3CurveName;
};
template <> struct NameOf<FloatCurve>
{
    static constexpr const char* const* value = &kFloatCurveName;
};
template <> struct NameOf<PPtrCurve>
{
    static constexpr const char* const* value = &kPPtrCurveName;
};

// A vector of curve records, sized exactly to what was stored.
template <class TransferFunction, class Record>
void TransferRecords(TransferFunction& transfer, std::vector<Record>& records, const char* name)
{
    using Wrapped = RecordTransfer<Record, NameOf<Record>::value>;
    std::vector<Wrapped> wrapped;
    if constexpr (!TransferFunction::IsReading())
    {
        // The records are moved, not copied, into the wrappers, which spares duplicating all their
        // keys. Until the loop at the end moves them back, the caller's vector holds only
        // moved-from records.
        wrapped.reserve(records.size());
        for (Record& r : records)
            wrapped.push_back(Wrapped{std::move(r)});
    }
    transfer.Transfer(wrapped, name, kMetaHideInEditor);
    if constexpr (TransferFunction::IsReading())
    {
        // Builds a fresh vector of the exact count and swaps it in; the records held before the
        // read are destroyed with the old vector.
        std::vector<Record> result;
        result.reserve(wrapped.size());
        for (Wrapped& w : wrapped)
            result.push_back(std::move(w.record));
        records.swap(result);
    }
    else
    {
        // Returns the records to the caller, which also brings back whatever remapping changed. It
        // pairs them by index, so the wrappers must keep their number and order during the
        // transfer.
        for (size_t i = 0; i < records.size(); ++i)
            records[i] = std::move(wrapped[i].record);
    }
}
} // namespace

// ---------------------------------------------------------------- Motion

Motion::Motion(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_UserList(this) {}

// Runs after the destructor of the derived class, so the last kOnDidModifyMotion sent by
// ~AnimationClip still finds the users in the list.
Motion::~Motion()
{
    m_UserList.Clear();
}

// ---------------------------------------------------------------- clip

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_SampleRate(60), m_Compressed(false), m_UseHighQualityCurve(true), m_WrapMode(0),
      m_AnimationType(kAnimationClipLegacy), m_MuscleClipSize(0), m_BoundsCenter(0, 0, 0),
      m_BoundsExtent(0, 0, 0), m_ClipAllocator(4096), m_MuscleClip(nullptr)
{
    // The playing states form a circular doubly linked list with this member as its head; a head
    // that points to itself means an empty list. Because nodes point at the head, it must stay at
    // its address while any are linked.
    m_PlayingStates.prev = m_PlayingStates.next = &m_PlayingStates;
    InvalidateRange();
}

// The callback runs first, while the playing states are still linked, so it can walk them. Nodes
// left after that are unlinked one by one and their pointers set to null, as they would otherwise
// point into the destroyed clip.
AnimationClip::~AnimationClip()
{
    if (g_UserNotification != nullptr)
        g_UserNotification(nullptr, m_PlayingStates);
    DropKinetraData();
    m_UserList.SendMessage(kOnDidModifyMotion);
    while (m_PlayingStates.next != &m_PlayingStates)
    {
        AnimationStateLink* node = m_PlayingStates.next;
        node->prev->next = node->next;
        node->next->prev = node->prev;
        node->prev = node->next = nullptr;
    }
}

// Handed to the class registration at the end. In each pair the stored name comes first and the
// current one second: data holding m_UseCompression is matched to the m_Compressed that Transfer
// asks for.
void AnimationClip::InitializeClass()
{
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    // Kinetra constants stored under older field names still load.
    kinetra::RegisterKinetraRenamedFields();
}

void AnimationClip::SetUserNotificationCallback(UserNotification callback)
{
    g_UserNotification = callback;
}

// The constant was constructed inside m_ClipAllocator, so its pointer must not outlive the Reset.
// Swapping with empty vectors releases their memory, which clear() would not do. The legacy curves
// and the events stay.
void AnimationClip::DropKinetraData()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
    std::vector<GenericBinding>().swap(m_GenericBindings);
    std::vector<PPtr<Object>>().swap(m_PPtrCurveMapping);
}

// Creates the constant on first use and returns the same one until it is dropped. The stored size
// is only a hint for the first block: 1 MiB reserves 1 MiB, 100 MiB reserves 16 MiB, and 0
// reserves nothing up front. The result can be null, which Transfer handles.
kinetra::ClipMuscleConstant* AnimationClip::EnsureMuscleClip()
{
    if (m_MuscleClip == nullptr)
    {
        if (m_MuscleClipSize != 0)
            m_ClipAllocator.Reserve(std::min(m_MuscleClipSize, kMaxReservedConstantSize));
        m_MuscleClip = m_ClipAllocator.Construct<kinetra::ClipMuscleConstant>();
    }
    return m_MuscleClip;
}

// An animation type outside the known range turns the clip into a legacy one. Its Kinetra data
// goes too, since the type that said how to use it is unusable.
void AnimationClip::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_AnimationType < kAnimationClipLegacy || m_AnimationType > kAnimationClipHumanoid)
    {
        DropKinetraData();
        m_AnimationType = kAnimationClipLegacy;
    }
}

// Loading may have replaced curves and events, so the cached range is discarded and computed again
// by the next GetRange.
void AnimationClip::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_UserList.SendMessage(kOnDidModifyMotion);
    InvalidateRange();
    if (g_UserNotification != nullptr)
        g_UserNotification(this, m_PlayingStates);
}

// Returns the earliest start and latest end over all curves and events, cached in m_Range. The
// pair (+infinity, -infinity) marks the cache as empty; it is also the neutral start for widening,
// as any finite time replaces both ends. Code that changes curves, events or the sample rate has
// to invalidate the range, or the old one is returned.
std::pair<float, float> AnimationClip::GetRange()
{
    if (m_Range.first != Math::Infinity() || m_Range.second != -Math::Infinity())
        return m_Range;
    float start = Math::Infinity();
    float stop = -Math::Infinity();
    auto widen = [&](std::pair<float, float> r)
    {
        start = std::min(start, r.first);
        stop = std::max(stop, r.second);
    };
    for (const QuaternionCurve& c : m_RotationCurves)
        widen(c.curve.GetRange());
    for (const Vector3Curve& c : m_PositionCurves)
        widen(c.curve.GetRange());
    for (const Vector3Curve& c : m_ScaleCurves)
        widen(c.curve.GetRange());
    for (const FloatCurve& c : m_FloatCurves)
        widen(c.curve.GetRange());
    for (const PPtrCurve& c : m_PPtrCurves)
        if (!c.curve.empty())
        {
            start = std::min(start, c.curve.front().time);
            // The last reference is held for one more sample, so it has a duration of its own:
            // with keys at 0 and 0.5 and a rate of 60, the end is 0.5 + 1/60, about 0.517.
            stop = std::max(stop, c.curve.back().time + 1.0f / m_SampleRate);
        }
    if (!m_Events.empty())
    {
        // Takes the first and last event as the extremes, which relies on the events being sorted
        // by time. The keys of reference curves above need the same order.
        start = std::min(start, m_Events.front().time);
        stop = std::max(stop, m_Events.back().time);
    }
    // With no curve or event to give a time, the clip counts as one second long, from 0 to 1, so
    // callers get finite numbers.
    if (start == Math::Infinity() && stop == -Math::Infinity())
    {
        start = 0;
        stop = 1;
    }
    m_Range = {start, stop};
    return m_Range;
}

// Fires the events passed by a step from fromTime to toTime. A step forward covers times after
// fromTime up to and including toTime, so consecutive steps do not fire an event twice: with 0 to
// 0.5 and then 0.5 to 1, an event at 0.5 fires in the first step only. Equal times fire nothing.
void AnimationClip::FireAnimationEvents(float fromTime, float toTime, Velmo::Component& target)
{
    if (fromTime == toTime || m_Events.empty())
        return;
    // Handlers may change the clip's events; walk by index with the size
    // read again each time.
    if (fromTime < toTime)
    {
        // The test in the loop excludes fromTime itself, so an event at exactly 0 would never fire
        // at the start of playback without this case.
        if (fromTime == 0.0f && m_Events[0].time == 0.0f)
            FireAnimationEvent(m_Events[0], nullptr, target);
        for (size_t i = 0; i < m_Events.size(); ++i)
            if (m_Events[i].time > fromTime && m_Events[i].time <= toTime)
                FireAnimationEvent(m_Events[i], nullptr, target);
        return;
    }
    // A toTime below fromTime is taken as a wrap past the end: first the events after fromTime,
    // then those before toTime. From 0.9 to 0.1, an event at 0.95 fires before one at 0.05.
    for (size_t i = 0; i < m_Events.size(); ++i)
        if (m_Events[i].time > fromTime)
            FireAnimationEvent(m_Events[i], nullptr, target);
    for (size_t i = 0; i < m_Events.size(); ++i)
        if (m_Events[i].time < toTime)
            FireAnimationEvent(m_Events[i], nullptr, target);
}

// Fills out with one compressed curve per rotation curve, at the same index, and leaves the clip's
// own curves unchanged. Only a curve's first key is tested for negative time, which suffices when
// keys are sorted; the message appears at most once per call, and the curve is compressed all the
// same.
void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& out)
{
    out.clear();
    out.resize(m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& curve = m_RotationCurves[i];
        if (!reported && curve.curve.GetKeyCount() > 0 && curve.curve.GetKey(0).time < -0.00001f)
        {
            char message[512];
            std::snprintf(
                message, sizeof(message),
                "Animation Clip %s contains negative time keys. This may cause your animation to look "
                "wrong, as negative time keys are not supported in compressed animation clips!",
                GetName());
            LogMessage(message, 0, "", 0, kLogModeLog, GetInstanceID(), 0);
            reported = true;
        }
        out[i].CompressQuaternionCurve(curve);
    }
}

// Replaces all rotation curves. A damaged curve is logged and skipped while the rest are kept, so
// the result can be shorter than the input and indices need not match. snprintf cuts off a message
// that a long path would push beyond the buffer.
void AnimationClip::DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.clear();
    m_RotationCurves.reserve(compressed.size());
    for (const CompressedAnimationCurve& c : compressed)
    {
        QuaternionCurve curve;
        if (!c.DecompressQuaternionCurve(curve))
        {
            char message[512];
            std::snprintf(
                message, sizeof(message),
                "AnimationClip '%s': the compressed rotation curve '%s' is damaged (its key, value and "
                "slope counts disagree) and was dropped.",
                GetName(), c.m_Path.c_str());
            LogMessage(message, 0, "", 0, kLogModeError, GetInstanceID(), 0);
            continue;
        }
        m_RotationCurves.push_back(std::move(curve));
    }
}

// The sequence of fields is the stored layout. Reading, writing and type-tree building must
// therefore go through the same fields in the same order, even where a branch has nothing to store
// or ignores what it reads; a field added to one branch belongs in the others too.
template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    constexpr bool kRemap = requires
    {
        TransferFunction::IsRemapPPtrTransfer();
    };
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaNotEditable);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaNotEditable);
    transfer.Align();

    // Rotation curves: plain, or compressed in their own array.
    if constexpr (TransferFunction::IsReading())
    {
        std::vector<CompressedAnimationCurve> compressed;
        // Relies on m_Compressed having been transferred just above; it decides what the two
        // arrays that follow mean.
        if (m_Compressed)
        {
            // A compressed clip's rotations are its compressed curves: plain
            // ones stored beside them in a file are ignored. Only a read that
            // is not from a file (the content build authoring the clip from
            // its source) keeps them beside the decompressed ones, to be
            // compressed when the clip is written.
            std::vector<QuaternionCurve> plain;
            // Read even if the result is then ignored, because the compressed array comes after
            // it.
            TransferRecords(transfer, plain, "m_RotationCurves");
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHideInEditor);
            // Must come before the plain curves are appended, since it clears m_RotationCurves
            // first. A transfer class without GetFlags counts as not reading from a file.
            DecompressRotationCurves(compressed);
            bool fromFile = false;
            if constexpr (requires { transfer.GetFlags(); })
                fromFile = (transfer.GetFlags() & kFileRelativePPtrs) != 0;
            if (!fromFile)
                for (QuaternionCurve& curve : plain)
                    m_RotationCurves.push_back(std::move(curve));
        }
        else
        {
            TransferRecords(transfer, m_RotationCurves, "m_RotationCurves");
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHideInEditor);
        }
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        std::vector<CompressedAnimationCurve> compressed;
        if (m_Compressed)
        {
            // An empty array keeps the plain field in its place while the rotations go into the
            // compressed one. The clip in memory keeps its uncompressed curves after the write.
            std::vector<QuaternionCurve> none;
            TransferRecords(transfer, none, "m_RotationCurves");
            CompressRotationCurves(compressed);
        }
        else
            TransferRecords(transfer, m_RotationCurves, "m_RotationCurves");
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHideInEditor);
    }
    else
    {
        // Remapping walks the clip's own records; building a type tree needs only the element
        // type, so it gets an empty vector and the clip is not touched.
        std::vector<QuaternionCurve> none;
        std::vector<CompressedAnimationCurve> compressed;
        TransferRecords(transfer, kRemap ? m_RotationCurves : none, "m_RotationCurves");
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaHideInEditor);
    }

    TransferRecords(transfer, m_PositionCurves, "m_PositionCurves");
    TransferRecords(transfer, m_ScaleCurves, "m_ScaleCurves");
    TransferRecords(transfer, m_FloatCurves, "m_FloatCurves");
    TransferRecords(transfer, m_PPtrCurves, "m_PPtrCurves");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    {
        // m_Bounds: AABB of two Vector3f.
        StoredVector3 center = StoredValueOf<Vector3f>::To(m_BoundsCenter);
        StoredVector3 extent = StoredValueOf<Vector3f>::To(m_BoundsExtent);
        // The enclosing m_Bounds node is declared only for the type tree; the other transfers
        // handle the two vectors directly, one after the other.
        if constexpr (TransferFunction::IsBuildingTypeTree())
        {
            transfer.BeginField("m_Bounds", "AABB", nullptr, 0);
            transfer.Transfer(center, "m_Center", kMetaTransferAsArray);
            transfer.Transfer(extent, "m_Extent", kMetaTransferAsArray);
            transfer.EndField();
        }
        else
        {
            transfer.Transfer(center, "m_Center", kMetaTransferAsArray);
            transfer.Transfer(extent, "m_Extent", kMetaTransferAsArray);
        }
        if constexpr (TransferFunction::IsReading())
        {
            m_BoundsCenter = StoredValueOf<Vector3f>::From(center);
            m_BoundsExtent = StoredValueOf<Vector3f>::From(extent);
        }
    }
    // Has to precede the constant, because EnsureMuscleClip uses the size just read to reserve
    // memory.
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");

    // The Kinetra constant holds no references; remapping skips it.
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        // Describes the layout with a throwaway constant and allocator, so building a type tree
        // does not create a constant in the clip.
        kinetra::ClipMuscleConstant temporary;
        kinetra::memory::ChainedAllocator scratch;
        kinetra::ScopedTransferAllocator scope(scratch);
        transfer.Transfer(temporary, "m_MuscleClip");
    }
    else if constexpr (!kRemap)
    {
        // Writing a clip that has no constant also creates one here, so the field is stored with
        // default contents instead of being left out.
        kinetra::ClipMuscleConstant* constant = EnsureMuscleClip();
        kinetra::ScopedTransferAllocator scope(m_ClipAllocator);
        // The result is discarded on purpose: taking it clears a failure left by an earlier
        // transfer, so that the check after this one speaks for this constant alone.
        kinetra::TakeTransferFailure();
        if (constant != nullptr)
            transfer.Transfer(*constant, "m_MuscleClip");
        else
        {
            // Without memory for the constant its data still passes through a temporary, so that
            // the fields after it are found where they belong.
            kinetra::ClipMuscleConstant temporary;
            transfer.Transfer(temporary, "m_MuscleClip");
        }
        // The failure is taken before the null test, so it is cleared even when there is no
        // constant and cannot be blamed on the next clip.
        const bool failed = kinetra::TakeTransferFailure() || constant == nullptr;
        if constexpr (TransferFunction::IsReading())
        {
            std::string reason = failed ? "it could not be read" : "";
            // The order matters: failed is also true for a null constant, so validation never
            // dereferences null. When validation itself fails, reason carries its explanation into
            // the message.
            if (failed || !kinetra::ValidateClipConstant(*constant, reason))
            {
                char message[512];
                std::snprintf(
                    message, sizeof(message),
                    "AnimationClip '%s': the Kinetra clip constant (m_MuscleClip) is damaged: %s. The "
                    "clip keeps its legacy curves only.",
                    GetName(), reason.c_str());
                LogMessage(message, 0, "", 0, kLogModeError, GetInstanceID(), 0);
                // Drops only the constant here. The bindings are still to be read from the same
                // data, so they are cleared after that, at the end.
                m_MuscleClip = nullptr;
                m_MuscleClipSize = 0;
                m_ClipAllocator.Reset();
            }
        }
    }

    {
        if constexpr (TransferFunction::IsBuildingTypeTree())
            transfer.BeginField("m_ClipBindingConstant", "AnimationClipBindingConstant", nullptr, 0);
        transfer.Transfer(m_GenericBindings, "genericBindings");
        transfer.Transfer(m_PPtrCurveMapping, "pptrCurveMapping");
        if constexpr (TransferFunction::IsBuildingTypeTree())
            transfer.EndField();
    }
    transfer.Transfer(m_Events, "m_Events", kMetaHideInEditor);
    // The vectors give back spare capacity after a read. The bindings are cleared only now because
    // they had to be read to reach the events behind them; the events do not depend on the
    // constant and are kept.
    if constexpr (TransferFunction::IsReading())
    {
        m_GenericBindings.shrink_to_fit();
        m_PPtrCurveMapping.shrink_to_fit();
        m_Events.shrink_to_fit();
        if (m_MuscleClip == nullptr)
        {
            // A dropped constant takes its bindings with it.
            m_GenericBindings.clear();
            m_PPtrCurveMapping.clear();
        }
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)
VELMO_CLASS_PREREGISTRATION(Motion, Motion::PreRegister())
VELMO_CLASS_PREREGISTRATION(AnimationClip, AnimationClip::PreRegister(&AnimationClip::InitializeClass))
