/*
 * OnGUI submits the window for each GUI event and passes FountainWindow as the callback that fills
 * it. That callback first draws both rows and keeps what the controls return, then acts on it, so
 * the state and the rate stay the same while the rows are laid out. State and RateLine make the
 * two texts from the fields and the fountain, and both step buttons change the rate through
 * SetRate.
 */
#include "Game/Sample/SampleFountainWindow.h"

#include "Game/ZN/ZNHelpers.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUILayout.h"
#include "Managed/VelmoEngine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

using Sample::SampleFountainWindow;
using VelmoEngine::GUI;
using VelmoEngine::GUILayout;
using VelmoEngine::GUILayoutOptions;

namespace
{
constexpr int32_t kWindowID = 1;
// The width of the "-" and "+" buttons.
constexpr float kStepButtonWidth = 26;

using ZNHelpers::R;

// The layout calls take an array of options, so a single one is wrapped in an array of length 1.
nabrix::Ref<GUILayoutOptions> Options(nabrix::Ref<VelmoEngine::GUILayoutOption> option)
{
    nabrix::Ref<GUILayoutOptions> options = GUILayoutOptions::New(1);
    (*options)[0] = option.Get();
    return options;
}
} // namespace

NABRIX_DEFINE_CLASS(SampleFountainWindow, VelmoEngine::ScriptBehaviour, "Game", "Sample",
                    "SampleFountainWindow")
{
    using W = SampleFountainWindow;
    b.Field<&W::fountain>("fountain");
    b.Field<&W::flowing>("flowing");
    b.Field<&W::rate>("rate");
    b.Field<&W::lowestRate>("lowestRate");
    b.Field<&W::highestRate>("highestRate");
    b.Field<&W::left>("left");
    b.Field<&W::top>("top");
    b.Field<&W::width>("width");
    b.Field<&W::height>("height");
    b.Method<&W::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
    b.Method<&W::FountainWindow>("FountainWindow", nabrix::kMethodAttrPrivate);
    b.Method<&W::State>("State");
    b.Method<&W::RateLine>("RateLine");
    b.Method<&W::SetRate>("SetRate");
}

void SampleFountainWindow::OnGUI()
{
    // The rect is built anew from the fields and the one Window returns is dropped, so the window
    // stays where left and top put it.
    GUI::Window(kWindowID, R(left, top, width, height),
                nabrix::MakeDelegate<GUI::WindowFunction, &SampleFountainWindow::FountainWindow>(this),
                nabrix::StringNewUtf8("Fountain"));
}

void SampleFountainWindow::FountainWindow(int32_t)
{
    // The window lays its contents out from top to bottom, each row left to
    // right: the same calls in every event, so the Layout event's
    // rectangles are read back in order.
    GUILayout::BeginHorizontal(nullptr);
    // Toggle returns the state after this event; flowing keeps the old one until the rows are
    // finished.
    const bool wanted = GUILayout::Toggle(flowing, nabrix::StringNewUtf8("Flowing"), nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::Label(State(), nullptr);
    GUILayout::EndHorizontal();

    GUILayout::BeginHorizontal(nullptr);
    const bool fewer =
        GUILayout::Button(nabrix::StringNewUtf8("-"), Options(GUILayout::Width(kStepButtonWidth)));
    GUILayout::Label(RateLine(), Options(GUILayout::ExpandWidth(true)));
    const bool more =
        GUILayout::Button(nabrix::StringNewUtf8("+"), Options(GUILayout::Width(kStepButtonWidth)));
    GUILayout::EndHorizontal();

    // True just in the event that flips the toggle, so Play or Stop is called once a click and not
    // on each repaint. The flag changes even without a fountain.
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
    if (fewer)
        SetRate(rate / 2);
    if (more)
        SetRate(rate * 2);
}

nabrix::Ref<System::String> SampleFountainWindow::State()
{
    // Tested first because IsAlive below needs a live fountain.
    if (!VelmoEngine::Object::op_Implicit(fountain))
        return nabrix::StringNewUtf8("No fountain");
    if (flowing)
        return nabrix::StringNewUtf8("Playing");
    return nabrix::StringNewUtf8(fountain->IsAlive() ? "Stopping" : "Stopped");
}

nabrix::Ref<System::String> SampleFountainWindow::RateLine()
{
    // Rounds for display alone: a rate of 1.5 reads "2 a second" while the field keeps 1.5 for the
    // next halving or doubling.
    const std::string line = std::to_string(int(std::lround(rate))) + " a second";
    return nabrix::StringNewUtf8(line.c_str());
}

void SampleFountainWindow::SetRate(float value)
{
    // std::clamp needs its low bound at or below its high one; the max ensures that, so a
    // highestRate under lowestRate pins the rate to lowestRate. Clamping also means "-" need not
    // undo "+": with a highest rate of 10, 6 doubles to 10, and halving then gives 5.
    rate = std::clamp(value, lowestRate, std::max(lowestRate, highestRate));
    if (VelmoEngine::Object::op_Implicit(fountain))
        fountain->set_emissionRate(rate);
}
