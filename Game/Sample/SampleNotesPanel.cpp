#include "Game/Sample/SampleNotesPanel.h"

#include "Game/ZN/ZNHelpers.h"
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUILayout.h"
#include "Managed/VelmoEngine/GUILayoutUtility.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/Texture.h"

#include <string>

using Sample::SampleNotesPanel;
using VelmoEngine::GUILayout;

namespace
{
// Each note is a time or a thing, a tab, then what it asks: the tab stops
// line the second column up.
const char* const kNotes[] = {"Dawn\tthe gate opens", "Noon\twater at the well", "Dusk\tlamps lit",
                              "Night\tstay inside",   "Map\tkeep it dry",        "Lamps\tcount them",
                              "Oil\tfor two nights",  "Bell\tmeet by it"};
// The first four are times of the day, the rest things to take: the title row's
// grid shows all of them, those of the day or the items.
constexpr int32_t kTimes = 4, kNoteCount = 8;
const char* const kFilters[] = {"All", "Day", "Items"};
constexpr int32_t kFilterCount = 3;
// The grid's size in screen pixels.
constexpr float kFilterWidth = 132, kFilterHeight = 20;

// The window that asks before the notes are cleared.
constexpr int32_t kConfirmWindowID = 2;
// What a touch asked of the panel, done at the next Layout event: every
// event of one pass then lays out the same controls.
constexpr int32_t kAsk = 1, kClear = 2, kKeep = 3;

nabrix::Ref<VelmoEngine::GUILayoutOptions> Options(nabrix::Ref<VelmoEngine::GUILayoutOption> option)
{
    nabrix::Ref<VelmoEngine::GUILayoutOptions> options = VelmoEngine::GUILayoutOptions::New(1);
    (*options)[0] = option.Get();
    return options;
}
} // namespace

NABRIX_DEFINE_CLASS(SampleNotesPanel, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleNotesPanel")
{
    using P = SampleNotesPanel;
    b.Field<&P::left>("left");
    b.Field<&P::top>("top");
    b.Field<&P::width>("width");
    b.Field<&P::height>("height");
    b.Field<&P::scroll>("scroll");
    b.Field<&P::icon>("icon");
    b.Field<&P::iconCoords>("iconCoords");
    b.Field<&P::iconSize>("iconSize");
    b.Field<&P::asking>("asking");
    b.Field<&P::cleared>("cleared");
    b.Field<&P::request>("request");
    b.Field<&P::shown>("shown");
    b.Field<&P::chosen>("chosen");
    b.Method<&P::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
    b.Method<&P::ConfirmWindow>("ConfirmWindow", nabrix::kMethodAttrPrivate);
}

void SampleNotesPanel::OnGUI()
{
    if (request != 0 && VelmoEngine::Event::get_current()->get_type() == VelmoEngine::EventType::Layout)
    {
        asking = request == kAsk;
        if (request == kClear)
        {
            cleared = true;
            scroll = VelmoEngine::Vector2{0, 0};
        }
        request = 0;
    }
    if (chosen != shown && VelmoEngine::Event::get_current()->get_type() == VelmoEngine::EventType::Layout)
    {
        shown = chosen;
        scroll = VelmoEngine::Vector2{0, 0};
    }
    // The same calls in every event, so the Layout event's rectangles are
    // read back in order.
    GUILayout::BeginArea(ZNHelpers::R(left, top, width, height));
    GUILayout::BeginHorizontal(nullptr);
    // At its own size: a plain rectangle would take the row's spare width.
    nabrix::Ref<VelmoEngine::GUILayoutOptions> fixed = VelmoEngine::GUILayoutOptions::New(1);
    (*fixed)[0] = GUILayout::ExpandWidth(false).Get();
    const VelmoEngine::Rect place = VelmoEngine::GUILayoutUtility::GetRect(
        iconSize.x, iconSize.y, VelmoEngine::GUIStyle::get_none(), fixed);
    if (VelmoEngine::Object::op_Implicit(icon))
        VelmoEngine::GUI::DrawTextureWithTexCoords(place, icon, iconCoords);
    GUILayout::Label(nabrix::StringNewUtf8("Notes"), nullptr);
    nabrix::Ref<nabrix::ArrayOf<System::String*>> filters =
        nabrix::ArrayOf<System::String*>::New(kFilterCount);
    for (int32_t i = 0; i < kFilterCount; ++i)
        filters->Items()[i] = nabrix::StringNewUtf8(kFilters[i]);
    const VelmoEngine::Rect grid = VelmoEngine::GUILayoutUtility::GetRect(
        kFilterWidth, kFilterHeight, VelmoEngine::GUI::get_skin()->get_button(), fixed);
    chosen = VelmoEngine::GUI::SelectionGrid(grid, chosen, filters, kFilterCount);
    GUILayout::FlexibleSpace();
    // Nothing to clear once they are gone.
    if (!cleared && GUILayout::Button(nabrix::StringNewUtf8("Clear"), Options(GUILayout::ExpandWidth(false))))
        request = kAsk;
    GUILayout::EndHorizontal();
    scroll = GUILayout::BeginScrollView(scroll, nullptr);
    if (cleared)
        GUILayout::Label(nabrix::StringNewUtf8("No notes"), nullptr);
    else
        for (int32_t i = shown == 2 ? kTimes : 0; i < (shown == 1 ? kTimes : kNoteCount); ++i)
            GUILayout::Label(nabrix::StringNewUtf8(kNotes[i]), nullptr);
    GUILayout::EndScrollView();
    GUILayout::EndArea();
    // Clearing cannot be undone, so a modal window asks first: until it is
    // answered, the panel under it takes no touch.
    if (asking)
        VelmoEngine::GUI::ModalWindow(
            kConfirmWindowID, ZNHelpers::R(left + 10, top + 20, width - 20, 85),
            nabrix::MakeDelegate<VelmoEngine::GUI::WindowFunction, &SampleNotesPanel::ConfirmWindow>(this),
            nabrix::StringNewUtf8("Clear the notes?"));
}

void SampleNotesPanel::ConfirmWindow(int32_t)
{
    // The same calls in every event, as the panel's.
    GUILayout::FlexibleSpace();
    GUILayout::BeginHorizontal(nullptr);
    const bool clear = GUILayout::Button(nabrix::StringNewUtf8("Clear"), nullptr);
    const bool keep = GUILayout::Button(nabrix::StringNewUtf8("Keep"), nullptr);
    GUILayout::EndHorizontal();
    if (clear)
        request = kClear;
    else if (keep)
        request = kKeep;
}
