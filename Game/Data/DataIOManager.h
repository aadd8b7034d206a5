#pragma once
// DataIOManager: the one way the game reads and writes its data tables and
// stage texts. A table is read from storage ("RV" + name + ".rvd" in the
// documents folder, encrypted or plain). A stored table that is damaged,
// holds no row or lacks a column the game reads is kept aside and its last
// good copy ("name.bak") read and stored again; a missing table is
// restored from that copy too. Only without any good copy is the shipped
// copy "DataStorage/" + name read, and stored at once. A table read
// without its last good copy gets one at once. A save writes the table,
// then (when it holds what the game reads) the same bytes as its last good
// copy, each file whole or not at all, so a full disk or a kill at any
// point leaves one good copy. Every write encrypts what is not yet
// encrypted. Loads with a completion finish, completion included, before
// they return.
#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNStringParser.h"

namespace GameData
{
using ZN::RowList;
using ZN::TextList;
using ZN::ZNCallbackOnFinish;
using ZN::ZNCallbackVoidFromVoid;

// The loader of one table: true when it took the rows over.
struct LoadForBaseCallback : System::MulticastDelegate
{
    NABRIX_CLASS_BODY(LoadForBaseCallback);
    bool Invoke(RowList* tableList);
};

struct LoadForBaseParameters : System::Object
{
    NABRIX_CLASS_BODY(LoadForBaseParameters);
    nabrix::Ref<System::String> sheetname;
    nabrix::Ref<LoadForBaseCallback> loadForBase;
    nabrix::Ref<System::String> firstColumnName;

    void Ctor();
    void Ctor(System::String* sheetname, LoadForBaseCallback* loadForBase);
    void Ctor(System::String* sheetname, LoadForBaseCallback* loadForBase, System::String* firstColumnName);
};

struct DataIOManager : System::Object
{
    NABRIX_CLASS_BODY(DataIOManager);
    static constexpr const char* PATH_RESOURCE = "DataStorage/";
    static bool isEncryptWhenSave;

    // ---- reading
    static System::String* LoadFileFromStorage(System::String* storagePath,
                                               nabrix::ArrayOf<uint8_t>*& fileBytes, System::String* prefix,
                                               System::String* extension);
    static System::String* LoadCSVFromStorage(System::String* storagePath);
    static System::String* LoadFileFromResources(System::String* resourcePath,
                                                 nabrix::ArrayOf<uint8_t>*& csvBytes);
    static System::String* LoadFileFromResources(System::String* resourcePath);
    static bool LoadForBase(System::String* storagePath, System::String* resourcePath, RowList*& csvTableList,
                            System::String* firstColumnName);
    static bool LoadForBase(System::String* storagePath, System::String* resourcePath,
                            RowList*& csvTableList);
    static bool LoadForUser(System::String* storagePath, RowList*& csvTableList);
    static System::String* LoadXMLFromStorage(System::String* storagePath);
    static bool IsExistCSVFromStorage(System::String* storagePath);
    static bool IsExistXMLFromStorage(System::String* storagePath);

    // ---- multi-table loads
    static void LoadForBaseMulti(ZNCallbackOnFinish* successCallback,
                                 nabrix::ArrayOf<LoadForBaseParameters*>* loadForBaseParameters);
    static void LoadBaseArtData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseEpisodeData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseMissionData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseLocalText(ZNCallbackOnFinish* successCallback);
    static void LoadBaseStageClearData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseCollectionData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseUserCollectionData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseUserData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseBubbleData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseIngameTipData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseAchieveData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseCutSceneData(ZNCallbackOnFinish* successCallback);
    static void LoadBaseAll(ZNCallbackOnFinish* successCallback);
    static void LoadBaseAll();

    // ---- writing
    static bool SaveFileToStorage(System::String* storagePath, nabrix::ArrayOf<uint8_t>* csvBytes,
                                  System::String* prefix, System::String* extension);
    static bool SaveCSVToStorage(System::String* storagePath, System::String* csvString);
    // Renames a stored file into the place of another; a table ("RV" + name +
    // ".rvd") put in place gets its last good copy at once. Native only.
    static bool MoveIntoPlace(System::String* newFilename, System::String* filename);
    // Logs an error naming each shipped file (table, language table, stage
    // or stage-spot file) missing from or empty in the data folder, once
    // for each data folder; LoadBaseAll calls it after its loads. Native only.
    static void ReportMissingShippedFiles();
    static bool SaveForBase(System::String* filename, System::String* csvString);
    static bool SaveForBase(System::String* filename, nabrix::ArrayOf<uint8_t>* csvBytes);
    static bool SaveForUser(System::String* storagePath, RowList* csvTableList, TextList* sortOrderList);
    static bool SaveXmlToStorage(System::String* storagePath, System::String* xmlString);
    static bool SaveCSVToStorageForFullName(System::String* storagePath, System::String* csvString);
    static bool SaveXmlToStorageForFullName(System::String* storagePath, System::String* xmlString);

    // ---- sync: no sheet service here; a sync never completes.
    static void SyncForBase(System::String* sheetname, ZNCallbackOnFinish* onFinish);
    static void SyncForBase(System::String* sheetname, ZNCallbackOnFinish* onFinish,
                            ZNCallbackVoidFromVoid* onWriteFailCallback);
    static void SyncForBaseMulti(ZNCallbackOnFinish* successCallback,
                                 nabrix::ArrayOf<System::String*>* filenames);

    // The shared state of one SyncForBaseMulti.
    struct SyncState : System::Object
    {
        NABRIX_CLASS_BODY(SyncState);
        nabrix::Ref<System::Object> thisLock;
        int32_t syncCount;
        int32_t syncTargetCount;
        bool isFinishSyncing;
        nabrix::Ref<nabrix::ArrayOf<System::String*>> filenames;
        nabrix::Ref<ZNCallbackOnFinish> successCallback;
        void OnSync(bool isSuccess);
    };
};
} // namespace GameData
