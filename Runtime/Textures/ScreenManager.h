#pragma once
// The engine's record of the screen: size, full-screen state, orientation,
// the allowed auto-rotation orientations, and the requests scripts make,
// applied once per frame. The platform subclass answers most of it; one
// instance exists between engine start-up and shutdown (GetScreenManager).
#include <cstdint>
#include <vector>

class PlayerSettings;

// ScreenOrientation values.
enum
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5
};

// Bits of the allowed auto-rotation orientations.
enum
{
    kAutorotateToPortrait = 1,
    kAutorotateToPortraitUpsideDown = 2,
    kAutorotateToLandscapeLeft = 4,
    kAutorotateToLandscapeRight = 8
};

struct ScreenResolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager();

    // Stored until the next HandleResolutionRequests; fullScreen -1 none,
    // 0 windowed, 1 full screen.
    virtual void RequestResolution(int width, int height, int fullScreen, int refreshRate);
    // Once per frame: applies the pending requests; true when any was applied.
    virtual bool HandleResolutionRequests();
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate);
    virtual std::vector<ScreenResolution> GetResolutions() const { return {}; }
    virtual ScreenResolution GetCurrentResolution() const;

    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    virtual bool GetCursorInsideWindow() const { return true; }
    virtual void SetCursorInsideWindow(bool) {}
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}

    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_FullScreen; }
    virtual bool IsStereoscopic() const { return false; }

    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    // Rounded to the nearest pixel.
    virtual void SetCurrentResolution(float width, float height);
    // Sets or clears the bit, then asks the platform to look at the
    // interface orientation again.
    virtual void SetAllowedOrientation(int bit, bool allowed);

    void SetFullScreen(bool fullScreen);
    void SetAllowCursorFlag(bool flag);
    bool GetAllowCursorFlag() const { return m_AllowCursor; }
    int GetAllowedOrientations() const { return m_AllowedOrientations; }
    bool IsOrientationAllowed(int bit) const { return (m_AllowedOrientations & bit) != 0; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    // Full screen as scripts set it: recorded only when it differs.
    void RequestFullScreen(bool fullScreen);

    // The player settings' allowed auto-rotation orientations, asked in the
    // order portrait, upside down, landscape right, landscape left.
    struct AutorotationSettings
    {
        bool portrait = true, portraitUpsideDown = true, landscapeRight = true, landscapeLeft = true;
    };
    void ApplyAutorotationSettings(const AutorotationSettings& settings);
    // The default-orientation setting 0..3: Portrait, PortraitUpsideDown,
    // LandscapeRight, LandscapeLeft; others request nothing.
    void RequestDefaultOrientation(int setting);
    // The player settings' orientations at start-up: the allowed
    // auto-rotation set, then the default orientation (setting 4 asks for
    // auto-rotation; other unknown settings keep the current request).
    void ApplyPlayerSettingsOrientations(const PlayerSettings& settings);

    // Asked to re-evaluate the interface orientation (the shell's
    // AttemptRotationToDeviceOrientation); null: nothing to ask.
    static void SetPlatformOrientationCallback(void (*callback)());

    // The instance identifier of the lower-resolution blit texture (0 before
    // its first use; see GetLowerResBlitTexture).
    int32_t GetLowerResBlitTextureID() const { return m_LowerResBlitTexture; }
    void SetLowerResBlitTextureID(int32_t instanceID) { m_LowerResBlitTexture = instanceID; }
    // Deletes the blit texture; the engine's shutdown calls it while objects
    // still exist.
    void ReleaseLowerResBlitTexture();

protected:
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullScreen = -1;
    int m_RequestedRefreshRate = -1;
    bool m_AllowCursor = true;
    bool m_FullScreen = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_AllowedOrientations = 0;
    int m_ScreenOrientation = kPortrait;
    int m_RequestedOrientation = 0;
    int32_t m_LowerResBlitTexture = 0;
};

// Null before engine start-up and after shutdown.
ScreenManager* GetScreenManager();
// Takes ownership; null deletes the current one.
void SetScreenManager(ScreenManager* manager);

struct PlayerServices;
// Fills the player's cursor slots: each frame the screen manager hears
// whether the mouse is inside the screen, and pausing or quitting takes the
// cursor out of the window and no longer allows it.
void RegisterScreenManager(PlayerServices& services);
