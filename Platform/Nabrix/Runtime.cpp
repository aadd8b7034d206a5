// Class registry: creating, describing and finishing class records, lookups
// by name, subclass tests, virtual resolution and type names.
#include "Platform/Nabrix/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Platform/Host/ProgramLibraries.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Internal.h"
#include "Platform/Nabrix/Metadata.h"

namespace nabrix
{
namespace
{
struct Registry
{
    std::recursive_mutex mutex;
    std::map<std::string, Image*> images;
    std::map<std::tuple<const Image*, std::string, std::string>, Class*> byName;
    std::vector<Class*> all;
    std::unordered_set<const Class*> known;

    // Classes created by the current outermost EnsureClass, in creation order.
    struct Pending
    {
        Class* klass;
        const ClassDescriptor* descriptor;
        ClassSlot* slot;
    };
    std::vector<Pending> batch;
    std::deque<size_t> toDescribe;
    int depth = 0;

    // What a fresh process starts from: each static field's bytes as they
    // were before any class constructor ran, and the constructors that ran
    // since, so a new start of the runtime in the same process can begin
    // from there again.
    struct StartingStatic
    {
        Field* field;
        std::vector<unsigned char> bytes;
    };
    std::vector<StartingStatic> startingStatics;
    std::unordered_set<const Class*> staticsKept;
    std::vector<std::pair<Class*, void (*)()>> constructorsRun;
};

Registry& GetRegistry()
{
    static Registry* registry = new Registry; // immortal: used from static initialisers and at exit
    return *registry;
}

std::string FullName(const Class* k)
{
    std::string s;
    if (k->nameSpace && k->nameSpace[0])
    {
        s = k->nameSpace;
        s += '.';
    }
    s += k->name;
    return s;
}

void CollectInterfaces(Class* iface, std::vector<Class*>& out)
{
    for (Class* c : out)
        if (c == iface)
            return;
    out.push_back(iface);
    for (Class* parent : iface->interfaces)
        CollectInterfaces(parent, out);
}

bool IsReferenceType(const Type* t)
{
    if (t->byRef)
        return false; // by-reference types never live in fields
    switch (t->code)
    {
    case kTypeString:
    case kTypeClass:
    case kTypeObject:
    case kTypeSZArray:
    case kTypeArray:
        return true;
    case kTypeGenericInst:
        return t->klass && !t->klass->valueType;
    default:
        return false;
    }
}

void ComputeLayout(Class* k);

// Bytes and alignment of a field's value inside an instance.
void FieldExtent(const Field* f, int32_t& size, int32_t& align)
{
    const Class* c = f->type->klass;
    if (!IsReferenceType(f->type) && c && c->valueType)
    {
        size = c->instanceSize - kObjectHeaderSize;
        align = c->alignment > 0 ? c->alignment : 1;
        return;
    }
    size = (int32_t)sizeof(void*);
    align = (int32_t)alignof(void*);
}

// A member left out of a class's description is invisible to the collector's
// layout: a reference there would neither be scanned (pointer-free
// allocation) nor followed by the liveness scan. Every byte after the header
// must belong to a described field of the class or its bases; a gap is
// allowed only where it is shorter than the alignment of what follows it (the
// compiler's padding). Anything else stops start-up, naming the class and the
// first byte nobody describes.
void CheckFieldsCoverInstance(Class* k)
{
    if (k->interfaceType || k->rank > 0 || k->enumType || k->genericDefinition)
        return;
    const int32_t begin = kObjectHeaderSize;
    const int32_t end = k->instanceSize;
    if (end <= begin)
        return;
    std::vector<bool> covered((size_t)(end - begin), false);
    std::vector<int32_t> alignAt((size_t)(end - begin) + 1, 0); // alignment of a field starting there
    bool anyField = false;
    for (Class* c = k; c; c = k->valueType ? nullptr : c->parent)
        for (Field* f : c->fields)
        {
            if (f->flags & kFieldAttrStatic)
                continue;
            int32_t size = 0, align = 1;
            FieldExtent(f, size, align);
            anyField = true;
            for (int32_t i = f->offset; i < f->offset + size; ++i)
                if (i >= begin && i < end)
                    covered[(size_t)(i - begin)] = true;
            if (f->offset >= begin && f->offset < end)
                alignAt[(size_t)(f->offset - begin)] = std::max(alignAt[(size_t)(f->offset - begin)], align);
        }
    // An empty C++ struct (System.Void) still has one byte.
    if (!anyField && k->valueType && end - begin == 1)
        return;
    const int32_t classAlign = k->alignment > 0 ? k->alignment : 1;
    int32_t i = begin;
    while (i < end)
    {
        if (covered[(size_t)(i - begin)])
        {
            ++i;
            continue;
        }
        int32_t gapEnd = i;
        while (gapEnd < end && !covered[(size_t)(gapEnd - begin)])
            ++gapEnd;
        const int32_t next = gapEnd < end ? alignAt[(size_t)(gapEnd - begin)] : classAlign;
        if (gapEnd - i >= (next > 0 ? next : 1))
        {
            // The gap may start with the padding before the missing member:
            // name the first offset aligned as a member of the gap's size would be.
            int32_t memberAlign = 1;
            while (memberAlign < 8 && memberAlign * 2 <= gapEnd - i)
                memberAlign *= 2;
            int32_t member = (i + memberAlign - 1) / memberAlign * memberAlign;
            fprintf(stderr,
                    "Nabrix: class %s does not describe the member at offset %d (bytes %d to %d are in no "
                    "described field; describe every member with b.Field)\n",
                    FullName(k).c_str(), member, i, gapEnd - 1);
            std::abort();
        }
        i = gapEnd;
    }
}

// The members each described class's C++ struct has, from its description
// until it is laid out (both under the registry's lock).
std::unordered_map<const Class*, int32_t>& MemberCounts()
{
    static auto* counts = new std::unordered_map<const Class*, int32_t>;
    return *counts;
}

// Offsets cannot tell a member left out from padding when it fits in the gap
// before the next field's alignment (an int32 before a double); the count can.
void CheckFieldsCoverMembers(Class* k)
{
    auto found = MemberCounts().find(k);
    if (found == MemberCounts().end())
        return;
    const int32_t members = found->second;
    MemberCounts().erase(found);
    int32_t described = 0;
    for (const Field* f : k->fields)
        if (!(f->flags & kFieldAttrStatic))
            ++described;
    if (described < members)
    {
        fprintf(stderr,
                "Nabrix: class %s describes %d of its %d members (describe every member with b.Field)\n",
                FullName(k).c_str(), described, members);
        std::abort();
    }
}

// Where the described fields alone would put each field: from the end of the
// base's described data (a derived class may use its base's tail padding), each
// field at the next offset its alignment allows, in offset order. A field
// anywhere else sits behind bytes nobody describes (or shares its offset with
// another described field).
void CheckFieldsFollowDescribedLayout(Class* k)
{
    if (k->interfaceType || k->rank > 0 || k->enumType || k->genericDefinition)
        return;
    int32_t cursor = kObjectHeaderSize;
    if (!k->valueType)
        for (Class* c = k->parent; c; c = c->parent)
            for (Field* f : c->fields)
            {
                if (f->flags & kFieldAttrStatic)
                    continue;
                int32_t size = 0, align = 1;
                FieldExtent(f, size, align);
                cursor = std::max(cursor, f->offset + size);
            }
    std::vector<Field*> own;
    for (Field* f : k->fields)
        if (!(f->flags & kFieldAttrStatic))
            own.push_back(f);
    std::stable_sort(own.begin(), own.end(),
                     [](const Field* a, const Field* b) { return a->offset < b->offset; });
    for (Field* f : own)
    {
        int32_t size = 0, align = 1;
        FieldExtent(f, size, align);
        const int32_t expected = (cursor + align - 1) / align * align;
        if (f->offset != expected)
        {
            fprintf(stderr,
                    "Nabrix: class %s describes field %s at offset %d, where the described fields alone "
                    "put it at %d (a member before it is not described; describe every member with "
                    "b.Field)\n",
                    FullName(k).c_str(), f->name, f->offset, expected);
            std::abort();
        }
        cursor = f->offset + size;
    }
}

constexpr int32_t kTargetClass = 4, kTargetStruct = 8, kTargetEnum = 16, kTargetConstructor = 32,
                  kTargetMethod = 64, kTargetProperty = 128, kTargetField = 256, kTargetInterface = 1024,
                  kTargetParameter = 2048, kTargetDelegate = 4096;

bool IsDelegateClass(const Class* k)
{
    for (const Class* c = k->parent; c; c = c->parent)
        if (strcmp(c->name, "MulticastDelegate") == 0 && strcmp(c->nameSpace, "System") == 0)
            return true;
    return false;
}

// An attribute class's usage comes from the nearest class of its chain that
// declares one; without any, an attribute may go anywhere, once.
const Class* UsageDeclarer(const Class* attribute)
{
    for (const Class* c = attribute; c; c = c->parent)
        if (c->usageDeclared)
            return c;
    return nullptr;
}

// Attributes put where their usage does not allow (a field attribute on a
// method, a single-use attribute twice on one member) stop start-up, naming
// the class, the member and the attribute. A property is described by its
// accessor methods here, so a property attribute may go on a get_ or set_ method.
void CheckAttributeUsage(const Class* owner, const std::vector<AttributeSpec>& attributes, int32_t target,
                         bool accessor, const char* what, const char* member)
{
    for (size_t i = 0; i < attributes.size(); ++i)
    {
        const Class* attribute = attributes[i].klass;
        const Class* usage = UsageDeclarer(attribute);
        int32_t allowed = usage ? usage->usageTargets : 0x7FFF;
        if (accessor && (allowed & kTargetProperty))
            allowed |= kTargetMethod;
        const char* slip = nullptr;
        if ((allowed & target) == 0)
            slip = "where its usage does not allow it";
        else if (!(usage ? usage->usageAllowMultiple : false))
            for (size_t j = 0; j < i; ++j)
                if (attributes[j].klass == attribute)
                    slip = "more than once, which its usage does not allow";
        if (slip != nullptr)
        {
            fprintf(stderr, "Nabrix: class %s puts attribute %s on %s%s%s %s\n", FullName(owner).c_str(),
                    FullName(attribute).c_str(), what, member[0] ? " " : "", member, slip);
            std::abort();
        }
    }
}

void CheckAttributeUsages(const Class* k)
{
    int32_t classTarget = kTargetClass;
    if (k->interfaceType)
        classTarget = kTargetInterface;
    else if (k->enumType)
        classTarget = kTargetEnum;
    else if (k->valueType)
        classTarget = kTargetStruct;
    else if (IsDelegateClass(k))
        classTarget = kTargetDelegate;
    CheckAttributeUsage(k, k->attributes, classTarget, false, "the class", "");
    for (const Field* f : k->fields)
        CheckAttributeUsage(k, f->attributes, kTargetField, false, "field", f->name);
    for (const Method* m : k->methods)
    {
        const bool constructor = strcmp(m->name, ".ctor") == 0 || strcmp(m->name, ".cctor") == 0;
        const bool accessor = strncmp(m->name, "get_", 4) == 0 || strncmp(m->name, "set_", 4) == 0;
        CheckAttributeUsage(k, m->attributes, constructor ? kTargetConstructor : kTargetMethod, accessor,
                            "method", m->name);
        for (const std::vector<AttributeSpec>& parameter : m->parameterAttributes)
            CheckAttributeUsage(k, parameter, kTargetParameter, false, "a parameter of", m->name);
    }
}

// Whether an instance may hold a pointer into the collector's heap: references,
// and native pointers (IntPtr fields, which may point at collector memory such
// as a coroutine frame). Only instances without either are allocated
// pointer-free.
bool MayHoldPointers(const Class* k)
{
    if (!k->referenceOffsets.empty() || k->extraReferences != nullptr)
        return true;
    for (const Class* c = k; c; c = k->valueType ? nullptr : c->parent)
        for (const Field* f : c->fields)
        {
            if (f->flags & kFieldAttrStatic)
                continue;
            const Class* t = f->type->klass;
            if (f->type->code == kTypeI || f->type->code == kTypeU || f->type->code == kTypePtr ||
                f->type->code == kTypeFnPtr || (t && t != k && t->valueType && t->hasReferences))
                return true;
        }
    return false;
}

void ComputeLayoutOnce(Class* k)
{
    if (!k->initialized)
        ComputeLayout(k);
}

// Reference offsets, interface implementations; parents first.
void ComputeLayout(Class* k)
{
    k->initialized = true; // also guards recursion
    Class* parent = k->parent;
    if (parent)
        ComputeLayoutOnce(parent);

    if (k->rank == 0)
        CheckAttributeUsages(k);
    if (k->rank > 0)
    {
        k->vtable = parent->vtable;
        k->interfaceImpls = parent->interfaceImpls;
        k->hasReferences = true; // decided per element class when arrays are allocated
        return;
    }

    if (parent && !k->valueType && !k->interfaceType)
        k->referenceOffsets = parent->referenceOffsets;
    for (Field* f : k->fields)
    {
        if (f->flags & kFieldAttrStatic)
            continue;
        if (IsReferenceType(f->type))
            k->referenceOffsets.push_back(f->offset);
        else if (f->type->klass && f->type->klass->valueType && f->type->klass != k)
        {
            Class* vt = f->type->klass;
            ComputeLayoutOnce(vt);
            for (int32_t off : vt->referenceOffsets)
                k->referenceOffsets.push_back(f->offset + off - kObjectHeaderSize);
        }
    }
    CheckFieldsCoverInstance(k);
    CheckFieldsCoverMembers(k);
    CheckFieldsFollowDescribedLayout(k);
    k->hasReferences = MayHoldPointers(k);

    // Interfaces: inherited implementations first, then this class's own
    // (re)declarations, resolved by name and signature from the nearest class.
    if (k->interfaceType)
        return;
    if (parent)
        k->interfaceImpls = parent->interfaceImpls;
    std::vector<Class*> declared;
    for (Class* iface : k->interfaces)
        CollectInterfaces(iface, declared);
    for (Class* iface : declared)
    {
        ComputeLayoutOnce(iface);
        InterfaceImpl impl{iface, std::vector<Method*>(iface->methods.size(), nullptr)};
        std::string prefix = FullName(iface) + ".";
        for (size_t i = 0; i < iface->methods.size(); ++i)
        {
            Method* im = iface->methods[i];
            if (im->slot < 0)
                continue;
            Method* found = nullptr;
            for (Class* c = k; c && !found; c = c->parent)
                for (Method* m : c->methods)
                {
                    if (m->IsStatic() || !SameSignature(m, im))
                        continue;
                    if (strcmp(m->name, im->name) == 0 || (prefix + im->name) == m->name)
                    {
                        found = m;
                        break;
                    }
                }
            if (!found && !(k->flags & kTypeAttrAbstract))
                DescriptionError(k, "does not implement interface method", im->name);
            impl.methods[im->slot] = found;
        }
        bool replaced = false;
        for (InterfaceImpl& existing : k->interfaceImpls)
            if (existing.iface == iface)
            {
                existing = impl;
                replaced = true;
            }
        if (!replaced)
            k->interfaceImpls.push_back(std::move(impl));
    }
}

void RegisterLocked(Registry& r, Class* k)
{
    r.all.push_back(k);
    r.known.insert(k);
    if (k->genericDefinitionClass != nullptr || k->rank > 0)
        return; // generic instances and arrays are not found by name
    auto key = std::make_tuple((const Image*)k->image, std::string(k->nameSpace), std::string(k->name));
    if (!r.byName.emplace(key, k).second)
        fprintf(stderr, "Nabrix: class %s is described twice in %s; the first is kept\n", FullName(k).c_str(),
                k->image->name);
}

Class* CreateHeader(const ClassDescriptor& d, Class* parentOrUnderlying)
{
    Class* k = NewRecord<Class>();
    k->image = GetImage(d.assembly);
    k->nameSpace = d.nameSpace;
    k->name = d.name;
    k->alignment = d.alignment;
    k->flags = kTypeAttrPublic;
    uint8_t code = kTypeClass;
    switch (d.kind)
    {
    case ClassKind::kReference:
        k->parent = parentOrUnderlying;
        k->instanceSize = d.size;
        break;
    case ClassKind::kValueType:
        k->parent = parentOrUnderlying;
        k->valueType = true;
        k->flags |= kTypeAttrSealed;
        k->instanceSize = kObjectHeaderSize + d.size;
        code = kTypeValueType;
        break;
    case ClassKind::kEnum:
        k->parent = EnumClass();
        k->valueType = true;
        k->enumType = true;
        k->flags |= kTypeAttrSealed;
        k->elementClass = parentOrUnderlying;
        k->instanceSize = kObjectHeaderSize + d.size;
        code = kTypeValueType;
        break;
    case ClassKind::kInterface:
        k->interfaceType = true;
        k->flags |= kTypeAttrInterface | kTypeAttrAbstract;
        k->instanceSize = kObjectHeaderSize;
        break;
    }
    if (d.genericDefinition)
    {
        k->genericDefinitionClass = d.genericDefinition();
        d.genericArguments(k->genericArguments);
        code = kTypeGenericInst;
    }
    k->byval = Type{code, false, k};
    k->thisArg = Type{code, true, k};
    return k;
}

void Describe(Class* k, const ClassDescriptor& d)
{
    if (k->parent)
    {
        k->vtable = k->parent->vtable;
        k->finalizer = k->parent->finalizer;
    }
    if (d.kind == ClassKind::kEnum)
    {
        Field* value = NewField(k, "value__", &k->elementClass->byval,
                                kFieldAttrPublic | kFieldAttrSpecialName | kFieldAttrRTSpecialName);
        value->offset = kObjectHeaderSize;
    }
    d.describe(k);
}

// Keeps the starting value of each static field of k, once. A reference
// that is already set (by code that ran before the runtime started) is left
// out: the copy would hide it from the collector, and a restart leaves it.
void KeepStartingStatics(Registry& r, Class* k)
{
    if (!r.staticsKept.insert(k).second)
        return;
    for (Field* f : k->fields)
    {
        if (!(f->flags & kFieldAttrStatic) || (f->flags & kFieldAttrLiteral) || !f->staticAddress)
            continue;
        int32_t size = 0, align = 1;
        FieldExtent(f, size, align);
        const auto* at = static_cast<const unsigned char*>(f->staticAddress);
        bool holdsReference = false;
        if (IsReferenceType(f->type))
            holdsReference = *static_cast<Object* const*>(f->staticAddress) != nullptr;
        else if (const Class* c = f->type->klass)
            for (int32_t off : c->referenceOffsets)
                holdsReference |= *reinterpret_cast<Object* const*>(at + off - kObjectHeaderSize) != nullptr;
        if (holdsReference)
            continue;
        r.startingStatics.push_back({f, std::vector<unsigned char>(at, at + size)});
    }
}

void RunClassConstructor(Class* k)
{
    if (!k->classConstructor)
        return;
    void (*cctor)() = k->classConstructor;
    k->classConstructor = nullptr;
    GetRegistry().constructorsRun.emplace_back(k, cctor);
    try
    {
        cctor();
    }
    catch (const ManagedException& e)
    {
        ReportUnhandledException(e.Get());
    }
}
} // namespace

bool SameSignature(const Method* a, const Method* b)
{
    if (a->params.size() != b->params.size())
        return false;
    for (size_t i = 0; i < a->params.size(); ++i)
        if (a->params[i]->klass != b->params[i]->klass || a->params[i]->byRef != b->params[i]->byRef)
            return false;
    return true;
}

[[noreturn]] void DescriptionError(const Class* klass, const char* what, const char* name)
{
    fprintf(stderr, "Nabrix: class %s %s %s\n", klass ? FullName(klass).c_str() : "?", what,
            name ? name : "");
    std::abort();
}

void CheckDescribedMemberCount(Class* klass, int32_t initializers)
{
    if (klass->interfaceType || klass->enumType || klass->genericDefinition)
        return;
    // The root class's members are the object header, which no class describes.
    if (!klass->valueType && klass->parent == nullptr)
        return;
    // A reference class's C++ struct has its managed parent as its one base,
    // which takes the first initializer; a value type's has none. Compared
    // when the class is laid out, after the offsets (whose message names the
    // member when they can see it).
    const int32_t bases = !klass->valueType ? 1 : 0;
    MemberCounts()[klass] = initializers - bases;
}

void AddParameterAttribute(Method* method, int index, const AttributeSpec& attribute)
{
    if (index < 0 || (size_t)index >= method->params.size())
        DescriptionError(method->klass,
                         "puts an attribute on a parameter its method does not have:", method->name);
    if (method->parameterAttributes.size() <= (size_t)index)
        method->parameterAttributes.resize((size_t)index + 1);
    method->parameterAttributes[(size_t)index].push_back(attribute);
}

Method* NewMethod(Class* klass, const char* name, uint16_t flags)
{
    Method* m = NewRecord<Method>();
    m->name = name;
    m->klass = klass;
    m->flags = flags;
    klass->methods.push_back(m);
    return m;
}

Field* NewField(Class* klass, const char* name, Type* type, uint16_t flags)
{
    for (Field* f : klass->fields)
        if (strcmp(f->name, name) == 0)
            DescriptionError(klass, "describes a field twice:", name);
    Field* f = NewRecord<Field>();
    f->name = name;
    f->type = type;
    f->parent = klass;
    f->flags = flags;
    klass->fields.push_back(f);
    return f;
}

void AddVirtual(Class* klass, Method* method, bool newSlot)
{
    if (klass->interfaceType)
    {
        // Interface methods are numbered in declaration order.
        int slot = 0;
        for (Method* m : klass->methods)
            if (m != method && m->slot >= 0)
                ++slot;
        method->slot = slot;
        return;
    }
    if (!newSlot)
    {
        for (size_t i = 0; i < klass->vtable.size(); ++i)
        {
            Method* base = klass->vtable[i];
            if (strcmp(base->name, method->name) == 0 && SameSignature(base, method))
            {
                if (base->returnType->klass != method->returnType->klass)
                    DescriptionError(klass, "overrides with another return type:", method->name);
                method->slot = (int32_t)i;
                klass->vtable[i] = method;
                return;
            }
        }
        DescriptionError(klass, "overrides a method no base class declares virtual:", method->name);
    }
    method->slot = (int32_t)klass->vtable.size();
    klass->vtable.push_back(method);
}

Class* EnsureClass(ClassSlot& slot, const ClassDescriptor& d)
{
    if (__atomic_load_n(&slot.ready, __ATOMIC_ACQUIRE))
        return slot.klass;
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    if (slot.klass)
        return slot.klass; // finished by another thread, or being built by this one

    // The parent (or an enum's underlying type) is requested first, so a
    // parent's record always exists before its children's.
    Class* parent = d.parent ? d.parent() : nullptr;
    if (slot.klass)
        return slot.klass;
    Class* k = CreateHeader(d, parent);
    slot.klass = k;
    r.batch.push_back({k, &d, &slot});
    if (r.depth > 0)
    {
        // Requested while another class is being described: describe it after
        // that one, so descriptions never nest (a class may refer to classes
        // that derive from it).
        r.toDescribe.push_back(r.batch.size() - 1);
        return k;
    }

    ++r.depth;
    Describe(k, d);
    while (!r.toDescribe.empty())
    {
        Registry::Pending p = r.batch[r.toDescribe.front()];
        r.toDescribe.pop_front();
        Describe(p.klass, *p.descriptor);
    }
    --r.depth;

    std::vector<Registry::Pending> batch;
    batch.swap(r.batch);
    for (auto& p : batch)
        ComputeLayoutOnce(p.klass);
    for (auto& p : batch)
    {
        RegisterLocked(r, p.klass);
        if (p.slot)
            __atomic_store_n(&p.slot->ready, true, __ATOMIC_RELEASE);
    }
    if (IsInitialized())
    {
        // Kept for the whole batch first: a constructor may set another
        // class's statics.
        for (auto& p : batch)
            KeepStartingStatics(r, p.klass);
        for (auto& p : batch)
            RunClassConstructor(p.klass);
    }
    return k;
}

void FinishClass(Class* klass)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    ComputeLayoutOnce(klass);
}

