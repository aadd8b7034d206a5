#pragma once
// The project's build-time choices for the player (global manager, slot 0):
// names and bundle identifier, screen size and orientation, which
// orientations auto-rotation may use, the highest graphics API allowed,
// display-buffer depths, rendering path and colour space, audio categories,
// the default cursor, and flags other platforms use. Preloaded from
// "mainData" before graphics exist, so the app shell can read it while it
// sets up the window. Readers use the fields directly.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/GameManager.h"

#include <string>

class PlayerSettings : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(PlayerSettings, 129, GlobalGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);
    ~PlayerSettings() override = default;

    // Applies the default cursor when loaded with the device present (awake
    // modes 1 and 2).
    void AwakeAfterLoad(int awakeMode) override;
    // Rendering path into 0..2, colour space into 0..1.
    void CheckConsistency() override;

    // 0 portrait, 1 upside down, 2 landscape right, 3 landscape left; other
    // indices are logged and answer false.
    bool GetAutorotationAllowed(int orientation) const;
    // The stored colour space when the device supports linear rendering,
    // else 0 (gamma).
    int GetActiveColorSpace() const;
    int GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    // Writes the default-cursor record from defaultCursor and cursorHotspot.
    void ApplyDefaultCursor() const;

    static void InitializeClass();
    static void PostInitializeClass();

    struct AspectRatios
    {
        bool others = true;
        bool aspect4by3 = true;
        bool aspect5by4 = true;
        bool aspect16by10 = true;
        bool aspect16by9 = true;
        static const char* GetTypeString() { return "AspectRatios"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
    };

    std::string companyName;
    std::string productName;
    InstanceID defaultCursor = 0; // a Texture2D
    Vector2f cursorHotspot = Vector2f(0.0f, 0.0f);
    bool AndroidProfiler = false;
    int defaultScreenOrientation = 4;
    int targetDevice = 2;
    int targetGlesGraphics = 1;
    int targetIOSGraphics = -1;
    int targetResolution = 0;
    static constexpr int kDefaultAccelerometerFrequency = 60;
    int accelerometerFrequency = kDefaultAccelerometerFrequency;
    int defaultScreenWidth = 1024;
    int defaultScreenHeight = 768;
    int defaultScreenWidthWeb = 960;
    int defaultScreenHeightWeb = 600;
    int displayResolutionDialog = 1;
    AspectRatios m_SupportedAspectRatios;
    int m_RenderingPath = 1;
    int m_MobileRenderingPath = 1;
    int m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = true;
    bool m_Stereoscopic3D = false;
    int androidShowActivityIndicatorOnLoading = -1;
    int iosShowActivityIndicatorOnLoading = -1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;      // "Override IPod Music"
    bool prepareIOSForRecording = false; // "Prepare IOS For Recording"
    bool enableHWStatistics = true;
    bool usePlayerLog = true;
    bool stripPhysics = false;
    // Stored and carried through; nothing in the player reads it.
    bool reservedFlag = false;
    bool visibleInBackground = false;
    int macFullscreenMode = 2;
    int d3d9FullscreenMode = 1;
    bool d3d11ForceExclusiveMode = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    unsigned int xboxSpeechDB = 0;
    bool xboxEnableFitness = false;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int videoMemoryForVertexBuffers = 0;
    // Run-time only: never serialized, not set by the player.
    std::string absoluteURL;
    std::string iPhoneBundleIdentifier = "com.Company.ProductName";
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
};

// The PlayerSettings of manager slot 0, or null.
PlayerSettings* GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPointer();
