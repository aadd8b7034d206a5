/*
 * Turns one table of managed names into a struct with a pointer per name, a look-up that fills it,
 * and a process-wide pointer through which native code reads it. The table is expanded once to
 * declare the fields and once in Fill to assign them, so the two cannot drift apart. A record is
 * filled first and then handed to SetCurrentCoreManagedTypes. Readers have two nulls to handle,
 * the record itself and a single field in it. The coroutine scheduler does both: it copies the
 * fields it needs, and looks MoveNext and get_Current up by name if they are still null.
 */
#pragma once
// The managed classes and methods native code uses often, looked up by name
// once when the scripting manager loads. Required entries that are missing
// stay null; with the "-verbose" switch they are named together in one log
// line (many engine classes are not built yet, so at the default level the
// line would only bury what matters). Optional ones stay null silently.
//
// One list describes every entry; the record's fields and the look-up are
// both made from it:
//   CLASS(field, assembly, namespace, name, optional)
//   METHOD(field, assembly, namespace, class, method, optional)
//   ATTRIBUTE(field, name, optional)    an engine attribute class (ScriptingGetEngineClass)
//   ARRAY(field, elementField)          the one-dimensional array class of an earlier entry
#include "Runtime/Core/ScriptingTypes.h"

#include <string>
#include <vector>

