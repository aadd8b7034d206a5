#pragma once
// Points where the player lets the platform act; nothing to do on this one.
// Declared here, low, because the player loop and the manager loading call
// them; the platform layer defines them.
// NoOpHook: focus loss (with the build settings) and the loading of the
// first scene and of the global managers (with the level path);
// NoOpResumeHook: the engine leaving the paused state.
void NoOpHook(const void* argument);
void NoOpResumeHook(const void* argument);
