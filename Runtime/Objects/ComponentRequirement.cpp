#include "Runtime/Objects/ComponentRequirement.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/GameObject.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

using Velmo::Component;
using Velmo::GameObject;

namespace
{
struct RequirementTables
{
    bool built = false;
    std::map<int32_t, std::vector<int32_t>> required;
    std::map<int32_t, std::vector<int32_t>> conflicting;
    std::set<int32_t> multipleAllowed;
};

RequirementTables* g_Tables = nullptr;
ComponentScriptingHooks g_ScriptingHooks;

struct NamePair
{
    const char* a;
    const char* b;
};

// (A, B): A requires B.
const NamePair kRequiredPairs[] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"SpriteRenderer", "Transform"},
    {"Rigidbody", "Transform"},
    {"Rigidbody2D", "Transform"},
    {"Collider2D", "Transform"},
    {"Joint2D", "Transform"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"TextMesh", "Transform"},
    {"Collider", "Transform"},
    {"Halo", "Transform"},
    {"Cloth", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"Joint2D", "Rigidbody2D"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"TextMesh", "MeshRenderer"},
    {"Canvas", "RectTransform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

const char* const k3DPhysics[] = {"Rigidbody", "Collider", "Joint", "ConstantForce"};
const char* const k2DPhysics[] = {"Rigidbody2D", "Collider2D", "Joint2D"};

const char* const kMultipleAllowed[] = {
    "SpringJoint2D",  "DistanceJoint2D",   "HingeJoint2D",
    "SliderJoint2D",  "WheelJoint2D",      "HingeJoint",
    "FixedJoint",     "CharacterJoint",    "ConfigurableJoint",
    "SpringJoint",    "AudioSource",       "OffMeshLink",
    "Skybox",         "ScriptBehaviour",   "NetworkView",
    "BoxCollider",    "SphereCollider",    "CapsuleCollider",
    "MeshCollider",   "CircleCollider2D",  "BoxCollider2D",
    "EdgeCollider2D", "PolygonCollider2D",
};

void InsertSorted(std::vector<int32_t>& list, int32_t value)
{
    auto it = std::lower_bound(list.begin(), list.end(), value);
    if (it == list.end() || *it != value)
        list.insert(it, value);
}

// B goes into the list of A and of every registered class derived from A.
void AddRule(std::map<int32_t, std::vector<int32_t>>& table, const char* a, const char* b)
{
    int32_t classA = Object::StringToClassID(a);
    int32_t classB = Object::StringToClassID(b);
    if (classA == kClassIDNone || classB == kClassIDNone)
        return;
    std::vector<int32_t> derived;
    Object::FindAllDerivedClasses(classA, derived, false);
    for (int32_t cls : derived)
        InsertSorted(table[cls], classB);
}

RequirementTables& Tables()
{
    if (g_Tables == nullptr)
        g_Tables = new RequirementTables();
    RequirementTables& tables = *g_Tables;
    if (tables.built)
        return tables;
    tables.built = true;
    for (const NamePair& pair : kRequiredPairs)
        AddRule(tables.required, pair.a, pair.b);
    AddRule(tables.conflicting, "MeshFilter", "SpriteRenderer");
    AddRule(tables.conflicting, "MeshRenderer", "SpriteRenderer");
    AddRule(tables.conflicting, "SpriteRenderer", "MeshFilter");
    AddRule(tables.conflicting, "SpriteRenderer", "MeshRenderer");
    for (const char* a : k3DPhysics)
        for (const char* b : k2DPhysics)
            AddRule(tables.conflicting, a, b);
    for (const char* a : k2DPhysics)
        for (const char* b : k3DPhysics)
            AddRule(tables.conflicting, a, b);
    for (const char* name : kMultipleAllowed)
    {
        int32_t classID = Object::StringToClassID(name);
        if (classID != kClassIDNone)
            tables.multipleAllowed.insert(classID);
    }
    return tables;
}

void CreateTables()
{
    ClearComponentRequirementTables();
    g_Tables = new RequirementTables();
}

void DestroyTables()
{
    ClearComponentRequirementTables();
}

struct RegisterRequirementTables
{
    RegisterRequirementTables() { RegisterInitAndCleanup(&CreateTables, &DestroyTables, 0); }
} g_RegisterRequirementTables;

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

const char* ClassName(int32_t classID)
{
    return Object::ClassIDToString(classID).c_str();
}

bool PendingDerivesFrom(const ComponentToAddList& pending, int32_t classID)
{
    for (const ComponentToAdd& entry : pending)
    {
        if (Object::IsDerivedFromClassID(entry.classID, classID))
            return true;
    }
    return false;
}
} // namespace

