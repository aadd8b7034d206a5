#include "Runtime/IMGUI/IMGUIRegistration.h"

#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/GUIElements.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Player/PlayerServices.h"

namespace
{
void SetDefaultGUIFontByName(const char* fontName)
{
    // A build without built-in resources has none; the GUI then looks again
    // when it first draws text.
    SetDefaultGUIFont(static_cast<Font*>(GetBuiltinResourceOfType(Font::kClassID, fontName)));
}
} // namespace

void RegisterIMGUI(PlayerServices& services)
{
    FillSlot(services.advanceGlyphCacheFrame, &AdvanceFontFrameCounter);
    FillSlot(services.setDefaultGUIFont, &SetDefaultGUIFontByName);
    InstallGUIManagerSteps(services);
    InstallTextMeshCacheSteps(services);
    InstallGUIRepaintClip();
    InstallGUIStyleTransfers();
    InstallGUILayerCameraHook();
}
