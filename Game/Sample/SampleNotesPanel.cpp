#include "Game/Sample/SampleNotesPanel.h"

#include "Game/ZN/ZNHelpers.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUILayout.h"
#include "Managed/VelmoEngine/GUILayoutUtility.h"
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
    b.Method<&P::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
}

void SampleNotesPanel::OnGUI()
{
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
    GUILayout::EndHorizontal();
    scroll = GUILayout::BeginScrollView(scroll, nullptr);
    for (const char* note : kNotes)
        GUILayout::Label(nabrix::StringNewUtf8(note), nullptr);
    GUILayout::EndScrollView();
    GUILayout::EndArea();
}
