/*
 * Resolves animation curve bindings to places where a value can be read and written, and then
 * performs those reads and writes. BindFloatCurve and BindPPtrCurve hand a binding with a nonzero
 * customType to its registered handler and look most others up in a table that maps attribute
 * hashes to offsets. Tables are built from a type tree on first use, cached per native class or
 * per managed script class, and reused for further objects of that class by adding the object's
 * base address. A BoundProperty carries raw pointers, so it may be used only while its target
 * lives. The bind calls report failure with -1.
 */
#include "Runtime/Animation/AnimationBindingRegistry.h"

#include "Runtime/Kinetra/NameID.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kClassIDScriptAssetObject = 115;
constexpr uint32_t kMetaFlagNotAnimatable = 0x800000;
constexpr uint32_t kMetaFlagIntegerAsBool = 0x100;
constexpr int kManagedTypeClass = 0x12;
constexpr int kManagedTypeBoolean = 0x02;
constexpr int kManagedTypeSingle = 0x0C;

// One animatable field of a class. It holds an offset instead of an address, which is what lets
// one table serve many instances.
struct PropertyEntry
{
    // Hash of the dotted field path below the root of the type tree; the search key of the table.
    uint32_t attribute;
    int32_t offset;
    int32_t kind;
    // Class ID of the referenced object for kBoundPropertyScriptReference entries, -1 for floats
    // and bools.
    int32_t referencedClassID;
};

// Turns a blended curve value into a bool with a dead zone around zero: 0.0005 counts as false,
// 0.5 and -0.5 as true. NaN fails both comparisons and is false.
bool NonZero(float value)
{
    return value > 0.001f || value < -0.001f;
}

// The behaviour of go that runs the binding's script (a reference that is
// not a script asset counts as none).
ScriptBehaviour* FindScriptBehaviour(Velmo::GameObject& go, const GenericBinding& binding)
{
    Object* script = InstanceIDToObject(binding.script.GetInstanceID());
    // With no usable script asset the wanted ID is 0, so the search then matches a behaviour whose
    // own script ID is 0.
    const InstanceID wanted =
        script != nullptr && script->IsDerivedFrom(kClassIDScriptAssetObject) ? script->GetInstanceID() : 0;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Velmo::Component* component = go.GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(kClassIDScriptBehaviour))
            continue;
        auto* behaviour = static_cast<ScriptBehaviour*>(component);
        if (behaviour->GetScript().GetInstanceID() == wanted)
            return behaviour;
    }
    return nullptr;
}

// Returns 0 for a node that cannot be animated as a float or bool. Struct nodes also give 0, yet
// their children are still visited by Collect.
int32_t AnimatableKind(const TypeTree& node)
{
    if ((node.m_MetaFlag & kMetaFlagNotAnimatable) != 0)
        return 0;
    if (node.m_Type == "float")
        return kBoundPropertyFloat;
    if (node.m_Type == "bool" || (node.m_Type == "UInt8" && (node.m_MetaFlag & kMetaFlagIntegerAsBool) != 0))
        return kBoundPropertyBool;
    return 0;
}

// Walks from the class towards its base classes, so a field of the most derived class hides one of
// the same name further up. A null class gives null.
ScriptingFieldPtr FindManagedField(ScriptingClassPtr klass, const char* name)
{
    for (; klass != nullptr; klass = ScriptingClassGetParent(klass))
        if (ScriptingFieldPtr field = ScriptingClassGetFieldByName(klass, name))
            return field;
    return nullptr;
}

// Gathers the entries of one object while walking its type tree. A null instance selects native
// mode, where offsets come from the tree; otherwise offsets are relative to the managed instance.
struct Collector
{
    ScriptingObjectPtr instance = nullptr;
    ScriptingClassPtr scriptClass = nullptr;
    int32_t instanceSize = 0;
    std::vector<PropertyEntry> entries;

