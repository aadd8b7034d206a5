#pragma once
#include "Runtime/Scripting/ScriptingThreadCheck.h"

// The one list of the engine's internal calls. Both sides are made from it:
//
// - the registration side: each entry's registration function
//   (RegisterInternalCall_<Id>, defined next to its adapter with
//   VELMO_INTERNAL_CALL_REGISTRATION) and the call of it in
//   RegisterAllInternalCalls;
// - the lookup side: the name a managed member resolves on its first call,
//   kInternalCallLookup_<Id> (with the parameter list), and the registered
//   name kInternalCallName_<Id> (without it).
//
// An entry is X(Id, "Namespace.Class", "member", "(parameter list)"): the
// parameter list as the managed member's signature gives it, full type
// names separated by "," without spaces, "&" after a by-reference
// parameter, "()" when there is none. An API area keeps its entries in a
// list macro of its own and adds that macro here.
// VelmoEngine.TextAsset (Runtime/Bindings/TextAssetBindings.cpp)
#define VELMO_TEXTASSET_INTERNAL_CALLS(X)                                                                    \
    X(TextAsset_get_text, "VelmoEngine.TextAsset", "get_text", "()")                                         \
    X(TextAsset_get_bytes, "VelmoEngine.TextAsset", "get_bytes", "()")

// VelmoEngine.ScriptBehaviour and VelmoEngine.Coroutine (Runtime/Scripting/Coroutine.cpp)
#define VELMO_COROUTINE_INTERNAL_CALLS(X)                                                                    \
    X(ScriptBehaviour_ctor, "VelmoEngine.ScriptBehaviour", ".ctor", "()")                                    \
    X(ScriptBehaviour_StartCoroutine_Auto, "VelmoEngine.ScriptBehaviour", "StartCoroutine_Auto",             \
      "(System.Collections.IEnumerator)")                                                                    \
    X(ScriptBehaviour_StartCoroutine, "VelmoEngine.ScriptBehaviour", "StartCoroutine",                       \
      "(System.String,System.Object)")                                                                       \
    X(ScriptBehaviour_StopCoroutineViaEnumerator_Auto, "VelmoEngine.ScriptBehaviour",                        \
      "StopCoroutineViaEnumerator_Auto", "(System.Collections.IEnumerator)")                                 \
    X(ScriptBehaviour_StopCoroutine_Auto, "VelmoEngine.ScriptBehaviour", "StopCoroutine_Auto",               \
      "(VelmoEngine.Coroutine)")                                                                             \
    X(ScriptBehaviour_StopAllCoroutines, "VelmoEngine.ScriptBehaviour", "StopAllCoroutines", "()")           \
    X(Coroutine_ReleaseCoroutine, "VelmoEngine.Coroutine", "ReleaseCoroutine", "()")

// VelmoEngine.Vector3, Quaternion, Matrix4x4, Mathf and Bounds (Runtime/Bindings/MathBindings.cpp)
#define VELMO_MATH_INTERNAL_CALLS(X)                                                                         \
    X(Vector3_INTERNAL_CALL_Slerp, "VelmoEngine.Vector3", "INTERNAL_CALL_Slerp",                             \
      "(VelmoEngine.Vector3&,VelmoEngine.Vector3&,System.Single)")                                           \
    X(Quaternion_INTERNAL_CALL_Inverse, "VelmoEngine.Quaternion", "INTERNAL_CALL_Inverse",                   \
      "(VelmoEngine.Quaternion&)")                                                                           \
    X(Quaternion_INTERNAL_CALL_Internal_ToEulerRad, "VelmoEngine.Quaternion",                                \
      "INTERNAL_CALL_Internal_ToEulerRad", "(VelmoEngine.Quaternion&)")                                      \
    X(Quaternion_INTERNAL_CALL_Internal_FromEulerRad, "VelmoEngine.Quaternion",                              \
      "INTERNAL_CALL_Internal_FromEulerRad", "(VelmoEngine.Vector3&)")                                       \
    X(Matrix4x4_INTERNAL_CALL_Inverse, "VelmoEngine.Matrix4x4", "INTERNAL_CALL_Inverse",                     \
      "(VelmoEngine.Matrix4x4&)")                                                                            \
    X(Matrix4x4_INTERNAL_CALL_Transpose, "VelmoEngine.Matrix4x4", "INTERNAL_CALL_Transpose",                 \
      "(VelmoEngine.Matrix4x4&)")                                                                            \
    X(Matrix4x4_INTERNAL_CALL_Invert, "VelmoEngine.Matrix4x4", "INTERNAL_CALL_Invert",                       \
      "(VelmoEngine.Matrix4x4&,VelmoEngine.Matrix4x4&)")                                                     \
    X(Matrix4x4_get_isIdentity, "VelmoEngine.Matrix4x4", "get_isIdentity", "()")                             \
    X(Matrix4x4_INTERNAL_CALL_TRS, "VelmoEngine.Matrix4x4", "INTERNAL_CALL_TRS",                             \
      "(VelmoEngine.Vector3&,VelmoEngine.Quaternion&,VelmoEngine.Vector3&)")                                 \
    X(Matrix4x4_Ortho, "VelmoEngine.Matrix4x4", "Ortho",                                                     \
      "(System.Single,System.Single,System.Single,System.Single,System.Single,System.Single)")               \
    X(Matrix4x4_Perspective, "VelmoEngine.Matrix4x4", "Perspective",                                         \
      "(System.Single,System.Single,System.Single,System.Single)")                                           \
    X(Mathf_NextPowerOfTwo, "VelmoEngine.Mathf", "NextPowerOfTwo", "(System.Int32)")                         \
    X(Bounds_INTERNAL_CALL_Internal_Contains, "VelmoEngine.Bounds", "INTERNAL_CALL_Internal_Contains",       \
      "(VelmoEngine.Bounds&,VelmoEngine.Vector3&)")                                                          \
    X(Bounds_INTERNAL_CALL_Internal_SqrDistance, "VelmoEngine.Bounds", "INTERNAL_CALL_Internal_SqrDistance", \
      "(VelmoEngine.Bounds&,VelmoEngine.Vector3&)")                                                          \
    X(Bounds_INTERNAL_CALL_Internal_IntersectRay, "VelmoEngine.Bounds",                                      \
      "INTERNAL_CALL_Internal_IntersectRay", "(VelmoEngine.Ray&,VelmoEngine.Bounds&,System.Single&)")

// VelmoEngine.LayerMask (Runtime/Bindings/LayerMaskBindings.cpp)
#define VELMO_LAYERMASK_INTERNAL_CALLS(X)                                                                    \
    X(LayerMask_LayerToName, "VelmoEngine.LayerMask", "LayerToName", "(System.Int32)")                       \
    X(LayerMask_NameToLayer, "VelmoEngine.LayerMask", "NameToLayer", "(System.String)")

// VelmoEngine.Object (Runtime/Bindings/ObjectBindings.cpp)
#define VELMO_OBJECT_INTERNAL_CALLS(X)                                                                       \
    X(Object_CompareBaseObjectsInternal, "VelmoEngine.Object", "CompareBaseObjectsInternal",                 \
      "(VelmoEngine.Object,VelmoEngine.Object)")                                                             \
    X(Object_get_name, "VelmoEngine.Object", "get_name", "()")                                               \
    X(Object_set_name, "VelmoEngine.Object", "set_name", "(System.String)")                                  \
    X(Object_set_hideFlags, "VelmoEngine.Object", "set_hideFlags", "(VelmoEngine.HideFlags)")                \
    X(Object_Destroy, "VelmoEngine.Object", "Destroy", "(VelmoEngine.Object,System.Single)")                 \
    X(Object_DestroyImmediate, "VelmoEngine.Object", "DestroyImmediate",                                     \
      "(VelmoEngine.Object,System.Boolean)")                                                                 \
    X(Object_FindObjectsOfType, "VelmoEngine.Object", "FindObjectsOfType", "(System.Type)")                  \
    X(Object_FindObjectsOfTypeIncludingAssets, "VelmoEngine.Object", "FindObjectsOfTypeIncludingAssets",     \
      "(System.Type)")                                                                                       \
    X(Object_ToString, "VelmoEngine.Object", "ToString", "()")                                               \
    X(Object_DontDestroyOnLoad, "VelmoEngine.Object", "DontDestroyOnLoad", "(VelmoEngine.Object)")           \
    X(Object_Internal_CloneSingle, "VelmoEngine.Object", "Internal_CloneSingle", "(VelmoEngine.Object)")     \
    X(Object_INTERNAL_CALL_Internal_InstantiateSingle, "VelmoEngine.Object",                                 \
      "INTERNAL_CALL_Internal_InstantiateSingle",                                                            \
      "(VelmoEngine.Object,VelmoEngine.Vector3&,VelmoEngine.Quaternion&)")

// VelmoEngine.Behaviour and VelmoEngine.ScriptableObject (Runtime/Bindings/BehaviourBindings.cpp)
#define VELMO_BEHAVIOUR_INTERNAL_CALLS(X)                                                                    \
    X(Behaviour_get_enabled, "VelmoEngine.Behaviour", "get_enabled", "()")                                   \
    X(Behaviour_set_enabled, "VelmoEngine.Behaviour", "set_enabled", "(System.Boolean)")                     \
    X(Behaviour_get_isActiveAndEnabled, "VelmoEngine.Behaviour", "get_isActiveAndEnabled", "()")             \
    X(ScriptableObject_Internal_CreateScriptableObject, "VelmoEngine.ScriptableObject",                      \
      "Internal_CreateScriptableObject", "(VelmoEngine.ScriptableObject)")                                   \
    X(ScriptableObject_CreateInstance, "VelmoEngine.ScriptableObject", "CreateInstance", "(System.String)")  \
    X(ScriptableObject_CreateInstanceFromType, "VelmoEngine.ScriptableObject", "CreateInstanceFromType",     \
      "(System.Type)")

// VelmoEngine.GameObject (Runtime/Bindings/GameObjectBindings.cpp)
#define VELMO_GAMEOBJECT_INTERNAL_CALLS(X)                                                                   \
    X(GameObject_Internal_CreateGameObject, "VelmoEngine.GameObject", "Internal_CreateGameObject",           \
      "(VelmoEngine.GameObject,System.String)")                                                              \
    X(GameObject_Internal_AddComponentWithType, "VelmoEngine.GameObject", "Internal_AddComponentWithType",   \
      "(System.Type)")                                                                                       \
    X(GameObject_GetComponent, "VelmoEngine.GameObject", "GetComponent", "(System.Type)")                    \
    X(GameObject_GetComponentsInternal, "VelmoEngine.GameObject", "GetComponentsInternal",                   \
      "(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean)")                           \
    X(GameObject_GetComponentsForListInternal, "VelmoEngine.GameObject", "GetComponentsForListInternal",     \
      "(System.Type,System.Type,System.Boolean,System.Boolean,System.Boolean,System.Object)")                \
    X(GameObject_get_transform, "VelmoEngine.GameObject", "get_transform", "()")                             \
    X(GameObject_get_camera, "VelmoEngine.GameObject", "get_camera", "()")                                   \
    X(GameObject_get_renderer, "VelmoEngine.GameObject", "get_renderer", "()")                               \
    X(GameObject_get_layer, "VelmoEngine.GameObject", "get_layer", "()")                                     \
    X(GameObject_set_layer, "VelmoEngine.GameObject", "set_layer", "(System.Int32)")                         \
    X(GameObject_SetActive, "VelmoEngine.GameObject", "SetActive", "(System.Boolean)")                       \
    X(GameObject_get_activeSelf, "VelmoEngine.GameObject", "get_activeSelf", "()")                           \
    X(GameObject_get_activeInHierarchy, "VelmoEngine.GameObject", "get_activeInHierarchy", "()")             \
    X(GameObject_set_isStatic, "VelmoEngine.GameObject", "set_isStatic", "(System.Boolean)")                 \
    X(GameObject_get_tag, "VelmoEngine.GameObject", "get_tag", "()")                                         \
    X(GameObject_CompareTag, "VelmoEngine.GameObject", "CompareTag", "(System.String)")                      \
    X(GameObject_FindGameObjectsWithTag, "VelmoEngine.GameObject", "FindGameObjectsWithTag",                 \
      "(System.String)")                                                                                     \
    X(GameObject_SendMessage, "VelmoEngine.GameObject", "SendMessage",                                       \
      "(System.String,System.Object,VelmoEngine.SendMessageOptions)")                                        \
    X(GameObject_Find, "VelmoEngine.GameObject", "Find", "(System.String)")                                  \
    X(GameObject_CreatePrimitive, "VelmoEngine.GameObject", "CreatePrimitive", "(VelmoEngine.PrimitiveType)")

// VelmoEngine.Component (Runtime/Bindings/ComponentBindings.cpp)
#define VELMO_COMPONENT_INTERNAL_CALLS(X)                                                                    \
    X(Component_InternalGetTransform, "VelmoEngine.Component", "InternalGetTransform", "()")                 \
    X(Component_InternalGetGameObject, "VelmoEngine.Component", "InternalGetGameObject", "()")               \
    X(Component_get_rigidbody, "VelmoEngine.Component", "get_rigidbody", "()")                               \
    X(Component_get_rigidbody2D, "VelmoEngine.Component", "get_rigidbody2D", "()")                           \
    X(Component_get_camera, "VelmoEngine.Component", "get_camera", "()")                                     \
    X(Component_get_renderer, "VelmoEngine.Component", "get_renderer", "()")                                 \
    X(Component_get_audio, "VelmoEngine.Component", "get_audio", "()")                                       \
    X(Component_get_collider, "VelmoEngine.Component", "get_collider", "()")                                 \
    X(Component_get_collider2D, "VelmoEngine.Component", "get_collider2D", "()")                             \
    X(Component_GetComponent, "VelmoEngine.Component", "GetComponent", "(System.Type)")                      \
    X(Component_GetComponentsWithCorrectReturnType, "VelmoEngine.Component",                                 \
      "GetComponentsWithCorrectReturnType", "(System.Type)")                                                 \
    X(Component_GetComponentsForListInternal, "VelmoEngine.Component", "GetComponentsForListInternal",       \
      "(System.Type,System.Type,System.Boolean,System.Boolean,System.Object)")                               \
    X(Component_CompareTag, "VelmoEngine.Component", "CompareTag", "(System.String)")

// VelmoEngine.Transform (Runtime/Bindings/TransformBindings.cpp)
#define VELMO_TRANSFORM_INTERNAL_CALLS(X)                                                                    \
    X(Transform_INTERNAL_get_position, "VelmoEngine.Transform", "INTERNAL_get_position",                     \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Transform_INTERNAL_set_position, "VelmoEngine.Transform", "INTERNAL_set_position",                     \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Transform_INTERNAL_get_localPosition, "VelmoEngine.Transform", "INTERNAL_get_localPosition",           \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Transform_INTERNAL_set_localPosition, "VelmoEngine.Transform", "INTERNAL_set_localPosition",           \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Transform_INTERNAL_get_rotation, "VelmoEngine.Transform", "INTERNAL_get_rotation",                     \
      "(VelmoEngine.Quaternion&)")                                                                           \
    X(Transform_INTERNAL_set_rotation, "VelmoEngine.Transform", "INTERNAL_set_rotation",                     \
      "(VelmoEngine.Quaternion&)")                                                                           \
    X(Transform_INTERNAL_get_localRotation, "VelmoEngine.Transform", "INTERNAL_get_localRotation",           \
      "(VelmoEngine.Quaternion&)")                                                                           \
    X(Transform_INTERNAL_set_localRotation, "VelmoEngine.Transform", "INTERNAL_set_localRotation",           \
      "(VelmoEngine.Quaternion&)")                                                                           \
    X(Transform_INTERNAL_get_localEulerAngles, "VelmoEngine.Transform", "INTERNAL_get_localEulerAngles",     \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Transform_INTERNAL_set_localEulerAngles, "VelmoEngine.Transform", "INTERNAL_set_localEulerAngles",     \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Transform_INTERNAL_get_localScale, "VelmoEngine.Transform", "INTERNAL_get_localScale",                 \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Transform_INTERNAL_set_localScale, "VelmoEngine.Transform", "INTERNAL_set_localScale",                 \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Transform_get_parentInternal, "VelmoEngine.Transform", "get_parentInternal", "()")                     \
    X(Transform_set_parentInternal, "VelmoEngine.Transform", "set_parentInternal",                           \
      "(VelmoEngine.Transform)")                                                                             \
    X(Transform_SetParent, "VelmoEngine.Transform", "SetParent", "(VelmoEngine.Transform,System.Boolean)")   \
    X(Transform_INTERNAL_get_worldToLocalMatrix, "VelmoEngine.Transform", "INTERNAL_get_worldToLocalMatrix", \
      "(VelmoEngine.Matrix4x4&)")                                                                            \
    X(Transform_INTERNAL_get_localToWorldMatrix, "VelmoEngine.Transform", "INTERNAL_get_localToWorldMatrix", \
      "(VelmoEngine.Matrix4x4&)")                                                                            \
    X(Transform_INTERNAL_CALL_TransformDirection, "VelmoEngine.Transform",                                   \
      "INTERNAL_CALL_TransformDirection", "(VelmoEngine.Transform,VelmoEngine.Vector3&)")                    \
    X(Transform_INTERNAL_CALL_TransformPoint, "VelmoEngine.Transform", "INTERNAL_CALL_TransformPoint",       \
      "(VelmoEngine.Transform,VelmoEngine.Vector3&)")                                                        \
    X(Transform_INTERNAL_CALL_InverseTransformPoint, "VelmoEngine.Transform",                                \
      "INTERNAL_CALL_InverseTransformPoint", "(VelmoEngine.Transform,VelmoEngine.Vector3&)")                 \
    X(Transform_INTERNAL_CALL_RotateAroundInternal, "VelmoEngine.Transform",                                 \
      "INTERNAL_CALL_RotateAroundInternal", "(VelmoEngine.Transform,VelmoEngine.Vector3&,System.Single)")    \
    X(Transform_get_childCount, "VelmoEngine.Transform", "get_childCount", "()")                             \
    X(Transform_GetChild, "VelmoEngine.Transform", "GetChild", "(System.Int32)")                             \
    X(Transform_SetAsFirstSibling, "VelmoEngine.Transform", "SetAsFirstSibling", "()")                       \
    X(Transform_Find, "VelmoEngine.Transform", "Find", "(System.String)")

