#pragma once
// Interface files of a bundle. This machine has no compiled interface
// files: a bundle "has" the file NAME when its folder holds NAME.storyboard
// or NAME.nib (any content), and its one top-level view is a plain view of
// the main screen's size.
#include <memory>
#include <string>
#include <vector>

class NSBundle;
class UIView;

// The top-level views of the file (the caller owns them); empty when the
// bundle has no such file.
std::vector<std::unique_ptr<UIView>> UINibInstantiate(const NSBundle* bundle, const std::string& name);
