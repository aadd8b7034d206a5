#pragma once
struct PlayerServices;

// Fills the player's shader slot and the hooks the layers below reach the
// shaders through: shaders queued for release during a frame (their programs
// failed in a draw after the cameras, say) go to the default shader at the
// end of that frame and after its cameras (the loop's failed-shader step);
// a device's reload after a context loss reloads every shader and the error
// shader, and its error messages name the shader being compiled; the
// built-in resources answer shader names from the engine's own table.
void RegisterShaders(PlayerServices& services);
