#pragma once
struct PlayerServices;

// Fills the player loop's canvas steps: the root canvases' rectangles at the
// frame's start, the camera canvases' preparation, the will-render message,
// the world and camera canvases' update, the overlays and each camera's
// canvases (nothing while no canvas manager exists). Running it again
// changes nothing.
void RegisterUI(PlayerServices& services);
