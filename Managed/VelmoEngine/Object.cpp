/*
 * Registers the base class of engine objects and implements its comparison, naming, destruction,
 * search and cloning operations. Nearly all of them end in an internal call, held in a
 * function-local static that is set up on first use. Equality has a single native entry,
 * CompareBaseObjectsInternal, which Equals here and the operators in the header share, so they
 * agree on destroyed objects. The managed logic that remains is small: null checks before cloning,
 * picking the first search result, and rejecting foreign types in Equals.
 */
#include "Managed/VelmoEngine/Object.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Object;
using VelmoEngine::WrapperlessIcall;
using ExcludeFromDocs = VelmoEngine::Internal::ExcludeFromDocsAttribute;
using VelmoEngineInternal::TypeInferenceRule;
using VelmoEngineInternal::TypeInferenceRuleAttribute;
using Rules = VelmoEngineInternal::TypeInferenceRules;
using VelmoEngine::Internal::DefaultValue;
using VelmoEngine::Internal::DefaultValueAttribute;

namespace
{
// Default values as script source text, for DefaultValueAttribute. They must agree with what the
// short overloads in the header pass, 0.0f for Destroy and false for DestroyImmediate. Named
// arrays are used because a string literal cannot itself be a template argument.
constexpr char kZeroSecondsText[] = "0.0F";
constexpr char kFalseText[] = "false";
} // namespace

// The single flags are bits, and HideAndDontSave is a combination: 1 + 4 + 8 = 13, that is
// HideInHierarchy, DontSave and NotEditable. HideInInspector (2) is not part of it.
NABRIX_DEFINE_ENUM(VelmoEngine::HideFlags, "VelmoEngine", "VelmoEngine", "HideFlags")
{
    b.Value("None", 0);
    b.Value("HideInHierarchy", 1);
    b.Value("HideInInspector", 2);
    b.Value("DontSave", 4);
    b.Value("NotEditable", 8);
    b.Value("HideAndDontSave", 13);
}

NABRIX_DEFINE_VALUETYPE(VelmoEngine::ReferenceData, "VelmoEngine", "VelmoEngine", "ReferenceData")
{
    b.Field<&VelmoEngine::ReferenceData::instanceID>("instanceID");
    b.Field<&VelmoEngine::ReferenceData::cachedPtr>("cachedPtr");
}

