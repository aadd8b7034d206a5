/*
 * Looks for app shell functions that the program was linked without. The macro turns each
 * declaration into a row of a constant table, pairing the function's spelling with its address,
 * and a weak function nobody defined has a null address. The start-up can collect the names of the
 * null rows and turn them into one message, while a test can read all the names to compare them
 * with the headers. Nothing is stored between calls, so the order of calls does not matter.
 */
#include "Runtime/Platform/iOS/EntryPoints/ShellFunctionsCheck.h"

#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Platform/CameraCaptureInterface.h"
#include "Runtime/Platform/iOS/WWWConnectionInterface.h"

namespace
{
// One row of the table: a function's name and where the program has it.
struct ShellFunction
{
    // Made by the macro's # operator, so it is spelled exactly as the function is declared. It is
    // a string literal and stays valid for the whole run.
    const char* name;
    // Null when the program does not define it (a weak reference).
    const void* address;
};

// clang-format off
#define VELMO_SHELL_ROW(function) ShellFunction{#function, reinterpret_cast<const void*>(&function)}
// clang-format on

// One row a declaration; a test reads the headers and holds this table to
// them.
const ShellFunction kShellFunctions[] = {
    // AppShellInterface.h
    VELMO_SHELL_ROW(VelmoSelectedRenderingAPI),
    VELMO_SHELL_ROW(AppShellGfxInited),
    VELMO_SHELL_ROW(AppShellPresent),
    VELMO_SHELL_ROW(AppShellFramerateChanged),
    VELMO_SHELL_ROW(SetupGLESMainDisplay),
    VELMO_SHELL_ROW(AppShellIsGLESContextValid),
    VELMO_SHELL_ROW(AppShellRecreateGLESContextIfLost),
    VELMO_SHELL_ROW(AppShellGetDeviceDPI),
    VELMO_SHELL_ROW(AttemptRotationToDeviceOrientation),
    VELMO_SHELL_ROW(AppShellGetVendorIdentifier),
    VELMO_SHELL_ROW(AppShellGetSystemName),
    VELMO_SHELL_ROW(AppShellGetSystemVersion),
    VELMO_SHELL_ROW(AppShellGetDeviceModel),
    VELMO_SHELL_ROW(AppShellGetDeviceGeneration),
    VELMO_SHELL_ROW(AppShellQuit),
    VELMO_SHELL_ROW(AppShellOpenURL),
    VELMO_SHELL_ROW(AppShellGetDisplayRenderingSize),
    VELMO_SHELL_ROW(AppShellGetDisplaySystemSize),
    VELMO_SHELL_ROW(AppShellGetDisplayBuffers),
    VELMO_SHELL_ROW(AppShellSetDisplayRenderingResolution),
    VELMO_SHELL_ROW(KeyboardShow),
    VELMO_SHELL_ROW(KeyboardHide),
    VELMO_SHELL_ROW(KeyboardSetText),
    VELMO_SHELL_ROW(KeyboardGetText),
    VELMO_SHELL_ROW(KeyboardIsActive),
    VELMO_SHELL_ROW(KeyboardIsDone),
    VELMO_SHELL_ROW(KeyboardWasCanceled),
    VELMO_SHELL_ROW(KeyboardSetInputHidden),
    VELMO_SHELL_ROW(PlayMovieFromPathOrURL),
    VELMO_SHELL_ROW(SensorsStart),
    VELMO_SHELL_ROW(ReadMotionSensors),
    VELMO_SHELL_ROW(VelmoAdBannerTypeAvailable),
    VELMO_SHELL_ROW(VelmoCreateAdBanner),
    VELMO_SHELL_ROW(VelmoDestroyAdBanner),
    VELMO_SHELL_ROW(VelmoShowAdBanner),
    VELMO_SHELL_ROW(VelmoMoveAdBanner),
    VELMO_SHELL_ROW(VelmoAdBannerLoaded),
    VELMO_SHELL_ROW(AppShellGetMetalBundle),
    VELMO_SHELL_ROW(AppShellGetMetalDevice),
    VELMO_SHELL_ROW(AppShellGetMetalCommandQueue),
    VELMO_SHELL_ROW(AppShellGetScreenSize),
    VELMO_SHELL_ROW(AppShellIsOS81OrLater),
    // CameraCaptureInterface.h
    VELMO_SHELL_ROW(VelmoEnumVideoCaptureDevices),
    VELMO_SHELL_ROW(VelmoInitCameraCapture),
    VELMO_SHELL_ROW(VelmoStartCameraCapture),
    VELMO_SHELL_ROW(VelmoPauseCameraCapture),
    VELMO_SHELL_ROW(VelmoStopCameraCapture),
    VELMO_SHELL_ROW(VelmoCameraCaptureExtents),
    VELMO_SHELL_ROW(VelmoCameraCaptureReadToMemory),
    VELMO_SHELL_ROW(VelmoCameraCaptureVideoRotationDeg),
    VELMO_SHELL_ROW(VelmoCameraCaptureIsFlipped),
    VELMO_SHELL_ROW(IsCVTextureCacheSupported),
    // WWWConnectionInterface.h
    VELMO_SHELL_ROW(VelmoWWWStartGet),
    VELMO_SHELL_ROW(VelmoWWWStartPost),
    VELMO_SHELL_ROW(VelmoWWWDestroy),
    VELMO_SHELL_ROW(VelmoWWWDataBytes),
    VELMO_SHELL_ROW(VelmoWWWDataLength),
    VELMO_SHELL_ROW(VelmoWWWAbsoluteURL),
    VELMO_SHELL_ROW(VelmoWWWRequestAbort),
};

#undef VELMO_SHELL_ROW
} // namespace

// Walks the table in its own order, which is why the result follows the headers. An empty result
// means that every function listed has an address.
std::vector<std::string> FindMissingShellFunctions()
{
    std::vector<std::string> missing;
    for (const ShellFunction& function : kShellFunctions)
        if (function.address == nullptr)
            missing.push_back(function.name);
    return missing;
}

// Two names, KeyboardShow and KeyboardHide, give "the player's start-up found 2 functions of the
// app shell missing, which the engine calls: KeyboardShow, KeyboardHide"; a single name gives "1
// function". The names are taken as given and are not checked against the table.
std::string DescribeMissingShellFunctions(const std::vector<std::string>& names)
{
    if (names.empty())
        return std::string();
    std::string list;
    // The separator goes in front of every name but the first, so the list has no comma at either
    // end.
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return "the player's start-up found " + std::to_string(names.size()) +
           (names.size() == 1 ? " function" : " functions") +
           " of the app shell missing, which the engine calls: " + list;
}

// Takes every row whether or not its address is null, so the result is the same with and without
// the shell.
std::vector<std::string> GetCheckedShellFunctionNames()
{
    std::vector<std::string> names;
    for (const ShellFunction& function : kShellFunctions)
        names.push_back(function.name);
    return names;
}
