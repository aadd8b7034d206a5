/*
 * Turns SDL window, touch, keyboard and controller events into the host's own input events,
 * appended to a list the caller passes in. Three pieces of state last between events: whether the
 * left mouse button is held, which small id each touching finger has, and the open controllers in
 * connection order. Later events are read against that state, so they must be fed in the order SDL
 * delivered them. Positions leave here divided by the screen scale, and device numbers start at 1.
 */
#include "Platform/Host/SDLInputTranslator.h"

#include <cctype>

#include <SDL2/SDL.h>

namespace
{
// The mouse is finger 0; touch-screen fingers take the next free ids.
constexpr int kMouseFinger = 0;

// Dividing by the scale turns pixels into points: x = 300 at scale 2 becomes 150.
HostInputEvent Pointer(HostInputKind kind, int finger, double windowX, double windowY, double scale)
{
    HostInputEvent e;
    e.kind = kind;
    e.id = finger;
    e.x = windowX / scale;
    e.y = windowY / scale;
    return e;
}

// Buttons numbered as the engine's joysticks report them (Start is the
// pause button).
int GamepadButtonIndex(Uint8 button)
{
    // Indices 10 and 11 are missing here because the triggers arrive as axis motion and get them
    // in Translate. A button without an index gives -1, which Gamepad drops.
    switch (button)
    {
    case SDL_CONTROLLER_BUTTON_START:
        return kGamepadPauseButton;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return 4;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return 5;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return 6;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return 8;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return 9;
    case SDL_CONTROLLER_BUTTON_Y:
        return 12;
    case SDL_CONTROLLER_BUTTON_B:
        return 13;
    case SDL_CONTROLLER_BUTTON_A:
        return 14;
    case SDL_CONTROLLER_BUTTON_X:
        return 15;
    default:
        return -1;
    }
}
} // namespace

// Looks up the id of a touching finger, or with take set hands out the lowest free one. With
// fingers 1 and 2 down, lifting 1 frees it, and the next new finger becomes 1 while the other
// stays 2. Gives -1 for a finger not known, or when all ids up to kReplayMaxFinger are in use; the
// caller then ignores the event.
int SDLInputTranslator::FingerFor(int64_t sdlFinger, bool take)
{
    auto it = m_Fingers.find(sdlFinger);
    if (it != m_Fingers.end())
        return it->second;
    if (!take)
        return -1;
    for (int finger = 1; finger <= kReplayMaxFinger; finger++)
    {
        bool used = false;
        for (const auto& entry : m_Fingers)
            used = used || entry.second == finger;
        if (!used)
        {
            m_Fingers[sdlFinger] = finger;
            return finger;
        }
    }
    return -1;
}

void SDLInputTranslator::Gamepad(HostInputKind kind, int32_t instance, int index, float value,
                                 std::vector<HostInputEvent>& out)
{
    // Joystick numbers follow the order controllers were connected in.
    auto it = m_OpenControllers.begin();
    // The number is the controller's place in the list, counted from 1, and not SDL's instance id.
    // With instances 5 and 8 open, an event from 8 is joystick 2.
    int joystick = 1;
    for (; it != m_OpenControllers.end() && it->first != instance; ++it)
        joystick++;
    // Dropped without an event: a controller that is not open, one past the highest joystick
    // number, and a button with no index.
    if (it == m_OpenControllers.end() || joystick > kReplayMaxJoystick || index < 0)
        return;
    HostInputEvent e;
    e.kind = kind;
    e.id = joystick;
    e.index = index;
    e.value = value;
    out.push_back(e);
}

void SDLInputTranslator::CloseControllers()
{
    // No disconnect events are produced here. Clearing the list afterwards keeps the closed
    // pointers from being used again, and later events of those controllers find no match.
    for (auto& entry : m_OpenControllers)
        SDL_GameControllerClose(entry.second);
    m_OpenControllers.clear();
}

