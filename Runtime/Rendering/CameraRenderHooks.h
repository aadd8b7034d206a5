#pragma once
// The render settings' ambient light as the lighting code reads it, without
// including the render settings.
#include "Runtime/Math/Color.h"

// The render settings' ambient light colour as authored; black without
// render settings.
ColorRGBAf GetRenderSettingsAmbientLight();

class Camera;
// What draws a camera's GUI layer after its image (the immediate-mode GUI's
// legacy elements install it); null draws none.
void SetCameraGUILayerHook(void (*hook)(Camera& camera));
bool HasCameraGUILayerHook();
