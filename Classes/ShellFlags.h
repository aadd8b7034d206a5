#pragma once
// The shell's process-wide flags: system-version flags, the selected
// rendering API and the rendering and pause state. Written on the main
// thread only.

enum ShellRenderingAPI
{
    apiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

struct ShellFlags
{
    // System features older than the oldest supported system (7.0): present.
    bool legacySystemFlag1 = false;
    bool legacySystemFlag3 = false;
    bool systemAtLeast6_0 = false;
    bool systemAtLeast7_0 = false;
    bool systemAtLeast8_0 = false;
    bool systemAtLeast8_1 = false;
    bool systemAtLeast8_2 = false;

    // The engine has graphics, the first scene and the game UI.
    bool engineStarted = false;
    // callbackPresent does nothing while set.
    bool suppressPresent = false;
    // Between applicationWillResignActive and applicationDidBecomeActive.
    bool resignedActive = false;
    // The shell finished its rendering set-up after the engine made its device.
    bool shellRenderingReady = false;
    int selectedRenderingAPI = apiNone;
};

extern ShellFlags g_ShellFlags;
