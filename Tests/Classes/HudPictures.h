#pragma once
// The pictures of the loaded canvases a frame draws, as screen boxes: what
// the whole-player tests of a stage's framing hold the map's tiles clear of.
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"

#include <string>
#include <utility>
#include <vector>

struct ScreenBox
{
    float left, bottom, right, top; // screen pixels from the bottom left
};

// Every picture of the canvases that is drawn (enabled, not clear) and is
// not a screen-wide cover, by its object's name.
inline std::vector<std::pair<std::string, ScreenBox>> DrawnHudPictures(float screenWidth)
{
    std::vector<std::pair<std::string, ScreenBox>> pictures;
    auto canvases = VelmoEngine::Object::FindObjectsOfType<VelmoEngine::Canvas>();
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> corners =
        nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
    for (int32_t c = 0; c < canvases->Length(); ++c)
    {
        auto images =
            (*canvases)[c]->get_gameObject()->GetComponentsInChildren<VelmoEngine::UI::Image>(false);
        for (int32_t i = 0; i < images->Length(); ++i)
        {
            VelmoEngine::UI::Image* image = (*images)[i];
            if (!image->get_enabled() || image->get_color().a <= 0)
                continue;
            auto* rect = nabrix::As<VelmoEngine::RectTransform>(image->get_transform().Get());
            rect->GetWorldCorners(corners.Get());
            const ScreenBox box{(*corners)[0].x, (*corners)[0].y, (*corners)[2].x, (*corners)[2].y};
            if (box.right - box.left >= 0.9f * screenWidth || box.right <= box.left || box.top <= box.bottom)
                continue;
            pictures.push_back({ZN::Utf8(image->get_gameObject()->get_name()), box});
        }
    }
    return pictures;
}
