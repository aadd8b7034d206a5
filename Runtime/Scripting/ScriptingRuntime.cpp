#include "Runtime/Scripting/ScriptingRuntime.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/FinalPass.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ScriptingHooks.h"
#include "Runtime/Core/UnicodeConversion.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/InvocationArguments.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingFinalPass.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
std::vector<ScriptingImagePtr> g_assemblyImages;

// Exceptions that reach no invocation (finalizers, constructors run for the
// engine) are logged as script exceptions without a calling object.
void LogUnhandledException(ScriptingObjectPtr exception)
{
    LogScriptingException(exception, 0);
}

// The core attaches foreign threads through these (it does not know the runtime).
void* AttachThreadForCore(void* domain)
{
    return AttachCurrentThreadToScripting(static_cast<ScriptingDomainPtr>(domain));
}

void DetachThreadForCore(void* thread)
{
    DetachCurrentThreadFromScripting(static_cast<ScriptingThreadPtr>(thread));
}

int StorageSizeForCode(int code, ScriptingClassPtr klass)
{
    switch (code)
    {
    case nabrix::kTypeVoid:
        return 0;
    case nabrix::kTypeBoolean:
    case nabrix::kTypeI1:
    case nabrix::kTypeU1:
        return 1;
    case nabrix::kTypeChar:
    case nabrix::kTypeI2:
    case nabrix::kTypeU2:
        return 2;
    case nabrix::kTypeI4:
    case nabrix::kTypeU4:
    case nabrix::kTypeR4:
        return 4;
    case nabrix::kTypeValueType:
        if (klass->enumType && klass->elementClass)
            return StorageSizeForCode(klass->elementClass->byval.code, klass->elementClass);
        return klass->instanceSize - nabrix::kObjectHeaderSize;
    case nabrix::kTypeGenericInst:
        return klass->valueType ? klass->instanceSize - nabrix::kObjectHeaderSize : 8;
    case 0x00:
    case nabrix::kTypeByRef:
    case nabrix::kTypeTypedByRef:
    case 0x17:
    case 0x1A:
    case nabrix::kTypeFnPtr:
        return -1;
    default:
        return code >= 0x1F ? -1 : 8;
    }
}

bool HasExactAttribute(std::vector<nabrix::AttributeSpec>& specs, ScriptingClassPtr attribute)
{
    if (!attribute)
        return false;
    for (const nabrix::AttributeSpec& entry : specs)
        if (entry.klass == attribute)
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------- start-up

void InitializeScriptingRuntime()
{
    InitializeInternalCallsAndModules();
    setlocale(LC_ALL, "");
    // Numbers are written and parsed in files and by the game's rules with
    // the invariant form, whatever the user's locale says.
    setlocale(LC_NUMERIC, "C");
    nabrix::SetUnhandledExceptionHandler(&LogUnhandledException);
    nabrix::Initialize("Nabrix Root Domain", "v2.0.50727");
    nabrix::SetCommandLine(GetArgc(), GetArgv());
    SetScriptingThreadAttachFunctions(&AttachThreadForCore, &DetachThreadForCore);
    PlayerServices unused;
    RegisterScripting(unused);
}

void RegisterScripting(PlayerServices&)
{
    InstallScriptingWrapperHooks();
    InstallScriptBehaviourComponentHooks();
    SetPlayerLoopFinalizerStep(&ScriptingRunPendingFinalizers);
    SetShutdownFinalPass(&ScriptingRunFinalPass);
}

void SetScriptingAssemblyImages(const std::vector<ScriptingImagePtr>& images)
{
    g_assemblyImages = images;
}

const std::vector<ScriptingImagePtr>& GetScriptingAssemblyImages()
{
    return g_assemblyImages;
}

// ---------------------------------------------------------------- images and classes

ScriptingImagePtr ScriptingGetCorlib()
{
    return nabrix::GetCorlib();
}

ScriptingClassPtr ScriptingClassFromImage(ScriptingImagePtr image, const char* nameSpace, const char* name)
{
    return nabrix::ClassFromName(image, nameSpace, name);
}

ScriptingClassPtr ScriptingClassFromName(const char* /*assemblyName*/, const char* nameSpace,
                                         const char* name)
{
    if (ScriptingClassPtr k = nabrix::ClassFromName(nabrix::GetCorlib(), nameSpace, name))
        return k;
    for (ScriptingImagePtr image : g_assemblyImages)
        if (image)
            if (ScriptingClassPtr k = nabrix::ClassFromName(image, nameSpace, name))
                return k;
    return nullptr;
}

ScriptingClassPtr ScriptingGetEngineClass(const char* name, bool optional)
{
    ScriptingImagePtr engine = g_assemblyImages.empty() ? nullptr : g_assemblyImages[0];
    ScriptingClassPtr k = nabrix::ClassFromName(engine, "VelmoEngine", name);
    if (!k && !optional)
    {
        char message[512];
        snprintf(message, sizeof(message),
                 "Script Class %s couldn't be found! This might lead to random crashes later on!",
                 name ? name : "");
        ErrorString(message);
    }
    return k;
}

const char* ScriptingClassGetName(ScriptingClassPtr klass)
{
    return klass ? klass->name : "";
}

const char* ScriptingClassGetNamespace(ScriptingClassPtr klass)
{
    return klass && klass->nameSpace ? klass->nameSpace : "";
}

ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass)
{
    return klass ? klass->parent : nullptr;
}

ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass)
{
    return klass ? klass->image : nullptr;
}

