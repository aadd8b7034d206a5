#pragma once
// The engine's only door to the managed runtime: thin, null-tolerant
// wrappers. A null class, method, field, type, object or array argument gives
// the neutral result (null, 0, false, "") without touching the runtime.
#include <string>
#include <vector>

#include "Runtime/Core/ScriptingTypes.h"

struct InvocationArguments;
struct PlayerServices;

// ---- start-up ----
void InitializeScriptingRuntime();
// What the layers below reach of scripting: objects' managed wrappers, how
// script components are added and bound (ScriptBehaviour's hooks), the
// pending finalizers at the end of every frame and, at shutdown, every
// finalizer before the engine's clean-ups (managed wrappers release their
// native records in them). The engine's registration and the runtime's
// start-up above both run it; it fills no player slot.
void RegisterScripting(PlayerServices& services);

// The scripting manager's list of script assembly images, first the engine's
// own; empty entries are allowed and skipped by the searches.
void SetScriptingAssemblyImages(const std::vector<ScriptingImagePtr>& images);
const std::vector<ScriptingImagePtr>& GetScriptingAssemblyImages();

// ---- images and classes ----
ScriptingImagePtr ScriptingGetCorlib();
ScriptingClassPtr ScriptingClassFromImage(ScriptingImagePtr image, const char* nameSpace, const char* name);
ScriptingClassPtr ScriptingClassFromName(const char* assemblyName, const char* nameSpace, const char* name);
ScriptingClassPtr ScriptingGetEngineClass(const char* name, bool optional = false);
const char* ScriptingClassGetName(ScriptingClassPtr klass);
const char* ScriptingClassGetNamespace(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassGetParent(ScriptingClassPtr klass);
ScriptingImagePtr ScriptingClassGetImage(ScriptingClassPtr klass);
const char* ScriptingClassGetAssemblyName(ScriptingClassPtr klass);
bool ScriptingClassIsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
bool ScriptingClassIsEnum(ScriptingClassPtr klass);
bool ScriptingClassIsValueType(ScriptingClassPtr klass);
bool ScriptingClassIsInterface(ScriptingClassPtr klass);
bool ScriptingClassIsGeneric(ScriptingClassPtr klass);
bool ScriptingClassIsAbstract(ScriptingClassPtr klass);
int ScriptingClassGetFlags(ScriptingClassPtr klass);
int ScriptingClassGetInstanceSize(ScriptingClassPtr klass);
int ScriptingClassArrayElementSize(ScriptingClassPtr klass);
ScriptingTypePtr ScriptingClassGetType(ScriptingClassPtr klass);
ScriptingObjectPtr ScriptingClassGetSystemType(ScriptingClassPtr klass);
ScriptingClassPtr ScriptingClassFromType(ScriptingTypePtr type);
ScriptingClassPtr ScriptingClassFromSystemType(ScriptingObjectPtr systemType);
ScriptingTypePtr ScriptingClassGetEnumBaseType(ScriptingClassPtr klass);
void ScriptingClassGetFields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& out);
ScriptingFieldPtr ScriptingClassGetFieldByName(ScriptingClassPtr klass, const char* name);
bool ScriptingClassHasAttribute(ScriptingClassPtr klass, ScriptingClassPtr attribute);
bool ScriptingFieldHasAttribute(ScriptingFieldPtr field, ScriptingClassPtr attribute);
bool ScriptingMethodHasAttribute(ScriptingMethodPtr method, ScriptingClassPtr attribute);
bool ScriptingClassIsGenericList(ScriptingClassPtr klass);
ScriptingFieldPtr ScriptingGetListItemsField(ScriptingClassPtr klass);

// ---- methods ----
void ScriptingClassGetMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& out);
ScriptingMethodPtr ScriptingClassFindMethod(ScriptingClassPtr klass, const char* name, int paramCount);
ScriptingMethodPtr ScriptingClassFindMethodWithFlags(ScriptingClassPtr klass, const char* name,
                                                     int paramCount, int searchFlags);
