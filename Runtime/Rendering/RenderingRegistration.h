#pragma once
struct PlayerServices;

// Fills the hooks the layers below rendering call: a script behaviour with
// OnRenderImage joins and leaves its camera's image filters, an additively
// loaded level's lightmaps join the current ones, and line renderers face
// the camera being drawn. Running it again changes nothing.
void RegisterRendering(PlayerServices& services);

// Its parts, each next to what it installs.
void InstallScriptImageFilterHooks();
void InstallAdditiveLightmapsStep();
void InstallCurrentCameraMatrices();