void RegisterClass(Class* klass)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    RegisterLocked(r, klass);
}

void RunAllClassConstructors()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    for (size_t i = 0; i < r.all.size(); ++i)
        KeepStartingStatics(r, r.all[i]);
    for (size_t i = 0; i < r.all.size(); ++i)
        RunClassConstructor(r.all[i]);
}

void RestartStatics()
{
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    for (const Registry::StartingStatic& s : r.startingStatics)
        std::memcpy(s.field->staticAddress, s.bytes.data(), s.bytes.size());
    std::vector<std::pair<Class*, void (*)()>> run;
    run.swap(r.constructorsRun);
    for (auto& [k, cctor] : run)
        k->classConstructor = cctor;
    for (size_t i = 0; i < r.all.size(); ++i)
        RunClassConstructor(r.all[i]);
}

void RegisterLinkedClasses()
{
    static std::atomic<bool> started{false};
    if (started.load(std::memory_order_acquire))
        return;
    // Under the registry's lock: another thread's lookup waits for the
    // registration to finish. Flagged before it runs, as describing a class
    // may look another up by name.
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    if (started.exchange(true))
        return;
    RegisterProgramLibraries();
    RegisterProgramClasses();
}

std::vector<Class*> GetAllClasses()
{
    RegisterLinkedClasses();
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    return r.all;
}

