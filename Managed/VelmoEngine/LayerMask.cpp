/*
 * Registers and implements three small script types: LayerMask, a set of layers held as bits;
 * TrackedReference, an object compared by the pointer it holds; and VelmoString, a front for
 * string formatting. GetMask resolves names through NameToLayer, which asks the engine. Equals and
 * GetHashCode of TrackedReference both rest on m_Ptr, so equal objects have equal hashes.
 */
#include "Managed/VelmoEngine/LayerMask.h"

#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Platform/Nabrix/Corlib/Formatting.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::LayerMask;
using VelmoEngine::NotRenamedAttribute;
using VelmoEngine::TrackedReference;
using VelmoEngine::VelmoString;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_VALUETYPE(LayerMask, "VelmoEngine", "VelmoEngine", "LayerMask")
{
    b.Field<&LayerMask::m_Mask>("m_Mask", nabrix::kFieldAttrPrivate);
    b.Method<&LayerMask::get_value>("get_value");
    b.Method<&LayerMask::set_value>("set_value");
    // The two conversions share one name, so the cast picks the overload; a bare
    // &LayerMask::op_Implicit would be ambiguous.
    b.Method<static_cast<int32_t (*)(LayerMask)>(&LayerMask::op_Implicit)>("op_Implicit");
    b.Method<static_cast<LayerMask (*)(int32_t)>(&LayerMask::op_Implicit)>("op_Implicit");
    b.Method<&LayerMask::LayerToName>("LayerToName").Attribute<WrapperlessIcall>();
    b.Method<&LayerMask::NameToLayer>("NameToLayer").Attribute<WrapperlessIcall>();
    // The attribute on parameter 0 is what C# params compiles to, so scripts can list the names
    // without building an array.
    b.Method<&LayerMask::GetMask>("GetMask").ParameterAttribute<System::ParamArrayAttribute>(0);
}

nabrix::Ref<System::String> LayerMask::LayerToName(int32_t layer)
{
    static nabrix::InternalCall<System::String*(int32_t)> icall(kInternalCallLookup_LayerMask_LayerToName);
    return icall(layer);
}

int32_t LayerMask::NameToLayer(System::String* layerName)
{
    static nabrix::InternalCall<int32_t(System::String*)> icall(kInternalCallLookup_LayerMask_NameToLayer);
    return icall(layerName);
}

int32_t LayerMask::GetMask(nabrix::ArrayOf<System::String*>* layerNames)
{
    // An empty array is accepted and gives mask 0, but a null array raises.
    if (layerNames == nullptr)
        nabrix::RaiseNullReference();
    int32_t mask = 0;
    for (int32_t i = 0; i < layerNames->Length(); ++i)
    {
        int32_t layer = NameToLayer((*layerNames)[i]);
        // A name that resolves to -1 is skipped and adds no bit. Layers 8 and 10 give 256 | 1024 =
        // 1280, and a repeated name changes nothing. The & 31 keeps the shift within the 32 bits,
        // and 1u lets layer 31 set the top bit without signed overflow.
        if (layer != -1)
            mask |= (int32_t)(1u << (layer & 31));
    }
    return mask;
}

NABRIX_DEFINE_CLASS(TrackedReference, System::Object, "VelmoEngine", "VelmoEngine", "TrackedReference")
{
    constexpr uint16_t kFieldAttrAssembly = 0x3; // internal
    b.Field<&TrackedReference::m_Ptr>("m_Ptr", kFieldAttrAssembly).Attribute<NotRenamedAttribute>();
    b.Method<&TrackedReference::op_Equality>("op_Equality");
    b.Override<&TrackedReference::Equals>("Equals");
    b.Override<&TrackedReference::GetHashCode>("GetHashCode");
}

bool TrackedReference::op_Equality(TrackedReference* x, TrackedReference* y)
{
    if (x == nullptr && y == nullptr)
        return true;
    // A null reference counts as equal to an object whose m_Ptr is null, so comparing with null
    // also tells whether the object still holds a pointer. The both-null case has to come first,
    // or y would be dereferenced while null.
    if (x == nullptr)
        return y->m_Ptr == nullptr;
    if (y == nullptr)
        return x->m_Ptr == nullptr;
    return x->m_Ptr == y->m_Ptr;
}

bool TrackedReference::Equals(System::Object* o)
{
    return op_Equality(nabrix::As<TrackedReference>(o), this);
}

int32_t TrackedReference::GetHashCode()
{
    // Keeps the low 32 bits of the pointer: 0x100000010 hashes to 16. Different pointers may
    // therefore share a hash on a 64-bit platform, and a null m_Ptr gives 0.
    return (int32_t)(uint32_t) reinterpret_cast<uintptr_t>(m_Ptr);
}

NABRIX_DEFINE_CLASS(VelmoString, System::Object, "VelmoEngine", "VelmoEngine", "VelmoString")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Method<&VelmoString::Format>("Format");
}

nabrix::Ref<System::String> VelmoString::Format(System::String* fmt, nabrix::ArrayOf<System::Object*>* args)
{
    // Adds no handling of its own, so null or mismatched arguments are left to
    // nabrix::StringFormat.
    return nabrix::StringFormat(fmt, args);
}
