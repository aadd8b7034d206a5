#pragma once
// Binding of legacy clip curves to what they animate below an Animation's
// game object. Curves name their target by strings (transform path, class,
// attribute, script); every distinct key is numbered once per rebuild and
// bound once, so sampling only stores numbers.
#include <cstdint>
#include <string>
#include <vector>

class Object;
class Transform;
class ScriptAsset;

struct CurveBindingKey
{
    const char* path = "";
    int32_t classID = -1;
    const char* attribute = "";
    ScriptAsset* script = nullptr;
    uint32_t hash = 0;
    int32_t index = -1;

    // ELF hash of path, xor 4, xor ELF hash of attribute; never 0 or 1.
    static uint32_t ComputeHash(const char* path, const char* attribute);
    bool operator==(const CurveBindingKey& other) const;
};

// The distinct keys of one rebuild, numbered in insertion order.
class CurveBindingKeySet
{
public:
    CurveBindingKeySet();
    ~CurveBindingKeySet();
    CurveBindingKeySet(const CurveBindingKeySet&) = delete;
    CurveBindingKeySet& operator=(const CurveBindingKeySet&) = delete;

    // The key's number: a new key gets the next one, an equal key its first.
    int32_t Insert(CurveBindingKey key);
    // The number of an equal key, or -1.
    int32_t Find(const CurveBindingKey& key) const;
    int32_t GetCount() const;
    // Every key, in no particular order.
    std::vector<CurveBindingKey> GetKeys() const;

private:
    struct Impl;
    Impl* m_Impl;
};

// The kind word's low 4 bits.
enum LegacyBoundKind
{
    kBoundUnbound = 0,
    kBoundLocalPosition = 1,
    kBoundLocalRotation = 2,
    kBoundLocalScale = 3,
    kBoundFloat = 5,
    kBoundBool = 6,
    kBoundBlendShape = 7,
    kBoundGameObjectActive = 8,
    kBoundMaterialReference = 9,
    kBoundSpriteReference = 10,
    kBoundMaterialFloat = 11,
    kBoundMaterialColor = 12,
    kBoundMaterialScaleOffset = 13,
};

struct LegacyBoundProperty
{
    int32_t targetInstanceID = 0;
    // The animated data's address, or the material index for the material
    // kinds; the Transform itself for the transform kinds.
    uintptr_t value = 0;
    uint32_t kind = 0;
    Object* target = nullptr;
};

// The animated transforms' channels: 1 position, 2 rotation, 8 scale.
struct LegacyBindingResult
{
    std::vector<LegacyBoundProperty> bound;
    std::vector<Transform*> animatedTransforms;
    int32_t transformMask = 0;
};

// Binds every key of the set below root into result.bound (at the key's
// number); unbound keys get kind 0.
void BindLegacyCurves(const CurveBindingKeySet& keys, Transform& root, LegacyBindingResult& result);
// One key on one target; false when it cannot be bound.
bool BindLegacyCurve(int32_t classID, Object& target, const char* attribute, uintptr_t& value,
                     uint32_t& kind);
// Writes one sampled float through a bound property of a non-transform kind;
// false when nothing was written.
bool SetLegacyBoundValue(const LegacyBoundProperty& property, float value);
// Frees the cached type trees (class clean-up).
void ClearLegacyTypeTreeCache();

// How blend-shape weights of skinned renderers (class 137) are bound and
// written; installed by the animation registration (RegisterAnimation), empty
// until then (such curves stay unbound).
struct LegacyBlendShapeHooks
{
    // The channel index of name on the renderer's mesh, or -1.
    int (*findChannel)(Object& renderer, const char* name) = nullptr;
    void (*setWeight)(Object& renderer, int channel, float weight) = nullptr;
};
void SetLegacyBlendShapeHooks(const LegacyBlendShapeHooks& hooks);
const LegacyBlendShapeHooks& GetLegacyBlendShapeHooks();