const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass)
{
    return klass && klass->image ? klass->image->fileName : "";
}

bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return nabrix::IsSubclassOf(klass, base);
}

bool ScriptingClassIsEnum(ScriptingClassPtr klass)
{
    return klass && klass->enumType;
}

bool ScriptingClassIsValueType(ScriptingClassPtr klass)
{
    return klass && klass->valueType;
}

bool ScriptingClassIsInterface(ScriptingClassPtr klass)
{
    return klass && klass->interfaceType;
}

bool ScriptingClassIsGeneric(ScriptingClassPtr klass)
{
    return klass && klass->genericDefinition;
}

bool ScriptingClassIsAbstract(ScriptingClassPtr klass)
{
    return klass && (klass->flags & nabrix::kTypeAttrAbstract) != 0;
}

int ScriptingClassGetFlags(ScriptingClassPtr klass)
{
    return klass ? (int)klass->flags : 0;
}

int ScriptingClassGetInstanceSize(ScriptingClassPtr klass)
{
    return klass ? klass->instanceSize : 0;
}

int ScriptingClassArrayElementSize(ScriptingClassPtr klass)
{
    return klass ? StorageSizeForCode(klass->byval.code, klass) : 0;
}

ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass)
{
    return klass ? &klass->byval : nullptr;
}

ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass)
{
    return klass ? nabrix::GetSystemType(klass) : nullptr;
}

ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type)
{
    return type ? type->klass : nullptr;
}

ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType)
{
    return nabrix::ClassFromSystemType(systemType);
}

ScriptingTypePtr ScriptingClassGetEnumBaseType(ScriptingClassPtr klass)
{
    return klass && klass->enumType && klass->elementClass ? &klass->elementClass->byval : nullptr;
}

void ScriptingClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& out)
{
    if (klass)
        out.insert(out.end(), klass->fields.begin(), klass->fields.end());
}

ScriptingFieldPtr ScriptingClassGetFieldByName(ScriptingClassPtr klass, const char* name)
{
    return klass ? nabrix::FindField(klass, name) : nullptr;
}

bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attribute)
{
    return klass && HasExactAttribute(klass->attributes, attribute);
}

bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attribute)
{
    return field && HasExactAttribute(field->attributes, attribute);
}

bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attribute)
{
    return method && HasExactAttribute(method->attributes, attribute);
}

bool ScriptingClassIsGenericList(ScriptingClassPtr klass)
{
    return klass && strcmp(klass->name, "List`1") == 0 && klass->image == nabrix::GetCorlib();
}

ScriptingFieldPtr ScriptingGetListItemsField(ScriptingClassPtr klass)
{
    if (!ScriptingClassIsGenericList(klass) || klass->fields.size() < 2)
        return nullptr;
    return klass->fields[1];
}

// ---------------------------------------------------------------- methods

void ScriptingClassGetMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& out)
{
    if (klass)
        out.insert(out.end(), klass->methods.begin(), klass->methods.end());
}

ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name, int paramCount)
{
    return ScriptingClassFindMethodWithFlags(klass, name, paramCount, kScriptingMethodSearchNone);
}

ScriptingMethodPtr ScriptingClassFindMethodWithFlags(ScriptingClassPtr klass, const char* name,
                                                     int paramCount, int flags)
{
    if (!klass || !name)
        return nullptr;
    for (ScriptingMethodPtr m : klass->methods)
    {
        if (strcmp(m->name, name) != 0)
            continue;
        if (paramCount != -1 && paramCount != m->ParamCount())
            continue;
        if (m->genericDefinition)
            continue;
        if (flags != 0 && !MethodMatchesSearchFilter(flags, m->IsStatic() ? 0 : 1, m->ParamCount()))
            continue;
        return m;
    }
    return nullptr;
}

const char* ScriptingMethodGetName(ScriptingMethodPtr method)
{
    return method ? method->name : "";
}

int ScriptingMethodGetParamCount(ScriptingMethodPtr method)
{
    return method ? method->ParamCount() : 0;
}

ScriptingTypePtr ScriptingMethodGetParamType(ScriptingMethodPtr method, int index)
{
    if (!method || index < 0 || index >= method->ParamCount())
        return nullptr;
    return method->params[(size_t)index];
}

ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method)
{
    return method ? method->returnType : nullptr;
}

bool ScriptingMethodIsInstance(ScriptingMethodPtr method)
{
    return method && !method->IsStatic();
}

ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method)
{
    if (!object || !method)
        return nullptr;
    return nabrix::GetVirtualMethod(object->klass, method);
}

ScriptingObjectPtr ScriptingInvokeMethod(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         InvocationArguments& arguments, ScriptingObjectPtr* exception,
                                         int /*invokeFlags*/)
{
    if (exception)
        *exception = nullptr;
    if (!method)
        return nullptr;
    return nabrix::RuntimeInvoke(method, target, arguments.InArgs(), exception);
}

ScriptingObjectPtr ScriptingInvokeMethodNoArgs(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                               InvocationArguments& arguments, ScriptingObjectPtr* exception)
{
    return ScriptingInvokeMethod(method, target, arguments, exception, 0);
}

bool ScriptingInvokeParameterlessReturningBool(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                               ScriptingObjectPtr* exception)
{
    return nabrix::RuntimeInvokeReturningBoolean(method, target, exception);
}

ScriptingDirectCall ScriptingMakeDirectCall(ScriptingMethodPtr method)
{
    const nabrix::DirectCall direct = nabrix::MakeDirectCall(method);
    ScriptingDirectCall call;
    call.method = method;
    call.pointer = direct.pointer;
    call.kind = direct.kind;
    return call;
}

// ---------------------------------------------------------------- fields

const char* ScriptingFieldGetName(ScriptingFieldPtr field)
{
    return field ? field->name : "";
}

int ScriptingFieldGetFlags(ScriptingFieldPtr field)
{
    return field ? field->flags : 0;
}

bool ScriptingFieldIsPublic(int flags)
{
    return (flags & 0xF) == nabrix::kFieldAttrPublic;
}

int ScriptingFieldGetOffset(ScriptingFieldPtr field)
{
    return field ? field->offset : 0;
}

ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field)
{
    return field ? field->type : nullptr;
}

ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field)
{
    return field ? field->parent : nullptr;
}

std::string ReportUnsupportedEnumType(ScriptingFieldPtr field)
{
    if (!field)
        return std::string();
    char* typeName = ScriptingTypeGetName(field->type);
    char buffer[1024];
    snprintf(buffer, sizeof(buffer), "Unsupported enum type '%s' used for field '%s' in class '%s'",
             typeName ? typeName : "", field->name, field->parent ? field->parent->name : "");
    free(typeName);
    return buffer;
}

// ---------------------------------------------------------------- types

int ScriptingTypeGetTypeCode(ScriptingTypePtr type)
{
    return type ? type->code : 0;
}

ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type)
{
    if (!type || !type->klass)
        return nullptr;
    if ((type->code == nabrix::kTypeSZArray || type->code == nabrix::kTypeArray) && type->klass->elementClass)
        return type->klass->elementClass;
    return type->klass;
}

