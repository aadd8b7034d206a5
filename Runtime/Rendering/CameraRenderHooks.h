#pragma once
// What a camera's render asks of the render settings, the skybox and the
// image filters, which live in their own modules: each installs its
// functions here. Until one does, the camera renders with no ambient light
// and no fog, draws no skybox and runs no image filters.
#include "Runtime/Math/Color.h"

class Camera;
class RenderTexture;

struct CameraRenderHooks
{
    // The scene's ambient light colour as authored (not converted).
    ColorRGBAf (*getAmbientLight)() = nullptr;
    // Sets the ambient values of the fixed-function state for a draw.
    void (*setupAmbient)() = nullptr;
    // Draws the camera's skybox (clear flags 1 only).
    void (*renderSkybox)(Camera& camera) = nullptr;
    // Prepares the camera's image filters for this render.
    void (*prepareImageFilters)(Camera& camera, bool forcedIntermediate, bool hdr,
                                int antiAliasing) = nullptr;
    // Runs the image filters of one stage: after opaque geometry, or after
    // everything.
    void (*renderImageFilters)(Camera& camera, RenderTexture* target, bool afterOpaque) = nullptr;
};

CameraRenderHooks& GetCameraRenderHooks();
// The ambient colour the hooks give, black without render settings.
ColorRGBAf GetRenderSettingsAmbientLight();
