#pragma once
// What a camera's render asks of the image filters, which are not wired into
// the camera path yet: their module installs its functions here. Until it
// does, cameras draw straight into their targets and run no image filters.
#include "Runtime/Math/Color.h"

class Camera;
class RenderTexture;

struct CameraRenderHooks
{
    // Prepares the camera's image filters for this render.
    void (*prepareImageFilters)(Camera& camera, bool forcedIntermediate, bool hdr,
                                int antiAliasing) = nullptr;
    // Runs the image filters of one stage: after opaque geometry, or after
    // everything.
    void (*renderImageFilters)(Camera& camera, RenderTexture* target, bool afterOpaque) = nullptr;
};

CameraRenderHooks& GetCameraRenderHooks();
// The render settings' ambient light colour as authored; black without
// render settings.
ColorRGBAf GetRenderSettingsAmbientLight();