// The quoted names are matched as text at run time, so a misspelled one compiles and only shows as
// a null field. A field name becomes a struct member and must be unique, though two fields may
// name one class: event and event2 both look up VelmoEngine.Event, which is listed and counted
// twice if it is not found. An ARRAY entry must come after its element, because Fill works down
// the list. Every line but the last needs its trailing backslash, and a // comment inside the list
// would swallow the entries after it.
#define VELMO_CORE_MANAGED_TYPES(CLASS, METHOD, ATTRIBUTE, ARRAY)                                            \
    CLASS(scriptBehaviour, "VelmoEngine.dll", "VelmoEngine", "ScriptBehaviour", false)                       \
    CLASS(component, "VelmoEngine.dll", "VelmoEngine", "Component", false)                                   \
    CLASS(scriptableObject, "VelmoEngine.dll", "VelmoEngine", "ScriptableObject", false)                     \
    CLASS(vector2, "VelmoEngine.dll", "VelmoEngine", "Vector2", false)                                       \
    CLASS(vector3, "VelmoEngine.dll", "VelmoEngine", "Vector3", false)                                       \
    CLASS(vector4, "VelmoEngine.dll", "VelmoEngine", "Vector4", false)                                       \
    CLASS(rect, "VelmoEngine.dll", "VelmoEngine", "Rect", false)                                             \
    CLASS(rectOffset, "VelmoEngine.dll", "VelmoEngine", "RectOffset", false)                                 \
    CLASS(quaternion, "VelmoEngine.dll", "VelmoEngine", "Quaternion", false)                                 \
    CLASS(matrix4x4, "VelmoEngine.dll", "VelmoEngine", "Matrix4x4", false)                                   \
    CLASS(bounds, "VelmoEngine.dll", "VelmoEngine", "Bounds", false)                                         \
    CLASS(resolution, "VelmoEngine.dll", "VelmoEngine", "Resolution", false)                                 \
    CLASS(particle, "VelmoEngine.dll", "VelmoEngine", "Particle", false)                                     \
    CLASS(color, "VelmoEngine.dll", "VelmoEngine", "Color", false)                                           \
    CLASS(color32, "VelmoEngine.dll", "VelmoEngine", "Color32", false)                                       \
    CLASS(raycastHit, "VelmoEngine.dll", "VelmoEngine", "RaycastHit", true)                                  \
    CLASS(raycastHit2D, "VelmoEngine.dll", "VelmoEngine", "RaycastHit2D", true)                              \
    CLASS(animationState, "VelmoEngine.dll", "VelmoEngine", "AnimationState", true)                          \
    CLASS(collider, "VelmoEngine.dll", "VelmoEngine", "Collider", true)                                      \
    CLASS(camera, "VelmoEngine.dll", "VelmoEngine", "Camera", false)                                         \
    CLASS(renderTexture, "VelmoEngine.dll", "VelmoEngine", "RenderTexture", false)                           \
    CLASS(layerMask, "VelmoEngine.dll", "VelmoEngine", "LayerMask", false)                                   \
    CLASS(serializeField, "VelmoEngine.dll", "VelmoEngine", "SerializeField", false)                         \
    CLASS(systemEnum, "mscorlib.dll", "System", "Enum", false)                                               \
    CLASS(systemCollectionsIEnumerator, "mscorlib.dll", "System.Collections", "IEnumerator", false)          \
    CLASS(systemObject, "mscorlib.dll", "System", "Object", false)                                           \
    CLASS(systemIntPtr, "mscorlib.dll", "System", "IntPtr", false)                                           \
    CLASS(systemUInt16, "mscorlib.dll", "System", "UInt16", false)                                           \
    CLASS(systemUInt32, "mscorlib.dll", "System", "UInt32", false)                                           \
    CLASS(systemInt16, "mscorlib.dll", "System", "Int16", false)                                             \
    CLASS(systemBoolean, "mscorlib.dll", "System", "Boolean", false)                                         \
    CLASS(systemMulticastDelegate, "mscorlib.dll", "System", "MulticastDelegate", false)                     \
    CLASS(systemByte, "mscorlib.dll", "System", "Byte", false)                                               \
    CLASS(systemInt32, "mscorlib.dll", "System", "Int32", false)                                             \
    CLASS(systemInt64, "mscorlib.dll", "System", "Int64", false)                                             \
    CLASS(systemString, "mscorlib.dll", "System", "String", false)                                           \
    CLASS(systemSingle, "mscorlib.dll", "System", "Single", false)                                           \
    CLASS(systemDouble, "mscorlib.dll", "System", "Double", false)                                           \
    CLASS(waitForSeconds, "VelmoEngine.dll", "VelmoEngine", "WaitForSeconds", false)                         \
    CLASS(waitForFixedUpdate, "VelmoEngine.dll", "VelmoEngine", "WaitForFixedUpdate", false)                 \
    CLASS(waitForEndOfFrame, "VelmoEngine.dll", "VelmoEngine", "WaitForEndOfFrame", false)                   \
    CLASS(characterInfo, "VelmoEngine.dll", "VelmoEngine", "CharacterInfo", false)                           \
    METHOD(font_InvokeTextureRebuilt_Internal, "VelmoEngine.dll", "VelmoEngine", "Font",                     \
           "InvokeTextureRebuilt_Internal", false)                                                           \
    CLASS(assetBundleCreateRequest, "VelmoEngine.dll", "VelmoEngine", "AssetBundleCreateRequest", false)     \
    CLASS(www, "VelmoEngine.dll", "VelmoEngine", "WWW", true)                                                \
    CLASS(mesh, "VelmoEngine.dll", "VelmoEngine", "Mesh", true)                                              \
    CLASS(coroutine, "VelmoEngine.dll", "VelmoEngine", "Coroutine", false)                                   \
    CLASS(collision, "VelmoEngine.dll", "VelmoEngine", "Collision", true)                                    \
    CLASS(contactPoint, "VelmoEngine.dll", "VelmoEngine", "ContactPoint", true)                              \
    CLASS(controllerColliderHit, "VelmoEngine.dll", "VelmoEngine", "ControllerColliderHit", true)            \
    CLASS(collision2D, "VelmoEngine.dll", "VelmoEngine", "Collision2D", true)                                \
    CLASS(contactPoint2D, "VelmoEngine.dll", "VelmoEngine", "ContactPoint2D", true)                          \
    CLASS(event, "VelmoEngine.dll", "VelmoEngine", "Event", false)                                           \
    CLASS(engineObject, "VelmoEngine.dll", "VelmoEngine", "Object", false)                                   \
    ATTRIBUTE(hideInInspector, "HideInInspector", false)                                                     \
    ATTRIBUTE(formerlySerializedAsAttribute, "FormerlySerializedAsAttribute", true)                          \
    ATTRIBUTE(serializePrivateVariables, "SerializePrivateVariables", false)                                 \
    CLASS(iSerializationCallbackReceiver, "VelmoEngine.dll", "VelmoEngine",                                  \
          "ISerializationCallbackReceiver", false)                                                           \
    METHOD(iSerializationCallbackReceiver_OnBeforeSerialize, "VelmoEngine.dll", "VelmoEngine",               \
           "ISerializationCallbackReceiver", "OnBeforeSerialize", false)                                     \
    METHOD(iSerializationCallbackReceiver_OnAfterDeserialize, "VelmoEngine.dll", "VelmoEngine",              \
           "ISerializationCallbackReceiver", "OnAfterDeserialize", false)                                    \
    CLASS(rpc, "VelmoEngine.dll", "VelmoEngine", "RPC", true)                                                \
    CLASS(hostData, "VelmoEngine.dll", "VelmoEngine", "HostData", true)                                      \
    CLASS(bitStream, "VelmoEngine.dll", "VelmoEngine", "BitStream", true)                                    \
    CLASS(networkPlayer, "VelmoEngine.dll", "VelmoEngine", "NetworkPlayer", true)                            \
    CLASS(networkViewID, "VelmoEngine.dll", "VelmoEngine", "NetworkViewID", true)                            \
    CLASS(networkMessageInfo, "VelmoEngine.dll", "VelmoEngine", "NetworkMessageInfo", true)                  \
    CLASS(guiStyle, "VelmoEngine.dll", "VelmoEngine", "GUIStyle", false)                                     \
    CLASS(textGenerator, "VelmoEngine.dll", "VelmoEngine", "TextGenerator", false)                           \
    CLASS(animationCurve, "VelmoEngine.dll", "VelmoEngine", "AnimationCurve", false)                         \
    CLASS(keyframe, "VelmoEngine.dll", "VelmoEngine", "Keyframe", false)                                     \
    CLASS(boneWeight, "VelmoEngine.dll", "VelmoEngine", "BoneWeight", false)                                 \
    METHOD(setupCoroutine_InvokeMember, "VelmoEngine.dll", "VelmoEngine", "SetupCoroutine", "InvokeMember",  \
           false)                                                                                            \
    METHOD(setupCoroutine_InvokeStatic, "VelmoEngine.dll", "VelmoEngine", "SetupCoroutine", "InvokeStatic",  \
           false)                                                                                            \
    METHOD(attributeHelperEngine_CheckIsEditorScript, "VelmoEngine.dll", "VelmoEngine",                      \
           "AttributeHelperEngine", "CheckIsEditorScript", false)                                            \
    METHOD(stackTraceUtility_ExtractStackTrace, "VelmoEngine.dll", "VelmoEngine", "StackTraceUtility",       \
           "ExtractStackTrace", false)                                                                       \
    METHOD(stackTraceUtility_ExtractStringFromExceptionInternal, "VelmoEngine.dll", "VelmoEngine",           \
           "StackTraceUtility", "ExtractStringFromExceptionInternal", false)                                 \
    METHOD(stackTraceUtility_PostprocessStacktrace, "VelmoEngine.dll", "VelmoEngine", "StackTraceUtility",   \
           "PostprocessStacktrace", false)                                                                   \
    METHOD(iEnumerator_MoveNext, "mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext", false)     \
    METHOD(application_CallLogCallback, "VelmoEngine.dll", "VelmoEngine", "Application", "CallLogCallback",  \
           false)                                                                                            \
    METHOD(iEnumerator_get_Current, "mscorlib.dll", "System.Collections", "IEnumerator", "get_Current",      \
           false)                                                                                            \
    METHOD(iDisposable_Dispose, "mscorlib.dll", "System", "IDisposable", "Dispose", false)                   \
    METHOD(attributeHelperEngine_GetRequiredComponents, "VelmoEngine.dll", "VelmoEngine",                    \
           "AttributeHelperEngine", "GetRequiredComponents", false)                                          \
    METHOD(attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, "VelmoEngine.dll",               \
           "VelmoEngine", "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion", false)       \
    METHOD(guiUtility_BeginGUI, "VelmoEngine.dll", "VelmoEngine", "GUIUtility", "BeginGUI", false)           \
    METHOD(guiUtility_EndGUI, "VelmoEngine.dll", "VelmoEngine", "GUIUtility", "EndGUI", false)               \
    METHOD(gui_CallWindowDelegate, "VelmoEngine.dll", "VelmoEngine", "GUI", "CallWindowDelegate", false)     \
    CLASS(terrain, "VelmoEngine.dll", "VelmoEngine", "Terrain", true)                                        \
    CLASS(detailPrototype, "VelmoEngine.dll", "VelmoEngine", "DetailPrototype", true)                        \
    CLASS(treePrototype, "VelmoEngine.dll", "VelmoEngine", "TreePrototype", true)                            \
    CLASS(treeInstance, "VelmoEngine.dll", "VelmoEngine", "TreeInstance", true)                              \
    CLASS(splatPrototype, "VelmoEngine.dll", "VelmoEngine", "SplatPrototype", true)                          \
    CLASS(animationEvent, "VelmoEngine.dll", "VelmoEngine", "AnimationEvent", false)                         \
    CLASS(assetBundleRequest, "VelmoEngine.dll", "VelmoEngine", "AssetBundleRequest", false)                 \
    CLASS(resourceRequest, "VelmoEngine.dll", "VelmoEngine", "ResourceRequest", false)                       \
    CLASS(asyncOperation, "VelmoEngine.dll", "VelmoEngine", "AsyncOperation", false)                         \
    CLASS(cacheIndex, "VelmoEngine.dll", "VelmoEngine", "CacheIndex", false)                                 \
    CLASS(cachedFile, "VelmoEngine.dll", "VelmoEngine", "CachedFile", true)                                  \
    CLASS(event2, "VelmoEngine.dll", "VelmoEngine", "Event", false)                                          \
    CLASS(imageEffectOpaque, "VelmoEngine.dll", "VelmoEngine", "ImageEffectOpaque", true)                    \
    CLASS(imageEffectTransformsToLDR, "VelmoEngine.dll", "VelmoEngine", "ImageEffectTransformsToLDR", true)  \
    METHOD(event_Internal_MakeMasterEventCurrent, "VelmoEngine.dll", "VelmoEngine", "Event",                 \
           "Internal_MakeMasterEventCurrent", false)                                                         \
    METHOD(sendMouseEvents_DoSendMouseEvents, "VelmoEngine.dll", "VelmoEngine", "SendMouseEvents",           \
           "DoSendMouseEvents", false)                                                                       \
    METHOD(stackTraceUtility_SetProjectFolder, "VelmoEngine.dll", "VelmoEngine", "StackTraceUtility",        \
           "SetProjectFolder", false)                                                                        \
    CLASS(gradient, "VelmoEngine.dll", "VelmoEngine", "Gradient", false)                                     \
    CLASS(gradientColorKey, "VelmoEngine.dll", "VelmoEngine", "GradientColorKey", false)                     \
    CLASS(gradientAlphaKey, "VelmoEngine.dll", "VelmoEngine", "GradientAlphaKey", false)                     \
    CLASS(proceduralPropertyDescription, "VelmoEngine.dll", "VelmoEngine", "ProceduralPropertyDescription",  \
          true)                                                                                              \
    CLASS(animatorStateInfo, "VelmoEngine.dll", "VelmoEngine", "AnimatorStateInfo", false)                   \
    CLASS(animatorTransitionInfo, "VelmoEngine.dll", "VelmoEngine", "AnimatorTransitionInfo", false)         \
    CLASS(animationInfo, "VelmoEngine.dll", "VelmoEngine", "AnimationInfo", false)                           \
    ARRAY(floatSingleArray, systemSingle)                                                                    \
    CLASS(skeletonBone, "VelmoEngine.dll", "VelmoEngine", "SkeletonBone", false)                             \
    CLASS(humanBone, "VelmoEngine.dll", "VelmoEngine", "HumanBone", false)                                   \
    CLASS(uiVertex, "VelmoEngine.dll", "VelmoEngine", "UIVertex", false)                                     \
    CLASS(uiCharInfo, "VelmoEngine.dll", "VelmoEngine", "UICharInfo", false)                                 \
    CLASS(uiLineInfo, "VelmoEngine.dll", "VelmoEngine", "UILineInfo", false)                                 \
    CLASS(gameCenterPlatform, "VelmoEngine.dll", "VelmoEngine.SocialPlatforms.GameCenter",                   \
          "GameCenterPlatform", false)                                                                       \
    CLASS(gcScoreData, "VelmoEngine.dll", "VelmoEngine.SocialPlatforms.GameCenter", "GcScoreData", false)    \
    CLASS(gcAchievementData, "VelmoEngine.dll", "VelmoEngine.SocialPlatforms.GameCenter",                    \
          "GcAchievementData", false)                                                                        \
    CLASS(gcAchievementDescriptionData, "VelmoEngine.dll", "VelmoEngine.SocialPlatforms.GameCenter",         \
          "GcAchievementDescriptionData", false)                                                             \
    CLASS(gcUserProfileData, "VelmoEngine.dll", "VelmoEngine.SocialPlatforms.GameCenter",                    \
          "GcUserProfileData", false)                                                                        \
    CLASS(webCamDevice, "VelmoEngine.dll", "VelmoEngine", "WebCamDevice", true)                              \
    CLASS(display, "VelmoEngine.dll", "VelmoEngine", "Display", false)                                       \
    METHOD(display_RecreateDisplayList, "VelmoEngine.dll", "VelmoEngine", "Display", "RecreateDisplayList",  \
           false)                                                                                            \
    METHOD(display_FireDisplaysUpdated, "VelmoEngine.dll", "VelmoEngine", "Display", "FireDisplaysUpdated",  \
           false)                                                                                            \
    CLASS(adBannerView, "VelmoEngine.dll", "VelmoEngine", "ADBannerView", true)                              \
    CLASS(adInterstitialAd, "VelmoEngine.dll", "VelmoEngine", "ADInterstitialAd", true)                      \
    METHOD(adBannerView_FireBannerWasClicked, "VelmoEngine.dll", "VelmoEngine", "ADBannerView",              \
           "FireBannerWasClicked", true)                                                                     \
    METHOD(adBannerView_FireBannerWasLoaded, "VelmoEngine.dll", "VelmoEngine", "ADBannerView",               \
           "FireBannerWasLoaded", true)                                                                      \
    METHOD(adInterstitialAd_FireInterstitialWasLoaded, "VelmoEngine.dll", "VelmoEngine", "ADInterstitialAd", \
           "FireInterstitialWasLoaded", true)                                                                \
    CLASS(localNotification, "VelmoEngine.dll", "VelmoEngine", "LocalNotification", true)                    \
    CLASS(remoteNotification, "VelmoEngine.dll", "VelmoEngine", "RemoteNotification", true)

