#pragma once
// VelmoEngine.CanvasGroup: the flags of a canvas group as the UI reads them.
// It filters raycasts by its blocksRaycasts flag alone.
#include "Managed/VelmoEngine/Canvas.h"

namespace VelmoEngine
{
struct CanvasGroup : Component
{
    NABRIX_CLASS_BODY(CanvasGroup);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
    // blocksRaycasts, whatever the point and the camera.
    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera);
};
} // namespace VelmoEngine
