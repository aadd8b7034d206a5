#pragma once
// LoadCMS: the first scene's content download. It compares the content
// server's version file with the stored one and, when they differ, fetches
// the stage list, the stage-spot count, every stage and stage-spot file and
// the twelve tables one after the other, storing each through the data IO
// manager, while a bar shows the progress; bTolvane rises once the content
// is ready (downloaded, current, or kept because there is no network).
//
// The server's base address is the player's "-content-server URL"
// argument; without one the game plays its stored and shipped data and the
// check raises bTolvane at once. What the server sends is outside input: a
// stage identifier is used only when it is plain (letters, digits, "-" and
// "_", at most 32 characters), a stage-spot count only from 0 to 256
// (trailing white space allowed), and an answer above 4 MiB fails its
// attempt while it arrives (the transport stops it). Each request has a
// total deadline, and so has the whole check: past it the game goes on with
// the content it has. Every downloaded file is checked against what its
// kind needs (a table that reads, with its first column, at least one row,
// at most its row and cell budgets, and the columns and numbers its loader
// and screens read in every row; a stage or stage-spot file that reads) and
// kept beside its stored copy as "name.new"; only when every file has
// arrived and the version, asked again, is unchanged are they put in place,
// the version last, so a failure keeps the previous content whole. A
// failure never removes the player's stored table.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct GameObject;
struct WWW;
namespace UI
{
struct Text;
}
} // namespace VelmoEngine

namespace GameData
{
struct LoadCMS : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LoadCMS);
    static constexpr int32_t kMaxAnswerBytes = 4 << 20;
    static constexpr int32_t kMaxVersionBytes = 256;
    static constexpr int32_t kMaxStageSpotFiles = 256;
    static constexpr int32_t kMaxStageIdLength = 32;
    static constexpr int32_t kMaxStageListEntries = 1024;
    static constexpr int32_t kAttempts = 3;
    // Seconds one request may take in all, however steadily its bytes come.
    static constexpr double kRequestSeconds = 30.0;
    // Rows a downloaded table may have: language tables, then the others.
    static constexpr int32_t kMaxLanguageTableRows = 8192;
    static constexpr int32_t kMaxTableRows = 4096;
    // Seconds the whole content check may take (a setting tests shorten).
    static float checkSeconds;

    // Scene references.
    nabrix::Ref<VelmoEngine::GameObject> loadingBar;
    nabrix::Ref<VelmoEngine::UI::Text> textPercent;
    nabrix::Ref<VelmoEngine::UI::Text> loading;
    nabrix::Ref<VelmoEngine::GameObject> popupNoNetwork;
    nabrix::Ref<VelmoEngine::GameObject> popupUnstableNetwork;

    bool bTolvane;

    // Addresses and file names, set at construction.
    nabrix::Ref<System::String> FTP_URL;
    nabrix::Ref<System::String> FTP_RVD_URL;
    nabrix::Ref<System::String> FTP_XML_URL;
    nabrix::Ref<System::String> SUFFIX;

    int32_t nFileCount;
    int32_t nLoadCount;
    int32_t nStageNum;
    nabrix::Ref<nabrix::ArrayOf<System::String*>> stageList;
    int32_t nStageSpotNum;
    bool bReload;
    bool bLoadStart;
    nabrix::Ref<System::String> versionText;
    float fakePercent;
    VelmoEngine::Vector3 orginPosition;
    float fFade;
    bool bFade;

    void Ctor();
    void Start();
    void Update();
    nabrix::Enumerator DownloadAll();
    nabrix::Enumerator VersionCheck(System::String* filename);
    nabrix::Enumerator StageAndSpotXmlDownload();
    nabrix::Enumerator FileDownload(System::String* filename);
    nabrix::Enumerator XMLDownload(System::String* filename);
    // Asks for the version again after the last file; the staged files are
    // put in place only when it is still the one they were fetched for.
    nabrix::Enumerator ConfirmVersion();
    void UpdateFacePercent();
    // Takes the bar, its caption and its percentage off the title.
    void HideProgress();
    void NoNetwork();
    void UnstableNetwork();
    static System::String* GetTextFromWWW(VelmoEngine::WWW* www);

    // The configured base address ending in "/", "" when none is set.
    static System::String* ConfiguredBaseAddress();
    // A stage identifier the file names may hold.
    static bool IsPlainStageId(System::String* id);
    // The plain identifiers of a stage list, the others dropped with a warning.
    static nabrix::ArrayOf<System::String*>* ParseStageList(System::String* text);
    // The stage-spot count, false when it is not a whole number from 0 to 256.
    static bool ParseStageSpotCount(System::String* text, int32_t& count);
    // The text of a downloaded file when it holds what its kind needs (by its
    // name: a table, a stage file or a stage-spot file; any other is text);
    // null with the reason otherwise.
    static System::String* CheckDownloadedFile(System::String* filename, nabrix::ArrayOf<uint8_t>* bytes,
                                               System::String*& reason);

    static constexpr const char* VERSION_FILE_LOCAL_NAME = "Version";
    static constexpr const char* VERSION_FILE_NAME = "RVVersion.rvd";
    static constexpr const char* STAGE_NUM_NAME = "RVStageData.rvx";
    static constexpr const char* STAGE_XML_NAME = "RVStageData_{0}.rvx";
    static constexpr const char* STAGE_SPOT_NUM_NAME = "RVStageSpotData.rvx";
    static constexpr const char* STAGE_SPOT_XML_NAME = "RVStageSpotData_{0}.rvx";
    // The tables in download order.
    static constexpr const char* kTableFiles[12] = {
        "RVArtData.rvd",       "RVEpisodeData.rvd",   "RVMissionData.rvd",   "RVBubbleData.rvd",
        "RVCutSceneData.rvd",  "RVIngameTipData.rvd", "RVLocalText_Eng.rvd", "RVLocalText_Kor.rvd",
        "RVLocalText_Jap.rvd", "RVLocalText_Chi.rvd", "RVLocalText_Fre.rvd", "RVLocalText_Ger.rvd",
    };

    // Requests url and waits until it ends; the text, or null after a
    // failure (error, or an answer above the cap) with `error` set.
    nabrix::Enumerator Fetch(System::String* url);
    nabrix::Ref<System::String> m_FetchedText;
    nabrix::Ref<nabrix::ArrayOf<uint8_t>> m_FetchedBytes;
    nabrix::Ref<System::String> m_FetchError;
    // The checked files waiting beside their stored copies, and when the
    // check began (real time).
    nabrix::Ref<System::Collections::Generic::List<System::String*>> m_Staged;
    float m_CheckStart;
    bool m_VersionConfirmed;
    // Stores a checked file beside its stored copy; false when it cannot.
    bool Stage(System::String* filename, System::String* text);
    // Puts every staged file in place, then the version.
    void Commit();
    // Forgets the staged files: the stored content stays as it was.
    void DiscardStaged();
    // Removes the staged files ("RV....new") an interrupted check left.
    void RemoveLeftStagedFiles();
    nabrix::Enumerator WaitForever();
};
} // namespace GameData
