#include "Game/Sample/SampleDeviceReport.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Display.h"
#include "Managed/VelmoEngine/Handheld.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <string>
#include <vector>

using Sample::SampleDeviceReport;
using VelmoEngine::Display;

NABRIX_DEFINE_CLASS(SampleDeviceReport, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleDeviceReport")
{
    using S = SampleDeviceReport;
    b.Field<&S::reportFrame>("reportFrame");
    b.Field<&S::framesSeen>("framesSeen", nabrix::kFieldAttrPrivate);
    b.Field<&S::changesHeard>("changesHeard", nabrix::kFieldAttrPrivate);
    b.Method<&S::OnEnable>("OnEnable");
    b.Method<&S::OnDisable>("OnDisable");
    b.Method<&S::Update>("Update");
    b.Method<&S::DisplaysChanged>("DisplaysChanged");
}

namespace
{
std::string DeviceUtf8(System::String* text)
{
    if (text == nullptr)
        return "null";
    std::vector<char> bytes;
    nabrix::StringToUtf8(text, bytes);
    return std::string(bytes.data());
}

std::string Size(int32_t w, int32_t h)
{
    return std::to_string(w) + " x " + std::to_string(h);
}
} // namespace

void SampleDeviceReport::OnEnable()
{
    Display::add_onDisplaysUpdated(
        nabrix::MakeDelegate<Display::DisplaysUpdatedDelegate, &SampleDeviceReport::DisplaysChanged>(this));
}

void SampleDeviceReport::OnDisable()
{
    Display::remove_onDisplaysUpdated(
        nabrix::MakeDelegate<Display::DisplaysUpdatedDelegate, &SampleDeviceReport::DisplaysChanged>(this));
}

void SampleDeviceReport::DisplaysChanged()
{
    changesHeard++;
    LogAtFrame("device displays changed: " + std::to_string(Display::displays->Length()));
}

void SampleDeviceReport::Update()
{
    if (framesSeen < 0)
        return;
    if (framesSeen++ < reportFrame)
        return;
    framesSeen = -1;
    Report();
}

void SampleDeviceReport::Report()
{
    const VelmoEngine::iPhoneGeneration generation = VelmoEngine::iPhone::get_generation();
    auto* args = nabrix::ArrayOf<System::Object*>::New(1);
    args->Items()[0] = nabrix::BoxResult(VelmoEngine::Screen::get_dpi());
    LogAtFrame("device " +
               DeviceUtf8(nabrix::CallVirtual<&System::Object::ToString>(nabrix::BoxResult(generation))) +
               " (generation " + std::to_string(int32_t(generation)) + "), model '" +
               DeviceUtf8(VelmoEngine::SystemInfo::get_deviceModel().Get()) + "', " +
               DeviceUtf8(nabrix::StringFormat(nabrix::StringNewUtf8("{0:F0}"), args)) + " dots an inch");
    nabrix::ArrayOf<Display*>* displays = Display::displays.Get();
    for (int32_t i = 0; i < displays->Length(); i++)
    {
        Display* display = (*displays)[i];
        const VelmoEngine::RenderBuffer color = display->get_colorBuffer();
        const VelmoEngine::RenderBuffer depth = display->get_depthBuffer();
        LogAtFrame("device display " + std::to_string(i + 1) + " of " + std::to_string(displays->Length()) +
                   (display == Display::get_main().Get() ? " (main)" : "") + " renders " +
                   Size(display->get_renderingWidth(), display->get_renderingHeight()) + " of a " +
                   Size(display->get_systemWidth(), display->get_systemHeight()) +
                   " screen, its colour buffer " + (color.m_BufferPtr != nullptr ? "given" : "none") +
                   ", its depth buffer " + (depth.m_BufferPtr != nullptr ? "given" : "none"));
    }
    nabrix::Ref<Display> main = Display::get_main();
    main->Activate();
    const int32_t w = main->get_renderingWidth();
    const int32_t h = main->get_renderingHeight();
    main->SetRenderingResolution(w, h);
    LogAtFrame("device main display activated, asked for " + Size(w, h) + " again, renders " +
               Size(main->get_renderingWidth(), main->get_renderingHeight()) + ", " +
               std::to_string(changesHeard) + " display changes heard");
}
