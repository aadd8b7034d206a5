#pragma once
// Whether words of the shipped language tables show whole in a screen's
// text: the six tables read as they ship, and a text's own settings and box
// laid out by the text generator in the font the player's language draws
// with (the game's English font for English, French and German, its other
// font for Korean, Japanese and Chinese). A text that runs past its box
// loses its last words without a warning, so only a layout shows it.
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/TextGenerator.h"
#include "Tests/Support/ShippedTables.h"

#include <map>
#include <string>
#include <vector>

namespace LanguageFit
{
struct Language
{
    const char* table; // LocalText_<table>.txt
    bool otherFont;    // drawn in the game's font for Korean, Japanese and Chinese
};

inline const std::vector<Language>& Languages()
{
    static const std::vector<Language> kLanguages = {{"Eng", false}, {"Fre", false}, {"Ger", false},
                                                     {"Kor", true},  {"Jap", true},  {"Chi", true}};
    return kLanguages;
}

// The shipped table of a language, row by row (from the first row under
// the header) from column name to cell.
inline std::vector<std::map<std::string, std::string>> Table(const char* language)
{
    return ShippedTables::NamedRows(std::string("LocalText_") + language + ".txt");
}

// Empty when the words show whole in the text's box in the language's
// font; otherwise how many of their characters show. The text's own font
// is put back.
inline std::string Unfit(VelmoEngine::UI::Text* text, const std::string& words, const Language& language)
{
    if (words.empty())
        return "no words";
    nabrix::Ref<VelmoEngine::Font> own = text->get_font();
    text->set_font(language.otherFont ? GameStage::GameManager::FONT_ETC.Get()
                                      : GameStage::GameManager::FONT_ENG.Get());
    const VelmoEngine::Vector2 box = text->get_rectTransform()->get_rect().get_size();
    nabrix::Ref<VelmoEngine::TextGenerator> generator = nabrix::New<VelmoEngine::TextGenerator>();
    generator->Populate(ZN::Str(words), text->GetGenerationSettings(box));
    text->set_font(own.Get());
    const int32_t characters = ZN::Str(words)->get_Length();
    if (generator->get_characterCountVisible() >= characters)
        return "";
    return "shows " + std::to_string(generator->get_characterCountVisible()) + " of " +
           std::to_string(characters) + " characters";
}
} // namespace LanguageFit