// VelmoEngine.Time (Runtime/Bindings/TimeBindings.cpp)
#define VELMO_TIME_INTERNAL_CALLS(X)                                                                         \
    X(Time_get_time, "VelmoEngine.Time", "get_time", "()")                                                   \
    X(Time_get_deltaTime, "VelmoEngine.Time", "get_deltaTime", "()")                                         \
    X(Time_get_unscaledTime, "VelmoEngine.Time", "get_unscaledTime", "()")                                   \
    X(Time_get_unscaledDeltaTime, "VelmoEngine.Time", "get_unscaledDeltaTime", "()")                         \
    X(Time_get_maximumDeltaTime, "VelmoEngine.Time", "get_maximumDeltaTime", "()")                           \
    X(Time_get_smoothDeltaTime, "VelmoEngine.Time", "get_smoothDeltaTime", "()")                             \
    X(Time_get_timeScale, "VelmoEngine.Time", "get_timeScale", "()")                                         \
    X(Time_set_timeScale, "VelmoEngine.Time", "set_timeScale", "(System.Single)")                            \
    X(Time_get_frameCount, "VelmoEngine.Time", "get_frameCount", "()")                                       \
    X(Time_get_realtimeSinceStartup, "VelmoEngine.Time", "get_realtimeSinceStartup", "()")

// VelmoEngine.PlayerPrefs (Runtime/Bindings/PlayerPrefsBindings.cpp)
#define VELMO_PLAYERPREFS_INTERNAL_CALLS(X)                                                                  \
    X(PlayerPrefs_TrySetInt, "VelmoEngine.PlayerPrefs", "TrySetInt", "(System.String,System.Int32)")         \
    X(PlayerPrefs_TrySetFloat, "VelmoEngine.PlayerPrefs", "TrySetFloat", "(System.String,System.Single)")    \
    X(PlayerPrefs_GetInt, "VelmoEngine.PlayerPrefs", "GetInt", "(System.String,System.Int32)")               \
    X(PlayerPrefs_GetFloat, "VelmoEngine.PlayerPrefs", "GetFloat", "(System.String,System.Single)")          \
    X(PlayerPrefs_HasKey, "VelmoEngine.PlayerPrefs", "HasKey", "(System.String)")                            \
    X(PlayerPrefs_Save, "VelmoEngine.PlayerPrefs", "Save", "()")

// VelmoEngine.Input (Runtime/Bindings/InputBindings.cpp)
#define VELMO_INPUT_INTERNAL_CALLS(X)                                                                        \
    X(Input_GetKeyInt, "VelmoEngine.Input", "GetKeyInt", "(System.Int32)")                                   \
    X(Input_GetKeyDownInt, "VelmoEngine.Input", "GetKeyDownInt", "(System.Int32)")                           \
    X(Input_GetKeyUpInt, "VelmoEngine.Input", "GetKeyUpInt", "(System.Int32)")                               \
    X(Input_GetAxis, "VelmoEngine.Input", "GetAxis", "(System.String)")                                      \
    X(Input_GetAxisRaw, "VelmoEngine.Input", "GetAxisRaw", "(System.String)")                                \
    X(Input_GetButtonDown, "VelmoEngine.Input", "GetButtonDown", "(System.String)")                          \
    X(Input_GetMouseButton, "VelmoEngine.Input", "GetMouseButton", "(System.Int32)")                         \
    X(Input_GetMouseButtonDown, "VelmoEngine.Input", "GetMouseButtonDown", "(System.Int32)")                 \
    X(Input_GetMouseButtonUp, "VelmoEngine.Input", "GetMouseButtonUp", "(System.Int32)")                     \
    X(Input_get_mousePosition, "VelmoEngine.Input", "get_mousePosition", "()")                               \
    X(Input_get_mouseScrollDelta, "VelmoEngine.Input", "get_mouseScrollDelta", "()")                         \
    X(Input_get_inputString, "VelmoEngine.Input", "get_inputString", "()")                                   \
    X(Input_GetTouch, "VelmoEngine.Input", "GetTouch", "(System.Int32)")                                     \
    X(Input_get_touchCount, "VelmoEngine.Input", "get_touchCount", "()")                                     \
    X(Input_get_multiTouchEnabled, "VelmoEngine.Input", "get_multiTouchEnabled", "()")                       \
    X(Input_set_imeCompositionMode, "VelmoEngine.Input", "set_imeCompositionMode",                           \
      "(VelmoEngine.IMECompositionMode)")                                                                    \
    X(Input_get_compositionString, "VelmoEngine.Input", "get_compositionString", "()")                       \
    X(Input_INTERNAL_set_compositionCursorPos, "VelmoEngine.Input", "INTERNAL_set_compositionCursorPos",     \
      "(VelmoEngine.Vector2&)")

// VelmoEngine.TouchScreenKeyboard (Runtime/Bindings/TouchScreenKeyboardBindings.cpp)
#define VELMO_TOUCHSCREENKEYBOARD_INTERNAL_CALLS(X)                                                          \
    X(TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper, "VelmoEngine.TouchScreenKeyboard",  \
      "TouchScreenKeyboard_InternalConstructorHelper",                                                       \
      "(VelmoEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)")   \
    X(TouchScreenKeyboard_Destroy, "VelmoEngine.TouchScreenKeyboard", "Destroy", "()")                       \
    X(TouchScreenKeyboard_get_text, "VelmoEngine.TouchScreenKeyboard", "get_text", "()")                     \
    X(TouchScreenKeyboard_set_text, "VelmoEngine.TouchScreenKeyboard", "set_text", "(System.String)")        \
    X(TouchScreenKeyboard_set_hideInput, "VelmoEngine.TouchScreenKeyboard", "set_hideInput",                 \
      "(System.Boolean)")                                                                                    \
    X(TouchScreenKeyboard_get_active, "VelmoEngine.TouchScreenKeyboard", "get_active", "()")                 \
    X(TouchScreenKeyboard_set_active, "VelmoEngine.TouchScreenKeyboard", "set_active", "(System.Boolean)")   \
    X(TouchScreenKeyboard_get_done, "VelmoEngine.TouchScreenKeyboard", "get_done", "()")                     \
    X(TouchScreenKeyboard_get_wasCanceled, "VelmoEngine.TouchScreenKeyboard", "get_wasCanceled", "()")

// VelmoEngine.LocalNotification and NotificationServices (Runtime/Bindings/NotificationBindings.cpp)
#define VELMO_NOTIFICATION_INTERNAL_CALLS(X)                                                                 \
    X(LocalNotification_InitWrapper, "VelmoEngine.LocalNotification", "InitWrapper", "()")                   \
    X(LocalNotification_SetFireDate, "VelmoEngine.LocalNotification", "SetFireDate", "(System.Double)")      \
    X(LocalNotification_set_alertBody, "VelmoEngine.LocalNotification", "set_alertBody", "(System.String)")  \
    X(LocalNotification_set_soundName, "VelmoEngine.LocalNotification", "set_soundName", "(System.String)")  \
    X(LocalNotification_Destroy, "VelmoEngine.LocalNotification", "Destroy", "()")                           \
    X(NotificationServices_ScheduleLocalNotification, "VelmoEngine.NotificationServices",                    \
      "ScheduleLocalNotification", "(VelmoEngine.LocalNotification)")                                        \
    X(NotificationServices_CancelAllLocalNotifications, "VelmoEngine.NotificationServices",                  \
      "CancelAllLocalNotifications", "()")                                                                   \
    X(NotificationServices_RegisterForLocalNotificationTypes, "VelmoEngine.NotificationServices",            \
      "RegisterForLocalNotificationTypes", "(VelmoEngine.LocalNotificationType)")                            \
    X(NotificationServices_RegisterForRemoteNotificationTypes, "VelmoEngine.NotificationServices",           \
      "RegisterForRemoteNotificationTypes", "(VelmoEngine.RemoteNotificationType)")

// VelmoEngine.Screen (Runtime/Bindings/ScreenBindings.cpp)
#define VELMO_SCREEN_INTERNAL_CALLS(X)                                                                       \
    X(Screen_get_width, "VelmoEngine.Screen", "get_width", "()")                                             \
    X(Screen_get_height, "VelmoEngine.Screen", "get_height", "()")                                           \
    X(Screen_get_dpi, "VelmoEngine.Screen", "get_dpi", "()")                                                 \
    X(Screen_get_fullScreen, "VelmoEngine.Screen", "get_fullScreen", "()")                                   \
    X(Screen_set_fullScreen, "VelmoEngine.Screen", "set_fullScreen", "(System.Boolean)")                     \
    X(Screen_get_orientation, "VelmoEngine.Screen", "get_orientation", "()")                                 \
    X(Screen_SetResolution, "VelmoEngine.Screen", "SetResolution",                                           \
      "(System.Int32,System.Int32,System.Boolean,System.Int32)")

// VelmoEngine.Handheld and VelmoEngine.iPhone (Runtime/Bindings/HandheldBindings.cpp)
#define VELMO_HANDHELD_INTERNAL_CALLS(X)                                                                     \
    X(Handheld_INTERNAL_CALL_PlayFullScreenMovie, "VelmoEngine.Handheld",                                    \
      "INTERNAL_CALL_PlayFullScreenMovie",                                                                   \
      "(System.String,VelmoEngine.Color&,VelmoEngine.FullScreenMovieControlMode,"                            \
      "VelmoEngine.FullScreenMovieScalingMode)")                                                             \
    X(iPhone_get_generation, "VelmoEngine.iPhone", "get_generation", "()")

// VelmoEngine.ADBannerView (Runtime/Bindings/ADBannerViewBindings.cpp)
#define VELMO_ADBANNERVIEW_INTERNAL_CALLS(X)                                                                 \
    X(ADBannerView_Native_CreateBanner, "VelmoEngine.ADBannerView", "Native_CreateBanner",                   \
      "(System.Int32,System.Int32)")                                                                         \
    X(ADBannerView_Native_ShowBanner, "VelmoEngine.ADBannerView", "Native_ShowBanner",                       \
      "(System.IntPtr,System.Boolean)")                                                                      \
    X(ADBannerView_INTERNAL_CALL_Native_MoveBanner, "VelmoEngine.ADBannerView",                              \
      "INTERNAL_CALL_Native_MoveBanner", "(System.IntPtr,VelmoEngine.Vector2&)")                             \
    X(ADBannerView_Native_BannerTypeAvailable, "VelmoEngine.ADBannerView", "Native_BannerTypeAvailable",     \
      "(System.Int32)")                                                                                      \
    X(ADBannerView_Native_BannerAdLoaded, "VelmoEngine.ADBannerView", "Native_BannerAdLoaded",               \
      "(System.IntPtr)")                                                                                     \
    X(ADBannerView_Native_DestroyBanner, "VelmoEngine.ADBannerView", "Native_DestroyBanner",                 \
      "(System.IntPtr)")

// VelmoEngine.SocialPlatforms.GameCenter (Runtime/Bindings/GameCenterBindings.cpp)
#define VELMO_GAMECENTER_INTERNAL_CALLS(X)                                                                   \
    X(GameCenterPlatform_Internal_Authenticate, "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", \
      "Internal_Authenticate", "()")                                                                         \
    X(GameCenterPlatform_Internal_Authenticated,                                                             \
      "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_Authenticated", "()")           \
    X(GameCenterPlatform_Internal_UserName, "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform",     \
      "Internal_UserName", "()")                                                                             \
    X(GameCenterPlatform_Internal_UserID, "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform",       \
      "Internal_UserID", "()")                                                                               \
    X(GameCenterPlatform_Internal_Underage, "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform",     \
      "Internal_Underage", "()")                                                                             \
    X(GameCenterPlatform_Internal_UserImage, "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform",    \
      "Internal_UserImage", "()")                                                                            \
    X(GameCenterPlatform_Internal_LoadFriends, "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform",  \
      "Internal_LoadFriends", "()")                                                                          \
    X(GameCenterPlatform_Internal_LoadAchievementDescriptions,                                               \
      "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_LoadAchievementDescriptions",   \
      "()")                                                                                                  \
    X(GameCenterPlatform_Internal_LoadAchievements,                                                          \
      "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_LoadAchievements", "()")        \
    X(GameCenterPlatform_Internal_ReportProgress,                                                            \
      "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ReportProgress",                \
      "(System.String,System.Double)")                                                                       \
    X(GameCenterPlatform_Internal_ReportScore, "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform",  \
      "Internal_ReportScore", "(System.Int64,System.String)")                                                \
    X(GameCenterPlatform_Internal_LoadScores, "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform",   \
      "Internal_LoadScores", "(System.String)")                                                              \
    X(GameCenterPlatform_Internal_ShowAchievementsUI,                                                        \
      "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ShowAchievementsUI", "()")      \
    X(GameCenterPlatform_Internal_ShowLeaderboardUI,                                                         \
      "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ShowLeaderboardUI", "()")       \
    X(GameCenterPlatform_Internal_LoadUsers, "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform",    \
      "Internal_LoadUsers", "(System.String[])")                                                             \
    X(GameCenterPlatform_Internal_ResetAllAchievements,                                                      \
      "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ResetAllAchievements", "()")    \
    X(GameCenterPlatform_Internal_ShowDefaultAchievementBanner,                                              \
      "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ShowDefaultAchievementBanner",  \
      "(System.Boolean)")                                                                                    \
    X(GameCenterPlatform_Internal_ShowSpecificLeaderboardUI,                                                 \
      "VelmoEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ShowSpecificLeaderboardUI",     \
      "(System.String,System.Int32)")                                                                        \
    X(GcLeaderboard_Internal_LoadScores, "VelmoEngine.SocialPlatforms.GameCenter.GcLeaderboard",             \
      "Internal_LoadScores", "(System.String,System.Int32,System.Int32,System.Int32,System.Int32)")          \
    X(GcLeaderboard_Internal_LoadScoresWithUsers, "VelmoEngine.SocialPlatforms.GameCenter.GcLeaderboard",    \
      "Internal_LoadScoresWithUsers", "(System.String,System.Int32,System.String[])")                        \
    X(GcLeaderboard_Loading, "VelmoEngine.SocialPlatforms.GameCenter.GcLeaderboard", "Loading", "()")        \
    X(GcLeaderboard_Dispose, "VelmoEngine.SocialPlatforms.GameCenter.GcLeaderboard", "Dispose", "()")

// VelmoEngine.SystemInfo (Runtime/Bindings/SystemInfoBindings.cpp)
#define VELMO_SYSTEMINFO_INTERNAL_CALLS(X)                                                                   \
    X(SystemInfo_get_operatingSystem, "VelmoEngine.SystemInfo", "get_operatingSystem", "()")                 \
    X(SystemInfo_get_processorType, "VelmoEngine.SystemInfo", "get_processorType", "()")                     \
    X(SystemInfo_get_systemMemorySize, "VelmoEngine.SystemInfo", "get_systemMemorySize", "()")               \
    X(SystemInfo_get_graphicsShaderLevel, "VelmoEngine.SystemInfo", "get_graphicsShaderLevel", "()")         \
    X(SystemInfo_get_supportsRenderTextures, "VelmoEngine.SystemInfo", "get_supportsRenderTextures", "()")   \
    X(SystemInfo_get_supportsImageEffects, "VelmoEngine.SystemInfo", "get_supportsImageEffects", "()")       \
    X(SystemInfo_get_supports3DTextures, "VelmoEngine.SystemInfo", "get_supports3DTextures", "()")           \
    X(SystemInfo_get_supportsComputeShaders, "VelmoEngine.SystemInfo", "get_supportsComputeShaders", "()")   \
    X(SystemInfo_SupportsRenderTextureFormat, "VelmoEngine.SystemInfo", "SupportsRenderTextureFormat",       \
      "(VelmoEngine.RenderTextureFormat)")                                                                   \
    X(SystemInfo_get_npotSupport, "VelmoEngine.SystemInfo", "get_npotSupport", "()")                         \
    X(SystemInfo_get_deviceUniqueIdentifier, "VelmoEngine.SystemInfo", "get_deviceUniqueIdentifier", "()")   \
    X(SystemInfo_get_deviceModel, "VelmoEngine.SystemInfo", "get_deviceModel", "()")