// Appends to out without clearing it. Most events give one entry or none; the first press of
// Backspace or Return gives two. The width and height matter only to touch events, whose positions
// SDL reports as fractions of the window.
void SDLInputTranslator::Translate(const SDL_Event& event, int width, int height, double scale,
                                   std::vector<HostInputEvent>& out)
{
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touch screens also send emulated mouse events; their fingers
        // arrive on their own.
        if (event.button.which == SDL_TOUCH_MOUSEID)
            return;
        if (event.button.button == SDL_BUTTON_RIGHT || event.button.button == SDL_BUTTON_MIDDLE)
        {
            // The other buttons are the mouse's own, as the replay's mouse lines.
            HostInputEvent e = Pointer(HostInputKind::MouseButton, 0, event.button.x, event.button.y, scale);
            e.index = event.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            e.value = event.type == SDL_MOUSEBUTTONDOWN ? 1.0f : 0.0f;
            out.push_back(e);
            return;
        }
        if (event.button.button != SDL_BUTTON_LEFT)
            return;
        // Set before the event is built, since the kind is chosen from it, and kept because mouse
        // motion needs it to tell a drag from hovering.
        m_MouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        out.push_back(Pointer(m_MouseDown ? HostInputKind::PointerDown : HostInputKind::PointerUp,
                              kMouseFinger, event.button.x, event.button.y, scale));
        return;
    case SDL_MOUSEMOTION:
        // With the left button held the mouse is a finger; without, it is
        // still followed, so what tracks the pointer (a copy held by the
        // mouse, hovering) sees it move.
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            out.push_back(Pointer(m_MouseDown ? HostInputKind::PointerMove : HostInputKind::MouseMove,
                                  kMouseFinger, event.motion.x, event.motion.y, scale));
        return;
    case SDL_MOUSEWHEEL:
    {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return;
        // Steps with y up, whatever way the desktop turns its wheel.
        const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
        HostInputEvent e;
        e.kind = HostInputKind::MouseWheel;
        e.x = flip * event.wheel.x;
        e.y = flip * event.wheel.y;
        // A wheel event with no whole step in either direction is not passed on.
        if (e.x != 0.0 || e.y != 0.0)
            out.push_back(e);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        // Only a finger going down may take an id. Motion or lifting of a finger that got none is
        // ignored, so no move or up arrives without its down.
        const int finger = FingerFor(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (finger < 0)
            return;
        const HostInputKind kind = event.type == SDL_FINGERDOWN ? HostInputKind::PointerDown
                                   : event.type == SDL_FINGERUP ? HostInputKind::PointerUp
                                                                : HostInputKind::PointerMove;
        // A touch at 0.5 across a window 750 wide, at scale 2, lands at x = 187.5.
        out.push_back(Pointer(kind, finger, event.tfinger.x * width, event.tfinger.y * height, scale));
        // The id is released only after the up event has been built with it; the next finger down
        // may then reuse it.
        if (event.type == SDL_FINGERUP)
            m_Fingers.erase(event.tfinger.fingerId);
        return;
    }
    case SDL_TEXTINPUT:
    {
        HostInputEvent e;
        e.kind = HostInputKind::Text;
        e.text = event.text.text;
        if (!e.text.empty())
            out.push_back(e);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // Every key reaches the engine's key state by its name (SDL's names,
        // lower case, are the engine's for the keys a game asks about);
        // Backspace and Return also type on the on-screen keyboard.
        if (event.key.repeat == 0)
        {
            HostInputEvent key;
            key.kind = HostInputKind::HardwareKey;
            key.value = event.type == SDL_KEYDOWN ? 1.0f : 0.0f;
            for (const char* c = SDL_GetKeyName(event.key.keysym.sym); *c != '\0'; ++c)
                key.text += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
            if (!key.text.empty())
                out.push_back(key);
        }
        // Typing happens on the press alone. Other characters come through SDL_TEXTINPUT, which is
        // why the switch below ignores the remaining keys.
        if (event.type == SDL_KEYUP)
            return;
        HostInputEvent e;
        e.kind = HostInputKind::Key;
        switch (event.key.keysym.sym)
        {
        case SDLK_BACKSPACE:
            e.index = kHostKeyBackspace;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            e.index = kHostKeyReturn;
            break;
        default:
            return;
        }
        out.push_back(e);
        return;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For this event SDL's which is a device index, valid for opening; the removal, button and
        // axis events carry the instance id instead. The instance id is therefore stored beside
        // the handle to match them later.
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
        {
            m_OpenControllers.emplace_back(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)),
                                           controller);
            HostInputEvent e;
            e.kind = HostInputKind::GamepadConnected;
            // The new controller is last in the list, so the list's size is its joystick number.
            e.id = static_cast<int>(m_OpenControllers.size());
            out.push_back(e);
        }
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = m_OpenControllers.begin(); it != m_OpenControllers.end(); ++it)
        {
            if (it->first == event.cdevice.which)
            {
                HostInputEvent e;
                e.kind = HostInputKind::GamepadDisconnected;
                // The number is worked out before the erase, while the place still stands.
                // Controllers behind it then move down: after joystick 1 goes, the former 2
                // reports as 1.
                e.id = static_cast<int>(it - m_OpenControllers.begin()) + 1;
                out.push_back(e);
                SDL_GameControllerClose(it->second);
                m_OpenControllers.erase(it);
                // The erase has invalidated the iterator, so the loop must not advance it.
                break;
            }
        }
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        Gamepad(HostInputKind::GamepadButton, event.cbutton.which, GamepadButtonIndex(event.cbutton.button),
                event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f, out);
        return;
    case SDL_CONTROLLERAXISMOTION:
    {
        // The axis range is uneven, -32768 to 32767, so each side has its own divisor: both ends
        // reach exactly -1 and 1, and 0 stays 0.
        const float value =
            event.caxis.value < 0 ? event.caxis.value / 32768.0f : event.caxis.value / 32767.0f;
        switch (event.caxis.axis)
        {
        // SDL's stick y grows downwards, as the engine's axes 1 and 3 do.
        case SDL_CONTROLLER_AXIS_LEFTX:
            Gamepad(HostInputKind::GamepadAxis, event.caxis.which, 0, value, out);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            Gamepad(HostInputKind::GamepadAxis, event.caxis.which, 1, value, out);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            Gamepad(HostInputKind::GamepadAxis, event.caxis.which, 2, value, out);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            Gamepad(HostInputKind::GamepadAxis, event.caxis.which, 3, value, out);
            break;
        // Triggers are analog buttons.
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            // The value is passed on as it is, so a half-pulled trigger reports about 0.5 where an
            // ordinary button gives 0 or 1.
            Gamepad(HostInputKind::GamepadButton, event.caxis.which, 10, value, out);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            Gamepad(HostInputKind::GamepadButton, event.caxis.which, 11, value, out);
            break;
        default:
            break;
        }
        return;
    }
    default:
        return;
    }
}
