// The internal calls of VelmoEngine.Canvas, CanvasGroup, CanvasRenderer and
// Texture2D.whiteTexture.
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>

namespace
{
// Script calls on canvases, canvas groups and canvas renderers arrive here with a managed wrapper
// as self. One of three small helpers turns that wrapper into a reference to the native object,
// and the adapter then forwards to it. The helpers dereference the unwrapped pointer at once, so
// they depend on GetNativeObjectFromWrapper not returning for a wrapper without an object. Engine
// objects travel back to script through GetOrCreateScriptingWrapper. Most adapters are a single
// forward; the vertex uploads do real work, because they find the managed array, bound the count
// and pass a raw pointer to the renderer.
UI::Canvas& CanvasOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<UI::Canvas>(self);
}

UI::CanvasGroup& GroupOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<UI::CanvasGroup>(self);
}

UI::CanvasRenderer& RendererOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<UI::CanvasRenderer>(self);
}

int Canvas_CUSTOM_get_renderMode(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetRenderMode();
}

bool Canvas_CUSTOM_get_isRootCanvas(ScriptingObjectPtr self)
{
    return CanvasOf(self).IsRootCanvas();
}

// The camera is read from the root canvas, so a nested canvas reports its root's camera and not
// one of its own.
ScriptingObjectPtr Canvas_CUSTOM_get_worldCamera(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(CanvasOf(self).GetRootCanvas().GetCamera());
}

float Canvas_CUSTOM_get_scaleFactor(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetScaleFactor();
}

void Canvas_CUSTOM_set_scaleFactor(ScriptingObjectPtr self, float value)
{
    CanvasOf(self).SetScaleFactor(value);
}

float Canvas_CUSTOM_get_referencePixelsPerUnit(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetReferencePixelsPerUnit();
}

void Canvas_CUSTOM_set_referencePixelsPerUnit(ScriptingObjectPtr self, float value)
{
    CanvasOf(self).SetReferencePixelsPerUnit(value);
}

bool Canvas_CUSTOM_get_pixelPerfect(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetPixelPerfect();
}

int Canvas_CUSTOM_get_renderOrder(ScriptingObjectPtr self)
{
    // Self is unwrapped before the manager is looked up, so a bad wrapper fails the same way
    // whether or not a manager exists.
    UI::Canvas& canvas = CanvasOf(self);
    CanvasManager* manager = GetCanvasManager();
    // Without a canvas manager no order can be asked for, and script reads 0.
    return manager != nullptr ? manager->GetRenderOrder(&canvas) : 0;
}

int Canvas_CUSTOM_get_sortingOrder(ScriptingObjectPtr self)
{
    return CanvasOf(self).GetSortingOrder();
}

int Canvas_CUSTOM_get_sortingLayerID(ScriptingObjectPtr self)
{
    return int(CanvasOf(self).GetSortingLayerID());
}

// There is no self here: the material comes from a free function, so the result does not depend on
// any particular canvas.
ScriptingObjectPtr Canvas_CUSTOM_GetDefaultCanvasMaterial()
{
    return GetOrCreateScriptingWrapper(UI::GetDefaultCanvasMaterial());
}

ScriptingObjectPtr Canvas_CUSTOM_GetDefaultCanvasTextMaterial()
{
    return GetOrCreateScriptingWrapper(UI::GetDefaultCanvasTextMaterial());
}

bool CanvasGroup_CUSTOM_get_interactable(ScriptingObjectPtr self)
{
    return GroupOf(self).GetInteractable();
}

bool CanvasGroup_CUSTOM_get_blocksRaycasts(ScriptingObjectPtr self)
{
    return GroupOf(self).GetBlocksRaycasts();
}

bool CanvasGroup_CUSTOM_get_ignoreParentGroups(ScriptingObjectPtr self)
{
    return GroupOf(self).GetIgnoreParentGroups();
}

// The colour comes in by address and is dereferenced unchecked, so the managed side must pass a
// valid pointer. GetColor below returns the struct by value instead.
void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    RendererOf(self).SetColor(*color);
}

ColorRGBAf CanvasRenderer_CUSTOM_GetColor(ScriptingObjectPtr self)
{
    return RendererOf(self).GetColor();
}

// The managed bool crosses as a 32-bit integer and goes through ScriptingBoolToBool before it
// reaches the renderer.
void CanvasRenderer_CUSTOM_set_isMask(ScriptingObjectPtr self, int32_t value)
{
    RendererOf(self).SetIsMask(ScriptingBoolToBool(value));
}

void CanvasRenderer_CUSTOM_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material,
                                       ScriptingObjectPtr texture)
{
    UI::CanvasRenderer& renderer = RendererOf(self);
    // Self is required, but material and texture are optional: they use the Try form of the unwrap
    // and are handed on as pointers that are not dereferenced here, so either may be null.
    renderer.SetMaterial(TryGetNativeObjectFromWrapper<Material>(material),
                         TryGetNativeObjectFromWrapper<Texture>(texture));
}