// VelmoEngine.Debug (Runtime/Bindings/DebugBindings.cpp)
#define VELMO_DEBUG_INTERNAL_CALLS(X)                                                                        \
    X(Debug_INTERNAL_CALL_DrawLine, "VelmoEngine.Debug", "INTERNAL_CALL_DrawLine",                           \
      "(VelmoEngine.Vector3&,VelmoEngine.Vector3&,VelmoEngine.Color&,System.Single,System.Boolean)")         \
    X(Debug_Internal_Log, "VelmoEngine.Debug", "Internal_Log",                                               \
      "(System.Int32,System.String,VelmoEngine.Object)")                                                     \
    X(Debug_Internal_LogException, "VelmoEngine.Debug", "Internal_LogException",                             \
      "(System.Exception,VelmoEngine.Object)")                                                               \
    X(Debug_get_isDebugBuild, "VelmoEngine.Debug", "get_isDebugBuild", "()")

// VelmoEngine.Random (Runtime/Bindings/RandomBindings.cpp)
#define VELMO_RANDOM_INTERNAL_CALLS(X)                                                                       \
    X(Random_Range, "VelmoEngine.Random", "Range", "(System.Single,System.Single)")                          \
    X(Random_RandomRangeInt, "VelmoEngine.Random", "RandomRangeInt", "(System.Int32,System.Int32)")          \
    X(Random_get_value, "VelmoEngine.Random", "get_value", "()")                                             \
    X(Random_get_insideUnitSphere, "VelmoEngine.Random", "get_insideUnitSphere", "()")                       \
    X(Random_get_onUnitSphere, "VelmoEngine.Random", "get_onUnitSphere", "()")

// VelmoEngine.Application (Runtime/Bindings/ApplicationBindings.cpp)
#define VELMO_APPLICATION_INTERNAL_CALLS(X)                                                                  \
    X(Application_Quit, "VelmoEngine.Application", "Quit", "()")                                             \
    X(Application_get_loadedLevel, "VelmoEngine.Application", "get_loadedLevel", "()")                       \
    X(Application_get_loadedLevelName, "VelmoEngine.Application", "get_loadedLevelName", "()")               \
    X(Application_get_levelCount, "VelmoEngine.Application", "get_levelCount", "()")                         \
    X(Application_get_isPlaying, "VelmoEngine.Application", "get_isPlaying", "()")                           \
    X(Application_get_isEditor, "VelmoEngine.Application", "get_isEditor", "()")                             \
    X(Application_get_isWebPlayer, "VelmoEngine.Application", "get_isWebPlayer", "()")                       \
    X(Application_get_platform, "VelmoEngine.Application", "get_platform", "()")                             \
    X(Application_get_dataPath, "VelmoEngine.Application", "get_dataPath", "()")                             \
    X(Application_get_persistentDataPath, "VelmoEngine.Application", "get_persistentDataPath", "()")         \
    X(Application_get_absoluteURL, "VelmoEngine.Application", "get_absoluteURL", "()")                       \
    X(Application_get_velmoVersion, "VelmoEngine.Application", "get_velmoVersion", "()")                     \
    X(Application_OpenURL, "VelmoEngine.Application", "OpenURL", "(System.String)")                          \
    X(Application_set_targetFrameRate, "VelmoEngine.Application", "set_targetFrameRate", "(System.Int32)")   \
    X(Application_get_systemLanguage, "VelmoEngine.Application", "get_systemLanguage", "()")                 \
    X(Application_SetLogCallbackDefined, "VelmoEngine.Application", "SetLogCallbackDefined",                 \
      "(System.Boolean,System.Boolean)")                                                                     \
    X(Application_get_internetReachability, "VelmoEngine.Application", "get_internetReachability", "()")     \
    X(Application_ReplyToUserAuthorizationRequest, "VelmoEngine.Application",                                \
      "ReplyToUserAuthorizationRequest", "(System.Boolean,System.Boolean)")                                  \
    X(Application_GetUserAuthorizationRequestMode_Internal, "VelmoEngine.Application",                       \
      "GetUserAuthorizationRequestMode_Internal", "()")                                                      \
    X(Application_LoadLevelAsync, "VelmoEngine.Application", "LoadLevelAsync",                               \
      "(System.String,System.Int32,System.Boolean,System.Boolean)")

// VelmoEngine.AsyncOperation (Runtime/Bindings/ApplicationBindings.cpp)
#define VELMO_ASYNCOPERATION_INTERNAL_CALLS(X)                                                               \
    X(AsyncOperation_InternalDestroy, "VelmoEngine.AsyncOperation", "InternalDestroy", "()")

// VelmoEngine.Display (Runtime/Bindings/DisplayBindings.cpp)
#define VELMO_DISPLAY_INTERNAL_CALLS(X)                                                                      \
    X(Display_GetRenderingExtImpl, "VelmoEngine.Display", "GetRenderingExtImpl",                             \
      "(System.IntPtr,System.Int32&,System.Int32&)")                                                         \
    X(Display_GetSystemExtImpl, "VelmoEngine.Display", "GetSystemExtImpl",                                   \
      "(System.IntPtr,System.Int32&,System.Int32&)")                                                         \
    X(Display_GetRenderingBuffersImpl, "VelmoEngine.Display", "GetRenderingBuffersImpl",                     \
      "(System.IntPtr,VelmoEngine.RenderBuffer&,VelmoEngine.RenderBuffer&)")                                 \
    X(Display_ActivateDisplayImpl, "VelmoEngine.Display", "ActivateDisplayImpl", "(System.IntPtr)")          \
    X(Display_SetRenderingResolutionImpl, "VelmoEngine.Display", "SetRenderingResolutionImpl",               \
      "(System.IntPtr,System.Int32,System.Int32)")

// VelmoEngine.WWW (Runtime/Bindings/WWWBindings.cpp)
#define VELMO_WWW_INTERNAL_CALLS(X)                                                                          \
    X(WWW_InitWWW, "VelmoEngine.WWW", "InitWWW", "(System.String,System.Byte[],System.String[])")            \
    X(WWW_InitWWWCached, "VelmoEngine.WWW", "InitWWWCached", "(System.String,System.Int32,System.UInt32)")   \
    X(WWW_DestroyWWW, "VelmoEngine.WWW", "DestroyWWW", "(System.Boolean)")                                   \
    X(WWW_get_isDone, "VelmoEngine.WWW", "get_isDone", "()")                                                 \
    X(WWW_get_progress, "VelmoEngine.WWW", "get_progress", "()")                                             \
    X(WWW_get_url, "VelmoEngine.WWW", "get_url", "()")                                                       \
    X(WWW_get_error, "VelmoEngine.WWW", "get_error", "()")                                                   \
    X(WWW_get_bytes, "VelmoEngine.WWW", "get_bytes", "()")                                                   \
    X(WWW_get_responseHeadersString, "VelmoEngine.WWW", "get_responseHeadersString", "()")                   \
    X(WWW_set_threadPriority, "VelmoEngine.WWW", "set_threadPriority", "(VelmoEngine.ThreadPriority)")

// VelmoEngine.Resources and VelmoEngine.Profiler (Runtime/Bindings/ResourcesBindings.cpp)
#define VELMO_RESOURCES_INTERNAL_CALLS(X)                                                                    \
    X(Resources_Load, "VelmoEngine.Resources", "Load", "(System.String,System.Type)")                        \
    X(Resources_FindObjectsOfTypeAll, "VelmoEngine.Resources", "FindObjectsOfTypeAll", "(System.Type)")      \
    X(Resources_GetBuiltinResource, "VelmoEngine.Resources", "GetBuiltinResource",                           \
      "(System.Type,System.String)")                                                                         \
    X(Resources_UnloadAsset, "VelmoEngine.Resources", "UnloadAsset", "(VelmoEngine.Object)")                 \
    X(Resources_UnloadUnusedAssets, "VelmoEngine.Resources", "UnloadUnusedAssets", "()")                     \
    X(Profiler_GetRuntimeMemorySize, "VelmoEngine.Profiler", "GetRuntimeMemorySize", "(VelmoEngine.Object)") \
    X(Profiler_GetScriptHeapSize, "VelmoEngine.Profiler", "GetScriptHeapSize", "()")                         \
    X(Profiler_GetTotalAllocatedMemory, "VelmoEngine.Profiler", "GetTotalAllocatedMemory", "()")

// VelmoEngine.AssetBundle, its requests and WWW.assetBundle
// (Runtime/Bindings/AssetBundleBindings.cpp)
#define VELMO_ASSETBUNDLE_INTERNAL_CALLS(X)                                                                  \
    X(AssetBundle_get_mainAsset, "VelmoEngine.AssetBundle", "get_mainAsset", "()")                           \
    X(AssetBundle_Load, "VelmoEngine.AssetBundle", "Load", "(System.String,System.Type)")                    \
    X(AssetBundle_Unload, "VelmoEngine.AssetBundle", "Unload", "(System.Boolean)")                           \
    X(AssetBundleCreateRequest_get_assetBundle, "VelmoEngine.AssetBundleCreateRequest", "get_assetBundle",   \
      "()")                                                                                                  \
    X(AssetBundleCreateRequest_DisableCompatibilityChecks, "VelmoEngine.AssetBundleCreateRequest",           \
      "DisableCompatibilityChecks", "()")                                                                    \
    X(WWW_get_assetBundle, "VelmoEngine.WWW", "get_assetBundle", "()")

// VelmoEngine.Mesh (Runtime/Bindings/MeshBindings.cpp)
#define VELMO_MESH_INTERNAL_CALLS(X)                                                                         \
    X(Mesh_Internal_Create, "VelmoEngine.Mesh", "Internal_Create", "(VelmoEngine.Mesh)")                     \
    X(Mesh_Clear, "VelmoEngine.Mesh", "Clear", "(System.Boolean)")                                           \
    X(Mesh_set_vertices, "VelmoEngine.Mesh", "set_vertices", "(VelmoEngine.Vector3[])")                      \
    X(Mesh_set_normals, "VelmoEngine.Mesh", "set_normals", "(VelmoEngine.Vector3[])")                        \
    X(Mesh_set_tangents, "VelmoEngine.Mesh", "set_tangents", "(VelmoEngine.Vector4[])")                      \
    X(Mesh_set_uv, "VelmoEngine.Mesh", "set_uv", "(VelmoEngine.Vector2[])")                                  \
    X(Mesh_set_uv2, "VelmoEngine.Mesh", "set_uv2", "(VelmoEngine.Vector2[])")                                \
    X(Mesh_set_colors, "VelmoEngine.Mesh", "set_colors", "(VelmoEngine.Color[])")                            \
    X(Mesh_set_colors32, "VelmoEngine.Mesh", "set_colors32", "(VelmoEngine.Color32[])")                      \
    X(Mesh_INTERNAL_get_bounds, "VelmoEngine.Mesh", "INTERNAL_get_bounds", "(VelmoEngine.Bounds&)")          \
    X(Mesh_INTERNAL_set_bounds, "VelmoEngine.Mesh", "INTERNAL_set_bounds", "(VelmoEngine.Bounds&)")          \
    X(Mesh_RecalculateBounds, "VelmoEngine.Mesh", "RecalculateBounds", "()")                                 \
    X(Mesh_RecalculateNormals, "VelmoEngine.Mesh", "RecalculateNormals", "()")                               \
    X(Mesh_set_triangles, "VelmoEngine.Mesh", "set_triangles", "(System.Int32[])")                           \
    X(Mesh_SetTriangles, "VelmoEngine.Mesh", "SetTriangles", "(System.Int32[],System.Int32)")                \
    X(Mesh_set_subMeshCount, "VelmoEngine.Mesh", "set_subMeshCount", "(System.Int32)")

// VelmoEngine.Renderer, LineRenderer, QualitySettings and MeshFilter (Runtime/Bindings/RendererBindings.cpp)
#define VELMO_RENDERER_INTERNAL_CALLS(X)                                                                     \
    X(Renderer_get_enabled, "VelmoEngine.Renderer", "get_enabled", "()")                                     \
    X(Renderer_set_enabled, "VelmoEngine.Renderer", "set_enabled", "(System.Boolean)")                       \
    X(Renderer_INTERNAL_get_bounds, "VelmoEngine.Renderer", "INTERNAL_get_bounds", "(VelmoEngine.Bounds&)")  \
    X(Renderer_set_sortingLayerName, "VelmoEngine.Renderer", "set_sortingLayerName", "(System.String)")      \
    X(Renderer_get_sortingLayerID, "VelmoEngine.Renderer", "get_sortingLayerID", "()")                       \
    X(Renderer_get_sortingOrder, "VelmoEngine.Renderer", "get_sortingOrder", "()")                           \
    X(Renderer_set_sortingOrder, "VelmoEngine.Renderer", "set_sortingOrder", "(System.Int32)")               \
    X(Renderer_get_material, "VelmoEngine.Renderer", "get_material", "()")                                   \
    X(Renderer_set_material, "VelmoEngine.Renderer", "set_material", "(VelmoEngine.Material)")               \
    X(Renderer_get_sharedMaterial, "VelmoEngine.Renderer", "get_sharedMaterial", "()")                       \
    X(Renderer_set_sharedMaterials, "VelmoEngine.Renderer", "set_sharedMaterials",                           \
      "(VelmoEngine.Material[])")                                                                            \
    X(Renderer_set_materials, "VelmoEngine.Renderer", "set_materials", "(VelmoEngine.Material[])")           \
    X(LineRenderer_INTERNAL_CALL_SetWidth, "VelmoEngine.LineRenderer", "INTERNAL_CALL_SetWidth",             \
      "(VelmoEngine.LineRenderer,System.Single,System.Single)")                                              \
    X(LineRenderer_INTERNAL_CALL_SetColors, "VelmoEngine.LineRenderer", "INTERNAL_CALL_SetColors",           \
      "(VelmoEngine.LineRenderer,VelmoEngine.Color&,VelmoEngine.Color&)")                                    \
    X(LineRenderer_INTERNAL_CALL_SetVertexCount, "VelmoEngine.LineRenderer", "INTERNAL_CALL_SetVertexCount", \
      "(VelmoEngine.LineRenderer,System.Int32)")                                                             \
    X(LineRenderer_INTERNAL_CALL_SetPosition, "VelmoEngine.LineRenderer", "INTERNAL_CALL_SetPosition",       \
      "(VelmoEngine.LineRenderer,System.Int32,VelmoEngine.Vector3&)")                                        \
    X(QualitySettings_get_activeColorSpace, "VelmoEngine.QualitySettings", "get_activeColorSpace", "()")     \
    X(MeshFilter_get_sharedMesh, "VelmoEngine.MeshFilter", "get_sharedMesh", "()")                           \
    X(MeshFilter_set_sharedMesh, "VelmoEngine.MeshFilter", "set_sharedMesh", "(VelmoEngine.Mesh)")           \
    X(MeshFilter_set_mesh, "VelmoEngine.MeshFilter", "set_mesh", "(VelmoEngine.Mesh)")

