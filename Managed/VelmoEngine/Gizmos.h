/*
 * Declares the Gizmos class and defines its by-value entry points inline, where they pass on to
 * INTERNAL_ twins that take references.
 */
#pragma once
// VelmoEngine.Gizmos: editor drawing aids. The player draws no gizmos: the
// calls exist so scripts that use them run, and do nothing.
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Gizmos : System::Object
{
    NABRIX_CLASS_BODY(Gizmos);
    // The by-value parameters are named copies, so they can bind to the non-const references
    // below, and a change made through those references does not reach the caller.
    static void DrawWireCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawWireCube(center, size); }
    static void INTERNAL_CALL_DrawWireCube(Vector3& center, Vector3& size);
    static void DrawCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawCube(center, size); }
    static void INTERNAL_CALL_DrawCube(Vector3& center, Vector3& size);
    // Fixes allowScaling to true, so DrawIcon(p, name) makes the same engine call as DrawIcon(p,
    // name, true).
    static void DrawIcon(Vector3 center, System::String* name) { INTERNAL_CALL_DrawIcon(center, name, true); }
    static void DrawIcon(Vector3 center, System::String* name, bool allowScaling)
    {
        INTERNAL_CALL_DrawIcon(center, name, allowScaling);
    }
    static void INTERNAL_CALL_DrawIcon(Vector3& center, System::String* name, bool allowScaling);
    static void set_color(Color value) { INTERNAL_set_color(value); }
    static void INTERNAL_set_color(Color& value);
    static void set_matrix(Matrix4x4 value) { INTERNAL_set_matrix(value); }
    static void INTERNAL_set_matrix(Matrix4x4& value);
};
} // namespace VelmoEngine
