/*
 * Turns a text identifier and a column name into the text to show, from a table chosen by the
 * device language. GetSheetNameByLanguage names the sheet, and LoadBaseLocalTextFromTable hands
 * the loaded rows, as one shared list, to both DataContainer and the LocalTextData singleton.
 * GetLocalText searches that list from the top, and UITextMesh does so once as it wakes. The table
 * must be in place before a look-up, since one that finds nothing throws.
 */
#include "Game/Data/LocalText.h"

#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"

#include <map>
#include <string>

using GameData::BaseLocalTextKey;
using GameData::LocalTextData;
using GameData::LocalTextDataIOManager;
using GameData::Row;
using GameData::RowList;
using GameData::UITextMesh;
using System::String;

// The names and numbers are written out a second time here, so a change to the enumerators in
// LocalText.h must be made in both places.
NABRIX_DEFINE_ENUM(ZN_LANGUAGE, "Game", "", "ZN_LANGUAGE")
{
    b.Value("KOREAN", 0);
    b.Value("ENGLISH", 1);
    b.Value("FRENCH", 2);
    b.Value("ITALIAN", 3);
    b.Value("GERMAN", 4);
    b.Value("SPANISH", 5);
    b.Value("RUSSIAN", 6);
    b.Value("PORTUGUESE", 7);
    b.Value("JAPANESE", 8);
    b.Value("CHINESE", 9);
}

nabrix::Ref<LocalTextData> LocalTextData::instance;

NABRIX_DEFINE_CLASS(LocalTextData, System::Object, "Game", "", "LocalTextData")
{
    b.StaticField("instance", &LocalTextData::instance);
    b.Field<&LocalTextData::localText>("localText");
    b.Constructor<&LocalTextData::Ctor>();
    b.Method<&LocalTextData::get_Instance>("get_Instance");
    b.Method<&LocalTextData::CheckLanguage>("CheckLanguage");
    b.Method<&LocalTextData::SetLocalText>("SetLocalText");
    b.Method<&LocalTextData::GetLocalText>("GetLocalText");
    b.Method<&LocalTextData::ClearLocalText>("ClearLocalText");
    b.Method<&LocalTextData::ClearText>("ClearText");
}

void LocalTextData::Ctor()
{
    // Starts with an empty list, so a look-up before the load finds no row and ends in
    // GetLocalText's exception.
    localText = nabrix::New<RowList>();
}

LocalTextData* LocalTextData::get_Instance()
{
    // Created on first use, so the methods that reach the list through here need no set-up step
    // before them.
    if (instance == nullptr)
        instance = nabrix::New<LocalTextData>();
    return instance;
}

ZN_LANGUAGE LocalTextData::LanguageOfSystemLanguage(int32_t systemLanguage)
{
    // The engine's SystemLanguage numbers.
    switch (systemLanguage)
    {
    case 23:
        return ZN_LANGUAGE::KOREAN;
    case 14:
        return ZN_LANGUAGE::FRENCH;
    case 21:
        return ZN_LANGUAGE::ITALIAN;
    case 15:
        return ZN_LANGUAGE::GERMAN;
    case 34:
        return ZN_LANGUAGE::SPANISH;
    case 30:
        return ZN_LANGUAGE::RUSSIAN;
    case 28:
        return ZN_LANGUAGE::PORTUGUESE;
    case 22:
        return ZN_LANGUAGE::JAPANESE;
    case 6:
        return ZN_LANGUAGE::CHINESE;
    default: // English (10) and every other language
        return ZN_LANGUAGE::ENGLISH;
    }
}

ZN_LANGUAGE LocalTextData::CheckLanguage()
{
    return LanguageOfSystemLanguage((int32_t)VelmoEngine::Application::get_systemLanguage());
}

void LocalTextData::SetLocalText(RowList* tableList)
{
    // Replaces the reference and copies no rows: the caller's list and the singleton's are the
    // same object from here on.
    get_Instance()->localText = tableList;
}

String* LocalTextData::GetLocalText(int32_t textID, String* fieldName)
{
    LocalTextData* self = get_Instance();
    // Identifiers are compared as text in the form to_string gives: 7 matches a cell holding "7"
    // but not one holding "007".
    String* id = ZN::Str(std::to_string(textID));
    RowList* rows = self->localText;
    for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
    {
        Row* row = rows->get_Item(i);
        if (row == nullptr || !String::op_Equality(ZN::TextOf(row->get_Item(ZN::Str("ID"))), id))
            continue;
        String* cell = ZN::TextOf(row->get_Item(nabrix::Checked(fieldName)));
        // The first row with the identifier decides. When its cell is null the search ends in the
        // exception below, even if a later row repeats the identifier with a text.
        if (cell == nullptr)
            break;
        const std::u16string_view source = ZN::View(cell);
        std::u16string text;
        for (size_t i = 0; i < source.size(); ++i)
        {
            // The extra step skips the n, so the four characters A\nB become three. A backslash
            // before any other character, or at the very end, is copied as it is; the size test
            // keeps the look-ahead inside the text.
            if (source[i] == u'\\' && i + 1 < source.size() && source[i + 1] == u'n')
            {
                text += u'\n';
                ++i;
            }
            else
                text += source[i];
        }
        return ZN::Str(std::u16string_view(text));
    }
    nabrix::Throw<System::Collections::Generic::KeyNotFoundException>(
        ZN::Str("No local text " + std::to_string(textID) + " in the column " + ZN::Utf8(fieldName) + "."));
}