// VelmoEngine.Camera (Runtime/Bindings/CameraBindings.cpp)
#define VELMO_CAMERA_INTERNAL_CALLS(X)                                                                       \
    X(Camera_get_fieldOfView, "VelmoEngine.Camera", "get_fieldOfView", "()")                                 \
    X(Camera_set_fieldOfView, "VelmoEngine.Camera", "set_fieldOfView", "(System.Single)")                    \
    X(Camera_get_nearClipPlane, "VelmoEngine.Camera", "get_nearClipPlane", "()")                             \
    X(Camera_get_farClipPlane, "VelmoEngine.Camera", "get_farClipPlane", "()")                               \
    X(Camera_get_hdr, "VelmoEngine.Camera", "get_hdr", "()")                                                 \
    X(Camera_get_orthographicSize, "VelmoEngine.Camera", "get_orthographicSize", "()")                       \
    X(Camera_set_orthographicSize, "VelmoEngine.Camera", "set_orthographicSize", "(System.Single)")          \
    X(Camera_get_orthographic, "VelmoEngine.Camera", "get_orthographic", "()")                               \
    X(Camera_set_orthographic, "VelmoEngine.Camera", "set_orthographic", "(System.Boolean)")                 \
    X(Camera_set_transparencySortMode, "VelmoEngine.Camera", "set_transparencySortMode",                     \
      "(VelmoEngine.TransparencySortMode)")                                                                  \
    X(Camera_get_depth, "VelmoEngine.Camera", "get_depth", "()")                                             \
    X(Camera_get_aspect, "VelmoEngine.Camera", "get_aspect", "()")                                           \
    X(Camera_get_cullingMask, "VelmoEngine.Camera", "get_cullingMask", "()")                                 \
    X(Camera_set_cullingMask, "VelmoEngine.Camera", "set_cullingMask", "(System.Int32)")                     \
    X(Camera_get_eventMask, "VelmoEngine.Camera", "get_eventMask", "()")                                     \
    X(Camera_INTERNAL_get_rect, "VelmoEngine.Camera", "INTERNAL_get_rect", "(VelmoEngine.Rect&)")            \
    X(Camera_INTERNAL_set_rect, "VelmoEngine.Camera", "INTERNAL_set_rect", "(VelmoEngine.Rect&)")            \
    X(Camera_INTERNAL_get_pixelRect, "VelmoEngine.Camera", "INTERNAL_get_pixelRect", "(VelmoEngine.Rect&)")  \
    X(Camera_get_pixelWidth, "VelmoEngine.Camera", "get_pixelWidth", "()")                                   \
    X(Camera_get_pixelHeight, "VelmoEngine.Camera", "get_pixelHeight", "()")                                 \
    X(Camera_INTERNAL_get_worldToCameraMatrix, "VelmoEngine.Camera", "INTERNAL_get_worldToCameraMatrix",     \
      "(VelmoEngine.Matrix4x4&)")                                                                            \
    X(Camera_INTERNAL_get_projectionMatrix, "VelmoEngine.Camera", "INTERNAL_get_projectionMatrix",           \
      "(VelmoEngine.Matrix4x4&)")                                                                            \
    X(Camera_INTERNAL_set_projectionMatrix, "VelmoEngine.Camera", "INTERNAL_set_projectionMatrix",           \
      "(VelmoEngine.Matrix4x4&)")                                                                            \
    X(Camera_get_targetTexture, "VelmoEngine.Camera", "get_targetTexture", "()")                             \
    X(Camera_set_targetTexture, "VelmoEngine.Camera", "set_targetTexture", "(VelmoEngine.RenderTexture)")    \
    X(Camera_get_clearFlags, "VelmoEngine.Camera", "get_clearFlags", "()")                                   \
    X(Camera_set_clearFlags, "VelmoEngine.Camera", "set_clearFlags", "(VelmoEngine.CameraClearFlags)")       \
    X(Camera_get_depthTextureMode, "VelmoEngine.Camera", "get_depthTextureMode", "()")                       \
    X(Camera_set_depthTextureMode, "VelmoEngine.Camera", "set_depthTextureMode",                             \
      "(VelmoEngine.DepthTextureMode)")                                                                      \
    X(Camera_INTERNAL_CALL_ResetProjectionMatrix, "VelmoEngine.Camera",                                      \
      "INTERNAL_CALL_ResetProjectionMatrix", "(VelmoEngine.Camera)")                                         \
    X(Camera_INTERNAL_CALL_WorldToScreenPoint, "VelmoEngine.Camera", "INTERNAL_CALL_WorldToScreenPoint",     \
      "(VelmoEngine.Camera,VelmoEngine.Vector3&)")                                                           \
    X(Camera_INTERNAL_CALL_WorldToViewportPoint, "VelmoEngine.Camera", "INTERNAL_CALL_WorldToViewportPoint", \
      "(VelmoEngine.Camera,VelmoEngine.Vector3&)")                                                           \
    X(Camera_INTERNAL_CALL_ScreenToWorldPoint, "VelmoEngine.Camera", "INTERNAL_CALL_ScreenToWorldPoint",     \
      "(VelmoEngine.Camera,VelmoEngine.Vector3&)")                                                           \
    X(Camera_INTERNAL_CALL_ScreenToViewportPoint, "VelmoEngine.Camera",                                      \
      "INTERNAL_CALL_ScreenToViewportPoint", "(VelmoEngine.Camera,VelmoEngine.Vector3&)")                    \
    X(Camera_INTERNAL_CALL_ScreenPointToRay, "VelmoEngine.Camera", "INTERNAL_CALL_ScreenPointToRay",         \
      "(VelmoEngine.Camera,VelmoEngine.Vector3&)")                                                           \
    X(Camera_get_main, "VelmoEngine.Camera", "get_main", "()")                                               \
    X(Camera_get_allCameras, "VelmoEngine.Camera", "get_allCameras", "()")                                   \
    X(Camera_get_allCamerasCount, "VelmoEngine.Camera", "get_allCamerasCount", "()")                         \
    X(Camera_GetAllCameras, "VelmoEngine.Camera", "GetAllCameras", "(VelmoEngine.Camera[])")                 \
    X(Camera_Render, "VelmoEngine.Camera", "Render", "()")                                                   \
    X(Camera_RenderWithShader, "VelmoEngine.Camera", "RenderWithShader",                                     \
      "(VelmoEngine.Shader,System.String)")                                                                  \
    X(Camera_CopyFrom, "VelmoEngine.Camera", "CopyFrom", "(VelmoEngine.Camera)")

// VelmoEngine.Graphics, GL and ComputeBuffer (Runtime/Bindings/GraphicsBindings.cpp)
#define VELMO_GRAPHICS_INTERNAL_CALLS(X)                                                                     \
    X(Graphics_INTERNAL_CALL_Internal_DrawMeshMatrix, "VelmoEngine.Graphics",                                \
      "INTERNAL_CALL_Internal_DrawMeshMatrix",                                                               \
      "(VelmoEngine.Mesh,VelmoEngine.Matrix4x4&,VelmoEngine.Material,System.Int32,VelmoEngine.Camera,"       \
      "System.Int32)")                                                                                       \
    X(Graphics_INTERNAL_CALL_Internal_DrawMeshNow2, "VelmoEngine.Graphics",                                  \
      "INTERNAL_CALL_Internal_DrawMeshNow2", "(VelmoEngine.Mesh,VelmoEngine.Matrix4x4&,System.Int32)")       \
    X(Graphics_Blit, "VelmoEngine.Graphics", "Blit", "(VelmoEngine.Texture,VelmoEngine.RenderTexture)")      \
    X(Graphics_Internal_BlitMaterial, "VelmoEngine.Graphics", "Internal_BlitMaterial",                       \
      "(VelmoEngine.Texture,VelmoEngine.RenderTexture,VelmoEngine.Material,System.Int32,System.Boolean)")    \
    X(Graphics_Internal_BlitMultiTap, "VelmoEngine.Graphics", "Internal_BlitMultiTap",                       \
      "(VelmoEngine.Texture,VelmoEngine.RenderTexture,VelmoEngine.Material,VelmoEngine.Vector2[])")          \
    X(Graphics_Internal_SetRT, "VelmoEngine.Graphics", "Internal_SetRT",                                     \
      "(VelmoEngine.RenderTexture,System.Int32,System.Int32)")                                               \
    X(Graphics_Internal_SetRandomWriteTargetBuffer, "VelmoEngine.Graphics",                                  \
      "Internal_SetRandomWriteTargetBuffer", "(System.Int32,VelmoEngine.ComputeBuffer)")                     \
    X(Graphics_ClearRandomWriteTargets, "VelmoEngine.Graphics", "ClearRandomWriteTargets", "()")             \
    X(Graphics_DrawProceduralIndirect, "VelmoEngine.Graphics", "DrawProceduralIndirect",                     \
      "(VelmoEngine.MeshTopology,VelmoEngine.ComputeBuffer,System.Int32)")                                   \
    X(GL_Begin, "VelmoEngine.GL", "Begin", "(System.Int32)")                                                 \
    X(GL_End, "VelmoEngine.GL", "End", "()")                                                                 \
    X(GL_Vertex3, "VelmoEngine.GL", "Vertex3", "(System.Single,System.Single,System.Single)")                \
    X(GL_INTERNAL_CALL_Color, "VelmoEngine.GL", "INTERNAL_CALL_Color", "(VelmoEngine.Color&)")               \
    X(GL_TexCoord2, "VelmoEngine.GL", "TexCoord2", "(System.Single,System.Single)")                          \
    X(GL_MultiTexCoord2, "VelmoEngine.GL", "MultiTexCoord2", "(System.Int32,System.Single,System.Single)")   \
    X(GL_LoadOrtho, "VelmoEngine.GL", "LoadOrtho", "()")                                                     \
    X(GL_LoadIdentity, "VelmoEngine.GL", "LoadIdentity", "()")                                               \
    X(GL_INTERNAL_CALL_LoadProjectionMatrix, "VelmoEngine.GL", "INTERNAL_CALL_LoadProjectionMatrix",         \
      "(VelmoEngine.Matrix4x4&)")                                                                            \
    X(GL_PushMatrix, "VelmoEngine.GL", "PushMatrix", "()")                                                   \
    X(GL_PopMatrix, "VelmoEngine.GL", "PopMatrix", "()")                                                     \
    X(GL_INTERNAL_CALL_MultMatrix, "VelmoEngine.GL", "INTERNAL_CALL_MultMatrix", "(VelmoEngine.Matrix4x4&)") \
    X(GL_INTERNAL_CALL_GetGPUProjectionMatrix, "VelmoEngine.GL", "INTERNAL_CALL_GetGPUProjectionMatrix",     \
      "(VelmoEngine.Matrix4x4&,System.Boolean)")                                                             \
    X(GL_INTERNAL_CALL_Internal_Clear, "VelmoEngine.GL", "INTERNAL_CALL_Internal_Clear",                     \
      "(System.Boolean,System.Boolean,VelmoEngine.Color&,System.Single)")                                    \
    X(GL_ClearWithSkybox, "VelmoEngine.GL", "ClearWithSkybox", "(System.Boolean,VelmoEngine.Camera)")        \
    X(ComputeBuffer_InitBuffer, "VelmoEngine.ComputeBuffer", "InitBuffer",                                   \
      "(VelmoEngine.ComputeBuffer,System.Int32,System.Int32,VelmoEngine.ComputeBufferType)")                 \
    X(ComputeBuffer_DestroyBuffer, "VelmoEngine.ComputeBuffer", "DestroyBuffer",                             \
      "(VelmoEngine.ComputeBuffer)")                                                                         \
    X(ComputeBuffer_InternalSetData, "VelmoEngine.ComputeBuffer", "InternalSetData",                         \
      "(System.Array,System.Int32)")                                                                         \
    X(ComputeBuffer_CopyCount, "VelmoEngine.ComputeBuffer", "CopyCount",                                     \
      "(VelmoEngine.ComputeBuffer,VelmoEngine.ComputeBuffer,System.Int32)")

// VelmoEngine.Canvas, CanvasGroup and CanvasRenderer (Runtime/Bindings/CanvasBindings.cpp)
#define VELMO_CANVAS_INTERNAL_CALLS(X)                                                                       \
    X(Canvas_get_renderMode, "VelmoEngine.Canvas", "get_renderMode", "()")                                   \
    X(Canvas_get_isRootCanvas, "VelmoEngine.Canvas", "get_isRootCanvas", "()")                               \
    X(Canvas_get_worldCamera, "VelmoEngine.Canvas", "get_worldCamera", "()")                                 \
    X(Canvas_get_scaleFactor, "VelmoEngine.Canvas", "get_scaleFactor", "()")                                 \
    X(Canvas_set_scaleFactor, "VelmoEngine.Canvas", "set_scaleFactor", "(System.Single)")                    \
    X(Canvas_get_referencePixelsPerUnit, "VelmoEngine.Canvas", "get_referencePixelsPerUnit", "()")           \
    X(Canvas_set_referencePixelsPerUnit, "VelmoEngine.Canvas", "set_referencePixelsPerUnit",                 \
      "(System.Single)")                                                                                     \
    X(Canvas_get_pixelPerfect, "VelmoEngine.Canvas", "get_pixelPerfect", "()")                               \
    X(Canvas_get_renderOrder, "VelmoEngine.Canvas", "get_renderOrder", "()")                                 \
    X(Canvas_get_sortingOrder, "VelmoEngine.Canvas", "get_sortingOrder", "()")                               \
    X(Canvas_get_sortingLayerID, "VelmoEngine.Canvas", "get_sortingLayerID", "()")                           \
    X(Canvas_GetDefaultCanvasMaterial, "VelmoEngine.Canvas", "GetDefaultCanvasMaterial", "()")               \
    X(Canvas_GetDefaultCanvasTextMaterial, "VelmoEngine.Canvas", "GetDefaultCanvasTextMaterial", "()")       \
    X(CanvasGroup_get_interactable, "VelmoEngine.CanvasGroup", "get_interactable", "()")                     \
    X(CanvasGroup_get_blocksRaycasts, "VelmoEngine.CanvasGroup", "get_blocksRaycasts", "()")                 \
    X(CanvasGroup_get_ignoreParentGroups, "VelmoEngine.CanvasGroup", "get_ignoreParentGroups", "()")         \
    X(CanvasRenderer_INTERNAL_CALL_SetColor, "VelmoEngine.CanvasRenderer", "INTERNAL_CALL_SetColor",         \
      "(VelmoEngine.CanvasRenderer,VelmoEngine.Color&)")                                                     \
    X(CanvasRenderer_GetColor, "VelmoEngine.CanvasRenderer", "GetColor", "()")                               \
    X(CanvasRenderer_set_isMask, "VelmoEngine.CanvasRenderer", "set_isMask", "(System.Boolean)")             \
    X(CanvasRenderer_SetMaterial, "VelmoEngine.CanvasRenderer", "SetMaterial",                               \
      "(VelmoEngine.Material,VelmoEngine.Texture)")                                                          \
    X(CanvasRenderer_SetVerticesInternal, "VelmoEngine.CanvasRenderer", "SetVerticesInternal",               \
      "(System.Object)")                                                                                     \
    X(CanvasRenderer_SetVerticesInternalArray, "VelmoEngine.CanvasRenderer", "SetVerticesInternalArray",     \
      "(VelmoEngine.UIVertex[],System.Int32)")                                                               \
    X(CanvasRenderer_Clear, "VelmoEngine.CanvasRenderer", "Clear", "()")                                     \
    X(CanvasRenderer_get_absoluteDepth, "VelmoEngine.CanvasRenderer", "get_absoluteDepth", "()")