void SetComponentScriptingHooks(const ComponentScriptingHooks& hooks)
{
    g_ScriptingHooks = hooks;
}

const ComponentScriptingHooks& GetComponentScriptingHooks()
{
    return g_ScriptingHooks;
}

void ClearComponentRequirementTables()
{
    delete g_Tables;
    g_Tables = nullptr;
}

const std::vector<int32_t>& GetRequiredComponents(int32_t classID)
{
    return Tables().required[classID];
}

const std::vector<int32_t>& GetConflictingComponents(int32_t classID)
{
    return Tables().conflicting[classID];
}

bool IsMultipleAllowed(int32_t classID)
{
    return Tables().multipleAllowed.count(classID) != 0;
}

bool CheckRequiredComponentClass(GameObject& gameObject, int32_t classID, std::string* error)
{
    const ClassInfo* info = Object::FindClassInfo(classID);
    if (info == nullptr || !info->isAbstract)
        return true;
    std::vector<int32_t> derived;
    Object::FindAllDerivedClasses(classID, derived, true);
    std::string list;
    for (size_t i = 0; i < derived.size(); i++)
    {
        if (i != 0)
            list += " or ";
        list += FormatString("'%s'", ClassName(derived[i]));
    }
    SetError(error,
             FormatString(
                 "Adding component failed. Add required component of type %s to the game object '%s' first.",
                 list.c_str(), gameObject.GetName()));
    return false;
}

bool CanAddComponent(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass,
                     ComponentToAddList& toAdd, ComponentToAddList& pending, std::string* error)
{
    const char* className = ClassName(classID);
    if (!Object::IsDerivedFromClassID(classID, Component::kClassID))
    {
        SetError(error,
                 FormatString("Can't add component because '%s' is not derived from Component.", className));
        return false;
    }
    if (Component* conflict = gameObject.FindConflictingComponent(classID))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the existing "
                                     "'%s' derived component!",
                                     className, gameObject.GetName(), conflict->GetClassName().c_str()));
        return false;
    }
    const std::vector<int32_t>& conflicts = GetConflictingComponents(classID);
    for (const ComponentToAdd& entry : pending)
    {
        for (int32_t conflict : conflicts)
        {
            if (Object::IsDerivedFromClassID(entry.classID, conflict))
            {
                SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the "
                                             "'%s' derived component!",
                                             className, gameObject.GetName(), ClassName(conflict)));
                return false;
            }
        }
    }
    if (gameObject.CountComponentsDerivedFrom(classID) != 0 && !IsMultipleAllowed(classID))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because such a component is already "
                                     "added to the game object!",
                                     className, gameObject.GetName()));
        return false;
    }
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kNotEditable) != 0)
    {
        SetError(error, FormatString("Can't add component '%s' to %s because the game object is a generated "
                                     "prefab and can only be modified through an AssetPostprocessor.",
                                     className, gameObject.GetName()));
        return false;
    }
    const ClassInfo* info = Object::FindClassInfo(classID);
    if (info != nullptr && info->isAbstract)
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add "
                                     "component of type that is derived from '%s' instead.",
                                     className, className));
        return false;
    }

    pending.push_back(ComponentToAdd{classID, scriptClass});

    // Copied: the recursion below may add entries to the table.
    const std::vector<int32_t> required = GetRequiredComponents(classID);
    for (int32_t requiredClass : required)
    {
        if (gameObject.CountComponentsDerivedFrom(requiredClass) != 0 ||
            PendingDerivesFrom(pending, requiredClass))
            continue;
        if (!CheckRequiredComponentClass(gameObject, requiredClass, error))
            return false;
        if (!CanAddComponent(gameObject, requiredClass, nullptr, toAdd, pending, error))
            return false;
    }

    if (classID != kClassIDScriptBehaviour || g_ScriptingHooks.canAddScript == nullptr)
    {
        toAdd.push_back(ComponentToAdd{classID, scriptClass});
        return true;
    }
    return g_ScriptingHooks.canAddScript(gameObject, scriptClass, toAdd, pending, error);
}

