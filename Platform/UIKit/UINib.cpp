/*
 * Checks that the bundle has a storyboard or nib of the given name and, if so, returns one new
 * view sized to the main screen's current bounds.
 */
#include "Platform/UIKit/UINib.h"

#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIView.h"

std::vector<std::unique_ptr<UIView>> UINibInstantiate(const NSBundle* bundle, const std::string& name)
{
    std::vector<std::unique_ptr<UIView>> views;
    if (bundle == nullptr ||
        (bundle->pathForResource(name, "storyboard").empty() && bundle->pathForResource(name, "nib").empty()))
        return views;
    views.push_back(std::make_unique<UIView>(UIScreen::mainScreen()->bounds()));
    return views;
}