// A null field can mean that Fill has not run, that Clear has, or that the entry was not found;
// the record does not tell these apart. The optional flag is not stored either: it only decides
// whether Fill reports the entry. Users must therefore expect null even in required fields. In the
// coroutine code a null class matches nothing, so with waitForSeconds null a yielded
// WaitForSeconds that matches no other known class is resumed at the next frame, whatever its
// delay. Members are laid out in list order, so changing the list changes the struct for all code
// that includes it.
struct CoreManagedTypes
{
// The variadic tail takes whatever follows the field name, which lets one macro serve the five
// arguments of CLASS, the three of ATTRIBUTE and the two of ARRAY. CLASS(vector2, ...) becomes
// "ScriptingClassPtr vector2 = nullptr;", with the names and the flag dropped. The null
// initializer matters: Clear relies on it to reset the field, and a record that was never filled
// reads as all null instead of holding garbage.
#define VELMO_CORE_CLASS_FIELD_(field, ...) ScriptingClassPtr field = nullptr;
// Methods need their own macro only because the handle type differs. A handle found through an
// interface entry is the interface's method, not an implementation: CreateCoroutine passes
// iEnumerator_MoveNext and iEnumerator_get_Current through ScriptingObjectGetVirtualMethod with
// the actual enumerator, and makes its direct calls from the results.
#define VELMO_CORE_METHOD_FIELD_(field, ...) ScriptingMethodPtr field = nullptr;
    // The arguments are positional: CLASS, METHOD, ATTRIBUTE, ARRAY. Attributes and arrays are
    // classes too, so three of the four use the class field macro; only the second makes a method
    // handle. ARRAY(floatSingleArray, systemSingle) declares just floatSingleArray here, and its
    // element is used only when Fill runs. A new kind of entry needs a further parameter in the
    // list macro, and an argument both here and in Fill. The helper macros are undefined straight
    // after use, while the list macro stays defined because Fill expands it again.
    VELMO_CORE_MANAGED_TYPES(VELMO_CORE_CLASS_FIELD_, VELMO_CORE_METHOD_FIELD_, VELMO_CORE_CLASS_FIELD_,
                             VELMO_CORE_CLASS_FIELD_)
#undef VELMO_CORE_CLASS_FIELD_
#undef VELMO_CORE_METHOD_FIELD_