Component* AddComponentUnchecked(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass,
                                 std::string* error)
{
    if (classID == kClassIDTransform && gameObject.QueryComponentByExactClassID(kClassIDTransform) != nullptr)
    {
        SetError(error, FormatString("Can't add a %s component because one is already added.", "Transform"));
        return nullptr;
    }
    Object* produced = Object::Produce(classID, 0, kMemBaseObjectId, kCreateObjectDefault);
    if (produced == nullptr)
    {
        SetError(error, FormatString("Can't add component because the component '%s' can't be produced.",
                                     ClassName(classID)));
        return nullptr;
    }
    Component* component = static_cast<Component*>(produced);
    component->Reset();
    gameObject.AddComponentToList(component);

    if (component->IsDerivedFrom(kClassIDScriptBehaviour) && g_ScriptingHooks.bindScript != nullptr)
    {
        // Binding may run script code that destroys the component.
        InstanceID id = component->GetInstanceID();
        g_ScriptingHooks.bindScript(component, scriptClass);
        if (InstanceIDToObject(id) != component)
            return nullptr;
    }
    component->Reset();
    component->SetupAsNewComponent();
    if (classID == kClassIDTransform || classID == kClassIDRectTransform)
        gameObject.EnsureSingleTransform(classID == kClassIDTransform, true);
    component->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    return component;
}

Component* AddComponent(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass,
                        std::string* error)
{
    ComponentToAddList pending;
    ComponentToAddList toAdd;
    if (!CanAddComponent(gameObject, classID, scriptClass, toAdd, pending, error) || toAdd.empty())
        return nullptr;
    Component* result = nullptr;
    for (const ComponentToAdd& entry : toAdd)
    {
        std::string text;
        result = AddComponentUnchecked(gameObject, entry.classID, entry.scriptClass, &text);
        if (!text.empty() && error != nullptr)
            *error += text;
    }
    return result;
}

Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error)
{
    static const char kPrefix[] = "VelmoEngine.";
    if (std::strncmp(name, kPrefix, sizeof(kPrefix) - 1) == 0)
        name += sizeof(kPrefix) - 1;
    int32_t classID = Object::StringToClassID(name);
    if (classID != kClassIDNone && Object::IsDerivedFromClassID(classID, Component::kClassID))
        return AddComponent(gameObject, classID, nullptr, error);
    if (g_ScriptingHooks.findScriptClassByName != nullptr)
    {
        if (ScriptingClassPtr scriptClass = g_ScriptingHooks.findScriptClassByName(name))
            return AddComponent(gameObject, kClassIDScriptBehaviour, scriptClass, error);
    }
    if (classID == kClassIDNone)
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", name));
    else
        SetError(error,
                 FormatString("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

void AddComponentsByName(GameObject& gameObject, const char* const* names)
{
    for (; names != nullptr && *names != nullptr; names++)
    {
        std::string error;
        if (AddComponentByName(gameObject, *names, &error) == nullptr)
            ErrorString(error.c_str());
    }
}
