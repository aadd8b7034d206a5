/*
 * Rewrites a caption from the toggles that are on in a group, reading each size from the name of
 * the toggle's object.
 */
#include "Game/Sample/SampleSizeCaption.h"

#include "Game/Sample/SampleLog.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine.UI/Toggle.h"
#include "Managed/VelmoEngine/GameObject.h"

#include <string>

using Sample::SampleSizeCaption;

NABRIX_DEFINE_CLASS(SampleSizeCaption, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleSizeCaption")
{
    using T = SampleSizeCaption;
    b.Field<&T::group>("group");
    b.Field<&T::caption>("caption");
    b.Method<&T::ShowChosen>("ShowChosen");
}

void SampleSizeCaption::ShowChosen()
{
    // With either reference unset, the caption keeps the text it had.
    if (!VelmoEngine::Object::op_Implicit(group) || !VelmoEngine::Object::op_Implicit(caption))
        return;
    // Each toggle is named for its size ("Medium Toggle"): the caption
    // takes the first word.
    std::string chosen;
    auto* on = group->ActiveToggles();
    for (int32_t i = 0; i < on->get_Count(); ++i)
    {
        std::string name = ObjectName(on->get_Item(i)->get_gameObject());
        // In a name without a space, find gives npos and substr keeps the whole name.
        name = name.substr(0, name.find(' '));
        // Several active toggles give a list, such as "Small, Large".
        chosen += (chosen.empty() ? "" : ", ") + name;
    }
    caption->set_text(
        nabrix::StringNewUtf8(("Sizes: " + (chosen.empty() ? std::string("none") : chosen)).c_str()));
}