bool IsKnownClass(const Class* k)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    return r.known.count(k) != 0;
}

Image* FindImage(const char* assemblyName)
{
    if (!assemblyName)
        return nullptr;
    // An assembly's image exists once one of its classes is registered.
    RegisterLinkedClasses();
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    auto it = r.images.find(assemblyName);
    return it == r.images.end() ? nullptr : it->second;
}

Image* GetImage(const char* assemblyName)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    auto it = r.images.find(assemblyName);
    if (it != r.images.end())
        return it->second;
    Image* image = new Image;
    image->name = strdup(assemblyName);
    std::string file = std::string(assemblyName) + ".dll";
    image->fileName = strdup(file.c_str());
    r.images.emplace(assemblyName, image);
    return image;
}

Image* GetCorlib()
{
    static Image* corlib = GetImage("mscorlib");
    return corlib;
}

Class* ClassFromName(Image* image, const char* nameSpace, const char* name)
{
    if (!image || !name)
        return nullptr;
    RegisterLinkedClasses();
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    auto it = r.byName.find(
        std::make_tuple((const Image*)image, std::string(nameSpace ? nameSpace : ""), std::string(name)));
    return it == r.byName.end() ? nullptr : it->second;
}

bool Implements(const Class* klass, const Class* iface)
{
    for (const InterfaceImpl& impl : klass->interfaceImpls)
        if (impl.iface == iface)
            return true;
    if (klass->interfaceType)
        for (const Class* parent : klass->interfaces)
            if (parent == iface || Implements(parent, iface))
                return true;
    return false;
}

