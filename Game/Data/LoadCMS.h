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
// "_", at most 32 characters), a stage-spot count only from 0 to 256, and an
// answer above 4 MiB counts as a failed attempt. A failure never removes
// the player's stored table.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"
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
    static constexpr int32_t kMaxStageSpotFiles = 256;
    static constexpr int32_t kMaxStageIdLength = 32;
    static constexpr int32_t kAttempts = 3;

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
    void UpdateFacePercent();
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
    nabrix::Ref<System::String> m_FetchError;
    nabrix::Enumerator WaitForever();
};
} // namespace GameData
