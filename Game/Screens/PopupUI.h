#pragma once
// An in-stage popup, as far as the tip boards open it: the tip's title and
// text indexes it shows. Its drawing and closing come with the stage
// screens.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameScreens
{
struct PopupUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PopupUI);
    int32_t tipTitle;
    int32_t tipContent;
    int32_t tipOpens; // how often a tip was opened

    // Activates the popup's object with the tip of those indexes.
    void OnEnableTip(int32_t tTitle, int32_t tContent);
};
} // namespace GameScreens
