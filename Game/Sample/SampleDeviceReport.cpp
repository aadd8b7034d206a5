/*
 * Writes a set of log lines about the device within a single Update. Report goes through the
 * displays first, passes the main display's size to ReportGraphics and ends with ReportSettings,
 * so an exception that escapes one step drops the steps after it. Small helpers turn flags,
 * numbers, enums and sizes into text. Apart from that, the object listens for display changes
 * between OnEnable and OnDisable, and the count heard so far goes into the main display's line.
 */
#include "Game/Sample/SampleDeviceReport.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Display.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Handheld.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using Sample::SampleDeviceReport;
using VelmoEngine::ComputeBuffer;
using VelmoEngine::Display;
using VelmoEngine::Matrix4x4;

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
// Whether the device's form of the projection keeps the depth range and
// the way up the engine's own form has.
std::string DepthAndUp(const Matrix4x4& engine, const Matrix4x4& device)
{
    // In a projection matrix m22 and m23 scale and shift the depth, and m11 scales the height. The
    // comparison is exact, so the slightest difference counts as a change. An orthographic view 10
    // units high has m11 = 2 / 10 = 0.2; a device form with -0.2 is upside down and reads as
    // "turns".
    const bool depth = engine.m22 == device.m22 && engine.m23 == device.m23;
    const bool up = engine.m11 == device.m11;
    return std::string(depth ? "keeps" : "changes") + " its depth range and " + (up ? "keeps" : "turns") +
           " its way up";
}

// Gives a bare character pointer, which cannot be added to a string literal. A caller that starts
// its line with a literal has to wrap the answer in std::string first.
const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string Fixed(float value)
{
    // snprintf writes at most 31 characters and the ending zero here, so a huge value is cut short
    // and does not run past the array.
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", double(value));
    return text;
}

// The boxed value keeps its enum type, so the virtual ToString can answer for that enum; a cast to
// an integer would give only the number.
template <class Enum> std::string EnumName(Enum value)
{
    return Sample::LogText(nabrix::CallVirtual<&System::Object::ToString>(nabrix::BoxResult(value)));
}

std::string Size(int32_t w, int32_t h)
{
    return std::to_string(w) + " x " + std::to_string(h);
}
} // namespace

// The event belongs to Display as a whole and not to one display, so each subscription made here
// needs its removal in OnDisable, or the event would still hold a handler for a disabled object.
void SampleDeviceReport::OnEnable()
{
    Display::add_onDisplaysUpdated(
        nabrix::MakeDelegate<Display::DisplaysUpdatedDelegate, &SampleDeviceReport::DisplaysChanged>(this));
}

// The delegate is a new one, built from the same method and the same object as in OnEnable. Those
// two are what identify the handler to remove, so both places must name the same pair.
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
    // Nothing else in the class touches framesSeen; it is the state DueOnce works with from frame
    // to frame.
    if (Sample::DueOnce(framesSeen, reportFrame))
        Report();
}

void SampleDeviceReport::Report()
{
    const VelmoEngine::iPhoneGeneration generation = VelmoEngine::iPhone::get_generation();
    // The format call takes its values as an array of objects, so the density is boxed into an
    // array of one. F0 leaves no decimals: 326.4 is written as 326.
    auto* args = nabrix::ArrayOf<System::Object*>::New(1);
    args->Items()[0] = nabrix::BoxResult(VelmoEngine::Screen::get_dpi());
    LogAtFrame(
        "device " +
        Sample::LogText(nabrix::CallVirtual<&System::Object::ToString>(nabrix::BoxResult(generation))) +
        " (generation " + std::to_string(int32_t(generation)) + "), model '" +
        Sample::LogText(VelmoEngine::SystemInfo::get_deviceModel().Get()) + "', " +
        Sample::LogText(nabrix::StringFormat(nabrix::StringNewUtf8("{0:F0}"), args)) + " dots an inch");
    // Taken once before the loop, so the bound, the index and the "of" count in each line all
    // speak of the same array.
    nabrix::ArrayOf<Display*>* displays = Display::displays.Get();
    for (int32_t i = 0; i < displays->Length(); i++)
    {
        Display* display = (*displays)[i];
        // The buffers are fetched only to see whether they have a pointer behind them; their
        // contents are not read.
        const VelmoEngine::RenderBuffer color = display->get_colorBuffer();
        const VelmoEngine::RenderBuffer depth = display->get_depthBuffer();
        LogAtFrame("device display " + std::to_string(i + 1) + " of " + std::to_string(displays->Length()) +
                   (display == Display::get_main().Get() ? " (main)" : "") + " renders " +
                   Size(display->get_renderingWidth(), display->get_renderingHeight()) + " of a " +
                   Size(display->get_systemWidth(), display->get_systemHeight()) +
                   " screen, its colour buffer " + (color.m_BufferPtr != nullptr ? "given" : "none") +
                   ", its depth buffer " + (depth.m_BufferPtr != nullptr ? "given" : "none"));
    }
    // The order matters for the line below: activate, read the size, ask for that same size, then
    // read it again. The log can so set the size asked for beside the size that came of it.
    nabrix::Ref<Display> main = Display::get_main();
    main->Activate();
    const int32_t w = main->get_renderingWidth();
    const int32_t h = main->get_renderingHeight();
    main->SetRenderingResolution(w, h);
    LogAtFrame("device main display activated, asked for " + Size(w, h) + " again, renders " +
               Size(main->get_renderingWidth(), main->get_renderingHeight()) + ", " +
               std::to_string(changesHeard) + " display changes heard");
    // Gets the size read before the request above, not the one read after it.
    ReportGraphics(w, h);
    ReportSettings();
}

