/*
 * Moves the player's settings to and from files and puts the default cursor into effect. Transfer
 * walks the fields in one fixed order and converts older values while reading; CheckConsistency
 * then has two ranges to enforce whenever it is called. The cursor is applied by
 * ApplyDefaultCursor, which is reached from AwakeAfterLoad when a graphics device is present and
 * from PostInitializeClass for the settings already in the manager slot.
 */
#include "Runtime/Objects/Settings/PlayerSettings.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/DefaultCursor.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Settings/SettingsServices.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"

#include <algorithm>

namespace
{
// Texture2D: the class the default cursor must be.
constexpr int32_t kTexture2DClassID = 28;
constexpr uint32_t kVector2MetaFlags = 0x200000;
} // namespace

PlayerSettings::PlayerSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

PlayerSettings* GetPlayerSettings()
{
    // The slot hands back a plain Object, so its class is checked before the static_cast; an empty
    // slot or an object of another class gives null.
    Object* manager = GetManagerFromSlot(kPlayerSettingsSlot);
    return manager != nullptr && manager->IsDerivedFrom(PlayerSettings::kClassID)
               ? static_cast<PlayerSettings*>(manager)
               : nullptr;
}

PlayerSettings* GetPlayerSettingsPointer()
{
    return GetPlayerSettings();
}

void PlayerSettings::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    SettingsServices& services = GetSettingsServices();
    // The callback is optional and is tested before it is called. Settings that load before the
    // device exists skip the cursor here, and PostInitializeClass covers them through the manager
    // slot.
    if ((awakeMode == 1 || awakeMode == 2) && services.isGfxDevice != nullptr && services.isGfxDevice())
        ApplyDefaultCursor();
}

void PlayerSettings::CheckConsistency()
{
    // A value outside the range moves to the nearest end: a rendering path of 5 becomes 2 and one
    // of -1 becomes 0.
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 2);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        LogMessage("orientation out of range", 0, "", __LINE__, kLogModeError, 0, 0);
        return false;
    }
}

int PlayerSettings::GetActiveColorSpace() const
{
    SettingsServices& services = GetSettingsServices();
    // An unset callback counts as no support. A stored 1 then answers 0, while m_ActiveColorSpace
    // itself keeps its value for saving.
    const bool linear = services.supportsLinearColorSpace != nullptr && services.supportsLinearColorSpace();
    return linear ? m_ActiveColorSpace : 0;
}

void PlayerSettings::ApplyDefaultCursor() const
{
    // Identifier 0 skips the lookup. No cursor, a missing object and an object of another class
    // all end as null, which is still passed on together with the hotspot, so the record is
    // written in every case.
    Object* texture = defaultCursor != 0 ? InstanceIDToObject(defaultCursor) : nullptr;
    // The lookup can return an object of any class; comparing by class number does the check
    // without needing the Texture2D type here.
    if (texture != nullptr && !texture->IsDerivedFrom(kTexture2DClassID))
        texture = nullptr;
    SetDefaultCursor(texture, cursorHotspot.x, cursorHotspot.y);
}

void PlayerSettings::InitializeClass()
{
    // Ties the names used by older content to the fields that Transfer now calls
    // defaultScreenWidthWeb and defaultScreenHeightWeb. A later rename of either field has to be
    // followed here as well.
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::PostInitializeClass()
{
    // The slot may be empty at this point, in which case there is nothing to apply.
    if (PlayerSettings* settings = GetPlayerSettings())
        settings->ApplyDefaultCursor();
}

// The field names are no C++ identifiers, so they are spelled out instead of using TRANSFER. The
// order is that of the stream, not of the struct: others is declared first but transferred last.
template <class TransferFunction> void PlayerSettings::AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(aspect4by3, "4:3");
    transfer.Transfer(aspect5by4, "5:4");
    transfer.Transfer(aspect16by10, "16:10");
    transfer.Transfer(aspect16by9, "16:9");
    transfer.Transfer(others, "Others");
    transfer.Align();
}

