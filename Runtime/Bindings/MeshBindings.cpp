// The internal calls of VelmoEngine.Mesh: each unwraps the mesh, applies the
// readability gate where the member has one, and calls one native operation.
#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>

namespace
{
// Moves managed arrays into the channels of a native mesh and runs mesh operations for scripts. In
// an array setter, Self finds the mesh, Readable logs and refuses a mesh that scripts may not
// access, and Elements turns the managed array into a pointer and count that Mesh receives within
// the same call. A refused call returns with the mesh untouched. Clear, the bounds accessors and
// subMeshCount work without that gate. Self dereferences the unwrapped pointer directly, so
// Internal_Create must have bound a mesh to the wrapper first.
Mesh& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<Mesh>(self);
}

// False (and the error, with the mesh's name) for a mesh scripts may not touch.
bool Readable(Mesh& mesh, const char* message)
{
    if (mesh.IsScriptAccessible())
        return true;
    std::string text(message);
    // Puts the name in by plain text replacement, so a percent sign in a mesh name is not taken as
    // a format at this step. Only the first marker is replaced: "uv on mesh '%s'" becomes "uv on
    // mesh 'Rock'". A message without a marker is logged as it is.
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, mesh.GetName());
    // The instance ID ties the error to this mesh, which helps when several meshes share a name.
    ErrorStringObject(text.c_str(), mesh.GetInstanceID());
    return false;
}

// A null array arrives as null with count 0.
template <class T> const T* Elements(ScriptingArrayPtr array, int& count)
{
    // T must match the managed element type exactly, because sizeof(T) is the stride and the
    // address is simply cast. A Vector3f array is walked in steps of 12 bytes.
    count = array != nullptr ? ScriptingArrayLength(array) : 0;
    // The address of element 0 is requested only when there is one. An empty array therefore looks
    // the same as a null one: a null pointer with count 0.
    return count > 0 ? static_cast<const T*>(ScriptingArrayElementAddress(array, 0, int(sizeof(T))))
                     : nullptr;
}

void Mesh_CUSTOM_Internal_Create(ScriptingObjectPtr self)
{
    // The order matters: Reset sets up the new mesh before the wrapper can lead to it, and the
    // wrapper is bound before AwakeAfterLoad, so the awake step already runs on a mesh with its
    // script object.
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    BindScriptingWrapper(self, mesh);
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
}

void Mesh_CUSTOM_Clear(ScriptingObjectPtr self, bool keepVertexLayout)
{
    Self(self).Clear(keepVertexLayout);
}

void Mesh_CUSTOM_set_vertices(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, "Not allowed to access vertices on mesh '%s'"))
        return;
    int count;
    const Vector3f* data = Elements<Vector3f>(values, count);
    // A null or empty array does not return early; it reaches SetVertices as a null pointer with
    // count 0. The other channel setters behave the same way.
    mesh.SetVertices(data, count);
}

void Mesh_CUSTOM_set_normals(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, "Not allowed to access normals on mesh '%s'"))
        return;
    int count;
    const Vector3f* data = Elements<Vector3f>(values, count);
    mesh.SetNormals(data, count);
}

void Mesh_CUSTOM_set_tangents(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, "Not allowed to access tangents on mesh '%s'"))
        return;
    int count;
    // Tangents have four components per vertex, not three as normals do, so the stride is that of
    // Vector4f.
    const Vector4f* data = Elements<Vector4f>(values, count);
    mesh.SetTangents(data, count);
}

void Mesh_CUSTOM_set_uv(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, "Not allowed to access uv on mesh '%s'"))
        return;
    int count;
    const Vector2f* data = Elements<Vector2f>(values, count);
    // Channel numbers start at 0: uv is channel 0, and uv2 below is channel 1.
    mesh.SetUv(0, data, count);
}

void Mesh_CUSTOM_set_uv2(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, "Not allowed to access uv2 on mesh '%s'"))
        return;
    int count;
    const Vector2f* data = Elements<Vector2f>(values, count);
    mesh.SetUv(1, data, count);
}

void Mesh_CUSTOM_set_colors(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, "Not allowed to access colors on mesh '%s'"))
        return;
    int count;
    const ColorRGBAf* data = Elements<ColorRGBAf>(values, count);
    mesh.SetColors(data, count);
}