// What the settings screen shows beside the device: the build, the
// screen, what the player's input gives now, the layers the menus draw on.
void SampleDeviceReport::ReportSettings()
{
    using VelmoEngine::Application;
    using VelmoEngine::Input;
    using VelmoEngine::LayerMask;
    LogAtFrame("device build Velmo '" + Sample::LogText(Application::get_velmoVersion().Get()) + "', " +
               std::to_string(Application::get_levelCount()) + " levels, playing " +
               YesNo(Application::get_isPlaying()) + ", a web player " +
               YesNo(Application::get_isWebPlayer()) + ", at '" +
               Sample::LogText(Application::get_absoluteURL().Get()) + "', asks for authorization " +
               std::to_string(int32_t(Application::GetUserAuthorizationRequestMode())) + ", a debug build " +
               YesNo(VelmoEngine::Debug::get_isDebugBuild()));
    LogAtFrame("device screen full " + std::string(YesNo(VelmoEngine::Screen::get_fullScreen())) +
               ", turned " + EnumName(VelmoEngine::Screen::get_orientation()));
    // Only x and y of the scroll are logged, though it comes as a three-part vector.
    const VelmoEngine::Vector3 scroll = Input::get_mouseScrollDelta();
    const int32_t space = int32_t(VelmoEngine::KeyCode::Space);
    // All of these are asked in the one frame the report runs in, so the line shows that moment
    // and not what the player did before it.
    LogAtFrame("device input: multi-touch " + std::string(YesNo(Input::get_multiTouchEnabled())) + ", " +
               std::to_string(Input::get_touches()->Length()) + " touches, scrolled " + Fixed(scroll.x) +
               ", " + Fixed(scroll.y) + ", typed '" + Sample::LogText(Input::get_inputString().Get()) +
               "', horizontal " + Fixed(Input::GetAxisRaw(nabrix::StringNewUtf8("Horizontal"))) +
               ", fire pressed " + YesNo(Input::GetButtonDown(nabrix::StringNewUtf8("Fire1"))) +
               ", space held " + YesNo(Input::GetKeyInt(space)) + ", pressed " +
               YesNo(Input::GetKeyDownInt(space)) + ", let go " + YesNo(Input::GetKeyUpInt(space)));
    // A layer mask holds one bit for each layer, so the order of the names does not matter. If the
    // two layers were numbers 5 and 0, the mask would be 32 + 1 = 33.
    auto* menus = nabrix::ArrayOf<System::String*>::New(2);
    (*menus)[0] = nabrix::StringNewUtf8("UI");
    (*menus)[1] = nabrix::StringNewUtf8("Default");
    // Both lookups are also asked for this name, so the log shows what each answers for it beside
    // the answers for the menus' names.
    auto* nowhere = nabrix::ArrayOf<System::String*>::New(1);
    (*nowhere)[0] = nabrix::StringNewUtf8("Nowhere");
    LogAtFrame("device layers: UI " + std::to_string(LayerMask::NameToLayer(nabrix::StringNewUtf8("UI"))) +
               ", Default " + std::to_string(LayerMask::NameToLayer(nabrix::StringNewUtf8("Default"))) +
               ", Nowhere " + std::to_string(LayerMask::NameToLayer(nabrix::StringNewUtf8("Nowhere"))) +
               "; the menus' mask " + std::to_string(LayerMask::GetMask(menus)) + ", Nowhere's " +
               std::to_string(LayerMask::GetMask(nowhere)));
    // The particle of a shaker test: a direction and a point in the ball.
    const VelmoEngine::Vector3 on = VelmoEngine::Random::get_onUnitSphere();
    const VelmoEngine::Vector3 in = VelmoEngine::Random::get_insideUnitSphere();
    // Lengths are logged because the vectors themselves are random. A direction on the unit sphere
    // has length 1 whichever way it points, as (0.6, 0, 0.8) does: 0.36 + 0.64 = 1. Two decimals
    // hide the rounding of the float sum.
    const float onLength = std::sqrt(on.x * on.x + on.y * on.y + on.z * on.z);
    const float inLength = std::sqrt(in.x * in.x + in.y * in.y + in.z * in.z);
    LogAtFrame("device shake: a direction " + Fixed(onLength) + " long, a point inside the ball " +
               YesNo(inLength <= 1.0f));
}