    // Carries the running hash down the recursion, so a child continues from its parent's path
    // without rehashing it. For field "a" with child "b", the child's attribute is the hash of
    // "a.b". Top-level fields start from 0xFFFFFFFF, which also signals that no separating dot is
    // needed.
    void Collect(const TypeTree& node, uint32_t state, bool topLevel)
    {
        if (state != 0xFFFFFFFFu)
            state = kinetra::ContinueNameIDState(state, ".", 1);
        state = kinetra::ContinueNameIDState(state, node.m_Name.data(), node.m_Name.size());
        // The unfinished state is passed on to the children; the inverted copy is the finished
        // hash that bindings are compared with.
        const uint32_t attribute = ~state;
        const int32_t kind = AnimatableKind(node);
        if (instance == nullptr)
        {
            // Native offsets count from the start of the component, matching the base that
            // BindFloatCurve passes to Bind.
            if (node.m_ByteOffset != -1 && kind != 0)
                entries.push_back({attribute, node.m_ByteOffset, kind, -1});
        }
        else if (kind != 0)
        {
            // Script fields only: the native part of the behaviour lies
            // outside the managed instance. The script's own nodes carry no
            // address; its managed class gives the offset.
            const uintptr_t distance =
                reinterpret_cast<uintptr_t>(node.m_DirectPtr) - reinterpret_cast<uintptr_t>(instance);
            // The unsigned subtraction lets one comparison reject both sides. With the instance at
            // 0x1000 and a size of 0x40, address 0x1018 gives 0x18 and is kept, while 0x0FF0 wraps
            // to a huge distance and is refused.
            if (node.m_DirectPtr != nullptr && distance < (uintptr_t)instanceSize)
                entries.push_back({attribute, (int32_t)distance, kind, -1});
            else if (node.m_DirectPtr == nullptr && topLevel)
                if (ScriptingFieldPtr field = FindManagedField(scriptClass, node.m_Name.c_str()))
                {
                    const int code = ScriptingTypeGetTypeCode(ScriptingFieldGetType(field));
                    const int32_t offset = ScriptingFieldGetOffset(field);
                    // The managed type must agree with the kind, because the setters later write a
                    // whole float or a single byte straight to this offset. A byte field that the
                    // tree flags as bool is therefore not taken here.
                    const bool matches =
                        code == (kind == kBoundPropertyFloat ? kManagedTypeSingle : kManagedTypeBoolean);
                    if (matches && offset >= 0 && offset < instanceSize)
                        entries.push_back({attribute, offset, kind, -1});
                }
        }
        else if (topLevel)
        {
            // Object references are looked up among top-level fields only, as the lookup by name
            // works on the script class itself and not on nested types.
            ScriptingFieldPtr field = FindManagedField(scriptClass, node.m_Name.c_str());
            if (field != nullptr)
            {
                ScriptingTypePtr type = ScriptingFieldGetType(field);
                if (ScriptingTypeGetTypeCode(type) == kManagedTypeClass)
                {
                    const int32_t classID =
                        ScriptingClassToClassID(ScriptingTypeGetClassOrElementClass(type));
                    const int32_t offset = ScriptingFieldGetOffset(field);
                    // Skips fields whose type maps to no usable class ID, and fields typed as the
                    // script behaviour class itself. The class ID kept here is what Bind returns
                    // for the property.
                    if (classID != -1 && classID != 0 && classID != kClassIDScriptBehaviour && offset >= 0 &&
                        offset < instanceSize)
                        entries.push_back({attribute, offset, kBoundPropertyScriptReference, classID});
                }
            }
        }
        // Children are visited even when the parent produced an entry or was refused, since each
        // node is judged by its own flags and type.
        for (const TypeTree& child : node.m_Children)
            Collect(child, state, false);
    }
};
} // namespace

// The sorted property layout of one class. Native tables are identified by classID and script
// tables by scriptClass; the registry owns both and deletes them in ClearTables.
struct AnimationBindingRegistry::PropertyTable
{
    ScriptingClassPtr scriptClass = nullptr;
    int32_t classID = 0;
    std::vector<PropertyEntry> entries; // ascending by attribute