bool IsSubclassOf(const Class* klass, const Class* base)
{
    if (!klass || !base)
        return false;
    if (base->interfaceType)
        return klass == base || Implements(klass, base);
    for (const Class* c = klass; c; c = c->parent)
        if (c == base)
            return true;
    return false;
}

Class* GetArrayClass(Class* element, int rank)
{
    if (!element || rank < 1)
        return nullptr;
    Registry& r = GetRegistry();
    std::lock_guard<std::recursive_mutex> lock(r.mutex);
    auto* map = static_cast<std::map<int, Class*>*>(element->arrayClasses);
    if (!map)
        element->arrayClasses = map = new std::map<int, Class*>;
    auto it = map->find(rank);
    if (it != map->end())
        return it->second;
    Class* k = NewRecord<Class>();
    k->image = element->image;
    k->nameSpace = element->nameSpace;
    std::string name = element->name;
    name += rank == 1 ? "[]" : "[" + std::string(rank - 1, ',') + "]";
    k->name = strdup(name.c_str());
    k->parent = ArrayClass();
    k->flags = kTypeAttrPublic | kTypeAttrSealed | kTypeAttrSerializable;
    k->elementClass = element;
    k->rank = rank;
    k->elementSize = element->valueType ? element->instanceSize - kObjectHeaderSize : (int32_t)sizeof(void*);
    k->instanceSize = Array::kDataOffset;
    uint8_t code = rank == 1 ? kTypeSZArray : kTypeArray;
    k->byval = Type{code, false, k};
    k->thisArg = Type{code, true, k};
    (*map)[rank] = k;
    if (r.depth > 0)
        r.batch.push_back({k, nullptr, nullptr}); // finished with the batch being built
    else
    {
        ComputeLayoutOnce(k);
        RegisterLocked(r, k);
    }
    return k;
}

