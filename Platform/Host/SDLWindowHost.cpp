// The window host: an SDL2 window with an OpenGL ES context on EGL. The EAGL
// contexts are made on the same EGL display and configuration and made
// current with the window's surface, so presenting blits the drawable onto
// the window and swaps.
#define EGL_NO_X11
#include "Platform/Host/PlatformHost.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <map>
#include <utility>
#include <vector>

namespace
{
class SDLWindowHost final : public PlatformHost
{
public:
    SDLWindowHost() { m_ScreenScale = 1; }
    ~SDLWindowHost() override { Close(); }

    const char* Name() const override { return "window"; }

    bool Open(std::string& error) override
    {
        // SDL must create its context through EGL so that ours share its display.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        // Without a display SDL settles for a driver that shows nothing; a
        // window nobody can see is not what was asked for.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)
        {
            error = std::string("no display to show a window on (SDL video driver '") +
                    (driver ? driver : "none") + "'); start without -window to run headless";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        const int width = static_cast<int>(m_ScreenWidth * m_ScreenScale);
        const int height = static_cast<int>(m_ScreenHeight * m_ScreenScale);
        for (int major : {3, 2})
        {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            m_Window = SDL_CreateWindow("VelmoPlayer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
            if (!m_Window)
                continue;
            m_Context = SDL_GL_CreateContext(m_Window);
            if (m_Context)
                break;
            SDL_DestroyWindow(m_Window);
            m_Window = nullptr;
        }
        if (!m_Context)
        {
            error = std::string("cannot open an OpenGL ES window: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        // Game controllers are optional: without the subsystem there are none.
        m_Controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        SDL_GL_MakeCurrent(m_Window, m_Context);
        SDL_GL_SetSwapInterval(0); // the host clock paces the frames
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        EGLint configId = 0;
        eglQueryContext(display, eglGetCurrentContext(), EGL_CONFIG_ID, &configId);
        const EGLint attributes[] = {EGL_CONFIG_ID, configId, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
            !eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        {
            error = "the SDL window's context is not an EGL context";
            Close();
            return false;
        }
        m_Display = display;
        m_Config = config;
        m_Surface = surface;
        return true;
    }

    void Close() override
    {
        if (m_Context)
        {
            SDL_GL_MakeCurrent(m_Window, nullptr);
            SDL_GL_DeleteContext(m_Context);
            m_Context = nullptr;
        }
        for (auto& entry : m_OpenControllers)
            SDL_GameControllerClose(entry.second);
        m_OpenControllers.clear();
        if (m_Controllers)
        {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
            m_Controllers = false;
        }
        if (m_Window)
        {
            SDL_DestroyWindow(m_Window);
            m_Window = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        m_Display = m_Config = m_Surface = nullptr;
    }

    void PollEvents() override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                RequestQuit();
            else
                TranslateInput(event);
        }
    }

protected:
    void ShowDrawable(unsigned readFramebuffer, int width, int height) override
    {
        GLint previousDraw = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        int windowWidth = width, windowHeight = height;
        SDL_GL_GetDrawableSize(m_Window, &windowWidth, &windowHeight);
        glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        eglSwapBuffers(static_cast<EGLDisplay>(m_Display), static_cast<EGLSurface>(m_Surface));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    }

private:
    // The mouse is finger 0; touch-screen fingers take the next free ids.
    static constexpr int kMouseFinger = 0;

    void QueuePointer(HostInputKind kind, int finger, double windowX, double windowY)
    {
        HostInputEvent e;
        e.kind = kind;
        e.id = finger;
        e.x = windowX / m_ScreenScale;
        e.y = windowY / m_ScreenScale;
        QueueInput(e);
    }

    int FingerFor(SDL_FingerID id, bool take)
    {
        auto it = m_Fingers.find(id);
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
                m_Fingers[id] = finger;
                return finger;
            }
        }
        return -1;
    }

    void QueueGamepad(HostInputKind kind, SDL_JoystickID instance, int index, float value)
    {
        // Joystick numbers follow the order controllers were connected in.
        auto it = m_OpenControllers.begin();
        int joystick = 1;
        for (; it != m_OpenControllers.end() && it->first != instance; ++it)
            joystick++;
        if (it == m_OpenControllers.end() || joystick > kReplayMaxJoystick || index < 0)
            return;
        HostInputEvent e;
        e.kind = kind;
        e.id = joystick;
        e.index = index;
        e.value = value;
        QueueInput(e);
    }

    // Buttons numbered as the extended gamepad profile reports them.
    static int GamepadButtonIndex(Uint8 button)
    {
        switch (button)
        {
        case SDL_CONTROLLER_BUTTON_START:
            return 0;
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

    void TranslateInput(const SDL_Event& event)
    {
        int width = 0, height = 0;
        SDL_GetWindowSize(m_Window, &width, &height);
        switch (event.type)
        {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send emulated mouse events; their fingers
            // arrive on their own.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return;
            m_MouseDown = event.type == SDL_MOUSEBUTTONDOWN;
            QueuePointer(m_MouseDown ? HostInputKind::PointerDown : HostInputKind::PointerUp, kMouseFinger,
                         event.button.x, event.button.y);
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && m_MouseDown)
                QueuePointer(HostInputKind::PointerMove, kMouseFinger, event.motion.x, event.motion.y);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            const int finger = FingerFor(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (finger < 0)
                return;
            const HostInputKind kind = event.type == SDL_FINGERDOWN ? HostInputKind::PointerDown
                                       : event.type == SDL_FINGERUP ? HostInputKind::PointerUp
                                                                    : HostInputKind::PointerMove;
            QueuePointer(kind, finger, event.tfinger.x * width, event.tfinger.y * height);
            if (event.type == SDL_FINGERUP)
                m_Fingers.erase(event.tfinger.fingerId);
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
                m_OpenControllers.emplace_back(
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)), controller);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = m_OpenControllers.begin(); it != m_OpenControllers.end(); ++it)
            {
                if (it->first == event.cdevice.which)
                {
                    SDL_GameControllerClose(it->second);
                    m_OpenControllers.erase(it);
                    break;
                }
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            QueueGamepad(HostInputKind::GamepadButton, event.cbutton.which,
                         GamepadButtonIndex(event.cbutton.button),
                         event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f);
            return;
        case SDL_CONTROLLERAXISMOTION:
        {
            const float value =
                event.caxis.value < 0 ? event.caxis.value / 32768.0f : event.caxis.value / 32767.0f;
            switch (event.caxis.axis)
            {
            case SDL_CONTROLLER_AXIS_LEFTX:
                QueueGamepad(HostInputKind::GamepadAxis, event.caxis.which, 0, value);
                break;
            case SDL_CONTROLLER_AXIS_LEFTY: // SDL's y grows downwards, the profile's upwards
                QueueGamepad(HostInputKind::GamepadAxis, event.caxis.which, 1, value);
                break;
            case SDL_CONTROLLER_AXIS_RIGHTX:
                QueueGamepad(HostInputKind::GamepadAxis, event.caxis.which, 2, value);
                break;
            case SDL_CONTROLLER_AXIS_RIGHTY:
                QueueGamepad(HostInputKind::GamepadAxis, event.caxis.which, 3, value);
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                QueueGamepad(HostInputKind::GamepadButton, event.caxis.which, 10, value > 0.5f ? 1.0f : 0.0f);
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                QueueGamepad(HostInputKind::GamepadButton, event.caxis.which, 11, value > 0.5f ? 1.0f : 0.0f);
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

    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
    bool m_MouseDown = false;
    bool m_Controllers = false;
    std::map<SDL_FingerID, int> m_Fingers;
    std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> m_OpenControllers;
};
} // namespace

std::unique_ptr<PlatformHost> CreateSDLWindowHost()
{
    return std::make_unique<SDLWindowHost>();
}