const char* ScriptingMethodGetName(ScriptingMethodPtr method);
int ScriptingMethodGetParamCount(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetParamType(ScriptingMethodPtr method, int index);
ScriptingTypePtr ScriptingMethodGetReturnType(ScriptingMethodPtr method);
bool ScriptingMethodIsInstance(ScriptingMethodPtr method);
ScriptingMethodPtr ScriptingObjectGetVirtualMethod(ScriptingObjectPtr object, ScriptingMethodPtr method);
ScriptingObjectPtr ScriptingInvokeMethod(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                         InvocationArguments& arguments, ScriptingObjectPtr* exception,
                                         int invokeFlags);
ScriptingObjectPtr ScriptingInvokeMethodNoArgs(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                               InvocationArguments& arguments, ScriptingObjectPtr* exception);
// Calls a method without parameters, reading its result as a Boolean: true
// only when it returned the Boolean true. Methods returning nothing or a
// Boolean are called without an argument array or a boxed result.
bool ScriptingInvokeParameterlessReturningBool(ScriptingMethodPtr method, ScriptingObjectPtr target,
                                               ScriptingObjectPtr* exception);
// The method checked once for the direct calls of ScriptingDirectCall.h,
// which give what the two invocations above give.
ScriptingDirectCall ScriptingMakeDirectCall(ScriptingMethodPtr method);

// ---- fields ----
const char* ScriptingFieldGetName(ScriptingFieldPtr field);
int ScriptingFieldGetFlags(ScriptingFieldPtr field);
bool ScriptingFieldIsPublic(int flags);
int ScriptingFieldGetOffset(ScriptingFieldPtr field);
ScriptingTypePtr ScriptingFieldGetType(ScriptingFieldPtr field);
ScriptingClassPtr ScriptingFieldGetParent(ScriptingFieldPtr field);
std::string ReportUnsupportedEnumType(ScriptingFieldPtr field);

// ---- types ----
int ScriptingTypeGetTypeCode(ScriptingTypePtr type);
ScriptingClassPtr ScriptingTypeGetClassOrElementClass(ScriptingTypePtr type);
// malloc'd; the caller frees it.
char* ScriptingTypeGetName(ScriptingTypePtr type);

// ---- objects ----
ScriptingObjectPtr ScriptingObjectNew(ScriptingClassPtr klass);
// Runs the nearest parameterless constructor up the class chain.
void ScriptingObjectRunConstructor(ScriptingObjectPtr object, ScriptingObjectPtr* exception);
void ScriptingObjectInvokeDefaultConstructor(ScriptingObjectPtr object);
ScriptingClassPtr ScriptingObjectGetClass(ScriptingObjectPtr object);
// The part of VelmoEngine.Object every wrapper starts with (after the
// header). Inline: every internal call reads it to unwrap its objects.
struct ScriptingWrapperLayout
{
    ScriptingObjectHeader header;
    int32_t instanceID;
    void* cachedPtr;
};
inline int ScriptingObjectGetInstanceID(ScriptingObjectPtr wrapper)
{
    return wrapper ? reinterpret_cast<const ScriptingWrapperLayout*>(wrapper)->instanceID : 0;
}
inline void* ScriptingObjectGetCachedPtr(ScriptingObjectPtr wrapper)
{
    return wrapper ? reinterpret_cast<const ScriptingWrapperLayout*>(wrapper)->cachedPtr : nullptr;
}
inline void ScriptingObjectSetInstanceID(ScriptingObjectPtr wrapper, int instanceID)
{
    reinterpret_cast<ScriptingWrapperLayout*>(wrapper)->instanceID = instanceID;
}
inline void ScriptingObjectSetCachedPtr(ScriptingObjectPtr wrapper, void* cachedPtr)
{
    reinterpret_cast<ScriptingWrapperLayout*>(wrapper)->cachedPtr = cachedPtr;
}
// A new wrapper (no constructor run) of the managed VelmoEngine class named
// like the native class, or like its nearest base that has one.
ScriptingObjectPtr InstantiateScriptingWrapperForClassID(int classID);

// ---- strings ----
ScriptingStringPtr ScriptingStringNew(const char* utf8);
ScriptingStringPtr ScriptingStringNewWithLength(const char* utf8, int byteCount);
std::string ScriptingStringToUtf8(ScriptingStringPtr string);
// The string's UTF-16 units as they are (null gives "").
std::u16string ScriptingStringToUtf16(ScriptingStringPtr string);
// The same into a string kept by the caller, reusing its storage (null gives empty).
void ScriptingStringAssignUtf16(ScriptingStringPtr string, std::u16string& out);

// ---- arrays ----
ScriptingClassPtr ScriptingArrayClassGet(ScriptingClassPtr elementClass, int rank);
ScriptingArrayPtr ScriptingArrayNew(ScriptingClassPtr elementClass, int length);
int ScriptingArrayLength(ScriptingArrayPtr array);
int ScriptingArrayClassElementSize(ScriptingClassPtr arrayClass);
void* ScriptingArrayElementAddress(ScriptingArrayPtr array, int index, int elementSize);
ScriptingObjectPtr* ScriptingArrayRefAddress(ScriptingArrayPtr array, int index);
ScriptingObjectPtr ScriptingArrayGetRef(ScriptingArrayPtr array, int index);
ScriptingStringPtr ScriptingArrayGetString(ScriptingArrayPtr array, int index);
void ScriptingArraySetRef(ScriptingArrayPtr array, int index, ScriptingObjectPtr object);

// ---- GC handles, domains, threads ----
ScriptingGCHandle ScriptingGCHandleNew(ScriptingObjectPtr object);
ScriptingObjectPtr ScriptingGCHandleGetTarget(ScriptingGCHandle handle);
void ScriptingGCHandleFree(ScriptingGCHandle handle);
// Runs the finalizers of the managed objects the collector found dropped.
// Finalizers run here only, on the main thread, at the player loop's fixed
// point (the end-of-frame upkeep), never on a collector thread.
int ScriptingRunPendingFinalizers();
ScriptingDomainPtr ScriptingGetCurrentDomain();
ScriptingThreadPtr AttachCurrentThreadToScripting();
ScriptingThreadPtr AttachCurrentThreadToScripting(ScriptingDomainPtr domain);
void DetachScriptingThread(ScriptingThreadPtr thread);
void DetachCurrentThreadFromScripting(ScriptingThreadPtr thread);

// ---- reachability scan ----
typedef void (*ScriptingLivenessReport)(ScriptingObjectPtr* objects, int count, void* userData);
ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClassPtr filter, int expectedCount,
                                               ScriptingLivenessReport report, void* userData);
void ScriptingLivenessFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* state);
void ScriptingLivenessFromStatics(ScriptingLivenessState* state);
void ScriptingLivenessEnd(ScriptingLivenessState* state);
