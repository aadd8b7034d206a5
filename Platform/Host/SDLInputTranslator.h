#pragma once
// The window host's reading of SDL2 events as host input: the left mouse
// button is finger 0, the right and middle buttons are mouse buttons 1 and
// 2 and the wheel turns in steps (as a replay's mouse and wheel lines),
// touch-screen fingers take the next free numbers, game
// controllers are opened as they are plugged in and numbered in that order,
// and typed text, Backspace and Return are passed on for the on-screen
// keyboard. Main thread only.
#include "Platform/Host/HostInput.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

class SDLInputTranslator
{
public:
    SDLInputTranslator() = default;
    ~SDLInputTranslator() { CloseControllers(); }
    SDLInputTranslator(const SDLInputTranslator&) = delete;
    SDLInputTranslator& operator=(const SDLInputTranslator&) = delete;

    // Appends what the event means to out. The window is windowWidth by
    // windowHeight window units; scale is window units per point.
    void Translate(const SDL_Event& event, int windowWidth, int windowHeight, double scale,
                   std::vector<HostInputEvent>& out);
    void CloseControllers();

private:
    int FingerFor(int64_t sdlFinger, bool take);
    void Gamepad(HostInputKind kind, int32_t instance, int index, float value,
                 std::vector<HostInputEvent>& out);

    bool m_MouseDown = false;
    std::map<int64_t, int> m_Fingers;
    std::vector<std::pair<int32_t, _SDL_GameController*>> m_OpenControllers;
};