Field* FindField(Class* klass, const char* name)
{
    if (!name)
        return nullptr;
    for (Class* c = klass; c; c = c->parent)
        for (Field* f : c->fields)
            if (strcmp(f->name, name) == 0)
                return f;
    return nullptr;
}

Method* FindMethod(Class* klass, const char* name, int paramCount)
{
    if (!klass || !name)
        return nullptr;
    for (Method* m : klass->methods)
        if (strcmp(m->name, name) == 0 && (paramCount < 0 || paramCount == m->ParamCount()))
            return m;
    return nullptr;
}

Method* FindMethodInHierarchy(Class* klass, const char* name, int paramCount)
{
    for (Class* c = klass; c; c = c->parent)
        if (Method* m = FindMethod(c, name, paramCount))
            return m;
    return nullptr;
}

Method* FindDefaultConstructor(Class* klass)
{
    if (!klass || klass->valueType || klass->interfaceType)
        return nullptr;
    return FindMethodInHierarchy(klass, ".ctor", 0);
}

Method* GetVirtualMethod(const Class* klass, Method* method)
{
    if (!klass || !method)
        return method;
    if (method->klass->interfaceType)
    {
        if (method->slot < 0)
            return method;
        for (const InterfaceImpl& impl : klass->interfaceImpls)
            if (impl.iface == method->klass)
            {
                Method* m = (size_t)method->slot < impl.methods.size() ? impl.methods[method->slot] : nullptr;
                if (m && m->slot >= 0 && (size_t)m->slot < klass->vtable.size() && klass->vtable[m->slot] &&
                    strcmp(klass->vtable[m->slot]->name, m->name) == 0)
                    return klass->vtable[m->slot];
                return m;
            }
        return nullptr;
    }
    if (method->slot >= 0 && (size_t)method->slot < klass->vtable.size() &&
        IsSubclassOf(klass, method->klass))
        return klass->vtable[method->slot];
    return method;
}

