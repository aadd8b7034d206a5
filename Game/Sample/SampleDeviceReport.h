#pragma once
// Sample.SampleDeviceReport: what a game shows on its settings screen about
// the device it runs on. At reportFrame frames into the level it logs the
// device's generation, model and screen density and each display's
// rendering and screen sizes and buffers, activates the main display, asks
// it to render at the size it has, and listens for display changes while it
// lives (none come in a level this short). Then it notes how the device
// takes a projection, on screen and into a texture, and keeps the display's
// size in a compute buffer beside an indirect draw's, both released; and
// what a settings screen shows beside: the build, the screen, the input of
// the moment, the menus' layers, and a shake's random direction.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleDeviceReport : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleDeviceReport);

    int32_t reportFrame;
    int32_t framesSeen;
    int32_t changesHeard;

    void OnEnable();
    void OnDisable();
    void Update();
    void DisplaysChanged();

private:
    void Report();
    void ReportGraphics(int32_t w, int32_t h);
    void ReportSettings();
};
} // namespace Sample