char* ScriptingTypeGetName(ScriptingTypePtr type)
{
    return type ? nabrix::TypeGetName(type) : nullptr;
}

// ---------------------------------------------------------------- objects

ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass)
{
    return klass ? nabrix::ObjectNew(klass) : nullptr;
}

void ScriptingObjectRunConstructor(ScriptingObjectPtr object, ScriptingObjectPtr* exception)
{
    if (exception)
        *exception = nullptr;
    if (!object)
        return;
    if (ScriptingMethodPtr ctor = nabrix::FindDefaultConstructor(object->klass))
        nabrix::RuntimeInvoke(ctor, object, nullptr, exception);
}

void ScriptingObjectInvokeDefaultConstructor(ScriptingObjectPtr object)
{
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectRunConstructor(object, &exception);
    if (exception)
        LogUnhandledException(exception);
}

ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object)
{
    return object ? object->klass : nullptr;
}

ScriptingObjectPtr InstantiateScriptingWrapperForClassID(int classID)
{
    for (int id = classID;;)
    {
        const std::string& name = Object::ClassIDToString(id);
        if (ScriptingClassPtr k = ScriptingClassFromName("VelmoEngine.dll", "VelmoEngine", name.c_str()))
            return ScriptingObjectNew(k);
        int base = Object::GetSuperClassID(id);
        if (base == 0 || base == id)
            return nullptr;
        id = base;
    }
}

// ---------------------------------------------------------------- strings

ScriptingStringPtr ScriptingStringNew(const char* utf8)
{
    return nabrix::StringNewUtf8(utf8);
}

ScriptingStringPtr ScriptingStringNewWithLength(const char* utf8, int byteCount)
{
    if (!utf8 || byteCount < 0)
        return nullptr;
    return nabrix::StringNewUtf8(utf8, (size_t)byteCount);
}

std::string ScriptingStringToUtf8(ScriptingStringPtr string)
{
    if (!string)
        return std::string();
    // The engine's own converter: every unit sequence converts, unpaired
    // surrogates as their own values.
    const int32_t length = string->get_Length();
    const char16_t* chars = string->Chars();
    // Plain ASCII (names, tags) is copied at its exact size: a short one
    // stays in the string's own buffer.
    int32_t ascii = 0;
    while (ascii < length && chars[ascii] < 0x80)
        ascii++;
    if (ascii == length)
        return std::string(chars, chars + length);
    std::string bytes((size_t)length * 4, '\0');
    size_t byteCount = 0;
    ConvertUtf16ToUtf8(reinterpret_cast<const uint16_t*>(string->Chars()), (size_t)length, bytes.data(),
                       byteCount);
    bytes.resize(byteCount);
    return bytes;
}

std::u16string ScriptingStringToUtf16(ScriptingStringPtr string)
{
    if (!string)
        return std::u16string();
    return std::u16string(string->Chars(), (size_t)string->get_Length());
}

void ScriptingStringAssignUtf16(ScriptingStringPtr string, std::u16string& out)
{
    if (!string)
        out.clear();
    else
        out.assign(string->Chars(), (size_t)string->get_Length());
}

// ---------------------------------------------------------------- arrays

ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int rank)
{
    return elementClass ? nabrix::GetArrayClass(elementClass, rank) : nullptr;
}

ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int length)
{
    return elementClass ? nabrix::ArrayNew(elementClass, length) : nullptr;
}

int ScriptingArrayLength(ScriptingArrayPtr array)
{
    return array ? array->Length() : 0;
}

int ScriptingArrayClassElementSize(ScriptingClassPtr arrayClass)
{
    return arrayClass ? arrayClass->elementSize : 0;
}

void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int index, int elementSize)
{
    return array ? nabrix::ArrayElementAddress(array, index, elementSize) : nullptr;
}

ScriptingObjectPtr* ScriptingArrayRefAddress(ScriptingArrayPtr array, int index)
{
    return array ? static_cast<ScriptingObjectPtr*>(array->Data()) + index : nullptr;
}

ScriptingObjectPtr ScriptingArrayGetRef(ScriptingArrayPtr array, int index)
{
    return array ? *ScriptingArrayRefAddress(array, index) : nullptr;
}