namespace
{
void AppendTypeName(std::string& s, const Class* k)
{
    if (k->rank > 0)
    {
        AppendTypeName(s, k->elementClass);
        s += k->rank == 1 ? "[]" : "[" + std::string(k->rank - 1, ',') + "]";
        return;
    }
    s += FullName(k);
    if (!k->genericArguments.empty())
    {
        s += '<';
        for (size_t i = 0; i < k->genericArguments.size(); ++i)
        {
            if (i)
                s += ',';
            AppendTypeName(s, k->genericArguments[i]->klass);
        }
        s += '>';
    }
}
} // namespace

char* TypeGetName(const Type* type)
{
    if (!type || !type->klass)
        return nullptr;
    std::string s;
    AppendTypeName(s, type->klass);
    if (type->byRef)
        s += '&';
    return strdup(s.c_str());
}

std::vector<char> MethodInternalCallName(const Method* method)
{
    std::string s;
    AppendTypeName(s, method->klass);
    s += "::";
    s += method->name;
    s += '(';
    for (size_t i = 0; i < method->params.size(); ++i)
    {
        if (i)
            s += ',';
        AppendTypeName(s, method->params[i]->klass);
        if (method->params[i]->byRef)
            s += '&';
    }
    s += ')';
    return std::vector<char>(s.c_str(), s.c_str() + s.size() + 1);
}
} // namespace nabrix