void Mesh_CUSTOM_set_colors32(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    // Uses the same wording as set_colors, so the log does not tell which of the two setters was
    // refused.
    if (!Readable(mesh, "Not allowed to access colors on mesh '%s'"))
        return;
    int count;
    // A different element type from set_colors. Swapping the two would read the array with the
    // wrong stride.
    const ColorRGBA32* data = Elements<ColorRGBA32>(values, count);
    mesh.SetColors32(data, count);
}

// Copies the bounds into the caller's struct. There is no readability gate, so scripts can read
// and set bounds even on a mesh whose vertex data they may not access.
void Mesh_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    *value = Self(self).GetBounds();
}

void Mesh_CUSTOM_INTERNAL_set_bounds(ScriptingObjectPtr self, const AABB* value)
{
    Self(self).SetBounds(*value);
}

void Mesh_CUSTOM_RecalculateBounds(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    if (Readable(mesh, "Not allowed to call RecalculateBounds() on mesh '%s'"))
        mesh.RecalculateBounds();
}

void Mesh_CUSTOM_RecalculateNormals(ScriptingObjectPtr self)
{
    Mesh& mesh = Self(self);
    if (Readable(mesh, "Not allowed to call RecalculateNormals() on mesh '%s'"))
        mesh.RecalculateNormals();
}

void Mesh_CUSTOM_set_triangles(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, "Not allowed to access triangles on mesh '%s'"))
        return;
    int count;
    // Indices are read as unsigned 32-bit values: the bits of -1 arrive as 4294967295. No range
    // check is made here.
    const uint32_t* data = Elements<uint32_t>(values, count);
    // The whole list goes into submesh 0, so the count is set to 1 first. Otherwise a mesh that
    // had three submeshes would keep the other two with their old triangles.
    mesh.SetSubMeshCount(1, true);
    mesh.SetTriangles(data, count, 0, kMeshTopologyTriangles);
}

void Mesh_CUSTOM_SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr values, int submesh)
{
    Mesh& mesh = Self(self);
    if (!Readable(mesh, "Not allowed to call SetTriangles() on mesh '%s'"))
        return;
    int count;
    const uint32_t* data = Elements<uint32_t>(values, count);
    // Unlike set_triangles, this leaves the submesh count alone and replaces one submesh's list;
    // the submesh number is passed on as given.
    mesh.SetTriangles(data, count, submesh, kMeshTopologyTriangles);
}

void Mesh_CUSTOM_set_subMeshCount(ScriptingObjectPtr self, int count)
{
    Mesh& mesh = Self(self);
    // Only negative counts are refused, with the mesh left unchanged; 0 is passed on.
    if (count < 0)
    {
        ErrorStringObject("subMeshCount can't be set to negative value", mesh.GetInstanceID());
        return;
    }
    mesh.SetSubMeshCount(count, true);
}
} // namespace

// Mesh_set_triangles and Mesh_SetTriangles are separate calls with near-identical names: the first
// resets the mesh to one submesh, the second fills a chosen one. Take care not to cross them.
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_Internal_Create, Mesh_CUSTOM_Internal_Create)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_Clear, Mesh_CUSTOM_Clear)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_set_vertices, Mesh_CUSTOM_set_vertices)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_set_normals, Mesh_CUSTOM_set_normals)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_set_tangents, Mesh_CUSTOM_set_tangents)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_set_uv, Mesh_CUSTOM_set_uv)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_set_uv2, Mesh_CUSTOM_set_uv2)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_set_colors, Mesh_CUSTOM_set_colors)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_set_colors32, Mesh_CUSTOM_set_colors32)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_INTERNAL_get_bounds, Mesh_CUSTOM_INTERNAL_get_bounds)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_INTERNAL_set_bounds, Mesh_CUSTOM_INTERNAL_set_bounds)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_RecalculateBounds, Mesh_CUSTOM_RecalculateBounds)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_RecalculateNormals, Mesh_CUSTOM_RecalculateNormals)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_set_triangles, Mesh_CUSTOM_set_triangles)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_SetTriangles, Mesh_CUSTOM_SetTriangles)
VELMO_INTERNAL_CALL_REGISTRATION(Mesh_set_subMeshCount, Mesh_CUSTOM_set_subMeshCount)