    // Looks every entry up, in list order. Required entries that are missing
    // stay null and are named together in one log line.
    void Fill();
    // Assigns a freshly made record over this one, so every field returns to its null initializer
    // and a new list entry is covered without a change here. Only the handles are forgotten;
    // nothing is released. The published pointer is not touched: if this record is the current
    // one, GetCoreManagedTypes still returns it, now with null fields. The fields are plain
    // pointers, so clearing or refilling a record while another thread reads it is a data race.
    // Withdrawing the pointer first stops new readers, but not one that already holds it.
    void Clear()
    {
        *this = CoreManagedTypes();
    }
};

// The record of the live scripting manager, or null before it has loaded
// (and after it is gone).
const CoreManagedTypes* GetCoreManagedTypes();
// The one line that names the missing required entries.
std::string FormatMissingCoreManagedTypes(const std::vector<std::string>& missing);
// Publishes a record, or withdraws the current one when given null. Only the address is kept, so
// the record must outlive its time as the current one, and later changes to it show through the
// same pointer. Call it after Fill: what was written before this call is visible to a thread that
// then gets the pointer, but writes made afterwards have no such guarantee. A second call simply
// replaces the first record without clearing or deleting it. With null set, GetCoroutineTypes
// still finds the two IEnumerator methods by name but leaves its class handles null.
void SetCurrentCoreManagedTypes(const CoreManagedTypes* types);