void SampleDeviceReport::ReportGraphics(int32_t w, int32_t h)
{
    // The view's projection as the device takes it, on screen and into a
    // texture (what a script hands a shader it draws with by itself).
    const Matrix4x4 view = Matrix4x4::Ortho(-5, 5, -5, 5, 0.3f, 1000);
    // The same view is converted twice, and only the flag for drawing into a texture differs, so a
    // difference between the two answers comes from the target.
    LogAtFrame("device projection on screen " +
               DepthAndUp(view, VelmoEngine::GL::GetGPUProjectionMatrix(view, false)) + ", into a texture " +
               DepthAndUp(view, VelmoEngine::GL::GetGPUProjectionMatrix(view, true)));

    // The display's size kept in a buffer for a compute shader, and the
    // arguments of an indirect draw beside it. A device without compute
    // shaders still makes, fills and releases them.
    nabrix::Ref<ComputeBuffer> sizes = nabrix::New<ComputeBuffer>(2, 4);
    // Two 32-bit values fill the buffer made above exactly: 2 elements of 4 bytes are 8 bytes.
    auto* values = nabrix::ArrayOf<int32_t>::New(2);
    (*values)[0] = w;
    (*values)[1] = h;
    sizes->SetData(values);
    // Four elements of 4 bytes, 16 in all, the size of the four arguments of an indirect draw.
    nabrix::Ref<ComputeBuffer> draw =
        nabrix::New<ComputeBuffer>(4, 4, VelmoEngine::ComputeBufferType::DrawIndirect);
    // Has to come while both buffers are still held, so before the releases. The 0 is the offset
    // in draw at which the count goes.
    ComputeBuffer::CopyCount(sizes.Get(), draw.Get(), 0);
    sizes->Release();
    draw->Dispose();
    // A repeated release has to be harmless here: it stands outside the try below, so an exception
    // from it would leave this method and ReportSettings would not run.
    sizes->Release();
    // Stays "taken" unless SetData throws, so the log line tells the two outcomes apart.
    std::string refused = "taken";
    try
    {
        sizes->SetData(values);
    }
    catch (const nabrix::ManagedException& e)
    {
        // Only managed exceptions are caught, and the message is read through the
        // System::Exception base. Another kind of C++ exception would pass through.
        refused =
            "refused (" + Sample::LogText(static_cast<System::Exception*>(e.Get())->get_Message()) + ")";
    }
    // Support for compute shaders changes only the wording here, not which calls were made. "None
    // left" needs the pointers of both buffers to be null.
    LogAtFrame(std::string("device compute shaders ") +
               (VelmoEngine::SystemInfo::get_supportsComputeShaders() ? "supported" : "not supported") +
               "; the display's size kept in a buffer of 2 and an indirect draw's of 4, both released (the "
               "first twice), " +
               (sizes->m_Ptr == nullptr && draw->m_Ptr == nullptr ? "none left" : "one left") +
               "; data for a released buffer " + refused);
}