// The list's backing array and element count: the vertices cross in one
// block copy, whatever the list's capacity.
void CanvasRenderer_CUSTOM_SetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    // Unwrapped ahead of the list checks, so a bad self is reported even when the list is null.
    UI::CanvasRenderer& renderer = RendererOf(self);
    // A null list is not an error; it sets zero vertices on the renderer.
    if (list == nullptr)
    {
        renderer.SetVertices(nullptr, 0);
        return;
    }
    ScriptingClassPtr klass = ScriptingObjectGetClass(list);
    // The fields are looked up on the list's own class, since every List<T> instantiation is a
    // class of its own. If either field is not found the layout is unknown, and the upload becomes
    // zero vertices instead of a read at a guessed offset.
    ScriptingFieldPtr itemsField = ScriptingGetListItemsField(klass);
    ScriptingFieldPtr sizeField = ScriptingClassGetFieldByName(klass, "_size");
    if (itemsField == nullptr || sizeField == nullptr)
    {
        renderer.SetVertices(nullptr, 0);
        return;
    }
    // The offsets are added to the address of the object itself, so they must count from the start
    // of the object and not from its first field.
    const char* base = reinterpret_cast<const char*>(list);
    ScriptingArrayPtr items =
        *reinterpret_cast<ScriptingArrayPtr const*>(base + ScriptingFieldGetOffset(itemsField));
    int count = *reinterpret_cast<const int32_t*>(base + ScriptingFieldGetOffset(sizeField));
    const int length = items != nullptr ? ScriptingArrayLength(items) : 0;
    // The count is held between zero and the real array length, so the copy cannot run past the
    // array even if the two fields disagree. With an array of 8, a size of 6 stays 6, a size of 10
    // becomes 8 and a size of -1 becomes 0. A null array has length 0, which forces the count to
    // 0.
    count = std::clamp(count, 0, length);
    // Element 0 exists only when the count is above zero, so an empty list passes null. The native
    // vertex size serves as the element stride, so the managed vertex struct must have exactly the
    // same size and layout.
    const void* first =
        count > 0 ? ScriptingArrayElementAddress(items, 0, int(sizeof(UI::UIVertex))) : nullptr;
    renderer.SetVertices(static_cast<const UI::UIVertex*>(first), count);
}

// Array form of the vertex upload: the caller states how many leading elements to use, and the
// array length caps it. With 4 elements, a size of 3 sends 3 and a size of 10 sends 4. A null
// array counts as length 0 and so sends null with a count of 0.
void CanvasRenderer_CUSTOM_SetVerticesInternalArray(ScriptingObjectPtr self, ScriptingArrayPtr vertices,
                                                    int32_t size)
{
    UI::CanvasRenderer& renderer = RendererOf(self);
    const int length = vertices != nullptr ? ScriptingArrayLength(vertices) : 0;
    // A negative size would reach the copy as a negative count: nothing is
    // copied instead.
    const int count = std::clamp(int(size), 0, length);
    const void* first =
        count > 0 ? ScriptingArrayElementAddress(vertices, 0, int(sizeof(UI::UIVertex))) : nullptr;
    renderer.SetVertices(static_cast<const UI::UIVertex*>(first), count);
}

void CanvasRenderer_CUSTOM_Clear(ScriptingObjectPtr self)
{
    RendererOf(self).Clear();
}

int CanvasRenderer_CUSTOM_get_absoluteDepth(ScriptingObjectPtr self)
{
    return RendererOf(self).GetAbsoluteDepth();
}

ScriptingObjectPtr Texture2D_CUSTOM_get_whiteTexture()
{
    return GetOrCreateScriptingWrapper(GetWhiteTexture());
}
} // namespace

// The registrations tie a managed call name to its adapter, so a new call needs both a function
// above and an entry here. This form of the macro keeps the shared main-thread check, which is why
// the adapters above do not test the thread.
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_get_renderMode, Canvas_CUSTOM_get_renderMode)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_get_isRootCanvas, Canvas_CUSTOM_get_isRootCanvas)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_get_worldCamera, Canvas_CUSTOM_get_worldCamera)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_get_scaleFactor, Canvas_CUSTOM_get_scaleFactor)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_set_scaleFactor, Canvas_CUSTOM_set_scaleFactor)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_get_referencePixelsPerUnit, Canvas_CUSTOM_get_referencePixelsPerUnit)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_set_referencePixelsPerUnit, Canvas_CUSTOM_set_referencePixelsPerUnit)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_get_pixelPerfect, Canvas_CUSTOM_get_pixelPerfect)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_get_renderOrder, Canvas_CUSTOM_get_renderOrder)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_get_sortingOrder, Canvas_CUSTOM_get_sortingOrder)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_get_sortingLayerID, Canvas_CUSTOM_get_sortingLayerID)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_GetDefaultCanvasMaterial, Canvas_CUSTOM_GetDefaultCanvasMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(Canvas_GetDefaultCanvasTextMaterial,
                                 Canvas_CUSTOM_GetDefaultCanvasTextMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasGroup_get_interactable, CanvasGroup_CUSTOM_get_interactable)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasGroup_get_blocksRaycasts, CanvasGroup_CUSTOM_get_blocksRaycasts)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasGroup_get_ignoreParentGroups,
                                 CanvasGroup_CUSTOM_get_ignoreParentGroups)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasRenderer_INTERNAL_CALL_SetColor,
                                 CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasRenderer_GetColor, CanvasRenderer_CUSTOM_GetColor)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasRenderer_set_isMask, CanvasRenderer_CUSTOM_set_isMask)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasRenderer_SetMaterial, CanvasRenderer_CUSTOM_SetMaterial)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasRenderer_SetVerticesInternal,
                                 CanvasRenderer_CUSTOM_SetVerticesInternal)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasRenderer_SetVerticesInternalArray,
                                 CanvasRenderer_CUSTOM_SetVerticesInternalArray)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasRenderer_Clear, CanvasRenderer_CUSTOM_Clear)
VELMO_INTERNAL_CALL_REGISTRATION(CanvasRenderer_get_absoluteDepth, CanvasRenderer_CUSTOM_get_absoluteDepth)
VELMO_INTERNAL_CALL_REGISTRATION(Texture2D_get_whiteTexture, Texture2D_CUSTOM_get_whiteTexture)
