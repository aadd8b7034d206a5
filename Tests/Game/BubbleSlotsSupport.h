#pragma once
// Speech-bubble slots for tests whose stage asks for bubbles: three slots
// of portrait, background and line (no animators: nothing plays them), a bubble-table row per art key (one
// line each, the local-text row of its position) and a local-text table
// whose "bubble" column reads "bubble N" (it replaces the local texts).
// Set before the manager's Start.
#include "Game/Actors/BubbleManager.h"
#include "Game/Data/BaseTables.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Sprite.h"

#include <string>
#include <vector>

namespace GameTests
{
template <class T> T* UIPart(const char* name)
{
    auto* go = nabrix::New<VelmoEngine::GameObject>(ZN::Str(name));
    return nabrix::As<T>(go->AddComponent(VelmoEngine::TypeOf<T>()).Get());
}

inline void GiveBubbleSlots(GameActors::BubbleManager* bubbles, const std::vector<std::string>& artKeys)
{
    using VelmoEngine::UI::Image;
    using VelmoEngine::UI::Text;
    bubbles->profileImage1 = UIPart<Image>("Profile 1");
    bubbles->profileImage2 = UIPart<Image>("Profile 2");
    bubbles->profileImage3 = UIPart<Image>("Profile 3");
    bubbles->backgroundImage1 = UIPart<Image>("Background 1");
    bubbles->backgroundImage2 = UIPart<Image>("Background 2");
    bubbles->backgroundImage3 = UIPart<Image>("Background 3");
    bubbles->bubbleText1 = UIPart<Text>("Line 1");
    bubbles->bubbleText2 = UIPart<Text>("Line 2");
    bubbles->bubbleText3 = UIPart<Text>("Line 3");
    auto* rows = nabrix::New<ZN::RowList>();
    auto* texts = nabrix::New<ZN::RowList>();
    for (size_t i = 0; i < artKeys.size(); ++i)
    {
        auto* row = nabrix::New<ZN::Row>();
        row->set_Item(ZN::Str("art_key"), ZN::Str(artKeys[i]));
        row->set_Item(ZN::Str("text1"), ZN::Str(std::to_string(i)));
        for (int n = 2; n <= 8; ++n)
            row->set_Item(ZN::Str("text" + std::to_string(n)), ZN::Str("-1"));
        rows->Add(row);
        auto* text = nabrix::New<ZN::Row>();
        text->set_Item(ZN::Str("bubble"), ZN::Str("bubble " + std::to_string(i)));
        texts->Add(text);
    }
    bubbles->profileSprites = nabrix::ArrayOf<VelmoEngine::Sprite*>::New((int32_t)artKeys.size());
    GameData::DataContainer::bubbleDataInfoTableList = rows;
    GameData::DataContainer::localTextDataInfoTableList = texts;
}
} // namespace GameTests
