#pragma once
// Transform: the component that places a game object in the scene. It keeps
// position, rotation and scale relative to its father, the ordered list of
// its children and the link to its father; world values are derived by
// walking the father chain, and the local-to-world matrix is cached per
// transform for the renderers.
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"

class Matrix3x3f;
struct MessageData;
class ScriptMessageId;

// Bits of what changed, passed to Transform::SendTransformChanged.
enum TransformChangeMask
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentChanged = 32,
    kTransformAwakened = 64,
    kSiblingOrderChanged = 128,
    // Position, rotation and scale together.
    kPositionRotationScaleChanged = 11,
};

// How a scale (or a chain of scales) deforms.
enum TransformScaleClass
{
    kNoScale = 0,
    kUniformScale = 1,
    kNonUniformScale = 2,
    kMirrorScaleBit = 4,
    // Non-uniform with a negative determinant.
    kMirroredScale = 6,
};

// The bit of the game object's message mask a Transform asks for when a
// component of its game object handles "OnTransformChanged".
enum
{
    kTransformChangedMessageMask = 8,
};

// Options of Transform::SetParent.
enum TransformParentOptions
{
    kWorldPositionStays = 1,
    kLocalPositionStays = 2,
    // Change the links only: no messages, no recomputed local values.
    kDisableTransformMessage = 8,
};

// The class of one scale: 0 when all components are within 1e-4 of each
// other and of 1, 1 uniform, 2 non-uniform, 6 mirroring.
int CalculateScaleClass(const Vector3f& scale);
// The class of a chain: bits 0 and 1 ORed, bit 2 the parity of mirroring
// levels, bit 0 dropped when bit 1 is set.
int CombineScaleClasses(int above, int own);

class Transform : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(Transform, 4, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Transform(MemoryLabel label, ObjectCreationMode mode);
    ~Transform() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetMessageInterestMask() override;
    void MessageInterestChanged(int mask) override;

    // ---- hierarchy ----
    // False when refused (a cycle, a game object being destroyed, or a
    // father in the middle of activation).
    bool SetParent(Transform* newFather, int options = kWorldPositionStays);
    Transform* GetParent();
    int GetChildrenCount() const { return (int)m_Children.size(); }
    // Starts loading the children's links, which lie apart from the
    // transform (passes over many transforms call it some entries ahead).
    void PrefetchChildLinks() const { __builtin_prefetch(m_Children.data()); }
    Transform* GetChild(int index);
    // Index of the first child entry equal to child, or -1.
    int FindChild(const Transform* child);
    void RemoveChild(const Transform* child);
    void RemoveFromParent(bool notify);
    // Clears the father link of a transform that RemoveFromParent detached
    // from a father that is about to be deleted.
    void ForgetDestroyedFather() { m_Father.SetObject(nullptr); }
    void SetAsFirstSibling();
    // True when ancestor is this transform or one of its ancestors.
    bool IsChildOf(Transform* ancestor);
    int GetDepth();
    void SendMessageToHierarchy(const ScriptMessageId& message, MessageData& data);
    Transform* Find(const char* path);

    // ---- local values ----
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles();
    int GetOwnScaleClass() const { return m_OwnScaleClass; }
    void RecalculateScaleClass();

    // Silent setters that record what changed; SendPendingTransformChanged
    // sends it once.
    void SetLocalPositionIfChanged(const Vector3f& position);
    void SetLocalRotationIfChanged(const Quaternionf& rotation);
    void SetLocalScaleIfChanged(const Vector3f& scale);
    void SendPendingTransformChanged();
    // For a job that alone writes this transform: when its pending changes
    // concern nothing but itself (a leaf no one listens to, with only
    // position, rotation or scale pending), settles them as
    // SendPendingTransformChanged would and returns true; otherwise leaves
    // them for it.
    bool SettlePendingChangesOfLeaf();
    // For a job that alone writes a whole subtree and settles every member of
    // it: whether this member's pending changes concern nothing but its own
    // place (no one listens to it, only position, rotation or scale pending,
    // no cache counted in the shared total), and settling them as the change
    // walk would, which the caller does only when every member of the
    // subtree can.
    bool CanSettlePendingChangesInSubtree() const
    {
        return m_SendChangeMessage == 0 && m_CacheValid != 2 &&
               (m_PendingChangeMask & ~kPositionRotationScaleChanged) == 0;
    }
    void SettlePendingChangesInSubtree()
    {
        m_PendingChangeMask = 0;
        m_CacheValid = 0;
    }
    int GetPendingChangeMask() const { return m_PendingChangeMask; }
    // Exact stores that send and record nothing: an animation writes many
    // transforms and then sends one SendTransformChanged per animated subtree.
    void SetLocalPositionSilently(const Vector3f& position) { m_LocalPosition = position; }
    void SetLocalRotationSilently(const Quaternionf& rotation) { m_LocalRotation = rotation; }
    void SetLocalScaleSilently(const Vector3f& scale)
    {
        m_LocalScale = scale;
        RecalculateScaleClass();
    }
    // Records changes stored silently, for SendPendingTransformChanged.
    void AddPendingChanges(int mask) { m_PendingChangeMask = uint8_t(m_PendingChangeMask | mask); }

    // ---- world values ----
    Vector3f GetPosition();
    Quaternionf GetRotation();
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation);
    int GetWorldPoseAndScaleClass(Vector3f& position, Quaternionf& rotation);
    Vector3f TransformPoint(const Vector3f& point);
    Vector3f InverseTransformPoint(const Vector3f& point);
    Vector3f TransformDirection(const Vector3f& direction);
    Vector3f InverseTransformDirection(const Vector3f& direction);
    Matrix3x3f GetWorldRotationAndScale();
    Matrix3x3f GetLossyScaleMatrix();
    Vector3f GetLossyScale();

    int GetCachedMatrixAndScaleClass(Matrix4x4f& matrix);
    Matrix4x4f GetCachedLocalToWorldMatrix();
    int GetCachedScaleMatrix(Matrix4x4f& matrix);
    int CalculateLocalToWorldMatrixAndScale(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix, float& uniformScale);
    Matrix4x4f GetWorldToLocalMatrix();
    Matrix4x4f GetLocalToWorldMatrixNoScale();
    Matrix4x4f GetWorldToLocalMatrixNoScale();
    // Translation x rotation (x scale when the own class is not 0).
    Matrix4x4f GetLocalMatrix() const;
    bool IsCacheValid() const { return m_CacheValid != 0; }
    // The world matrix the cache holds; only while IsCacheValid().
    const Matrix4x4f& GetValidCachedMatrix() const { return m_CachedMatrix; }

    void SetPosition(const Vector3f& position);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationNormalized(const Quaternionf& rotation);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetWorldPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetWorldPositionAndRotationWithoutNotification(const Vector3f& position,
                                                        const Quaternionf& rotation);
    Vector3f GetPositionForPointOffset(const Vector3f& target, const Vector3f& localPoint);
    void MovePositionByPointOffset(const Vector3f& target, const Vector3f& localPoint);
    void RotateAroundInternal(const Vector3f& worldAxis, float angle);
    void RestoreWorldScale(const Matrix3x3f& worldRotationAndScale);

    // ---- notification ----
    void SendTransformChanged(int mask);
    void InvalidateCacheRecursive();
    // Whether ancestor is this transform or one of its ancestors; false as
    // well when the father chain runs into a loop (before the repair after
    // loading has cut it).
    bool IsChildOfLoopSafe(const Transform* ancestor);
    // Links were moved by hand: chains checked before are checked again.
    static void ForgetCheckedFatherChains();
    bool GetSendChangeMessage() const { return m_SendChangeMessage != 0; }

    // A father change that keeps world values runs these around the change
    // (after the world pose was restored): a rect transform keeps its
    // rectangle in place with them.
    virtual void SaveStateBeforeReparent() {}
    virtual void RestoreStateAfterReparent() {}

