#pragma once
struct PlayerServices;

// Fills the player's rendering steps: the procedural generation queue's
// frame service, renderers that were loaded, enabled or activated entering
// the renderer scene before anything renders, visible skinned meshes
// deformed before the cameras, every enabled camera rendered after the
// level's fog and ambient light reached the device, and one-frame renderers
// dropped once the frame was presented. And the hooks the layers below
// rendering call: a script behaviour with OnRenderImage joins and leaves its
// camera's image filters, an additively loaded level's lightmaps join the
// current ones, line renderers face the camera being drawn, and dynamic
// batching asks the device whether a pass generates texture coordinates
// from object-space positions or normals. Running it again changes nothing.
void RegisterRendering(PlayerServices& services);

// Its parts, each next to what it installs.
void InstallScriptImageFilterHooks();
void InstallAdditiveLightmapsStep();
void InstallCurrentCameraMatrices();
void InstallDynamicBatchingTexGenQuery();
