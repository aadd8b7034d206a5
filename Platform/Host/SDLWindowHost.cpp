// The window host: an SDL2 window with an OpenGL ES context on EGL. The EAGL
// contexts are made on the same EGL display and configuration and made
// current with the window's surface, so presenting blits the drawable onto
// the window and swaps.
#define EGL_NO_X11
#include "Platform/Host/PlatformHost.h"
#include "Platform/Host/SDLInputTranslator.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
class SDLWindowHost final : public PlatformHost
{
public:
    // With a scale of 1 a point is one window unit, so a screen of 320 by 480 points opens a
    // window of 320 by 480.
    SDLWindowHost() { m_ScreenScale = 1; }
    ~SDLWindowHost() override { Close(); }

    const char* Name() const override { return "window"; }

    // Checks the environment, the video driver, the context and then the EGL handles in turn. A
    // step that fails fills error and gives back the window and subsystems started before it, so
    // Open can be called again.
    bool Open(std::string& error) override
    {
        // SDL must create its context through EGL so that ours share its display.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        // Without a display to name, SDL's drivers would only print their own
        // complaints (such as the Wayland one's about XDG_RUNTIME_DIR) before
        // settling for one that shows nothing.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // Being set is enough, even to an empty value: a driver named by the user skips both
        // display checks, and the driver test after SDL has started decides instead.
        const bool named = std::getenv("SDL_VIDEODRIVER") != nullptr;
        // An empty variable counts as unset. This return comes before SDL is started, so there is
        // nothing to undo.
        if (!named && (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0'))
        {
            error = "no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); start "
                    "without -window to run headless, or on a virtual display (Xvfb, see README)";
            return false;
        }
        if (!named && (wayland == nullptr || *wayland == '\0'))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        // SDL counts the starts of a subsystem, so this one has to be matched by one
        // SDL_QuitSubSystem, either in a failing path below or in Close.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        // Without a display SDL settles for a driver that shows nothing; a
        // window nobody can see is not what was asked for.
        const char* driver = SDL_GetCurrentVideoDriver();
        // This still catches SDL_VIDEODRIVER=dummy, which passed the checks above because a driver
        // was named.
        if (driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)
        {
            error = std::string("no display to show a window on (SDL video driver '") +
                    (driver ? driver : "none") + "'); start without -window to run headless";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        // SDL picks the EGL configuration while it creates the window, so these attributes have to
        // be set before SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        const int width = static_cast<int>(m_ScreenWidth * m_ScreenScale);
        const int height = static_cast<int>(m_ScreenHeight * m_ScreenScale);
        // ES 3.0 is tried first, then 2.0. The window is made anew for the second try because its
        // configuration was chosen from the attributes of the first.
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
            // After two failed tries m_Window is null again, so a null m_Context below also means
            // that no window is left.
            SDL_DestroyWindow(m_Window);
            m_Window = nullptr;
        }
        if (!m_Context)
        {
            // The error text is read before the subsystem stops. The subsystem is stopped here by
            // hand because Close does so only together with a window, and there is none.
            error = std::string("cannot open an OpenGL ES window: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        // Game controllers are optional: without the subsystem there are none.
        m_Controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        // Typed text goes to the on-screen keyboard while it is up.
        SDL_StartTextInput();
        // The swap interval and the eglGetCurrent calls below work on the current context, so the
        // window's context must be current first.
        SDL_GL_MakeCurrent(m_Window, m_Context);
        SDL_GL_SetSwapInterval(0); // the host clock paces the frames
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        // The configuration is found again by its id: given EGL_CONFIG_ID, eglChooseConfig ignores
        // other criteria and returns that one configuration. Contexts made from it match the
        // window's surface.
        EGLint configId = 0;
        eglQueryContext(display, eglGetCurrentContext(), EGL_CONFIG_ID, &configId);
        const EGLint attributes[] = {EGL_CONFIG_ID, configId, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // If SDL had made its context through another interface, such as GLX, EGL would have no
        // current display or surface and this test would catch it.
        if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
            !eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        {
            error = "the SDL window's context is not an EGL context";
            Close();
            return false;
        }
        // The handles are stored only once everything has succeeded, so a failed Open leaves them
        // null.
        m_Display = display;
        m_Config = config;
        m_Surface = surface;
        return true;
    }

    // Undoes Open in reverse dependency order: the context before its window, the controllers
    // before their subsystem, the video subsystem last. Each handle is cleared as it goes, so a
    // second call, such as the destructor's after an explicit Close, finds nothing to release.
    void Close() override
    {
        if (m_Context)
        {
            SDL_GL_MakeCurrent(m_Window, nullptr);
            SDL_GL_DeleteContext(m_Context);
            m_Context = nullptr;
        }
        // The open controllers belong to the game controller subsystem and have to be closed
        // before it stops.
        m_Translator.CloseControllers();
        if (m_Controllers)
        {
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
            m_Controllers = false;
        }
        // A window exists just when Open has left the video subsystem running, so m_Window also
        // tells whether there is a start to match.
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
            {
                // The size is asked for again with each event, since ShowDrawable can swap width
                // and height while the program runs.
                int width = 0, height = 0;
                SDL_GetWindowSize(m_Window, &width, &height);
                // Translate appends, so without the clear the input of earlier events would be
                // queued a second time. The vector is a member to reuse its memory.
                m_Translated.clear();
                m_Translator.Translate(event, width, height, m_ScreenScale, m_Translated);
                for (const HostInputEvent& e : m_Translated)
                    QueueInput(e);
            }
        }
    }

protected:
    // Expects the context that owns readFramebuffer to be current with the window's surface, so
    // that framebuffer 0 is the window. ES 3 contexts blit; older ones take the textured quad.
    void ShowDrawable(unsigned readFramebuffer, int width, int height) override
    {
        int windowWidth = width, windowHeight = height;
        SDL_GL_GetDrawableSize(m_Window, &windowWidth, &windowHeight);
        // The window turns with the interface: a landscape drawable gets a
        // landscape window (and the mouse its turned points) from then on,
        // centred again by its new size: left where the upright window was
        // centred, a wide window's top would lie above a short screen.
        if ((width > height) != (windowWidth > windowHeight))
        {
            // The swap is done in window units, which can differ from the pixels of
            // SDL_GL_GetDrawableSize. For example, a 480 by 320 drawable over a 320 by 480 window
            // makes it 480 by 320. A square drawable counts as upright.
            int pointsWide = 0, pointsHigh = 0;
            SDL_GetWindowSize(m_Window, &pointsWide, &pointsHigh);
            SDL_SetWindowSize(m_Window, pointsHigh, pointsWide);
            SDL_SetWindowPosition(m_Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        // The version is asked of the context that is current now, which need not be the one SDL
        // made in Open.
        EGLint version = 0;
        eglQueryContext(static_cast<EGLDisplay>(m_Display), eglGetCurrentContext(),
                        EGL_CONTEXT_CLIENT_VERSION, &version);
        if (version < 3)
        {
            ShowDrawableES2(readFramebuffer, width, height, windowWidth, windowHeight);
            SwapWindow();
            return;
        }
        // The draw binding is changed to the window for the blit and put back after the swap, so
        // that later drawing does not land in the window.
        GLint previousDraw = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The blit stretches the drawable to the window's pixels. Only colour is copied: GL does
        // not allow linear filtering for depth or stencil.
        glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        SwapWindow();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    }

    // Both ways of presenting and the launch image end here, so a failed swap is reported to the
    // base class from one place.
    void SwapWindow()
    {
        if (eglSwapBuffers(static_cast<EGLDisplay>(m_Display), static_cast<EGLSurface>(m_Surface)) ==
            EGL_FALSE)
            NoteFailedEGLCall();
    }

    // ES 2.0 has no blit and one framebuffer binding: the drawable is copied
    // into a texture and drawn over the window with a quad. Everything it
    // touches is put back, since the engine's state mirror expects it so.
    void ShowDrawableES2(GLuint readFramebuffer, int width, int height, int windowWidth, int windowHeight)
    {
        GLint framebuffer = 0, program = 0, texture = 0, activeTexture = 0, arrayBuffer = 0, viewport[4] = {};
        GLint attribEnabled = 0, attribSize = 4, attribType = GL_FLOAT, attribNormalized = 0,
              attribStride = 0, attribBuffer = 0;
        void* attribPointer = nullptr;
        GLboolean colorMask[4] = {};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // The active unit is saved before unit 0 is selected, because GL_TEXTURE_BINDING_2D
        // answers for the active unit. In the other order the caller's unit would be lost.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &attribSize);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_TYPE, &attribType);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &attribNormalized);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribStride);
        // An attribute remembers the buffer that was bound when its pointer was set, which is
        // separate from the current GL_ARRAY_BUFFER binding. Both are saved.
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attribBuffer);
        glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &attribPointer);
        const GLenum switches[] = {GL_BLEND,     GL_DEPTH_TEST,   GL_SCISSOR_TEST,
                                   GL_CULL_FACE, GL_STENCIL_TEST, GL_DITHER};
        GLboolean enabled[6] = {};
        // Blending, tests, culling and dithering left on by the caller could change or hide the
        // quad, so they are off for the draw.
        for (int i = 0; i < 6; ++i)
        {
            enabled[i] = glIsEnabled(switches[i]);
            glDisable(switches[i]);
        }

        // This may bind a texture of its own, so it has to come after the caller's binding has
        // been saved.
        PreparePresentProgramES2();
        glBindTexture(GL_TEXTURE_2D, m_PresentTexture);
        glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer);
        // The copy reads from the framebuffer just bound and defines the texture's storage anew,
        // so a drawable that changes size needs no extra step. GL_RGB leaves the alpha out.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, width, height, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(m_PresentProgram);
        // With no buffer bound the pointer below is a plain memory address; with one bound it
        // would be read as an offset into that buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Four corners in clip space, drawn as a strip of two triangles: lower left, lower right,
        // upper left, upper right.
        static const float kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
        glEnableVertexAttribArray(0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

        // glVertexAttribPointer takes up the buffer bound at the time of the call, so the
        // attribute's own buffer is bound first and the caller's general binding is restored after
        // it.
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(attribBuffer));
        glVertexAttribPointer(0, attribSize, static_cast<GLenum>(attribType),
                              attribNormalized ? GL_TRUE : GL_FALSE, attribStride, attribPointer);
        if (!attribEnabled)
            glDisableVertexAttribArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        for (int i = 0; i < 6; ++i)
            if (enabled[i])
                glEnable(switches[i]);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glUseProgram(static_cast<GLuint>(program));
        // The texture goes back while unit 0 is still active; only then is the caller's unit
        // selected again.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    }

    // The launch image over the whole window, drawn in the window's own
    // context (the engine's contexts keep their state), then the context
    // that was current is current again.
    void DrawLaunchImage(const uint8_t* rgba, int width, int height) override
    {
        // The draw and read surfaces are saved along with the context, since eglMakeCurrent needs
        // all of them to restore it.
        EGLDisplay display = eglGetCurrentDisplay();
        EGLContext previous = eglGetCurrentContext();
        EGLSurface draw = eglGetCurrentSurface(EGL_DRAW);
        EGLSurface read = eglGetCurrentSurface(EGL_READ);
        SDL_GL_MakeCurrent(m_Window, m_Context);
        int windowWidth = width, windowHeight = height;
        SDL_GL_GetDrawableSize(m_Window, &windowWidth, &windowHeight);
        PreparePresentProgramES2();
        // GL's first row is the bottom one.
        std::vector<uint8_t> flipped(static_cast<size_t>(width) * height * 4);
        const size_t row = static_cast<size_t>(width) * 4;
        // Row y goes to row height - 1 - y: with a height of 3, row 0 lands in row 2. rgba must
        // hold width * height * 4 bytes.
        for (int y = 0; y < height; ++y)
            std::copy(rgba + y * row, rgba + (y + 1) * row, flipped.begin() + (height - 1 - y) * row);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_PresentTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        glViewport(0, 0, windowWidth, windowHeight);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glUseProgram(m_PresentProgram);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        static const float kCorners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
        glEnableVertexAttribArray(0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SwapWindow();
        // If no context was current before, or the window's own one was, there is nothing to
        // switch back to and the window's context stays current.
        if (previous != EGL_NO_CONTEXT && previous != static_cast<EGLContext>(m_Context))
            eglMakeCurrent(display, draw, read, previous);
    }

    // The copy's texture and program, made in the context presenting (again
    // after a lost context was replaced).
    void PreparePresentProgramES2()
    {
        // Texture and program names belong to the context they were made in. They are reused while
        // that context is current and made again when another one presents, for example after the
        // launch image was drawn in the window's context.
        EGLContext context = eglGetCurrentContext();
        if (context == m_PresentContext && m_PresentProgram != 0)
            return;
        m_PresentContext = context;
        glGenTextures(1, &m_PresentTexture);
        glBindTexture(GL_TEXTURE_2D, m_PresentTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // ES 2.0 samples textures whose sides are not powers of two only with clamped edges and
        // without mipmap filters, and a drawable can have such a size.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The vertex shader maps corners from -1..1 to texture coordinates 0..1: -1 gives 0 and 1
        // gives 1. The sampler is left at its default of 0, so the texture has to be bound on unit
        // 0.
        const char* vertex =
            "attribute vec2 corner; varying vec2 uv;\n"
            "void main() { uv = corner * 0.5 + 0.5; gl_Position = vec4(corner, 0.0, 1.0); }\n";
        const char* fragment = "precision mediump float; uniform sampler2D drawable; varying vec2 uv;\n"
                               "void main() { gl_FragColor = texture2D(drawable, uv); }\n";
        GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
        glShaderSource(shaders[0], 1, &vertex, nullptr);
        glShaderSource(shaders[1], 1, &fragment, nullptr);
        m_PresentProgram = glCreateProgram();
        for (GLuint shader : shaders)
        {
            glCompileShader(shader);
            glAttachShader(m_PresentProgram, shader);
        }
        // The location has to be bound before linking to take effect. Both draws feed the corners
        // through attribute 0.
        glBindAttribLocation(m_PresentProgram, 0, "corner");
        glLinkProgram(m_PresentProgram);
        // The shaders stay alive while they are attached to the program, so deleting them here
        // just hands them over to it.
        for (GLuint shader : shaders)
            glDeleteShader(shader);
    }

private:
    SDL_Window* m_Window = nullptr;
    SDL_GLContext m_Context = nullptr;
    // The context in which m_PresentTexture and m_PresentProgram were made; the names mean nothing
    // in another one.
    void* m_PresentContext = nullptr;
    GLuint m_PresentTexture = 0;
    GLuint m_PresentProgram = 0;
    // Whether the game controller subsystem was started, so that Close stops it only then.
    bool m_Controllers = false;
    SDLInputTranslator m_Translator;
    std::vector<HostInputEvent> m_Translated;
};
} // namespace

// Nothing is shown yet: the window is created by Open.
std::unique_ptr<PlatformHost> CreateSDLWindowHost()
{
    return std::make_unique<SDLWindowHost>();
}