NABRIX_DEFINE_CLASS(Object, System::Object, "VelmoEngine", "VelmoEngine", "Object")
{
    // Held by value inside the wrapper, so the identifier and the native pointer are reached
    // without another managed object in between.
    b.Field<&Object::m_VelmoRuntimeReferenceData>("m_VelmoRuntimeReferenceData", nabrix::kFieldAttrPrivate);
    b.Constructor<&Object::Ctor>();
    b.Method<&Object::GetInstanceID>("GetInstanceID").Attribute<VelmoEngine::NotRenamedAttribute>();
    // Hashing returns the instance identifier from the wrapper's own field, the same number
    // GetInstanceID gives, so no native call is made.
    b.Override<&Object::GetHashCode>("GetHashCode");
    b.Override<&Object::Equals>("Equals");
    b.Method<&Object::CompareBaseObjects>("CompareBaseObjects");
    b.Method<&Object::op_Equality>("op_Equality");
    b.Method<&Object::op_Inequality>("op_Inequality");
    b.Method<&Object::op_Implicit>("op_Implicit");
    b.Method<&Object::CompareBaseObjectsInternal>("CompareBaseObjectsInternal")
        .Attribute<WrapperlessIcall>()
        .ParameterAttribute<VelmoEngine::WritableAttribute>(0)
        .ParameterAttribute<VelmoEngine::WritableAttribute>(1);
    b.Method<&Object::get_name>("get_name").Attribute<WrapperlessIcall>();
    b.Method<&Object::set_name>("set_name").Attribute<WrapperlessIcall>();
    b.Method<&Object::set_hideFlags>("set_hideFlags").Attribute<WrapperlessIcall>();
    // Parameter attributes take a zero-based index: 1 is the delay t, not the object. The cast
    // uses a plain function pointer type because these overloads are static.
    b.Method<static_cast<void (*)(Object*, float)>(&Object::Destroy)>("Destroy")
        .Attribute<WrapperlessIcall>()
        .ParameterAttribute<DefaultValueAttribute>(1, &DefaultValue<kZeroSecondsText>);
    // The one-argument form only supplies the default delay, so it is marked to stay out of the
    // documentation, as is the short DestroyImmediate.
    b.Method<static_cast<void (*)(Object*)>(&Object::Destroy)>("Destroy").Attribute<ExcludeFromDocs>();
    b.Method<static_cast<void (*)(Object*, bool)>(&Object::DestroyImmediate)>("DestroyImmediate")
        .Attribute<WrapperlessIcall>()
        .ParameterAttribute<DefaultValueAttribute>(1, &DefaultValue<kFalseText>);
    b.Method<static_cast<void (*)(Object*)>(&Object::DestroyImmediate)>("DestroyImmediate")
        .Attribute<ExcludeFromDocs>();
    // The declared result is just an array of Object. The rule attribute lets a script compiler
    // that understands it type the result as an array of the class named by the first argument.
    b.Method<static_cast<nabrix::Ref<nabrix::ArrayOf<Object*>> (*)(System::Type*)>(
        &Object::FindObjectsOfType)>("FindObjectsOfType")
        .Attribute<WrapperlessIcall>()
        .Attribute<TypeInferenceRuleAttribute>(
            &TypeInferenceRule<Rules::ArrayOfTypeReferencedByFirstArgument>);
    b.Method<static_cast<nabrix::Ref<Object> (*)(System::Type*)>(&Object::FindObjectOfType)>(
         "FindObjectOfType")
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeReferencedByFirstArgument>);
    // Carries no inference rule, unlike FindObjectsOfType, so its result stays typed as an array
    // of Object.
    b.Method<&Object::FindObjectsOfTypeIncludingAssets>("FindObjectsOfTypeIncludingAssets")
        .Attribute<WrapperlessIcall>();
    // For both Instantiate overloads the rule is the type of the first argument itself, so cloning
    // a particular component type can yield that type without a cast.
    b.Method<static_cast<nabrix::Ref<Object> (*)(Object*)>(&Object::Instantiate)>("Instantiate")
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeOfFirstArgument>);
    b.Method<static_cast<nabrix::Ref<Object> (*)(Object*, VelmoEngine::Vector3, VelmoEngine::Quaternion)>(
        &Object::Instantiate)>("Instantiate")
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeOfFirstArgument>);
    b.Method<&Object::Internal_CloneSingle>("Internal_CloneSingle",
                                            nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>();
    b.Method<&Object::Internal_InstantiateSingle>("Internal_InstantiateSingle",
                                                  nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig);
    b.Method<&Object::INTERNAL_CALL_Internal_InstantiateSingle>("INTERNAL_CALL_Internal_InstantiateSingle",
                                                                nabrix::kMethodAttrPrivate |
                                                                    nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>();
    b.Method<&Object::DontDestroyOnLoad>("DontDestroyOnLoad").Attribute<WrapperlessIcall>();
    b.Method<&Object::CheckNullArgument>("CheckNullArgument",
                                         nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig);
    b.Override<&Object::ToString>("ToString").Attribute<WrapperlessIcall>();
}

// Because a destroyed object also compares as null, a destroyed wrapper is equal to any argument
// that is not an engine object, a string for instance, while a live one is not.
bool Object::Equals(System::Object* o)
{
    // An argument that is not an engine object counts as null.
    return CompareBaseObjectsInternal(this, nabrix::As<Object>(o));
}

// Either side may be null; op_Implicit depends on this by passing nullptr as the right operand.
// Comparing the two pointers here instead would make a destroyed object look alive.
bool Object::CompareBaseObjectsInternal(Object* lhs, Object* rhs)
{
    static nabrix::InternalCall<bool(Object*, Object*)> icall(
        kInternalCallLookup_Object_CompareBaseObjectsInternal);
    return icall(lhs, rhs);
}

nabrix::Ref<System::String> Object::get_name()
{
    static nabrix::InternalCall<System::String*(Object*)> icall(kInternalCallLookup_Object_get_name);
    return icall(this);
}

void Object::set_name(System::String* value)
{
    static nabrix::InternalCall<void(Object*, System::String*)> icall(kInternalCallLookup_Object_set_name);
    icall(this, value);
}

void Object::set_hideFlags(HideFlags value)
{
    static nabrix::InternalCall<void(Object*, HideFlags)> icall(kInternalCallLookup_Object_set_hideFlags);
    icall(this, value);
}

void Object::Destroy(Object* obj, float t)
{
    static nabrix::InternalCall<void(Object*, float)> icall(kInternalCallLookup_Object_Destroy);
    icall(obj, t);
}

void Object::DestroyImmediate(Object* obj, bool allowDestroyingAssets)
{
    // A managed bool crosses into native code as a 32-bit integer.
    static nabrix::InternalCall<void(Object*, int32_t)> icall(kInternalCallLookup_Object_DestroyImmediate);
    icall(obj, allowDestroyingAssets ? 1 : 0);
}

// The search runs in native code, which builds the managed array; FindObjectOfType and the generic
// form in the header both build on this result.
nabrix::Ref<nabrix::ArrayOf<Object*>> Object::FindObjectsOfType(System::Type* type)
{
    static nabrix::InternalCall<nabrix::ArrayOf<Object*>*(System::Type*)> icall(
        kInternalCallLookup_Object_FindObjectsOfType);
    return icall(type);
}

nabrix::Ref<Object> Object::FindObjectOfType(System::Type* type)
{
    nabrix::ArrayOf<Object*>* found = FindObjectsOfType(type);
    // A missing array raises a null reference exception, whereas an empty one is a normal answer
    // meaning that nothing was found.
    if (found == nullptr)
        nabrix::RaiseNullReference();
    // With three matches this returns the element at index 0, in whatever order native code listed
    // them; with none it returns null and never indexes the empty array.
    return found->Length() > 0 ? (*found)[0] : nullptr;
}

nabrix::Ref<nabrix::ArrayOf<Object*>> Object::FindObjectsOfTypeIncludingAssets(System::Type* type)
{
    static nabrix::InternalCall<nabrix::ArrayOf<Object*>*(System::Type*)> icall(
        kInternalCallLookup_Object_FindObjectsOfTypeIncludingAssets);
    return icall(type);
}

nabrix::Ref<Object> Object::Instantiate(Object* original)
{
    // The check must precede the clone so that a null original fails with this message and never
    // reaches native code. The message string is an argument, so it is created on every call,
    // including successful ones.
    CheckNullArgument(original, nabrix::StringNewUtf8("The thing you want to instantiate is null."));
    return Internal_CloneSingle(original);
}

nabrix::Ref<Object> Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    CheckNullArgument(original, nabrix::StringNewUtf8("The prefab you want to instantiate is null."));
    // Position and rotation are this function's own copies, passed on by reference, so the
    // caller's values cannot change. The call goes directly to the by-reference entry and does not
    // pass through Internal_InstantiateSingle.
    return INTERNAL_CALL_Internal_InstantiateSingle(original, position, rotation);
}