ScriptingStringPtr ScriptingArrayGetString(ScriptingArrayPtr array, int index)
{
    return static_cast<ScriptingStringPtr>(ScriptingArrayGetRef(array, index));
}

void ScriptingArraySetRef(ScriptingArrayPtr array, int index, ScriptingObjectPtr object)
{
    if (array)
        *ScriptingArrayRefAddress(array, index) = object;
}

// ---------------------------------------------------------------- handles, domains, threads

ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object)
{
    return nabrix::GCHandleNew(object);
}

ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle)
{
    return nabrix::GCHandleGetTarget(handle);
}

void ScriptingGCHandleFree(ScriptingGCHandle handle)
{
    nabrix::GCHandleFree(handle);
}

int ScriptingRunPendingFinalizers()
{
    return nabrix::RunPendingFinalizers();
}

int ScriptingRunFinalPass()
{
    return nabrix::RunFinalPass();
}

ScriptingDomainPtr ScriptingGetCurrentDomain()
{
    return nabrix::GetDomain();
}

ScriptingThreadPtr AttachCurrentThreadToScripting()
{
    return nabrix::AttachCurrentThread();
}

ScriptingThreadPtr AttachCurrentThreadToScripting(ScriptingDomainPtr /*domain: there is one*/)
{
    return nabrix::AttachCurrentThread();
}

void DetachScriptingThread(ScriptingThreadPtr thread)
{
    nabrix::DetachThread(thread);
}

void DetachCurrentThreadFromScripting(ScriptingThreadPtr thread)
{
    nabrix::DetachThread(thread);
}

// ---------------------------------------------------------------- reachability scan

ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int expectedCount,
                                               ScriptingLivenessReport report, void* userData)
{
    return nabrix::LivenessBegin(filter, expectedCount, report, userData);
}

void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state)
{
    nabrix::LivenessFromRoot(root, state);
}

void ScriptingLivenessFromStatics(ScriptingLivenessState* state)
{
    nabrix::LivenessFromStatics(state);
}

void ScriptingLivenessEnd(ScriptingLivenessState* state)
{
    nabrix::LivenessEnd(state);
}

// ---------------------------------------------------------------- argument block

namespace
{
// The value slot for the next argument, or null when the block is full.
int32_t* NextSlot(InvocationArguments& a, InvocationArgumentType type)
{
    if (a.count >= InvocationArguments::kMaxArgs)
        return nullptr;
    a.types[a.count] = type;
    return &a.values[a.count];
}
} // namespace

void InvocationArguments::AddBoolean(bool value)
{
    if (int32_t* slot = NextSlot(*this, kInvocationArgBoolean))
    {
        *slot = value ? 1 : 0;
        pointers[count++] = slot;
    }
}

void InvocationArguments::AddInt(int32_t value)
{
    if (int32_t* slot = NextSlot(*this, kInvocationArgInt))
    {
        *slot = value;
        pointers[count++] = slot;
    }
}

void InvocationArguments::AddFloat(float value)
{
    if (int32_t* slot = NextSlot(*this, kInvocationArgFloat))
    {
        memcpy(slot, &value, sizeof(float));
        pointers[count++] = slot;
    }
}

void InvocationArguments::AddString(const char* utf8)
{
    if (NextSlot(*this, kInvocationArgString))
        pointers[count++] = ScriptingStringNew(utf8);
}

void InvocationArguments::AddObject(ScriptingObjectPtr object)
{
    if (NextSlot(*this, kInvocationArgObject))
        pointers[count++] = object;
}

void InvocationArguments::AddStruct(void* address)
{
    if (NextSlot(*this, kInvocationArgStruct))
        pointers[count++] = address;
}

void InvocationArguments::AddIntPtr(void* pointer)
{
    if (NextSlot(*this, kInvocationArgIntPtr))
        pointers[count++] = pointer;
}

void InvocationArguments::AdjustArgumentCount(ScriptingMethodPtr method)
{
    int n = ScriptingMethodGetParamCount(method);
    if (method && n < count)
        count = n;
}

bool InvocationArguments::MatchesParameterCount(ScriptingMethodPtr method) const
{
    return count == ScriptingMethodGetParamCount(method);
}