protected:
    // Sets the local position and records the position bit as pending,
    // without sending anything (a subclass sends its own mask).
    void SetLocalPositionPending(const Vector3f& position)
    {
        m_LocalPosition = position;
        m_PendingChangeMask |= kPositionChanged;
    }
    void SetSendChangeMessage(bool send) { m_SendChangeMessage = send ? 1 : 0; }

private:
    friend void MoveTransformState(Transform* from, Transform* to, bool withValues);
    friend void DeleteDroppedTransform(Transform* dropped);
    friend void AttachClonedChild(Transform& father, Transform& child);
    friend class Velmo::GameObject;
    friend class TransformAwakeBatch;

    void EraseChildAt(int index);
    void SendBeforeParentChangedToHierarchy();
    // Clears the cache-valid byte (keeping the count of deep-filled caches).
    void ClearCacheValid();
    // This transform's part of SendTransformChanged; returns the mask its
    // children get (before adding the position bit).
    int SendTransformChangedHere(int mask);
    // The awake's invalidation and change of a transform in the awake pass
    // batch: the levels below that are in the pass are left to their own.
    void InvalidateCacheSkipping(uint64_t batch);
    void SendAwakeChangeSkipping(int mask, uint64_t batch);
    // Whether child is listed here and names this transform as its father:
    // walks down the hierarchy follow only such links, so a damaged child
    // list can never lead a walk in a circle.
    bool IsOwnChild(const Transform* child);
    // A father or child link as a transform: links are only ever stored
    // resolved to transforms, so a resolved one needs no class check.
    static Transform* ResolveLink(const LazyObjectPtr& link)
    {
        if (link.IsResolved())
            return static_cast<Transform*>(reinterpret_cast<Object*>(link.GetWord()));
        return link.Resolve<Transform>();
    }
    // What a walk reads of the transforms it visits is started some visits
    // ahead, in stages that each read only what an earlier stage loaded: a
    // transform's own lines (the walk fields and what its followers read of
    // it), then the list of its children, then its children's own lines,
    // then the receivers it keeps. A hierarchy built at run time has every
    // transform in its own place in memory, and each stage would otherwise
    // wait for memory in turn, most of all along short lists of leaves.
    static const Transform* LinkedTransform(const LazyObjectPtr& link);
    static void PrefetchOwnLines(const Transform* t);
    static void PrefetchChildList(const Transform* t);
    static void PrefetchChildrenLines(const Transform* t);
    // The receivers' fields a follower reads (a canvas renderer's bits,
    // canvas, dirty-list place and slots, past their first line; the game
    // object is not read, as the renderer keeps its activity). Kept
    // receivers may be stale: they are only prefetched, never read.
    static void PrefetchKeptReceivers(const Transform* t);
    // Visits the subtree below this transform depth first over an explicit
    // stack (hierarchies from files may be thousands of levels deep),
    // following own children only. enter(child, mask, childMask) gets the mask
    // of the child's level, sets the one its children get and returns whether
    // to go below the child. Defined where it is used (Transform.cpp).
    template <class Enter> void WalkOwnChildren(int rootMask, Enter enter);
    // The repair after loading: follows the father chain to a root and cuts
    // the link that closes a loop.
    void BreakFatherLoop();
    Matrix4x4f CalculateDeepLocalToWorldMatrix(int& combinedClass);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    // What a change walk reads of every transform it passes (the bytes, the
    // links and the walk stamp) is kept together, ahead of the cached matrix,
    // so a visit touches as few cache lines as it can.
    uint8_t m_CachedScaleClass;
    // 0 invalid, 1 valid (so is the father's, or this is a root), 2 valid
    // while the father's may not be (filled past the ancestor limit).
    uint8_t m_CacheValid;
    uint8_t m_PendingChangeMask;
    uint8_t m_OwnScaleClass;
    uint8_t m_SendChangeMessage;
    LazyObjectPtr m_Father;
    // The stamp of the last outermost walk down the hierarchy that reached
    // this transform: such a walk marks what it visits here instead of
    // keeping a set of its own.
    uint64_t m_WalkStamp;
    LabeledArray<LazyObjectPtr> m_Children;
    // The receivers of a change on this transform's game object, as
    // GameObject::SendTransformChangedMessage last found them: all of them
    // followers (at most two, in component order, with their followers'
    // places), while m_FollowStamp is the message receivers' stamp (0: none
    // kept). A change walk then reads neither the game object nor its
    // component list.
    uint64_t m_FollowStamp;
    Object* m_FollowReceivers[2];
    uint8_t m_FollowPlaces[2];
    uint8_t m_FollowCount;