// Reading and writing share this one sequence, so moving, adding or dropping a field or an Align
// changes the stored layout for both. Each run of flags is followed by an Align before wider
// values go on.
template <class TransferFunction> void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER(AndroidProfiler);
    transfer.Align();
    TRANSFER(defaultScreenOrientation);
    TRANSFER(targetDevice);
    TRANSFER(targetGlesGraphics);
    TRANSFER(targetIOSGraphics);
    // Content of older versions stored values that mean something else now.
    // They are converted where they come in, never on the way out: a write,
    // a reference remap or a type-tree build must leave the object as it is.
    if constexpr (TransferFunction::IsReading())
    {
        // Only the stored value 9000 is replaced; others, such as the default -1, pass through.
        if (targetIOSGraphics == 9000)
            targetIOSGraphics = 4;
    }
    TRANSFER(targetResolution);
    if constexpr (TransferFunction::IsReading())
    {
        // 2 becomes 0 and 1 becomes 6. Neither result is itself a value that gets converted, so
        // content that is written again and read back stays the same.
        if (targetResolution == 2)
            targetResolution = 0;
        else if (targetResolution == 1)
            targetResolution = 6;
    }
    TRANSFER(accelerometerFrequency);
    transfer.Align();
    TRANSFER(companyName);
    TRANSFER(productName);
    // The member is a bare instance identifier, so the reference type is named by hand. Reading
    // stores the identifier only; the texture is looked up in ApplyDefaultCursor.
    transfer.TransferPPtr(defaultCursor, "defaultCursor", "PPtr<Texture2D>");
    transfer.TransferWithTypeString(cursorHotspot, "cursorHotspot", Vector2f::kTypeName, kVector2MetaFlags);
    TRANSFER(defaultScreenWidth);
    TRANSFER(defaultScreenHeight);
    TRANSFER(defaultScreenWidthWeb);
    TRANSFER(defaultScreenHeightWeb);
    TRANSFER(m_RenderingPath);
    TRANSFER(m_MobileRenderingPath);
    TRANSFER(m_ActiveColorSpace);
    TRANSFER(m_MTRendering);
    TRANSFER(m_MobileMTRendering);
    TRANSFER(m_UseDX11);
    TRANSFER(m_Stereoscopic3D);
    transfer.Align();
    TRANSFER(iosShowActivityIndicatorOnLoading);
    TRANSFER(androidShowActivityIndicatorOnLoading);
    TRANSFER(displayResolutionDialog);
    TRANSFER(allowedAutorotateToPortrait);
    TRANSFER(allowedAutorotateToPortraitUpsideDown);
    TRANSFER(allowedAutorotateToLandscapeRight);
    TRANSFER(allowedAutorotateToLandscapeLeft);
    TRANSFER(useOSAutorotation);
    TRANSFER(use32BitDisplayBuffer);
    TRANSFER(use24BitDepthBuffer);
    transfer.Align();
    TRANSFER(defaultIsFullScreen);
    TRANSFER(defaultIsNativeResolution);
    TRANSFER(runInBackground);
    TRANSFER(captureSingleScreen);
    // This name and the next contain spaces, which the TRANSFER macro cannot produce from a member
    // name.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    TRANSFER(enableHWStatistics);
    TRANSFER(usePlayerLog);
    TRANSFER(stripPhysics);
    TRANSFER(forceSingleInstance);
    TRANSFER(resizableWindow);
    // Keeps its place in the stream: without this call, the flags after it would be read from the
    // wrong position.
    TRANSFER(reservedFlag);
    TRANSFER(gpuSkinning);
    TRANSFER(xboxPIXTextureCapture);
    TRANSFER(xboxEnableAvatar);
    TRANSFER(xboxEnableKinect);
    TRANSFER(xboxEnableKinectAutoTracking);
    TRANSFER(xboxEnableFitness);
    TRANSFER(visibleInBackground);
    transfer.Align();
    TRANSFER(macFullscreenMode);
    TRANSFER(d3d9FullscreenMode);
    TRANSFER(d3d11ForceExclusiveMode);
    transfer.Align();
    // An integer between two runs of flags, hence an Align before it and another after the two
    // flags that follow.
    TRANSFER(xboxSpeechDB);
    TRANSFER(xboxEnableHeadOrientation);
    TRANSFER(xboxEnableGuest);
    transfer.Align();
    TRANSFER(videoMemoryForVertexBuffers);
    TRANSFER(m_SupportedAspectRatios);
    TRANSFER(iPhoneBundleIdentifier);
    TRANSFER(metroEnableIndependentInputSource);
    TRANSFER(metroEnableLowLatencyPresentationAPI);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)
VELMO_CLASS_PREREGISTRATION(PlayerSettings, PlayerSettings::PreRegister(&PlayerSettings::InitializeClass,
                                                                        &PlayerSettings::PostInitializeClass))