nabrix::Ref<Object> Object::Internal_CloneSingle(Object* data)
{
    static nabrix::InternalCall<Object*(Object*)> icall(kInternalCallLookup_Object_Internal_CloneSingle);
    return icall(data);
}

// Does the same native call as the positioned Instantiate but without the null check, so a null
// here goes on to native code. By-value parameters give the by-reference entry something to bind
// to.
nabrix::Ref<Object> Object::Internal_InstantiateSingle(Object* data, Vector3 pos, Quaternion rot)
{
    return INTERNAL_CALL_Internal_InstantiateSingle(data, pos, rot);
}

nabrix::Ref<Object> Object::INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3& pos,
                                                                     Quaternion& rot)
{
    static nabrix::InternalCall<Object*(Object*, Vector3&, Quaternion&)> icall(
        kInternalCallLookup_Object_INTERNAL_CALL_Internal_InstantiateSingle);
    return icall(data, pos, rot);
}

void Object::DontDestroyOnLoad(Object* target)
{
    static nabrix::InternalCall<void(Object*)> icall(kInternalCallLookup_Object_DontDestroyOnLoad);
    icall(target);
}

void Object::CheckNullArgument(System::Object* arg, System::String* message)
{
    // A plain pointer test on System::Object, not the engine's equality. Using op_Equality instead
    // would also reject wrappers whose native object is gone.
    if (arg == nullptr)
        nabrix::Throw<System::ArgumentException>(message);
}

System::String* Object::ToString()
{
    static nabrix::InternalCall<System::String*(Object*)> icall(kInternalCallLookup_Object_ToString);
    return icall(this);
}
