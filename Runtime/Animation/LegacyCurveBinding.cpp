/*
 * Turns the string-named curves of legacy clips into small numeric records and writes sampled
 * floats through them. A CurveBindingKeySet first numbers the distinct keys; BindLegacyCurves then
 * resolves a key's path to a transform and its class to a target object, and BindLegacyCurve turns
 * the attribute into a value and a kind word. SetLegacyBoundValue later reads the low four bits of
 * the kind to decide where the float goes. Records hold raw pointers to their targets, so they
 * have to be rebuilt when those objects go away. The blend-shape hooks and the type tree cache are
 * file-wide state.
 */
#include "Runtime/Animation/LegacyCurveBinding.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/GameObjectScripting.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Runtime/Shaders/Material.h"

#include <sparsehash/dense_hash_set>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace
{
// Names no component of its own: BindLegacyCurves hands such a key the game object's renderer, and
// the attribute is parsed as a material path.
constexpr int32_t kClassIDMaterialProperty = 21;
constexpr int32_t kClassIDRenderer = 25;
constexpr int32_t kClassIDSkinnedMeshRenderer = 137;
// A UInt8 node binds as a bool only when its meta flags carry this bit; a plain UInt8 stays
// unbound.
constexpr uint32_t kMetaFlagIntegerAsBool = 0x100;

// Both pointers start null and are tested separately: findChannel when binding, setWeight when
// writing.
LegacyBlendShapeHooks g_BlendShapeHooks;

uint32_t ElfHash(const char* text)
{
    uint32_t h = 0;
    for (const signed char* p = reinterpret_cast<const signed char*>(text); *p != 0; ++p)
    {
        // Bytes are read as signed, so a character of 0x80 or above lowers the sum. For "ab", h
        // goes from 0x61 to 0x610 + 0x62 = 0x672.
        h = (h << 4) + uint32_t(int32_t(*p));
        // The top four bits are folded into bits 4 to 7 and then cleared, which keeps h below 2^28
        // before the next shift.
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

struct KeyHash
{
    size_t operator()(const CurveBindingKey& key) const { return key.hash; }
};

// One tree per built-in class, filled by BindField on first use. Bound values are computed from a
// node's offset and never point into a tree, so clearing the cache leaves existing bindings
// intact.
std::map<int32_t, std::unique_ptr<TypeTree>>& TypeTreeCache()
{
    static std::map<int32_t, std::unique_ptr<TypeTree>> cache;
    return cache;
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The transform-marking scratch bit of the binder; no other code reads it.
std::vector<Transform*>* g_Marked = nullptr;

// Valid only while BindLegacyCurves runs, since g_Marked points at a vector local to that call and
// is null otherwise.
bool IsMarked(Transform* transform)
{
    for (Transform* t : *g_Marked)
        if (t == transform)
            return true;
    return false;
}

// Collects the topmost marked transforms. The walk stops at a marked one, so its marked
// descendants are not listed separately; the root itself can be the single result.
void CollectAnimated(Transform& root, std::vector<Transform*>& out)
{
    std::vector<Transform*> stack{&root};
    while (!stack.empty())
    {
        Transform* t = stack.back();
        stack.pop_back();
        if (IsMarked(t))
        {
            out.push_back(t);
            continue;
        }
        // Children are pushed last to first so that they pop in sibling order: A, B, C go on as C,
        // B, A and A is visited first.
        for (int i = t->GetChildrenCount() - 1; i >= 0; --i)
            if (Transform* child = t->GetChild(i))
                stack.push_back(child);
    }
}

// Parses "[index].property.component", where the index and the component are optional.
// "[2]._Color.g" gives value 2, property "_Color", component 1 and the colour kind; "_Glossiness"
// alone gives material 0 and the float kind.
bool BindMaterialAttribute(const char* attribute, uintptr_t& value, uint32_t& kind)
{
    int materialIndex = 0;
    const char* rest = attribute;
    if (rest[0] == '[')
    {
        const char* dot = std::strchr(rest, '.');
        if (dot == nullptr)
            return false;
        // atoi stops at the closing bracket. Text without digits gives index 0, and a negative
        // index is kept here and rejected by SetLegacyBoundValue.
        materialIndex = std::atoi(rest + 1);
        rest = dot + 1;
    }
    const char* dot = std::strchr(rest, '.');
    uint32_t k = kBoundMaterialFloat;
    uint32_t component = 0;
    std::string property;
    if (dot == nullptr)
        property = rest;
    else
    {
        property.assign(rest, size_t(dot - rest));
        const char c = dot[1];
        // The last character of the whole attribute picks the axis of a scale or offset, whatever
        // stands between: "_MainTex.scale.y" ends in y.
        const size_t length = std::strlen(attribute);
        const char last = length > 0 ? attribute[length - 1] : 0;
        k = kBoundMaterialColor;
        switch (c)
        {
        case 'x':
            component = 0;
            break;
        case 'y':
        case 'g':
            component = 1;
            break;
        case 'z':
        case 'b':
            component = 2;
            break;
        case 'w':
        case 'a':
            component = 3;
            break;
        case 'r':
            // Red has to be a lone "r"; a longer word starting with r fails the binding. The other
            // letters are judged by the first character alone.
            if (dot[2] != 0)
            {
                value = 0;
                kind = 0;
                return false;
            }
            component = 0;
            break;
        // Scale and offset share one four-part value: scale x and y are components 0 and 1, offset
        // x and y are 2 and 3.
        case 's':
            k = kBoundMaterialScaleOffset;
            component = last == 'x' ? 0 : 1;
            break;
        case 'o':
            k = kBoundMaterialScaleOffset;
            component = last == 'x' ? 2 : 3;
            break;
        default:
            value = 0;
            kind = 0;
            return false;
        }
    }
    // The kind word holds the kind in bits 0 to 3, the property index in bits 4 to 27 and the
    // component above them. Index 5, component 2 and the colour kind 12 give 0x2000005C. The mask
    // keeps a large index out of the component bits.
    const uint32_t id = uint32_t(FastPropertyName::FromString(property.c_str()).index) & 0xFFFFFFu;
    kind = (component << 28) | (id << 4) | k;
    value = uintptr_t(materialIndex);
    return true;
}

// Finds the address of a serialized or managed field and the kind of write it takes. On failure
// value and kind stay 0.
bool BindField(int32_t classID, Object& target, const char* attribute, uintptr_t& value, uint32_t& kind)
{
    value = 0;
    kind = 0;
    if (classID == kClassIDScriptBehaviour)
    {
        // A script's own fields come from its managed class; the native
        // part of the component (m_Enabled ...) from its type tree below.
        auto* behaviour = static_cast<ScriptBehaviour*>(&target);
        ScriptingObjectPtr instance = behaviour->GetInstance();
        if (instance == nullptr)
            return false;
        // Managed fields are looked up by plain name, from the instance's class up through its
        // parents. A dotted path skips this and goes to the type tree.
        if (std::strchr(attribute, '.') == nullptr)
            for (ScriptingClassPtr klass = ScriptingObjectGetClass(instance); klass != nullptr;
                 klass = ScriptingClassGetParent(klass))
            {
                ScriptingFieldPtr field = ScriptingClassGetFieldByName(klass, attribute);
                if (field == nullptr)
                    continue;
                const int offset = ScriptingFieldGetOffset(field);
                const int size = ScriptingClassGetInstanceSize(ScriptingObjectGetClass(instance));
                const int code = ScriptingTypeGetTypeCode(ScriptingFieldGetType(field));
                constexpr int kTypeBoolean = 0x02, kTypeSingle = 0x0C;
                // The nearest field of that name decides: if it is neither a bool nor a float,
                // binding fails without trying parent classes or the native type tree.
                if (offset < 0 || offset >= size || (code != kTypeBoolean && code != kTypeSingle))
                    return false;
                kind = code == kTypeSingle ? kBoundFloat : kBoundBool;
                value = reinterpret_cast<uintptr_t>(instance) + uintptr_t(offset);
                return true;
            }
    }
    TypeTree* tree = nullptr;
    std::unique_ptr<TypeTree> scriptTree;
    if (classID == kClassIDScriptBehaviour)
    {
        // A script's tree is built afresh for this one object and dropped on return, because its
        // nodes may carry direct addresses into this very instance.
        scriptTree = std::make_unique<TypeTree>();
        BuildObjectTypeTree(target, *scriptTree);
        tree = scriptTree.get();
    }
    else
    {
        // The tree is built from whichever object of the class comes first and reused for the
        // others, so only its object-relative offsets may be used.
        std::unique_ptr<TypeTree>& cached = TypeTreeCache()[classID];
        if (cached == nullptr)
        {
            cached = std::make_unique<TypeTree>();
            BuildObjectTypeTree(target, *cached);
        }
        tree = cached.get();
    }
    const TypeTree* node = FindTypeTreeNodeByPath(*tree, attribute);
    if (node == nullptr)
        return false;
    if (classID == kClassIDScriptBehaviour)
    {
        auto* behaviour = static_cast<ScriptBehaviour*>(&target);
        ScriptingObjectPtr instance = behaviour->GetInstance();
        if (instance == nullptr)
            return false;
        const uintptr_t distance =
            reinterpret_cast<uintptr_t>(node->m_DirectPtr) - reinterpret_cast<uintptr_t>(instance);
        const bool insideInstance =
            node->m_DirectPtr != nullptr &&
            uint32_t(distance) < uint32_t(ScriptingClassGetInstanceSize(ScriptingObjectGetClass(instance)));
        // An offset of -1 means the node has no place relative to the native object. A script node
        // may then still bind through its direct address, which has to lie within the managed
        // instance.
        if (!insideInstance && node->m_ByteOffset == -1)
            return false;
    }
    else if (node->m_ByteOffset == -1)
        return false;
    uint32_t k = 0;
    if (node->m_Type == "float")
        k = kBoundFloat;
    else if (node->m_Type == "bool")
        k = kBoundBool;
    else if (node->m_Type == "UInt8" && (node->m_MetaFlag & kMetaFlagIntegerAsBool) != 0)
        k = kBoundBool;
    else if (node->m_Type == "PPtr<Material>")
        k = kBoundMaterialReference;
    else if (node->m_Type == "PPtr<Sprite>")
        k = kBoundSpriteReference;
    else
        return false;
    kind = k;
    // The offset wins when there is one. The result is an absolute address and so fits this target
    // alone.
    value = node->m_ByteOffset != -1 ? reinterpret_cast<uintptr_t>(&target) + uintptr_t(node->m_ByteOffset)
                                     : reinterpret_cast<uintptr_t>(node->m_DirectPtr);
    return true;
}
} // namespace

void SetLegacyBlendShapeHooks(const LegacyBlendShapeHooks& hooks)
{
    g_BlendShapeHooks = hooks;
}

const LegacyBlendShapeHooks& GetLegacyBlendShapeHooks()
{
    return g_BlendShapeHooks;
}

// Two empty strings hash to 4. Results 0 and 1 are raised to 2 because the set reserves them for
// its empty and deleted slots.
uint32_t CurveBindingKey::ComputeHash(const char* path, const char* attribute)
{
    const uint32_t h = ElfHash(path) ^ 4u ^ ElfHash(attribute);
    return h < 2 ? 2 : h;
}

bool CurveBindingKey::operator==(const CurveBindingKey& other) const
{
    // The hash is compared first, so most unequal keys, and the two reserved ones, are told apart
    // without touching the strings. The index is left out because it is a result, not part of the
    // identity.
    return hash == other.hash && classID == other.classID && script == other.script &&
           std::strcmp(path, other.path) == 0 && std::strcmp(attribute, other.attribute) == 0;
}

struct CurveBindingKeySet::Impl
{
    google::dense_hash_set<CurveBindingKey, KeyHash> set;
};

CurveBindingKeySet::CurveBindingKeySet() : m_Impl(new Impl)
{
    // dense_hash_set needs its empty key before it is used in other ways, so this has to precede
    // the resize. The two reserved keys differ from real ones by hash alone.
    CurveBindingKey empty;
    empty.hash = 0;
    CurveBindingKey deleted;
    deleted.hash = 1;
    m_Impl->set.set_empty_key(empty);
    m_Impl->set.set_deleted_key(deleted);
    m_Impl->set.resize(1024);
}

CurveBindingKeySet::~CurveBindingKeySet()
{
    delete m_Impl;
}

int32_t CurveBindingKeySet::Insert(CurveBindingKey key)
{
    // A hash below 2 means "not computed yet". A larger one is used as given, so it has to come
    // from ComputeHash or equal keys would not meet.
    if (key.hash < 2)
        key.hash = CurveBindingKey::ComputeHash(key.path, key.attribute);
    auto found = m_Impl->set.find(key);
    if (found != m_Impl->set.end())
        return found->index;
    // The size before insertion is the next number, which stays gapless because keys are never
    // erased. The set stores the string pointers, not the text, so the strings must outlive it.
    key.index = int32_t(m_Impl->set.size());
    m_Impl->set.insert(key);
    return key.index;
}

int32_t CurveBindingKeySet::Find(const CurveBindingKey& key) const
{
    CurveBindingKey probe = key;
    if (probe.hash < 2)
        probe.hash = CurveBindingKey::ComputeHash(probe.path, probe.attribute);
    auto found = m_Impl->set.find(probe);
    return found != m_Impl->set.end() ? found->index : -1;
}

int32_t CurveBindingKeySet::GetCount() const
{
    return int32_t(m_Impl->set.size());
}

std::vector<CurveBindingKey> CurveBindingKeySet::GetKeys() const
{
    return std::vector<CurveBindingKey>(m_Impl->set.begin(), m_Impl->set.end());
}

// Tries the special cases first and falls back to BindField. The caller must pass a target that
// fits classID, because the object is cast without a check.
bool BindLegacyCurve(int32_t classID, Object& target, const char* attribute, uintptr_t& value, uint32_t& kind)
{
    value = 0;
    kind = 0;
    if (classID == kClassIDSkinnedMeshRenderer && StartsWith(attribute, "blendShape.") &&
        g_BlendShapeHooks.findChannel != nullptr)
    {
        const int channel = g_BlendShapeHooks.findChannel(target, attribute + std::strlen("blendShape."));
        if (channel >= 0)
        {
            // The channel sits above the kind bits: channel 3 gives 0x37. A name that findChannel
            // does not know falls through to the general field lookup.
            kind = (uint32_t(channel) << 4) | kBoundBlendShape;
            value = reinterpret_cast<uintptr_t>(&target);
            return true;
        }
    }
    if (classID == kClassIDGameObject && std::strcmp(attribute, "m_IsActive") == 0)
    {
        kind = kBoundGameObjectActive;
        value = reinterpret_cast<uintptr_t>(&target);
        return true;
    }
    if (classID == kClassIDTransform)
    {
        // These three names match only as a whole and bind the entire vector or quaternion; other
        // transform attributes go on to BindField.
        uint32_t k = 0;
        if (std::strcmp(attribute, "m_LocalPosition") == 0)
            k = kBoundLocalPosition;
        else if (std::strcmp(attribute, "m_LocalScale") == 0)
            k = kBoundLocalScale;
        else if (std::strcmp(attribute, "m_LocalRotation") == 0)
            k = kBoundLocalRotation;
        if (k != 0)
        {
            kind = k;
            value = reinterpret_cast<uintptr_t>(&target);
            return true;
        }
    }
    if (classID == kClassIDMaterialProperty)
        return BindMaterialAttribute(attribute, value, kind);
    return BindField(classID, target, attribute, value, kind);
}

void BindLegacyCurves(const CurveBindingKeySet& keys, Transform& root, LegacyBindingResult& result)
{
    // Sized to the key count so that key.index addresses it directly. Keys that fail below keep
    // the default entry with kind 0.
    result.bound.assign(size_t(keys.GetCount()), LegacyBoundProperty());
    result.animatedTransforms.clear();
    result.transformMask = 0;
    std::vector<Transform*> marked;
    // The marks live only for this call; CollectAnimated reads them at the end, before the pointer
    // is reset.
    g_Marked = &marked;
    for (const CurveBindingKey& key : keys.GetKeys())
    {
        LegacyBoundProperty& entry = result.bound[size_t(key.index)];
        entry = LegacyBoundProperty();
        // An empty path means the root itself; other paths are looked up from it.
        Transform* transform = key.path[0] == 0 ? &root : root.Find(key.path);
        if (transform == nullptr)
            continue;
        Velmo::GameObject* go = transform->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        Object* target = nullptr;
        if (key.classID == kClassIDGameObject)
            target = go;
        else if (key.classID == kClassIDMaterialProperty)
            target = go->QueryComponentByClassID(kClassIDRenderer);
        else if (key.classID == kClassIDScriptBehaviour)
            target = QueryComponentOrScript(*go, kClassIDScriptBehaviour, key.script);
        else
            target = go->QueryComponentByClassID(key.classID);
        if (target == nullptr)
            continue;
        uintptr_t value = 0;
        uint32_t kind = 0;
        if (!BindLegacyCurve(key.classID, *target, key.attribute, value, kind))
            continue;
        if (key.classID == kClassIDTransform)
        {
            // Several keys can drive one transform, such as its position and its rotation, yet it
            // is listed once. Marking comes after a successful bind, so failed curves leave no
            // trace here or in the mask.
            if (!IsMarked(transform))
                marked.push_back(transform);
            // A prefix test, so an attribute naming a part of the vector that was bound as a plain
            // field sets the channel bit too.
            if (StartsWith(key.attribute, "m_LocalRotation"))
                result.transformMask |= 2;
            else if (StartsWith(key.attribute, "m_LocalPosition"))
                result.transformMask |= 1;
            else if (StartsWith(key.attribute, "m_LocalScale"))
                result.transformMask |= 8;
        }
        entry.targetInstanceID = target->GetInstanceID();
        entry.value = value;
        entry.kind = kind;
        entry.target = target;
    }
    CollectAnimated(root, result.animatedTransforms);
    g_Marked = nullptr;
}

// Writes through raw pointers, so the target must still be alive. Transform and reference kinds
// reach the default case and return false.
bool SetLegacyBoundValue(const LegacyBoundProperty& property, float value)
{
    // Values within 0.001 of zero count as off: 0.0005 is off, 0.5 and -1 are on. NaN fails both
    // comparisons and is off.
    const bool on = value > 0.001f || value < -0.001f;
    switch (property.kind & 0xF)
    {
    case kBoundFloat:
        *reinterpret_cast<float*>(property.value) = value;
        return true;
    case kBoundBool:
        *reinterpret_cast<uint8_t*>(property.value) = on ? 1 : 0;
        return true;
    case kBoundBlendShape:
        if (g_BlendShapeHooks.setWeight == nullptr)
            return false;
        g_BlendShapeHooks.setWeight(*property.target, int(property.kind >> 4), value);
        return true;
    case kBoundGameObjectActive:
        static_cast<Velmo::GameObject*>(property.target)->SetActive(on);
        return true;
    case kBoundMaterialFloat:
    case kBoundMaterialColor:
    case kBoundMaterialScaleOffset:
    {
        auto* renderer = static_cast<Renderer*>(property.target);
        const intptr_t index = intptr_t(property.value);
        // The index came from the attribute text and was not compared with the renderer at binding
        // time; the material count can also change between writes.
        if (index < 0 || index >= renderer->GetMaterialCount())
            return false;
        Material* material = PPtr<Material>::FromInstanceID(renderer->GetOwnMaterialCopy(int(index), true));
        if (material == nullptr)
            return false;
        // Undoes the packing of BindMaterialAttribute: 0x2000005C gives property index 5 and
        // component 2.
        const FastPropertyName id(int((property.kind >> 4) & 0xFFFFFFu));
        const int component = int(property.kind >> 28);
        if ((property.kind & 0xF) == kBoundMaterialFloat)
            material->SetFloat(id, value);
        else if ((property.kind & 0xF) == kBoundMaterialColor)
            material->SetColorComponent(id, component, value);
        else
            material->SetTextureScaleOffsetComponent(id, component, value);
        return true;
    }
    default:
        return false;
    }
}

void ClearLegacyTypeTreeCache()
{
    TypeTreeCache().clear();
}