    // Uses the given object as a sample to learn the layout, and allocates a table that the caller
    // must own. Instance and script class are null for native components, which leaves the
    // instance size at 0.
    static PropertyTable* Build(int32_t classID, ScriptingObjectPtr instance, ScriptingClassPtr scriptClass,
                                Object& object)
    {
        TypeTree tree;
        BuildObjectTypeTree(object, tree);
        Collector collector;
        collector.instance = instance;
        collector.scriptClass = scriptClass;
        collector.instanceSize = scriptClass != nullptr ? ScriptingClassGetInstanceSize(scriptClass) : 0;
        // Starts at the children of the root, so the root's name is not part of a hashed path.
        for (const TypeTree& field : tree.m_Children)
            collector.Collect(field, 0xFFFFFFFFu, true);
        // Bind's binary search depends on this order. Being stable, the sort keeps equal
        // attributes in tree order, so the first one collected is the one found.
        std::stable_sort(collector.entries.begin(), collector.entries.end(),
                         [](const PropertyEntry& a, const PropertyEntry& b)
                         { return a.attribute < b.attribute; });
        PropertyTable* table = new PropertyTable;
        table->scriptClass = scriptClass;
        table->classID = classID;
        table->entries = std::move(collector.entries);
        return table;
    }

    // Fills out for a concrete object and returns the value type, or the referenced class ID for
    // an object reference. On failure out is left default-constructed.
    int32_t Bind(const GenericBinding& binding, Object* target, uintptr_t base, BoundProperty& out) const
    {
        auto found = std::lower_bound(entries.begin(), entries.end(), binding.attribute,
                                      [](const PropertyEntry& e, uint32_t a) { return e.attribute < a; });
        out = BoundProperty();
        // The search yields the first entry not below the key, which may be a different one: among
        // 5, 9 and 12, a search for 10 lands on 12.
        if (found == entries.end() || found->attribute != binding.attribute)
            return -1;
        // The curve type must suit the field, so a float curve cannot overwrite a reference and a
        // reference curve cannot overwrite a number.
        if (binding.isPPtrCurve == 0)
        {
            if (found->kind != kBoundPropertyFloat && found->kind != kBoundPropertyBool)
                return -1;
        }
        else if (found->kind != kBoundPropertyScriptReference)
            return -1;
        // The value is the final address: base 0x5000 with offset 24 gives 0x5018.
        out = {base + (uint64_t)found->offset, found->kind, nullptr, target};
        if (found->kind == kBoundPropertyScriptReference)
            return found->referencedClassID;
        return found->kind == kBoundPropertyBool ? kBoundValueBool : kBoundValueFloat;
    }
};

AnimationBindingRegistry& GetAnimationBindingRegistry()
{
    static AnimationBindingRegistry registry;
    return registry;
}

AnimationBindingRegistry::~AnimationBindingRegistry()
{
    ClearTables();
}

// Existing BoundProperty values do not point into the tables, so they are unaffected; the next
// bind of a class builds its table again.
void AnimationBindingRegistry::ClearTables()
{
    for (PropertyTable* table : m_ClassTables)
        delete table;
    for (PropertyTable* table : m_ScriptTables)
        delete table;
    m_ClassTables.clear();
    m_ScriptTables.clear();
}

size_t AnimationBindingRegistry::GetClassTableCount() const
{
    return m_ClassTables.size();
}

size_t AnimationBindingRegistry::GetScriptTableCount() const
{
    return m_ScriptTables.size();
}

// A later registration for the same customType replaces the handler. The registry stores the
// pointer without deleting it, so the handler must outlive its registration and the properties
// bound through it.
bool AnimationBindingRegistry::RegisterCustomBinding(int32_t classID, int32_t customType,
                                                     IAnimationBinding* handler)
{
    if (customType < 0 || customType >= kCustomTypeCount || handler == nullptr)
        return false;
    m_Registrations.push_back({uint32_t(classID), uint32_t(customType)});
    m_Handlers[customType] = handler;
    return true;
}

void AnimationBindingRegistry::UnregisterCustomBinding(int32_t customType, IAnimationBinding* handler)
{
    // The handler must be the one currently installed, so an owner that has been replaced cannot
    // remove its successor.
    if (customType < 0 || customType >= kCustomTypeCount || m_Handlers[customType] != handler)
        return;
    m_Handlers[customType] = nullptr;
    // The index stays put after an erase because the next element has moved into that slot. All
    // records of the type go, including those from repeated registrations.
    for (size_t i = 0; i < m_Registrations.size();)
        if (m_Registrations[i].customType == uint32_t(customType))
            m_Registrations.erase(m_Registrations.begin() + long(i));
        else
            ++i;
}