void LocalTextData::ClearLocalText()
{
    // Empties the list in place, so DataContainer, which is given the same list by the load, sees
    // it empty too. The reference is null after a load with a null list.
    RowList* rows = get_Instance()->localText;
    if (rows != nullptr)
        rows->Clear();
}

void LocalTextData::ClearText()
{
    get_Instance();
    ClearLocalText();
}

nabrix::Ref<String> LocalTextDataIOManager::SHEETNAME_LOCALTEXT;

NABRIX_DEFINE_CLASS(LocalTextDataIOManager, System::Object, "Game", "", "LocalTextDataIOManager")
{
    // Abstract and sealed together mark a static class in the runtime's metadata: it can be
    // neither created nor derived from.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed);
    b.StaticField("SHEETNAME_LOCALTEXT", &LocalTextDataIOManager::SHEETNAME_LOCALTEXT);
    b.ClassConstructor([] { LocalTextDataIOManager::SHEETNAME_LOCALTEXT = ZN::Str("LocalText_Kor"); });
    b.Method<&LocalTextDataIOManager::get_baseLocalTextFirstKey>("get_baseLocalTextFirstKey");
    b.Method<&LocalTextDataIOManager::GetSheetNameByLanguage>("GetSheetNameByLanguage");
    b.Method<&LocalTextDataIOManager::LoadBaseLocalTextFromTable>("LoadBaseLocalTextFromTable");
}

String* LocalTextDataIOManager::get_baseLocalTextFirstKey()
{
    return nabrix::New<BaseLocalTextKey>()->id;
}

// Ten languages share six sheets; the four without a sheet of their own read the English one.
String* LocalTextDataIOManager::SheetNameOfLanguage(ZN_LANGUAGE language)
{
    switch (language)
    {
    case ZN_LANGUAGE::KOREAN:
        return ZN::Str("LocalText_Kor");
    case ZN_LANGUAGE::FRENCH:
        return ZN::Str("LocalText_Fre");
    case ZN_LANGUAGE::GERMAN:
        return ZN::Str("LocalText_Ger");
    case ZN_LANGUAGE::JAPANESE:
        return ZN::Str("LocalText_Jap");
    case ZN_LANGUAGE::CHINESE:
        return ZN::Str("LocalText_Chi");
    default: // English, Italian, Spanish, Russian, Portuguese
        return ZN::Str("LocalText_Eng");
    }
}

String* LocalTextDataIOManager::GetSheetNameByLanguage()
{
    // Kept in the static as well as returned, because the load's error message takes the sheet
    // name from there. Call this before LoadBaseLocalTextFromTable, or the message names the sheet
    // chosen earlier.
    SHEETNAME_LOCALTEXT = SheetNameOfLanguage(LocalTextData::CheckLanguage());
    return SHEETNAME_LOCALTEXT;
}

// Looks for repeated identifiers, then publishes the list in both places. A repeat is logged but
// does not stop the load, and the result is true in every case, also for a null list, which leaves
// no text to find.
bool LocalTextDataIOManager::LoadBaseLocalTextFromTable(RowList* tableList)
{
    // Texts are looked up by their identifier and the first row wins: a
    // repeated identifier hides its later row, which is a slip of the
    // table's author.
    std::map<std::string, int32_t> firstRowOfId;
    for (int32_t i = 0; tableList != nullptr && i < tableList->get_Count(); ++i)
    {
        Row* row = tableList->get_Item(i);
        System::Object* cell = row != nullptr ? ZN::Cell(row, "ID") : nullptr;
        if (cell == nullptr)
            continue;
        const std::string id = ZN::Utf8(ZN::TextOf(cell));
        // Rows with an empty identifier are passed over, so several of them do not count as
        // repeats of one another.
        if (id.empty())
            continue;
        // emplace leaves an existing entry alone and returns it, so first stays the row
        // GetLocalText will find, even when an identifier occurs three times. Adding 2 turns list
        // index 0 into row 2: ID 12 at indexes 0 and 5 is reported as row 7 repeating row 2.
        const auto [first, added] = firstRowOfId.emplace(id, i);
        if (!added)
            VelmoEngine::Debug::LogError(ZN::Str(
                ZN::Utf8(SHEETNAME_LOCALTEXT) + ": row " + std::to_string(i + 2) + " repeats the ID " + id +
                " of row " + std::to_string(first->second + 2) + "; the later row is hidden"));
    }
    DataContainer::localTextDataInfoTableList = tableList;
    LocalTextData::SetLocalText(tableList);
    return true;
}

NABRIX_DEFINE_CLASS(UITextMesh, VelmoEngine::ScriptBehaviour, "Game", "", "UITextMesh")
{
    b.Field<&UITextMesh::textID>("textID");
    b.Field<&UITextMesh::textField>("textField");
    b.Field<&UITextMesh::finalText>("finalText");
    b.Constructor<&UITextMesh::Ctor>();
    b.Method<&UITextMesh::GetLocalText>("GetLocalText");
    b.Method<&UITextMesh::Awake>("Awake");
}

void UITextMesh::Ctor()
{
    finalText = nabrix::StringEmpty();
}

String* UITextMesh::GetLocalText(int32_t id, String* field)
{
    return LocalTextData::GetLocalText(id, field);
}

void UITextMesh::Awake()
{
    // The text is taken once, so a table loaded later does not change finalText.
    finalText = GetLocalText(textID, textField);
}
