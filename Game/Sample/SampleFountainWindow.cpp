#include "Game/Sample/SampleFountainWindow.h"

#include "Game/ZN/ZNHelpers.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/ParticleSystem.h"

using Sample::SampleFountainWindow;
using VelmoEngine::GUI;
using VelmoEngine::Rect;

namespace
{
constexpr int32_t kWindowID = 1;

using ZNHelpers::R;
} // namespace

NABRIX_DEFINE_CLASS(SampleFountainWindow, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SampleFountainWindow")
{
    using W = SampleFountainWindow;
    b.Field<&W::fountain>("fountain");
    b.Field<&W::flowing>("flowing");
    b.Field<&W::left>("left");
    b.Field<&W::top>("top");
    b.Field<&W::width>("width");
    b.Field<&W::height>("height");
    b.Method<&W::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
    b.Method<&W::FountainWindow>("FountainWindow", nabrix::kMethodAttrPrivate);
    b.Method<&W::State>("State");
}

void SampleFountainWindow::OnGUI()
{
    GUI::Window(kWindowID, R(left, top, width, height),
                nabrix::MakeDelegate<GUI::WindowFunction, &SampleFountainWindow::FountainWindow>(this),
                nabrix::StringNewUtf8("Fountain"));
}

void SampleFountainWindow::FountainWindow(int32_t)
{
    const bool wanted = GUI::Toggle(R(10, 24, width - 20, 24), flowing, nabrix::StringNewUtf8("Flowing"));
    if (wanted != flowing)
    {
        flowing = wanted;
        if (VelmoEngine::Object::op_Implicit(fountain))
        {
            if (flowing)
                fountain->Play();
            else
                fountain->Stop();
        }
    }
    GUI::Label(R(10, 52, width - 20, 24), State());
}

nabrix::Ref<System::String> SampleFountainWindow::State()
{
    if (!VelmoEngine::Object::op_Implicit(fountain))
        return nabrix::StringNewUtf8("No fountain");
    if (flowing)
        return nabrix::StringNewUtf8("Playing");
    return nabrix::StringNewUtf8(fountain->IsAlive() ? "Stopping" : "Stopped");
}