IAnimationBinding* AnimationBindingRegistry::GetCustomBinding(int32_t customType) const
{
    return customType >= 0 && customType < kCustomTypeCount ? m_Handlers[customType] : nullptr;
}

int32_t AnimationBindingRegistry::BindCustom(const GenericBinding& binding, Transform& target,
                                             BoundProperty& out) const
{
    Velmo::GameObject* go = target.GetGameObjectPtr();
    if (go == nullptr)
        return -1;
    // Script behaviours share one class ID, so the right one is picked by its script and not by
    // class.
    Object* component = binding.classID == kClassIDScriptBehaviour
                            ? static_cast<Object*>(FindScriptBehaviour(*go, binding))
                            : static_cast<Object*>(go->QueryComponentByClassID(binding.classID));
    IAnimationBinding* handler = GetCustomBinding(binding.customType);
    if (component == nullptr || handler == nullptr)
        return -1;
    uint64_t value = 0;
    const int32_t result = handler->BindValue(*component, binding, value);
    if (result == -1)
        return -1;
    // Written only after the handler has accepted the binding; on failure out keeps its earlier
    // contents.
    out.value = value;
    out.kind = binding.customType;
    out.handler = handler;
    out.target = component;
    return result;
}

namespace
{
// Binds against the managed instance, so base and offsets refer to that object, while the target
// stays the native behaviour. A behaviour without an instance cannot be bound.
int32_t BindScriptProperty(const GenericBinding& binding, Transform& target, BoundProperty& out,
                           std::vector<AnimationBindingRegistry::PropertyTable*>& tables)
{
    Velmo::GameObject* go = target.GetGameObjectPtr();
    ScriptBehaviour* behaviour = go != nullptr ? FindScriptBehaviour(*go, binding) : nullptr;
    ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
    {
        out.kind = 0;
        return -1;
    }
    ScriptingClassPtr klass = behaviour->GetScriptClass();
    AnimationBindingRegistry::PropertyTable* table = nullptr;
    for (AnimationBindingRegistry::PropertyTable* t : tables)
        if (t->scriptClass == klass)
            table = t;
    if (table == nullptr)
    {
        // The first instance of a class supplies the layout for all later ones. Tables are built
        // only when none matches, so there is at most one per script class.
        table = AnimationBindingRegistry::PropertyTable::Build(binding.classID, instance, klass, *behaviour);
        tables.push_back(table);
    }
    return table->Bind(binding, behaviour, reinterpret_cast<uintptr_t>(instance), out);
}
} // namespace

int32_t AnimationBindingRegistry::BindFloatCurve(const GenericBinding& binding, Transform& target,
                                                 BoundProperty& out)
{
    if (binding.customType != 0)
        return BindCustom(binding, target, out);
    if (binding.classID == kClassIDScriptBehaviour)
        return BindScriptProperty(binding, target, out, m_ScriptTables);
    // Reported as a float without looking for a component and without writing out.
    if (binding.classID == kClassIDAnimator)
        // Such curves drive the controller's parameters.
        return kBoundValueFloat;
    Velmo::GameObject* go = target.GetGameObjectPtr();
    if (go == nullptr)
        return -1;
    if (binding.classID == kClassIDGameObject)
    {
        static const uint32_t isActive = kinetra::ComputeNameID("m_IsActive");
        // A clip never deactivates the game object it plays on.
        if (binding.attribute != isActive || binding.path == 0)
            return -1;
        // No address is stored: the active state is read and changed through the game object's own
        // methods, so that SetActive does its work.
        out = {0, kBoundPropertyGameObjectActive, nullptr, go};
        return kBoundValueBool;
    }
    Velmo::Component* component = go->QueryComponentByClassID(binding.classID);
    if (component == nullptr)
        return -1;
    // The table is chosen by the component's actual class and not the binding's. If the query
    // returns a component of a derived class, it gets a table with its own offsets.
    const int32_t ownClass = component->GetClassID();
    PropertyTable* table = nullptr;
    for (PropertyTable* t : m_ClassTables)
        if (t->classID == ownClass)
            table = t;
    if (table == nullptr)
    {
        table = PropertyTable::Build(ownClass, nullptr, nullptr, *component);
        m_ClassTables.push_back(table);
    }
    return table->Bind(binding, component, reinterpret_cast<uintptr_t>(component), out);
}

