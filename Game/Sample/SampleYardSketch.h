#pragma once
// Sample.SampleYardSketch: a surveyor's sketch over the yard, drawn from a
// script on the yard's camera with the engine's immediate drawing calls.
// - Every frame (Update) three stepping stones around the pedestal are
//   submitted with Graphics.DrawMesh (no game objects behind them), lit by
//   the lanterns like the posts they stand beside.
// - After the camera has drawn (OnPostRender) a frame is traced round its
//   view with GL lines in screen space, a marker diamond floats above the
//   pedestal in world space (GL triangles under the camera's own projection
//   and view), and a small cube is drawn straight away beside it
//   (Graphics.DrawMeshNow) in the same pass.
// - On Start the sign texture is tinted into the badge render texture
//   (Graphics.Blit with a material, on a target cleared by GL.Clear), and
//   the map camera, left disabled in the level, gets a zoomed projection;
//   after every second frame's updates, from the second on, the script
//   renders it into its texture (Camera.Render), multisampled in the level. OnGUI draws the badge and the map
//   in the view's top corners.
// Start logs the view it sketches over (its rectangle, field of view,
// depth, projection kind and the number of cameras drawing).
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Camera;
struct Material;
struct Mesh;
struct RenderTexture;
struct Texture2D;
} // namespace VelmoEngine

namespace Sample
{
struct SampleYardSketch : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleYardSketch);

    nabrix::Ref<VelmoEngine::Camera> view;
    nabrix::Ref<VelmoEngine::Mesh> stone;
    nabrix::Ref<VelmoEngine::Material> stoneMaterial;
    int32_t stoneLayer;
    nabrix::Ref<VelmoEngine::Material> lineMaterial;
    nabrix::Ref<VelmoEngine::Texture2D> sign;
    nabrix::Ref<VelmoEngine::Material> tint;
    nabrix::Ref<VelmoEngine::RenderTexture> badge;
    nabrix::Ref<VelmoEngine::Camera> map;
    nabrix::Ref<VelmoEngine::RenderTexture> mapTexture;
    float mapZoom;
    bool ready;
    int32_t lateUpdates;

    void Start();
    void Update();
    void LateUpdate();
    void OnPostRender();
    void OnGUI();
};
} // namespace Sample