// VelmoEngine.RectTransform and RectTransformUtility (Runtime/Bindings/RectTransformBindings.cpp)
#define VELMO_RECTTRANSFORM_INTERNAL_CALLS(X)                                                                \
    X(RectTransform_INTERNAL_get_rect, "VelmoEngine.RectTransform", "INTERNAL_get_rect",                     \
      "(VelmoEngine.Rect&)")                                                                                 \
    X(RectTransform_INTERNAL_get_anchorMin, "VelmoEngine.RectTransform", "INTERNAL_get_anchorMin",           \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(RectTransform_INTERNAL_set_anchorMin, "VelmoEngine.RectTransform", "INTERNAL_set_anchorMin",           \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(RectTransform_INTERNAL_get_anchorMax, "VelmoEngine.RectTransform", "INTERNAL_get_anchorMax",           \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(RectTransform_INTERNAL_set_anchorMax, "VelmoEngine.RectTransform", "INTERNAL_set_anchorMax",           \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(RectTransform_INTERNAL_get_anchoredPosition, "VelmoEngine.RectTransform",                              \
      "INTERNAL_get_anchoredPosition", "(VelmoEngine.Vector2&)")                                             \
    X(RectTransform_INTERNAL_set_anchoredPosition, "VelmoEngine.RectTransform",                              \
      "INTERNAL_set_anchoredPosition", "(VelmoEngine.Vector2&)")                                             \
    X(RectTransform_INTERNAL_get_sizeDelta, "VelmoEngine.RectTransform", "INTERNAL_get_sizeDelta",           \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(RectTransform_INTERNAL_set_sizeDelta, "VelmoEngine.RectTransform", "INTERNAL_set_sizeDelta",           \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(RectTransform_INTERNAL_get_pivot, "VelmoEngine.RectTransform", "INTERNAL_get_pivot",                   \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(RectTransform_INTERNAL_set_pivot, "VelmoEngine.RectTransform", "INTERNAL_set_pivot",                   \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint, "VelmoEngine.RectTransformUtility",   \
      "INTERNAL_CALL_RectangleContainsScreenPoint",                                                          \
      "(VelmoEngine.RectTransform,VelmoEngine.Vector2&,VelmoEngine.Camera)")                                 \
    X(RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint, "VelmoEngine.RectTransformUtility",               \
      "INTERNAL_CALL_PixelAdjustPoint",                                                                      \
      "(VelmoEngine.Vector2&,VelmoEngine.Transform,VelmoEngine.Canvas,VelmoEngine.Vector2&)")                \
    X(RectTransformUtility_PixelAdjustRect, "VelmoEngine.RectTransformUtility", "PixelAdjustRect",           \
      "(VelmoEngine.RectTransform,VelmoEngine.Canvas)")

// VelmoEngine.Texture, Texture2D and Texture3D (Runtime/Bindings/TextureBindings.cpp)
#define VELMO_TEXTURE2D_INTERNAL_CALLS(X)                                                                    \
    X(Texture2D_get_whiteTexture, "VelmoEngine.Texture2D", "get_whiteTexture", "()")                         \
    X(Texture2D_GetPixelBilinear, "VelmoEngine.Texture2D", "GetPixelBilinear",                               \
      "(System.Single,System.Single)")                                                                       \
    X(Texture_Internal_GetWidth, "VelmoEngine.Texture", "Internal_GetWidth", "(VelmoEngine.Texture)")        \
    X(Texture_Internal_GetHeight, "VelmoEngine.Texture", "Internal_GetHeight", "(VelmoEngine.Texture)")      \
    X(Texture_set_filterMode, "VelmoEngine.Texture", "set_filterMode", "(VelmoEngine.FilterMode)")           \
    X(Texture_set_anisoLevel, "VelmoEngine.Texture", "set_anisoLevel", "(System.Int32)")                     \
    X(Texture_set_wrapMode, "VelmoEngine.Texture", "set_wrapMode", "(VelmoEngine.TextureWrapMode)")          \
    X(Texture_Internal_GetTexelSize, "VelmoEngine.Texture", "Internal_GetTexelSize",                         \
      "(VelmoEngine.Texture,VelmoEngine.Vector2&)")                                                          \
    X(Texture_GetNativeTexturePtr, "VelmoEngine.Texture", "GetNativeTexturePtr", "()")                       \
    X(Texture_GetNativeTextureID, "VelmoEngine.Texture", "GetNativeTextureID", "()")                         \
    X(Texture2D_Internal_Create, "VelmoEngine.Texture2D", "Internal_Create",                                 \
      "(VelmoEngine.Texture2D,System.Int32,System.Int32,VelmoEngine.TextureFormat,System.Boolean,"           \
      "System.Boolean,System.IntPtr)")                                                                       \
    X(Texture2D_INTERNAL_CALL_SetPixel, "VelmoEngine.Texture2D", "INTERNAL_CALL_SetPixel",                   \
      "(VelmoEngine.Texture2D,System.Int32,System.Int32,VelmoEngine.Color&)")                                \
    X(Texture2D_LoadImage, "VelmoEngine.Texture2D", "LoadImage", "(System.Byte[])")                          \
    X(Texture2D_GetPixels, "VelmoEngine.Texture2D", "GetPixels",                                             \
      "(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)")                                  \
    X(Texture2D_Apply, "VelmoEngine.Texture2D", "Apply", "(System.Boolean,System.Boolean)")                  \
    X(Texture2D_INTERNAL_CALL_ReadPixels, "VelmoEngine.Texture2D", "INTERNAL_CALL_ReadPixels",               \
      "(VelmoEngine.Texture2D,VelmoEngine.Rect&,System.Int32,System.Int32,System.Boolean)")                  \
    X(Texture2D_EncodeToPNG, "VelmoEngine.Texture2D", "EncodeToPNG", "()")                                   \
    X(Texture3D_Internal_Create, "VelmoEngine.Texture3D", "Internal_Create",                                 \
      "(VelmoEngine.Texture3D,System.Int32,System.Int32,System.Int32,VelmoEngine.TextureFormat,"             \
      "System.Boolean)")                                                                                     \
    X(Texture3D_SetPixels, "VelmoEngine.Texture3D", "SetPixels", "(VelmoEngine.Color[],System.Int32)")       \
    X(Texture3D_Apply, "VelmoEngine.Texture3D", "Apply", "(System.Boolean)")

// VelmoEngine.Event (Runtime/Bindings/EventBindings.cpp)
#define VELMO_EVENT_INTERNAL_CALLS(X)                                                                        \
    X(Event_Init, "VelmoEngine.Event", "Init", "()")                                                         \
    X(Event_Cleanup, "VelmoEngine.Event", "Cleanup", "()")                                                   \
    X(Event_get_type, "VelmoEngine.Event", "get_type", "()")                                                 \
    X(Event_get_rawType, "VelmoEngine.Event", "get_rawType", "()")                                           \
    X(Event_GetTypeForControl, "VelmoEngine.Event", "GetTypeForControl", "(System.Int32)")                   \
    X(Event_Internal_GetMousePosition, "VelmoEngine.Event", "Internal_GetMousePosition",                     \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(Event_Internal_GetMouseDelta, "VelmoEngine.Event", "Internal_GetMouseDelta", "(VelmoEngine.Vector2&)") \
    X(Event_get_modifiers, "VelmoEngine.Event", "get_modifiers", "()")                                       \
    X(Event_get_character, "VelmoEngine.Event", "get_character", "()")                                       \
    X(Event_get_commandName, "VelmoEngine.Event", "get_commandName", "()")                                   \
    X(Event_get_keyCode, "VelmoEngine.Event", "get_keyCode", "()")                                           \
    X(Event_Use, "VelmoEngine.Event", "Use", "()")                                                           \
    X(Event_PopEvent, "VelmoEngine.Event", "PopEvent", "(VelmoEngine.Event)")                                \
    X(Event_Internal_SetNativeEvent, "VelmoEngine.Event", "Internal_SetNativeEvent", "(System.IntPtr)")

// VelmoEngine.GUIUtility (Runtime/Bindings/GUIUtilityBindings.cpp)
#define VELMO_GUIUTILITY_INTERNAL_CALLS(X)                                                                   \
    X(GUIUtility_get_keyboardControl, "VelmoEngine.GUIUtility", "get_keyboardControl", "()")                 \
    X(GUIUtility_set_keyboardControl, "VelmoEngine.GUIUtility", "set_keyboardControl", "(System.Int32)")     \
    X(GUIUtility_get_systemCopyBuffer, "VelmoEngine.GUIUtility", "get_systemCopyBuffer", "()")               \
    X(GUIUtility_set_systemCopyBuffer, "VelmoEngine.GUIUtility", "set_systemCopyBuffer", "(System.String)")  \
    X(GUIUtility_GetControlID, "VelmoEngine.GUIUtility", "GetControlID",                                     \
      "(System.Int32,VelmoEngine.FocusType)")                                                                \
    X(GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2, "VelmoEngine.GUIUtility",                         \
      "INTERNAL_CALL_Internal_GetNextControlID2", "(System.Int32,VelmoEngine.FocusType,VelmoEngine.Rect&)")  \
    X(GUIUtility_Internal_GetHotControl, "VelmoEngine.GUIUtility", "Internal_GetHotControl", "()")           \
    X(GUIUtility_Internal_SetHotControl, "VelmoEngine.GUIUtility", "Internal_SetHotControl",                 \
      "(System.Int32)")                                                                                      \
    X(GUIUtility_Internal_ExitGUI, "VelmoEngine.GUIUtility", "Internal_ExitGUI", "()")                       \
    X(GUIUtility_Internal_GetGUIDepth, "VelmoEngine.GUIUtility", "Internal_GetGUIDepth", "()")               \
    X(GUIUtility_get_mouseUsed, "VelmoEngine.GUIUtility", "get_mouseUsed", "()")                             \
    X(GUIUtility_set_mouseUsed, "VelmoEngine.GUIUtility", "set_mouseUsed", "(System.Boolean)")

// VelmoEngine.GUI, GUIClip and Gizmos (Runtime/Bindings/IMGUIBindings.cpp)
#define VELMO_IMGUI_INTERNAL_CALLS(X)                                                                        \
    X(GUI_INTERNAL_get_color, "VelmoEngine.GUI", "INTERNAL_get_color", "(VelmoEngine.Color&)")               \
    X(GUI_INTERNAL_set_color, "VelmoEngine.GUI", "INTERNAL_set_color", "(VelmoEngine.Color&)")               \
    X(GUI_INTERNAL_set_backgroundColor, "VelmoEngine.GUI", "INTERNAL_set_backgroundColor",                   \
      "(VelmoEngine.Color&)")                                                                                \
    X(GUI_set_changed, "VelmoEngine.GUI", "set_changed", "(System.Boolean)")                                 \
    X(GUI_get_enabled, "VelmoEngine.GUI", "get_enabled", "()")                                               \
    X(GUI_set_enabled, "VelmoEngine.GUI", "set_enabled", "(System.Boolean)")                                 \
    X(GUI_Internal_SetTooltip, "VelmoEngine.GUI", "Internal_SetTooltip", "(System.String)")                  \
    X(GUI_SetNextControlName, "VelmoEngine.GUI", "SetNextControlName", "(System.String)")                    \
    X(GUI_FocusControl, "VelmoEngine.GUI", "FocusControl", "(System.String)")                                \
    X(GUI_get_usePageScrollbars, "VelmoEngine.GUI", "get_usePageScrollbars", "()")                           \
    X(GUI_InternalRepaintEditorWindow, "VelmoEngine.GUI", "InternalRepaintEditorWindow", "()")               \
    X(GUI_get_blendMaterial, "VelmoEngine.GUI", "get_blendMaterial", "()")                                   \
    X(GUI_get_blitMaterial, "VelmoEngine.GUI", "get_blitMaterial", "()")                                     \
    X(GUI_Internal_GetScrollClock, "VelmoEngine.GUI", "Internal_GetScrollClock", "()")                       \
    X(GUIClip_INTERNAL_CALL_Push, "VelmoEngine.GUIClip", "INTERNAL_CALL_Push",                               \
      "(VelmoEngine.Rect&,VelmoEngine.Vector2&,VelmoEngine.Vector2&,System.Boolean)")                        \
    X(GUIClip_Pop, "VelmoEngine.GUIClip", "Pop", "()")                                                       \
    X(GUI_INTERNAL_CALL_DoLabel, "VelmoEngine.GUI", "INTERNAL_CALL_DoLabel",                                 \
      "(VelmoEngine.Rect&,VelmoEngine.GUIContent,System.IntPtr)")                                            \
    X(GUI_INTERNAL_CALL_DoButton, "VelmoEngine.GUI", "INTERNAL_CALL_DoButton",                               \
      "(VelmoEngine.Rect&,VelmoEngine.GUIContent,System.IntPtr)")                                            \
    X(GUI_INTERNAL_CALL_DoToggle, "VelmoEngine.GUI", "INTERNAL_CALL_DoToggle",                               \
      "(VelmoEngine.Rect&,System.Int32,System.Boolean,VelmoEngine.GUIContent,System.IntPtr)")                \
    X(GUIStyleState_Init, "VelmoEngine.GUIStyleState", "Init", "()")                                         \
    X(GUIStyleState_Cleanup, "VelmoEngine.GUIStyleState", "Cleanup", "()")                                   \
    X(GUIStyleState_GetBackgroundInternal, "VelmoEngine.GUIStyleState", "GetBackgroundInternal", "()")       \
    X(GUIStyleState_SetBackgroundInternal, "VelmoEngine.GUIStyleState", "SetBackgroundInternal",             \
      "(VelmoEngine.Texture2D)")                                                                             \
    X(GUIStyleState_INTERNAL_set_textColor, "VelmoEngine.GUIStyleState", "INTERNAL_set_textColor",           \
      "(VelmoEngine.Color&)")                                                                                \
    X(GUIStyle_Init, "VelmoEngine.GUIStyle", "Init", "()")                                                   \
    X(GUIStyle_Cleanup, "VelmoEngine.GUIStyle", "Cleanup", "()")                                             \
    X(GUIStyle_get_name, "VelmoEngine.GUIStyle", "get_name", "()")                                           \
    X(GUIStyle_set_name, "VelmoEngine.GUIStyle", "set_name", "(System.String)")                              \
    X(GUIStyle_GetStyleStatePtr, "VelmoEngine.GUIStyle", "GetStyleStatePtr", "(System.Int32)")               \
    X(GUIStyle_GetRectOffsetPtr, "VelmoEngine.GUIStyle", "GetRectOffsetPtr", "(System.Int32)")               \
    X(GUIStyle_AssignRectOffset, "VelmoEngine.GUIStyle", "AssignRectOffset", "(System.Int32,System.IntPtr)") \
    X(GUIStyle_get_imagePosition, "VelmoEngine.GUIStyle", "get_imagePosition", "()")                         \
    X(GUIStyle_set_alignment, "VelmoEngine.GUIStyle", "set_alignment", "(VelmoEngine.TextAnchor)")           \
    X(GUIStyle_get_wordWrap, "VelmoEngine.GUIStyle", "get_wordWrap", "()")                                   \
    X(GUIStyle_set_wordWrap, "VelmoEngine.GUIStyle", "set_wordWrap", "(System.Boolean)")                     \
    X(GUIStyle_INTERNAL_set_contentOffset, "VelmoEngine.GUIStyle", "INTERNAL_set_contentOffset",             \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(GUIStyle_get_fixedWidth, "VelmoEngine.GUIStyle", "get_fixedWidth", "()")                               \
    X(GUIStyle_set_fixedWidth, "VelmoEngine.GUIStyle", "set_fixedWidth", "(System.Single)")                  \
    X(GUIStyle_get_fixedHeight, "VelmoEngine.GUIStyle", "get_fixedHeight", "()")                             \
    X(GUIStyle_set_fixedHeight, "VelmoEngine.GUIStyle", "set_fixedHeight", "(System.Single)")                \
    X(GUIStyle_get_stretchWidth, "VelmoEngine.GUIStyle", "get_stretchWidth", "()")                           \
    X(GUIStyle_set_stretchWidth, "VelmoEngine.GUIStyle", "set_stretchWidth", "(System.Boolean)")             \
    X(GUIStyle_get_stretchHeight, "VelmoEngine.GUIStyle", "get_stretchHeight", "()")                         \
    X(GUIStyle_set_stretchHeight, "VelmoEngine.GUIStyle", "set_stretchHeight", "(System.Boolean)")           \
    X(GUIStyle_set_fontSize, "VelmoEngine.GUIStyle", "set_fontSize", "(System.Int32)")                       \
    X(GUIStyle_Internal_GetLineHeight, "VelmoEngine.GUIStyle", "Internal_GetLineHeight", "(System.IntPtr)")  \
    X(GUIStyle_Internal_GetLayoutFlags, "VelmoEngine.GUIStyle", "Internal_GetLayoutFlags",                   \
      "(System.IntPtr)")                                                                                     \
    X(GUIStyle_Internal_Draw, "VelmoEngine.GUIStyle", "Internal_Draw",                                       \
      "(VelmoEngine.GUIContent,VelmoEngine.Internal_DrawArguments&)")                                        \
    X(GUIStyle_INTERNAL_CALL_Internal_Draw2, "VelmoEngine.GUIStyle", "INTERNAL_CALL_Internal_Draw2",         \
      "(System.IntPtr,VelmoEngine.Rect&,VelmoEngine.GUIContent,System.Int32,System.Boolean)")                \
    X(GUIStyle_Internal_CalcSize, "VelmoEngine.GUIStyle", "Internal_CalcSize",                               \
      "(System.IntPtr,VelmoEngine.GUIContent,VelmoEngine.Vector2&)")                                         \
    X(GUIStyle_Internal_CalcHeight, "VelmoEngine.GUIStyle", "Internal_CalcHeight",                           \
      "(System.IntPtr,VelmoEngine.GUIContent,System.Single)")                                                \
    X(GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition, "VelmoEngine.GUIStyle",                        \
      "INTERNAL_CALL_Internal_GetCursorPixelPosition",                                                       \
      "(System.IntPtr,VelmoEngine.Rect&,VelmoEngine.GUIContent,System.Int32,VelmoEngine.Vector2&)")          \
    X(GUIStyle_Internal_CalcMinMaxWidth, "VelmoEngine.GUIStyle", "Internal_CalcMinMaxWidth",                 \
      "(System.IntPtr,VelmoEngine.GUIContent,System.Single&,System.Single&)")                                \
    X(GUIStyle_SetDefaultFont, "VelmoEngine.GUIStyle", "SetDefaultFont", "(VelmoEngine.Font)")               \
    X(GUIUtility_Internal_GetDefaultSkin, "VelmoEngine.GUIUtility", "Internal_GetDefaultSkin",               \
      "(System.Int32)")                                                                                      \
    X(Gizmos_INTERNAL_CALL_DrawWireCube, "VelmoEngine.Gizmos", "INTERNAL_CALL_DrawWireCube",                 \
      "(VelmoEngine.Vector3&,VelmoEngine.Vector3&)")                                                         \
    X(Gizmos_INTERNAL_CALL_DrawCube, "VelmoEngine.Gizmos", "INTERNAL_CALL_DrawCube",                         \
      "(VelmoEngine.Vector3&,VelmoEngine.Vector3&)")                                                         \
    X(Gizmos_INTERNAL_CALL_DrawIcon, "VelmoEngine.Gizmos", "INTERNAL_CALL_DrawIcon",                         \
      "(VelmoEngine.Vector3&,System.String,System.Boolean)")                                                 \
    X(Gizmos_INTERNAL_set_color, "VelmoEngine.Gizmos", "INTERNAL_set_color", "(VelmoEngine.Color&)")         \
    X(Gizmos_INTERNAL_set_matrix, "VelmoEngine.Gizmos", "INTERNAL_set_matrix", "(VelmoEngine.Matrix4x4&)")

// VelmoEngine.RenderTexture (Runtime/Bindings/RenderTextureBindings.cpp)
#define VELMO_RENDERTEXTURE_INTERNAL_CALLS(X)                                                                \
    X(RenderTexture_Internal_CreateRenderTexture, "VelmoEngine.RenderTexture",                               \
      "Internal_CreateRenderTexture", "(VelmoEngine.RenderTexture)")                                         \
    X(RenderTexture_Internal_GetWidth, "VelmoEngine.RenderTexture", "Internal_GetWidth",                     \
      "(VelmoEngine.RenderTexture)")                                                                         \
    X(RenderTexture_Internal_GetHeight, "VelmoEngine.RenderTexture", "Internal_GetHeight",                   \
      "(VelmoEngine.RenderTexture)")                                                                         \
    X(RenderTexture_Internal_SetWidth, "VelmoEngine.RenderTexture", "Internal_SetWidth",                     \
      "(VelmoEngine.RenderTexture,System.Int32)")                                                            \
    X(RenderTexture_Internal_SetHeight, "VelmoEngine.RenderTexture", "Internal_SetHeight",                   \
      "(VelmoEngine.RenderTexture,System.Int32)")                                                            \
    X(RenderTexture_set_depth, "VelmoEngine.RenderTexture", "set_depth", "(System.Int32)")                   \
    X(RenderTexture_get_format, "VelmoEngine.RenderTexture", "get_format", "()")                             \
    X(RenderTexture_set_format, "VelmoEngine.RenderTexture", "set_format",                                   \
      "(VelmoEngine.RenderTextureFormat)")                                                                   \
    X(RenderTexture_Internal_SetSRGBReadWrite, "VelmoEngine.RenderTexture", "Internal_SetSRGBReadWrite",     \
      "(VelmoEngine.RenderTexture,System.Boolean)")                                                          \
    X(RenderTexture_GetTemporary, "VelmoEngine.RenderTexture", "GetTemporary",                               \
      "(System.Int32,System.Int32,System.Int32,VelmoEngine.RenderTextureFormat,"                             \
      "VelmoEngine.RenderTextureReadWrite,System.Int32)")                                                    \
    X(RenderTexture_ReleaseTemporary, "VelmoEngine.RenderTexture", "ReleaseTemporary",                       \
      "(VelmoEngine.RenderTexture)")                                                                         \
    X(RenderTexture_INTERNAL_CALL_DiscardContents, "VelmoEngine.RenderTexture",                              \
      "INTERNAL_CALL_DiscardContents", "(VelmoEngine.RenderTexture)")                                        \
    X(RenderTexture_INTERNAL_CALL_MarkRestoreExpected, "VelmoEngine.RenderTexture",                          \
      "INTERNAL_CALL_MarkRestoreExpected", "(VelmoEngine.RenderTexture)")                                    \
    X(RenderTexture_set_active, "VelmoEngine.RenderTexture", "set_active", "(VelmoEngine.RenderTexture)")

// VelmoEngine.Material and VelmoEngine.Shader (Runtime/Bindings/MaterialBindings.cpp)
#define VELMO_MATERIAL_INTERNAL_CALLS(X)                                                                     \
    X(Shader_Find, "VelmoEngine.Shader", "Find", "(System.String)")                                          \
    X(Shader_get_isSupported, "VelmoEngine.Shader", "get_isSupported", "()")                                 \
    X(Shader_PropertyToID, "VelmoEngine.Shader", "PropertyToID", "(System.String)")                          \
    X(Material_Internal_CreateWithString, "VelmoEngine.Material", "Internal_CreateWithString",               \
      "(VelmoEngine.Material,System.String)")                                                                \
    X(Material_Internal_CreateWithShader, "VelmoEngine.Material", "Internal_CreateWithShader",               \
      "(VelmoEngine.Material,VelmoEngine.Shader)")                                                           \
    X(Material_Internal_CreateWithMaterial, "VelmoEngine.Material", "Internal_CreateWithMaterial",           \
      "(VelmoEngine.Material,VelmoEngine.Material)")                                                         \
    X(Material_get_shader, "VelmoEngine.Material", "get_shader", "()")                                       \
    X(Material_set_shader, "VelmoEngine.Material", "set_shader", "(VelmoEngine.Shader)")                     \
    X(Material_INTERNAL_CALL_SetColor, "VelmoEngine.Material", "INTERNAL_CALL_SetColor",                     \
      "(VelmoEngine.Material,System.Int32,VelmoEngine.Color&)")                                              \
    X(Material_GetColor, "VelmoEngine.Material", "GetColor", "(System.Int32)")                               \
    X(Material_SetTexture, "VelmoEngine.Material", "SetTexture", "(System.Int32,VelmoEngine.Texture)")       \
    X(Material_GetTexture, "VelmoEngine.Material", "GetTexture", "(System.Int32)")                           \
    X(Material_INTERNAL_CALL_SetTextureOffset, "VelmoEngine.Material", "INTERNAL_CALL_SetTextureOffset",     \
      "(VelmoEngine.Material,System.String,VelmoEngine.Vector2&)")                                           \
    X(Material_INTERNAL_CALL_SetTextureScale, "VelmoEngine.Material", "INTERNAL_CALL_SetTextureScale",       \
      "(VelmoEngine.Material,System.String,VelmoEngine.Vector2&)")                                           \
    X(Material_Internal_GetTextureOffset, "VelmoEngine.Material", "Internal_GetTextureOffset",               \
      "(VelmoEngine.Material,System.String,VelmoEngine.Vector2&)")                                           \
    X(Material_Internal_GetTextureScale, "VelmoEngine.Material", "Internal_GetTextureScale",                 \
      "(VelmoEngine.Material,System.String,VelmoEngine.Vector2&)")                                           \
    X(Material_INTERNAL_CALL_SetMatrix, "VelmoEngine.Material", "INTERNAL_CALL_SetMatrix",                   \
      "(VelmoEngine.Material,System.Int32,VelmoEngine.Matrix4x4&)")                                          \
    X(Material_SetFloat, "VelmoEngine.Material", "SetFloat", "(System.Int32,System.Single)")                 \
    X(Material_HasProperty, "VelmoEngine.Material", "HasProperty", "(System.Int32)")                         \
    X(Material_get_passCount, "VelmoEngine.Material", "get_passCount", "()")                                 \
    X(Material_SetPass, "VelmoEngine.Material", "SetPass", "(System.Int32)")                                 \
    X(Material_get_renderQueue, "VelmoEngine.Material", "get_renderQueue", "()")                             \
    X(Material_SetBuffer, "VelmoEngine.Material", "SetBuffer", "(System.String,VelmoEngine.ComputeBuffer)")

// VelmoEngine.Gradient (Runtime/Bindings/GradientBindings.cpp)
#define VELMO_GRADIENT_INTERNAL_CALLS(X)                                                                     \
    X(Gradient_Init, "VelmoEngine.Gradient", "Init", "()")                                                   \
    X(Gradient_Cleanup, "VelmoEngine.Gradient", "Cleanup", "()")

// VelmoEngine.Graphics.DrawTexture (Runtime/Bindings/GUITextureBindings.cpp)
#define VELMO_DRAWTEXTURE_INTERNAL_CALLS(X)                                                                  \
    X(Graphics_DrawTexture, "VelmoEngine.Graphics", "DrawTexture",                                           \
      "(VelmoEngine.InternalDrawTextureArguments&)")

#define VELMO_SPRITE_INTERNAL_CALLS(X)                                                                       \
    X(Sprite_INTERNAL_get_rect, "VelmoEngine.Sprite", "INTERNAL_get_rect", "(VelmoEngine.Rect&)")            \
    X(Sprite_get_pixelsPerUnit, "VelmoEngine.Sprite", "get_pixelsPerUnit", "()")                             \
    X(Sprite_get_texture, "VelmoEngine.Sprite", "get_texture", "()")                                         \
    X(Sprite_INTERNAL_get_textureRect, "VelmoEngine.Sprite", "INTERNAL_get_textureRect",                     \
      "(VelmoEngine.Rect&)")                                                                                 \
    X(Sprite_INTERNAL_get_border, "VelmoEngine.Sprite", "INTERNAL_get_border", "(VelmoEngine.Vector4&)")     \
    X(SpriteRenderer_SetSprite_INTERNAL, "VelmoEngine.SpriteRenderer", "SetSprite_INTERNAL",                 \
      "(VelmoEngine.Sprite)")                                                                                \
    X(SpriteRenderer_INTERNAL_get_color, "VelmoEngine.SpriteRenderer", "INTERNAL_get_color",                 \
      "(VelmoEngine.Color&)")                                                                                \
    X(SpriteRenderer_INTERNAL_set_color, "VelmoEngine.SpriteRenderer", "INTERNAL_set_color",                 \
      "(VelmoEngine.Color&)")                                                                                \
    X(DataUtility_GetInnerUV, "VelmoEngine.Sprites.DataUtility", "GetInnerUV", "(VelmoEngine.Sprite)")       \
    X(DataUtility_GetOuterUV, "VelmoEngine.Sprites.DataUtility", "GetOuterUV", "(VelmoEngine.Sprite)")       \
    X(DataUtility_GetPadding, "VelmoEngine.Sprites.DataUtility", "GetPadding", "(VelmoEngine.Sprite)")       \
    X(DataUtility_Internal_GetMinSize, "VelmoEngine.Sprites.DataUtility", "Internal_GetMinSize",             \
      "(VelmoEngine.Sprite,VelmoEngine.Vector2&)")

// VelmoEngine.Font and TextGenerator (Runtime/Bindings/TextBindings.cpp)
#define VELMO_TEXT_INTERNAL_CALLS(X)                                                                         \
    X(Font_get_material, "VelmoEngine.Font", "get_material", "()")                                           \
    X(Font_HasCharacter, "VelmoEngine.Font", "HasCharacter", "(System.Char)")                                \
    X(Font_get_dynamic, "VelmoEngine.Font", "get_dynamic", "()")                                             \
    X(Font_get_fontSize, "VelmoEngine.Font", "get_fontSize", "()")                                           \
    X(TextGenerator_Init, "VelmoEngine.TextGenerator", "Init", "()")                                         \
    X(TextGenerator_Dispose_cpp, "VelmoEngine.TextGenerator", "Dispose_cpp", "()")                           \
    X(TextGenerator_INTERNAL_CALL_Populate_Internal_cpp, "VelmoEngine.TextGenerator",                        \
      "INTERNAL_CALL_Populate_Internal_cpp",                                                                 \
      "(VelmoEngine.TextGenerator,System.String,VelmoEngine.Font,VelmoEngine.Color&,System.Int32,"           \
      "System.Single,System.Int32,System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,"     \
      "System.Int32,System.Boolean,System.Int32,System.Single,System.Single,System.Single,System.Single,"    \
      "System.Boolean)")                                                                                     \
    X(TextGenerator_get_rectExtents, "VelmoEngine.TextGenerator", "get_rectExtents", "()")                   \
    X(TextGenerator_get_vertexCount, "VelmoEngine.TextGenerator", "get_vertexCount", "()")                   \
    X(TextGenerator_get_characterCount, "VelmoEngine.TextGenerator", "get_characterCount", "()")             \
    X(TextGenerator_get_lineCount, "VelmoEngine.TextGenerator", "get_lineCount", "()")                       \
    X(TextGenerator_get_fontSizeUsedForBestFit, "VelmoEngine.TextGenerator", "get_fontSizeUsedForBestFit",   \
      "()")                                                                                                  \
    X(TextGenerator_GetVerticesInternal, "VelmoEngine.TextGenerator", "GetVerticesInternal",                 \
      "(System.Object)")                                                                                     \
    X(TextGenerator_GetCharactersInternal, "VelmoEngine.TextGenerator", "GetCharactersInternal",             \
      "(System.Object)")                                                                                     \
    X(TextGenerator_GetLinesInternal, "VelmoEngine.TextGenerator", "GetLinesInternal", "(System.Object)")    \
    X(TextGenerator_GetVerticesArray, "VelmoEngine.TextGenerator", "GetVerticesArray", "()")                 \
    X(TextGenerator_GetCharactersArray, "VelmoEngine.TextGenerator", "GetCharactersArray", "()")             \
    X(TextGenerator_GetLinesArray, "VelmoEngine.TextGenerator", "GetLinesArray", "()")

// VelmoEngine.Physics, Rigidbody, Collider, BoxCollider and MeshCollider
// (Runtime/Bindings/PhysicsBindings.cpp)
#define VELMO_PHYSICS_INTERNAL_CALLS(X)                                                                      \
    X(Physics_INTERNAL_CALL_Internal_Raycast, "VelmoEngine.Physics", "INTERNAL_CALL_Internal_Raycast",       \
      "(VelmoEngine.Vector3&,VelmoEngine.Vector3&,VelmoEngine.RaycastHit&,System.Single,System.Int32)")      \
    X(Physics_INTERNAL_CALL_Internal_RaycastTest, "VelmoEngine.Physics",                                     \
      "INTERNAL_CALL_Internal_RaycastTest",                                                                  \
      "(VelmoEngine.Vector3&,VelmoEngine.Vector3&,System.Single,System.Int32)")                              \
    X(Physics_INTERNAL_CALL_RaycastAll, "VelmoEngine.Physics", "INTERNAL_CALL_RaycastAll",                   \
      "(VelmoEngine.Vector3&,VelmoEngine.Vector3&,System.Single,System.Int32)")                              \
    X(Rigidbody_INTERNAL_get_velocity, "VelmoEngine.Rigidbody", "INTERNAL_get_velocity",                     \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Rigidbody_INTERNAL_set_velocity, "VelmoEngine.Rigidbody", "INTERNAL_set_velocity",                     \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Rigidbody_INTERNAL_CALL_AddForce, "VelmoEngine.Rigidbody", "INTERNAL_CALL_AddForce",                   \
      "(VelmoEngine.Rigidbody,VelmoEngine.Vector3&,VelmoEngine.ForceMode)")                                  \
    X(Rigidbody_INTERNAL_CALL_AddTorque, "VelmoEngine.Rigidbody", "INTERNAL_CALL_AddTorque",                 \
      "(VelmoEngine.Rigidbody,VelmoEngine.Vector3&,VelmoEngine.ForceMode)")                                  \
    X(Rigidbody_INTERNAL_set_centerOfMass, "VelmoEngine.Rigidbody", "INTERNAL_set_centerOfMass",             \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(Collider_get_attachedRigidbody, "VelmoEngine.Collider", "get_attachedRigidbody", "()")                 \
    X(Collider_set_sharedMaterial, "VelmoEngine.Collider", "set_sharedMaterial",                             \
      "(VelmoEngine.PhysicMaterial)")                                                                        \
    X(Collider_INTERNAL_get_bounds, "VelmoEngine.Collider", "INTERNAL_get_bounds", "(VelmoEngine.Bounds&)")  \
    X(Collider_INTERNAL_CALL_Internal_Raycast, "VelmoEngine.Collider", "INTERNAL_CALL_Internal_Raycast",     \
      "(VelmoEngine.Collider,VelmoEngine.Ray&,VelmoEngine.RaycastHit&,System.Single)")                       \
    X(BoxCollider_INTERNAL_get_center, "VelmoEngine.BoxCollider", "INTERNAL_get_center",                     \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(BoxCollider_INTERNAL_set_center, "VelmoEngine.BoxCollider", "INTERNAL_set_center",                     \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(BoxCollider_INTERNAL_get_size, "VelmoEngine.BoxCollider", "INTERNAL_get_size",                         \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(BoxCollider_INTERNAL_set_size, "VelmoEngine.BoxCollider", "INTERNAL_set_size",                         \
      "(VelmoEngine.Vector3&)")                                                                              \
    X(MeshCollider_get_sharedMesh, "VelmoEngine.MeshCollider", "get_sharedMesh", "()")                       \
    X(MeshCollider_set_sharedMesh, "VelmoEngine.MeshCollider", "set_sharedMesh", "(VelmoEngine.Mesh)")       \
    X(MeshCollider_set_convex, "VelmoEngine.MeshCollider", "set_convex", "(System.Boolean)")                 \
    X(MeshCollider_set_smoothSphereCollisions, "VelmoEngine.MeshCollider", "set_smoothSphereCollisions",     \
      "(System.Boolean)")                                                                                    \
    X(TerrainCollider_set_terrainData, "VelmoEngine.TerrainCollider", "set_terrainData",                     \
      "(VelmoEngine.TerrainData)")

// VelmoEngine.RectOffset (Runtime/Bindings/RectOffsetBindings.cpp)
#define VELMO_RECTOFFSET_INTERNAL_CALLS(X)                                                                   \
    X(RectOffset_Init, "VelmoEngine.RectOffset", "Init", "()")                                               \
    X(RectOffset_Cleanup, "VelmoEngine.RectOffset", "Cleanup", "()")                                         \
    X(RectOffset_get_left, "VelmoEngine.RectOffset", "get_left", "()")                                       \
    X(RectOffset_set_left, "VelmoEngine.RectOffset", "set_left", "(System.Int32)")                           \
    X(RectOffset_get_right, "VelmoEngine.RectOffset", "get_right", "()")                                     \
    X(RectOffset_set_right, "VelmoEngine.RectOffset", "set_right", "(System.Int32)")                         \
    X(RectOffset_get_top, "VelmoEngine.RectOffset", "get_top", "()")                                         \
    X(RectOffset_set_top, "VelmoEngine.RectOffset", "set_top", "(System.Int32)")                             \
    X(RectOffset_get_bottom, "VelmoEngine.RectOffset", "get_bottom", "()")                                   \
    X(RectOffset_set_bottom, "VelmoEngine.RectOffset", "set_bottom", "(System.Int32)")                       \
    X(RectOffset_get_horizontal, "VelmoEngine.RectOffset", "get_horizontal", "()")                           \
    X(RectOffset_get_vertical, "VelmoEngine.RectOffset", "get_vertical", "()")                               \
    X(RectOffset_INTERNAL_CALL_Add, "VelmoEngine.RectOffset", "INTERNAL_CALL_Add",                           \
      "(VelmoEngine.RectOffset,VelmoEngine.Rect&)")                                                          \
    X(RectOffset_INTERNAL_CALL_Remove, "VelmoEngine.RectOffset", "INTERNAL_CALL_Remove",                     \
      "(VelmoEngine.RectOffset,VelmoEngine.Rect&)")

#define VELMO_PHYSICS2D_INTERNAL_CALLS(X)                                                                    \
    X(Physics2D_INTERNAL_CALL_Internal_Raycast, "VelmoEngine.Physics2D", "INTERNAL_CALL_Internal_Raycast",   \
      "(VelmoEngine.Vector2&,VelmoEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single,"   \
      "VelmoEngine.RaycastHit2D&)")                                                                          \
    X(Physics2D_INTERNAL_CALL_RaycastAll, "VelmoEngine.Physics2D", "INTERNAL_CALL_RaycastAll",               \
      "(VelmoEngine.Vector2&,VelmoEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single)")  \
    X(Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc, "VelmoEngine.Physics2D",                           \
      "INTERNAL_CALL_GetRayIntersectionNonAlloc",                                                            \
      "(VelmoEngine.Ray&,VelmoEngine.RaycastHit2D[],System.Single,System.Int32)")                            \
    X(Physics2D_INTERNAL_CALL_OverlapPoint, "VelmoEngine.Physics2D", "INTERNAL_CALL_OverlapPoint",           \
      "(VelmoEngine.Vector2&,System.Int32,System.Single,System.Single)")                                     \
    X(Rigidbody2D_INTERNAL_CALL_AddForce, "VelmoEngine.Rigidbody2D", "INTERNAL_CALL_AddForce",               \
      "(VelmoEngine.Rigidbody2D,VelmoEngine.Vector2&,VelmoEngine.ForceMode2D)")                              \
    X(Rigidbody2D_AddTorque, "VelmoEngine.Rigidbody2D", "AddTorque",                                         \
      "(System.Single,VelmoEngine.ForceMode2D)")                                                             \
    X(Collider2D_get_attachedRigidbody, "VelmoEngine.Collider2D", "get_attachedRigidbody", "()")             \
    X(Collider2D_set_sharedMaterial, "VelmoEngine.Collider2D", "set_sharedMaterial",                         \
      "(VelmoEngine.PhysicsMaterial2D)")                                                                     \
    X(BoxCollider2D_INTERNAL_get_center, "VelmoEngine.BoxCollider2D", "INTERNAL_get_center",                 \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(BoxCollider2D_INTERNAL_set_center, "VelmoEngine.BoxCollider2D", "INTERNAL_set_center",                 \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(BoxCollider2D_INTERNAL_get_size, "VelmoEngine.BoxCollider2D", "INTERNAL_get_size",                     \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(BoxCollider2D_INTERNAL_set_size, "VelmoEngine.BoxCollider2D", "INTERNAL_set_size",                     \
      "(VelmoEngine.Vector2&)")                                                                              \
    X(EdgeCollider2D_set_points, "VelmoEngine.EdgeCollider2D", "set_points", "(VelmoEngine.Vector2[])")      \
    X(PolygonCollider2D_set_points, "VelmoEngine.PolygonCollider2D", "set_points", "(VelmoEngine.Vector2[])")

// VelmoEngine.Animation, AnimationState, AnimationEvent, AnimationCurve
// (Runtime/Bindings/AnimationBindings.cpp)
#define VELMO_ANIMATION_INTERNAL_CALLS(X)                                                                    \
    X(AnimationEvent_Create, "VelmoEngine.AnimationEvent", "Create", "()")                                   \
    X(AnimationEvent_Destroy, "VelmoEngine.AnimationEvent", "Destroy", "()")                                 \
    X(AnimationEvent_get_data, "VelmoEngine.AnimationEvent", "get_data", "()")                               \
    X(AnimationEvent_set_data, "VelmoEngine.AnimationEvent", "set_data", "(System.String)")                  \
    X(AnimationEvent_get_stringParameter, "VelmoEngine.AnimationEvent", "get_stringParameter", "()")         \
    X(AnimationEvent_set_stringParameter, "VelmoEngine.AnimationEvent", "set_stringParameter",               \
      "(System.String)")                                                                                     \
    X(AnimationEvent_get_floatParameter, "VelmoEngine.AnimationEvent", "get_floatParameter", "()")           \
    X(AnimationEvent_set_floatParameter, "VelmoEngine.AnimationEvent", "set_floatParameter",                 \
      "(System.Single)")                                                                                     \
    X(AnimationEvent_get_intParameter, "VelmoEngine.AnimationEvent", "get_intParameter", "()")               \
    X(AnimationEvent_set_intParameter, "VelmoEngine.AnimationEvent", "set_intParameter", "(System.Int32)")   \
    X(AnimationEvent_get_objectReferenceParameter, "VelmoEngine.AnimationEvent",                             \
      "get_objectReferenceParameter", "()")                                                                  \
    X(AnimationEvent_set_objectReferenceParameter, "VelmoEngine.AnimationEvent",                             \
      "set_objectReferenceParameter", "(VelmoEngine.Object)")                                                \
    X(AnimationEvent_get_functionName, "VelmoEngine.AnimationEvent", "get_functionName", "()")               \
    X(AnimationEvent_set_functionName, "VelmoEngine.AnimationEvent", "set_functionName", "(System.String)")  \
    X(AnimationEvent_get_time, "VelmoEngine.AnimationEvent", "get_time", "()")                               \
    X(AnimationEvent_set_time, "VelmoEngine.AnimationEvent", "set_time", "(System.Single)")                  \
    X(AnimationEvent_get_messageOptions, "VelmoEngine.AnimationEvent", "get_messageOptions", "()")           \
    X(AnimationEvent_set_messageOptions, "VelmoEngine.AnimationEvent", "set_messageOptions",                 \
      "(VelmoEngine.SendMessageOptions)")                                                                    \
    X(AnimationEvent_get_animationState, "VelmoEngine.AnimationEvent", "get_animationState", "()")           \
    X(AnimationCurve_Cleanup, "VelmoEngine.AnimationCurve", "Cleanup", "()")                                 \
    X(AnimationCurve_Evaluate, "VelmoEngine.AnimationCurve", "Evaluate", "(System.Single)")                  \
    X(AnimationCurve_get_length, "VelmoEngine.AnimationCurve", "get_length", "()")                           \
    X(AnimationCurve_GetKey_Internal, "VelmoEngine.AnimationCurve", "GetKey_Internal", "(System.Int32)")     \
    X(AnimationCurve_GetKeys, "VelmoEngine.AnimationCurve", "GetKeys", "()")                                 \
    X(AnimationCurve_Init, "VelmoEngine.AnimationCurve", "Init", "(VelmoEngine.Keyframe[])")                 \
    X(Animation_INTERNAL_CALL_Stop, "VelmoEngine.Animation", "INTERNAL_CALL_Stop",                           \
      "(VelmoEngine.Animation)")                                                                             \
    X(Animation_INTERNAL_CALL_Sample, "VelmoEngine.Animation", "INTERNAL_CALL_Sample",                       \
      "(VelmoEngine.Animation)")                                                                             \
    X(Animation_get_isPlaying, "VelmoEngine.Animation", "get_isPlaying", "()")                               \
    X(Animation_IsPlaying, "VelmoEngine.Animation", "IsPlaying", "(System.String)")                          \
    X(Animation_Play, "VelmoEngine.Animation", "Play", "(System.String,VelmoEngine.PlayMode)")               \
    X(Animation_PlayDefaultAnimation, "VelmoEngine.Animation", "PlayDefaultAnimation",                       \
      "(VelmoEngine.PlayMode)")                                                                              \
    X(Animation_GetState, "VelmoEngine.Animation", "GetState", "(System.String)")                            \
    X(Animation_GetStateAtIndex, "VelmoEngine.Animation", "GetStateAtIndex", "(System.Int32)")               \
    X(Animation_GetStateCount, "VelmoEngine.Animation", "GetStateCount", "()")                               \
    X(AnimationState_get_wrapMode, "VelmoEngine.AnimationState", "get_wrapMode", "()")                       \
    X(AnimationState_set_normalizedTime, "VelmoEngine.AnimationState", "set_normalizedTime",                 \
      "(System.Single)")                                                                                     \
    X(AnimationState_get_length, "VelmoEngine.AnimationState", "get_length", "()")

// VelmoEngine.AudioSource and AudioListener (Runtime/Bindings/AudioBindings.cpp)
#define VELMO_AUDIO_INTERNAL_CALLS(X)                                                                        \
    X(AudioListener_get_volume, "VelmoEngine.AudioListener", "get_volume", "()")                             \
    X(AudioSource_get_volume, "VelmoEngine.AudioSource", "get_volume", "()")                                 \
    X(AudioSource_set_volume, "VelmoEngine.AudioSource", "set_volume", "(System.Single)")                    \
    X(AudioSource_get_clip, "VelmoEngine.AudioSource", "get_clip", "()")                                     \
    X(AudioSource_set_clip, "VelmoEngine.AudioSource", "set_clip", "(VelmoEngine.AudioClip)")                \
    X(AudioSource_Play, "VelmoEngine.AudioSource", "Play", "(System.UInt64)")                                \
    X(AudioSource_Stop, "VelmoEngine.AudioSource", "Stop", "()")                                             \
    X(AudioSource_get_isPlaying, "VelmoEngine.AudioSource", "get_isPlaying", "()")                           \
    X(AudioSource_PlayOneShot, "VelmoEngine.AudioSource", "PlayOneShot",                                     \
      "(VelmoEngine.AudioClip,System.Single)")                                                               \
    X(AudioSource_set_loop, "VelmoEngine.AudioSource", "set_loop", "(System.Boolean)")                       \
    X(AudioSource_set_playOnAwake, "VelmoEngine.AudioSource", "set_playOnAwake", "(System.Boolean)")

// VelmoEngine.WebCamTexture (Runtime/Bindings/WebCamTextureBindings.cpp)
#define VELMO_WEBCAMTEXTURE_INTERNAL_CALLS(X)                                                                \
    X(WebCamTexture_Internal_CreateWebCamTexture, "VelmoEngine.WebCamTexture",                               \
      "Internal_CreateWebCamTexture",                                                                        \
      "(VelmoEngine.WebCamTexture,System.String,System.Int32,System.Int32,System.Int32)")                    \
    X(WebCamTexture_Play, "VelmoEngine.WebCamTexture", "Play", "()")                                         \
    X(WebCamTexture_Pause, "VelmoEngine.WebCamTexture", "Pause", "()")                                       \
    X(WebCamTexture_Stop, "VelmoEngine.WebCamTexture", "Stop", "()")                                         \
    X(WebCamTexture_get_isPlaying, "VelmoEngine.WebCamTexture", "get_isPlaying", "()")                       \
    X(WebCamTexture_get_devices, "VelmoEngine.WebCamTexture", "get_devices", "()")

// VelmoEngine.ParticleSystem (Runtime/Bindings/ParticleSystemBindings.cpp)
#define VELMO_PARTICLESYSTEM_INTERNAL_CALLS(X)                                                               \
    X(ParticleSystem_get_isPlaying, "VelmoEngine.ParticleSystem", "get_isPlaying", "()")                     \
    X(ParticleSystem_set_emissionRate, "VelmoEngine.ParticleSystem", "set_emissionRate", "(System.Single)")  \
    X(ParticleSystem_Internal_Play, "VelmoEngine.ParticleSystem", "Internal_Play", "()")                     \
    X(ParticleSystem_Internal_Stop, "VelmoEngine.ParticleSystem", "Internal_Stop", "()")                     \
    X(ParticleSystem_Internal_Clear, "VelmoEngine.ParticleSystem", "Internal_Clear", "()")                   \
    X(ParticleSystem_Internal_IsAlive, "VelmoEngine.ParticleSystem", "Internal_IsAlive", "()")

// VelmoEngine.Animator and VelmoEngine.AnimationInfo (Runtime/Bindings/AnimatorBindings.cpp)
#define VELMO_ANIMATOR_INTERNAL_CALLS(X)                                                                     \
    X(AnimationInfo_ClipInstanceToScriptingObject, "VelmoEngine.AnimationInfo",                              \
      "ClipInstanceToScriptingObject", "(System.Int32)")                                                     \
    X(Animator_get_runtimeAnimatorController, "VelmoEngine.Animator", "get_runtimeAnimatorController", "()") \
    X(Animator_StringToHash, "VelmoEngine.Animator", "StringToHash", "(System.String)")                      \
    X(Animator_SetBoolString, "VelmoEngine.Animator", "SetBoolString", "(System.String,System.Boolean)")     \
    X(Animator_SetIntegerString, "VelmoEngine.Animator", "SetIntegerString", "(System.String,System.Int32)") \
    X(Animator_SetTriggerString, "VelmoEngine.Animator", "SetTriggerString", "(System.String)")              \
    X(Animator_ResetTriggerString, "VelmoEngine.Animator", "ResetTriggerString", "(System.String)")          \
    X(Animator_INTERNAL_CALL_SetIKPosition, "VelmoEngine.Animator", "INTERNAL_CALL_SetIKPosition",           \
      "(VelmoEngine.Animator,VelmoEngine.AvatarIKGoal,VelmoEngine.Vector3&)")                                \
    X(Animator_SetIKPositionWeight, "VelmoEngine.Animator", "SetIKPositionWeight",                           \
      "(VelmoEngine.AvatarIKGoal,System.Single)")

// The legacy GUI elements (Runtime/Bindings/GUIElementBindings.cpp)
#define VELMO_GUIELEMENT_INTERNAL_CALLS(X)                                                                   \
    X(GUIText_set_text, "VelmoEngine.GUIText", "set_text", "(System.String)")                                \
    X(GUIText_set_alignment, "VelmoEngine.GUIText", "set_alignment", "(VelmoEngine.TextAlignment)")          \
    X(GUIText_set_anchor, "VelmoEngine.GUIText", "set_anchor", "(VelmoEngine.TextAnchor)")                   \
    X(GUILayer_INTERNAL_CALL_HitTest, "VelmoEngine.GUILayer", "INTERNAL_CALL_HitTest",                       \
      "(VelmoEngine.GUILayer,VelmoEngine.Vector3&)")

// The immediate-mode GUI's windows (Runtime/Bindings/IMGUIBindings.cpp)
#define VELMO_GUIWINDOW_INTERNAL_CALLS(X)                                                                    \
    X(GUI_INTERNAL_CALL_DoWindow, "VelmoEngine.GUI", "INTERNAL_CALL_DoWindow",                               \
      "(System.Int32,VelmoEngine.Rect&,VelmoEngine.GUI/WindowFunction,VelmoEngine.GUIContent,"               \
      "VelmoEngine.GUIStyle,VelmoEngine.GUISkin,System.Boolean)")                                            \
    X(GUI_INTERNAL_CALL_DoModalWindow, "VelmoEngine.GUI", "INTERNAL_CALL_DoModalWindow",                     \
      "(System.Int32,VelmoEngine.Rect&,VelmoEngine.GUI/WindowFunction,VelmoEngine.GUIContent,"               \
      "VelmoEngine.GUIStyle,VelmoEngine.GUISkin)")                                                           \
    X(GUI_FocusWindow, "VelmoEngine.GUI", "FocusWindow", "(System.Int32)")                                   \
    X(GUILayoutUtility_Internal_GetWindowRect, "VelmoEngine.GUILayoutUtility", "Internal_GetWindowRect",     \
      "(System.Int32)")                                                                                      \
    X(GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow, "VelmoEngine.GUILayoutUtility",                    \
      "INTERNAL_CALL_Internal_MoveWindow", "(System.Int32,VelmoEngine.Rect&)")

// VelmoEngine.Terrain and VelmoEngine.TerrainData (Runtime/Bindings/TerrainBindings.cpp)
#define VELMO_TERRAIN_INTERNAL_CALLS(X)                                                                      \
    X(TerrainData_HasUser, "VelmoEngine.TerrainData", "HasUser", "(VelmoEngine.GameObject)")                 \
    X(Terrain_MakeSureObjectIsAlive, "VelmoEngine.Terrain", "MakeSureObjectIsAlive", "()")                   \
    X(Terrain_Construct, "VelmoEngine.Terrain", "Construct", "()")                                           \
    X(Terrain_Cleanup, "VelmoEngine.Terrain", "Cleanup", "(System.IntPtr)")                                  \
    X(Terrain_GetEditorRenderFlags, "VelmoEngine.Terrain", "GetEditorRenderFlags", "(System.IntPtr)")        \
    X(Terrain_SetEditorRenderFlags, "VelmoEngine.Terrain", "SetEditorRenderFlags",                           \
      "(System.IntPtr,VelmoEngine.TerrainRenderFlags)")                                                      \
    X(Terrain_Internal_GetTerrainData, "VelmoEngine.Terrain", "Internal_GetTerrainData", "(System.IntPtr)")  \
    X(Terrain_Internal_SetTerrainData, "VelmoEngine.Terrain", "Internal_SetTerrainData",                     \
      "(System.IntPtr,VelmoEngine.TerrainData)")                                                             \
    X(Terrain_Internal_GetTreeDistance, "VelmoEngine.Terrain", "Internal_GetTreeDistance",                   \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetTreeDistance, "VelmoEngine.Terrain", "Internal_SetTreeDistance",                   \
      "(System.IntPtr,System.Single)")                                                                       \
    X(Terrain_Internal_GetTreeBillboardDistance, "VelmoEngine.Terrain", "Internal_GetTreeBillboardDistance", \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetTreeBillboardDistance, "VelmoEngine.Terrain", "Internal_SetTreeBillboardDistance", \
      "(System.IntPtr,System.Single)")                                                                       \
    X(Terrain_Internal_GetTreeCrossFadeLength, "VelmoEngine.Terrain", "Internal_GetTreeCrossFadeLength",     \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetTreeCrossFadeLength, "VelmoEngine.Terrain", "Internal_SetTreeCrossFadeLength",     \
      "(System.IntPtr,System.Single)")                                                                       \
    X(Terrain_Internal_GetTreeMaximumFullLODCount, "VelmoEngine.Terrain",                                    \
      "Internal_GetTreeMaximumFullLODCount", "(System.IntPtr)")                                              \
    X(Terrain_Internal_SetTreeMaximumFullLODCount, "VelmoEngine.Terrain",                                    \
      "Internal_SetTreeMaximumFullLODCount", "(System.IntPtr,System.Int32)")                                 \
    X(Terrain_Internal_GetDetailObjectDistance, "VelmoEngine.Terrain", "Internal_GetDetailObjectDistance",   \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetDetailObjectDistance, "VelmoEngine.Terrain", "Internal_SetDetailObjectDistance",   \
      "(System.IntPtr,System.Single)")                                                                       \
    X(Terrain_Internal_GetDetailObjectDensity, "VelmoEngine.Terrain", "Internal_GetDetailObjectDensity",     \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetDetailObjectDensity, "VelmoEngine.Terrain", "Internal_SetDetailObjectDensity",     \
      "(System.IntPtr,System.Single)")                                                                       \
    X(Terrain_Internal_GetHeightmapPixelError, "VelmoEngine.Terrain", "Internal_GetHeightmapPixelError",     \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetHeightmapPixelError, "VelmoEngine.Terrain", "Internal_SetHeightmapPixelError",     \
      "(System.IntPtr,System.Single)")                                                                       \
    X(Terrain_Internal_GetHeightmapMaximumLOD, "VelmoEngine.Terrain", "Internal_GetHeightmapMaximumLOD",     \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetHeightmapMaximumLOD, "VelmoEngine.Terrain", "Internal_SetHeightmapMaximumLOD",     \
      "(System.IntPtr,System.Int32)")                                                                        \
    X(Terrain_Internal_GetBasemapDistance, "VelmoEngine.Terrain", "Internal_GetBasemapDistance",             \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetBasemapDistance, "VelmoEngine.Terrain", "Internal_SetBasemapDistance",             \
      "(System.IntPtr,System.Single)")                                                                       \
    X(Terrain_Internal_GetLightmapIndex, "VelmoEngine.Terrain", "Internal_GetLightmapIndex",                 \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetLightmapIndex, "VelmoEngine.Terrain", "Internal_SetLightmapIndex",                 \
      "(System.IntPtr,System.Int32)")                                                                        \
    X(Terrain_Internal_GetLightmapSize, "VelmoEngine.Terrain", "Internal_GetLightmapSize",                   \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetLightmapSize, "VelmoEngine.Terrain", "Internal_SetLightmapSize",                   \
      "(System.IntPtr,System.Int32)")                                                                        \
    X(Terrain_Internal_GetCastShadows, "VelmoEngine.Terrain", "Internal_GetCastShadows", "(System.IntPtr)")  \
    X(Terrain_Internal_SetCastShadows, "VelmoEngine.Terrain", "Internal_SetCastShadows",                     \
      "(System.IntPtr,System.Boolean)")                                                                      \
    X(Terrain_Internal_GetDrawTreesAndFoliage, "VelmoEngine.Terrain", "Internal_GetDrawTreesAndFoliage",     \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetDrawTreesAndFoliage, "VelmoEngine.Terrain", "Internal_SetDrawTreesAndFoliage",     \
      "(System.IntPtr,System.Boolean)")                                                                      \
    X(Terrain_Internal_GetCollectDetailPatches, "VelmoEngine.Terrain", "Internal_GetCollectDetailPatches",   \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetCollectDetailPatches, "VelmoEngine.Terrain", "Internal_SetCollectDetailPatches",   \
      "(System.IntPtr,System.Boolean)")                                                                      \
    X(Terrain_Internal_GetMaterialTemplate, "VelmoEngine.Terrain", "Internal_GetMaterialTemplate",           \
      "(System.IntPtr)")                                                                                     \
    X(Terrain_Internal_SetMaterialTemplate, "VelmoEngine.Terrain", "Internal_SetMaterialTemplate",           \
      "(System.IntPtr,VelmoEngine.Material)")                                                                \
    X(Terrain_INTERNAL_CALL_Internal_SampleHeight, "VelmoEngine.Terrain",                                    \
      "INTERNAL_CALL_Internal_SampleHeight", "(VelmoEngine.Terrain,System.IntPtr,VelmoEngine.Vector3&)")     \
    X(Terrain_Internal_ApplyDelayedHeightmapModification, "VelmoEngine.Terrain",                             \
      "Internal_ApplyDelayedHeightmapModification", "(System.IntPtr)")                                       \
    X(Terrain_INTERNAL_CALL_Internal_AddTreeInstance, "VelmoEngine.Terrain",                                 \
      "INTERNAL_CALL_Internal_AddTreeInstance",                                                              \
      "(VelmoEngine.Terrain,System.IntPtr,VelmoEngine.TreeInstance&)")                                       \
    X(Terrain_Internal_SetNeighbors, "VelmoEngine.Terrain", "Internal_SetNeighbors",                         \
      "(System.IntPtr,System.IntPtr,System.IntPtr,System.IntPtr,System.IntPtr)")                             \
    X(Terrain_Internal_GetPosition, "VelmoEngine.Terrain", "Internal_GetPosition", "(System.IntPtr)")        \
    X(Terrain_Internal_Flush, "VelmoEngine.Terrain", "Internal_Flush", "(System.IntPtr)")                    \
    X(Terrain_INTERNAL_CALL_Internal_RemoveTrees, "VelmoEngine.Terrain",                                     \
      "INTERNAL_CALL_Internal_RemoveTrees",                                                                  \
      "(VelmoEngine.Terrain,System.IntPtr,VelmoEngine.Vector2&,System.Single,System.Int32)")                 \
    X(Terrain_Internal_OnTerrainChanged, "VelmoEngine.Terrain", "Internal_OnTerrainChanged",                 \
      "(System.IntPtr,VelmoEngine.TerrainChangedFlags)")                                                     \
    X(Terrain_Internal_OnEnable, "VelmoEngine.Terrain", "Internal_OnEnable", "(System.IntPtr)")              \
    X(Terrain_Internal_OnDisable, "VelmoEngine.Terrain", "Internal_OnDisable", "(System.IntPtr)")            \
    X(Terrain_get_activeTerrain, "VelmoEngine.Terrain", "get_activeTerrain", "()")                           \
    X(Terrain_get_activeTerrains, "VelmoEngine.Terrain", "get_activeTerrains", "()")

#define VELMO_ENGINE_INTERNAL_CALLS(X) /* API areas add their lists here */                                  \
    VELMO_ANIMATION_INTERNAL_CALLS(X)                                                                        \
    VELMO_TEXT_INTERNAL_CALLS(X)                                                                             \
    VELMO_SPRITE_INTERNAL_CALLS(X)                                                                           \
    VELMO_EVENT_INTERNAL_CALLS(X)                                                                            \
    VELMO_GUIUTILITY_INTERNAL_CALLS(X)                                                                       \
    VELMO_IMGUI_INTERNAL_CALLS(X)                                                                            \
    VELMO_CANVAS_INTERNAL_CALLS(X)                                                                           \
    VELMO_RECTTRANSFORM_INTERNAL_CALLS(X)                                                                    \
    VELMO_TEXTURE2D_INTERNAL_CALLS(X)                                                                        \
    VELMO_RENDERTEXTURE_INTERNAL_CALLS(X)                                                                    \
    VELMO_MATERIAL_INTERNAL_CALLS(X)                                                                         \
    VELMO_GRADIENT_INTERNAL_CALLS(X)                                                                         \
    VELMO_DRAWTEXTURE_INTERNAL_CALLS(X)                                                                      \
    VELMO_MESH_INTERNAL_CALLS(X)                                                                             \
    VELMO_RENDERER_INTERNAL_CALLS(X)                                                                         \
    VELMO_CAMERA_INTERNAL_CALLS(X)                                                                           \
    VELMO_GRAPHICS_INTERNAL_CALLS(X)                                                                         \
    VELMO_TEXTASSET_INTERNAL_CALLS(X)                                                                        \
    VELMO_COROUTINE_INTERNAL_CALLS(X)                                                                        \
    VELMO_MATH_INTERNAL_CALLS(X)                                                                             \
    VELMO_LAYERMASK_INTERNAL_CALLS(X)                                                                        \
    VELMO_OBJECT_INTERNAL_CALLS(X)                                                                           \
    VELMO_BEHAVIOUR_INTERNAL_CALLS(X)                                                                        \
    VELMO_GAMEOBJECT_INTERNAL_CALLS(X)                                                                       \
    VELMO_COMPONENT_INTERNAL_CALLS(X)                                                                        \
    VELMO_TRANSFORM_INTERNAL_CALLS(X)                                                                        \
    VELMO_TIME_INTERNAL_CALLS(X)                                                                             \
    VELMO_PLAYERPREFS_INTERNAL_CALLS(X)                                                                      \
    VELMO_SCREEN_INTERNAL_CALLS(X)                                                                           \
    VELMO_INPUT_INTERNAL_CALLS(X)                                                                            \
    VELMO_TOUCHSCREENKEYBOARD_INTERNAL_CALLS(X)                                                              \
    VELMO_NOTIFICATION_INTERNAL_CALLS(X)                                                                     \
    VELMO_SYSTEMINFO_INTERNAL_CALLS(X)                                                                       \
    VELMO_HANDHELD_INTERNAL_CALLS(X)                                                                         \
    VELMO_ADBANNERVIEW_INTERNAL_CALLS(X)                                                                     \
    VELMO_GAMECENTER_INTERNAL_CALLS(X)                                                                       \
    VELMO_DEBUG_INTERNAL_CALLS(X)                                                                            \
    VELMO_RANDOM_INTERNAL_CALLS(X)                                                                           \
    VELMO_APPLICATION_INTERNAL_CALLS(X)                                                                      \
    VELMO_ASYNCOPERATION_INTERNAL_CALLS(X)                                                                   \
    VELMO_DISPLAY_INTERNAL_CALLS(X)                                                                          \
    VELMO_WWW_INTERNAL_CALLS(X)                                                                              \
    VELMO_RESOURCES_INTERNAL_CALLS(X)                                                                        \
    VELMO_ASSETBUNDLE_INTERNAL_CALLS(X)                                                                      \
    VELMO_RECTOFFSET_INTERNAL_CALLS(X)                                                                       \
    VELMO_PHYSICS_INTERNAL_CALLS(X)                                                                          \
    VELMO_PHYSICS2D_INTERNAL_CALLS(X)                                                                        \
    VELMO_AUDIO_INTERNAL_CALLS(X)                                                                            \
    VELMO_WEBCAMTEXTURE_INTERNAL_CALLS(X)                                                                    \
    VELMO_PARTICLESYSTEM_INTERNAL_CALLS(X)                                                                   \
    VELMO_ANIMATOR_INTERNAL_CALLS(X)                                                                         \
    VELMO_GUIWINDOW_INTERNAL_CALLS(X)                                                                        \
    VELMO_GUIELEMENT_INTERNAL_CALLS(X)                                                                       \
    VELMO_TERRAIN_INTERNAL_CALLS(X)

// ---- pieces generated from a list ----

// The two names of every entry of LIST.
#define VELMO_INTERNAL_CALL_NAMES_(Id, ClassName, Member, Parameters)                                        \
    inline constexpr char kInternalCallName_##Id[] = ClassName "::" Member;                                  \
    inline constexpr char kInternalCallLookup_##Id[] = ClassName "::" Member Parameters;
#define VELMO_DECLARE_INTERNAL_CALL_NAMES(LIST) LIST(VELMO_INTERNAL_CALL_NAMES_)

// The registration function of every entry of LIST.
#define VELMO_INTERNAL_CALL_DECLARE_REGISTRATION_(Id, ...) void RegisterInternalCall_##Id();
#define VELMO_DECLARE_INTERNAL_CALL_REGISTRATIONS(LIST) LIST(VELMO_INTERNAL_CALL_DECLARE_REGISTRATION_)

// Calls of every registration function of LIST (a function body).
#define VELMO_INTERNAL_CALL_CALL_REGISTRATION_(Id, ...) RegisterInternalCall_##Id();
#define VELMO_CALL_INTERNAL_CALL_REGISTRATIONS(LIST) LIST(VELMO_INTERNAL_CALL_CALL_REGISTRATION_)

// {registered name, lookup name} of every entry of LIST, ending with {null, null}.
struct InternalCallNamePair
{
    const char* name;
    const char* lookup;
};
#define VELMO_INTERNAL_CALL_PAIR_(Id, ...) {kInternalCallName_##Id, kInternalCallLookup_##Id},
#define VELMO_INTERNAL_CALL_NAME_TABLE(LIST)                                                                 \
    {                                                                                                        \
        LIST(VELMO_INTERNAL_CALL_PAIR_)                                                                      \
        {                                                                                                    \
            nullptr, nullptr                                                                                 \
        }                                                                                                    \
    }

// Next to an adapter: its registration function, which passes the listed
// name and the adapter, behind the main-thread check (ScriptingThreadCheck.h),
// to RegisterInternalCall and nothing else.
#define VELMO_INTERNAL_CALL_REGISTRATION(Id, Adapter)                                                        \
    void RegisterInternalCall_##Id()                                                                         \
    {                                                                                                        \
        RegisterInternalCall(kInternalCallName_##Id,                                                         \
                             reinterpret_cast<const void*>(                                                  \
                                 &MainThreadInternalCall<&(Adapter), kInternalCallName_##Id>::Call));        \
    }
// The same without the check, for an adapter that is safe on any thread
// (pure maths, logging, a record owned by its own managed object such as a
// RectOffset, an Event or an AnimationCurve, which loading also makes on the
// loading thread when a script's field starts out as one) or that checks
// the thread itself.
#define VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Id, Adapter)                                             \
    void RegisterInternalCall_##Id()                                                                         \
    {                                                                                                        \
        RegisterInternalCall(kInternalCallName_##Id, reinterpret_cast<const void*>(&(Adapter)));             \
    }

VELMO_DECLARE_INTERNAL_CALL_NAMES(VELMO_ENGINE_INTERNAL_CALLS)
VELMO_DECLARE_INTERNAL_CALL_REGISTRATIONS(VELMO_ENGINE_INTERNAL_CALLS)

// Every engine internal call, in list order.
const InternalCallNamePair* GetEngineInternalCallNames();