// Object reference curves work through custom handlers and script fields; native properties
// without a customType are refused.
int32_t AnimationBindingRegistry::BindPPtrCurve(const GenericBinding& binding, Transform& target,
                                                BoundProperty& out)
{
    if (binding.customType != 0)
        return BindCustom(binding, target, out);
    if (binding.classID == kClassIDScriptBehaviour)
        return BindScriptProperty(binding, target, out, m_ScriptTables);
    return -1;
}

// Bools read as 1 or 0 so that they can be blended like floats. A property with neither a known
// kind nor a handler reads as 0.
float AnimationBindingRegistry::GetBoundFloatValue(const BoundProperty& bound)
{
    switch (bound.kind)
    {
    case kBoundPropertyFloat:
        return *reinterpret_cast<const float*>(bound.value);
    case kBoundPropertyBool:
        return *reinterpret_cast<const uint8_t*>(bound.value) != 0 ? 1.0f : 0.0f;
    case kBoundPropertyGameObjectActive:
        return static_cast<Velmo::GameObject*>(bound.target)->IsActive() ? 1.0f : 0.0f;
    default:
        return bound.handler != nullptr ? bound.handler->GetFloatValue(bound) : 0.0f;
    }
}

// Returns true only when a direct memory write changed the stored value. Game object activation
// and handlers return false even if they changed something.
bool AnimationBindingRegistry::SetBoundFloatValue(const BoundProperty& bound, float value)
{
    switch (bound.kind)
    {
    case kBoundPropertyFloat:
    {
        float* address = reinterpret_cast<float*>(bound.value);
        // Compares bits, not values: rewriting the same NaN is no change, whereas going from 0.0
        // to -0.0 is one.
        const bool changed = std::memcmp(address, &value, sizeof(value)) != 0;
        *address = value;
        return changed;
    }
    case kBoundPropertyBool:
    {
        uint8_t* address = reinterpret_cast<uint8_t*>(bound.value);
        // The blended value is reduced to exactly 0 or 1 before the comparison, so a weight
        // drifting from 0.4 to 0.6 reports no change.
        const uint8_t stored = NonZero(value) ? 1 : 0;
        const bool changed = *address != stored;
        *address = stored;
        return changed;
    }
    case kBoundPropertyGameObjectActive:
        static_cast<Velmo::GameObject*>(bound.target)->SetActive(NonZero(value));
        return false;
    case kBoundPropertyUnbound:
        return false;
    default:
        if (bound.handler != nullptr)
            bound.handler->SetFloatValue(bound, value);
        return false;
    }
}

// Returns an instance ID, with 0 standing for a null reference or a property that cannot hold one.
int32_t AnimationBindingRegistry::GetBoundPPtrValue(const BoundProperty& bound)
{
    if (bound.kind == kBoundPropertyScriptReference)
    {
        ScriptingObjectPtr reference = *reinterpret_cast<ScriptingObjectPtr*>(bound.value);
        return reference != nullptr ? ScriptingObjectGetInstanceID(reference) : 0;
    }
    return bound.handler != nullptr && bound.kind >= 20 ? bound.handler->GetPPtrValue(bound) : 0;
}

bool AnimationBindingRegistry::SetBoundPPtrValue(const BoundProperty& bound, int32_t instanceID)
{
    if (bound.kind == kBoundPropertyScriptReference)
    {
        // An ID of 0 and an ID that resolves to no object both store a null reference.
        Object* object = instanceID != 0 ? InstanceIDToObject(instanceID) : nullptr;
        ScriptingObjectPtr wrapper = object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
        ScriptingObjectPtr* address = reinterpret_cast<ScriptingObjectPtr*>(bound.value);
        const bool changed = *address != wrapper;
        *address = wrapper;
        return changed;
    }
    // Handlers are consulted only for kinds from 20 up, the same condition as in
    // GetBoundPPtrValue; change both together.
    if (bound.handler != nullptr && bound.kind >= 20)
        bound.handler->SetPPtrValue(bound, instanceID);
    return false;
}
