#pragma once
// Localised text: the language of the device picks one of six text tables
// (one row per text identifier, one column per kind of text), which the base
// load keeps in DataContainer and in the LocalTextData singleton.
#include "Game/Data/BaseTables.h"

enum class ZN_LANGUAGE : int32_t
{
    KOREAN = 0,
    ENGLISH = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    RUSSIAN = 6,
    PORTUGUESE = 7,
    JAPANESE = 8,
    CHINESE = 9,
};
NABRIX_DECLARE_ENUM(ZN_LANGUAGE);

namespace GameData
{
struct LocalTextData : System::Object
{
    NABRIX_CLASS_BODY(LocalTextData);
    static nabrix::Ref<LocalTextData> instance;
    nabrix::Ref<RowList> localText;

    void Ctor();
    static LocalTextData* get_Instance();
    static ZN_LANGUAGE CheckLanguage();
    // The language for the engine's system-language number.
    static ZN_LANGUAGE LanguageOfSystemLanguage(int32_t systemLanguage);
    static void SetLocalText(RowList* tableList);
    // The cell of the first row whose "ID" is the identifier, with every
    // backslash-n turned into a line feed. A missing row or cell raises
    // KeyNotFoundException.
    static System::String* GetLocalText(int32_t textID, System::String* fieldName);
    static void ClearLocalText();
    static void ClearText();
};

struct LocalTextDataIOManager : System::Object
{
    NABRIX_CLASS_BODY(LocalTextDataIOManager);
    static nabrix::Ref<System::String> SHEETNAME_LOCALTEXT;

    static System::String* get_baseLocalTextFirstKey();
    static System::String* GetSheetNameByLanguage();
    static System::String* SheetNameOfLanguage(ZN_LANGUAGE language);
    static bool LoadBaseLocalTextFromTable(RowList* tableList);
};

// A text fixed at design time: looked up when the component wakes.
struct UITextMesh : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(UITextMesh);
    int32_t textID;
    nabrix::Ref<System::String> textField;
    nabrix::Ref<System::String> finalText;

    void Ctor();
    System::String* GetLocalText(int32_t id, System::String* field);
    void Awake();
};
} // namespace GameData