protected:
    // What a derived class's follower of a change last found (a rect
    // transform: the local position and father a move left alone, while the
    // stamp is its rectangles' stamp; 0: nothing kept). Kept here, beside
    // what a change walk reads, so that asking it reads no line more.
    uint64_t m_SettledStamp = 0;
    float m_SettledLocalX = 0;
    float m_SettledLocalY = 0;
    Transform* m_SettledFather = nullptr;

private:
    // The hierarchy stamp at which the father chain was last seen to end at
    // a root (0: never), and the mark of the last loop search that passed.
    uint32_t m_RootReachedStamp;
    uint32_t m_LoopSearchMark;
    Matrix4x4f m_CachedMatrix;
    // The awake pass this transform was last put in (0: none).
    uint64_t m_AwakeBatch = 0;

    // How many caches hold 2. While none does, an invalid cache means the
    // whole subtree below it is invalid, and invalidation stops there.
    static int s_DeepFilledCaches;
};

// The transforms awoken in one pass (a game object activated with its
// hierarchy, a fresh copy of one) while an instance stands: each one's awake
// tells itself and the levels below it that are not in the pass, so every
// level hears of the pass at most once, however deep the hierarchy. Passes nest; a
// transform added to an outer pass is still in it after an inner one ends.
class TransformAwakeBatch
{
public:
    TransformAwakeBatch();
    ~TransformAwakeBatch();
    TransformAwakeBatch(const TransformAwakeBatch&) = delete;
    TransformAwakeBatch& operator=(const TransformAwakeBatch&) = delete;
    // Puts transform into the innermost pass that stands (none: nothing).
    static void AddToRunning(Transform& transform);

private:
    uint64_t m_Previous;
};

// Appends child (a new root that no other transform lists) to father's
// children while a copied hierarchy is linked, before anything is awoken.
void AttachClonedChild(Transform& father, Transform& child);

// Finds an active game object's transform by a "/"-separated path of names;
// a leading "/" only matches root transforms.
Transform* FindActiveGameObjectByPath(const char* path);
