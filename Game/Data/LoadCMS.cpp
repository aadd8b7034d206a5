/*
 * Checks the content server's version text against the stored one and, when they differ, downloads
 * a new set of tables and stage files to replace the present set as a whole. Start launches
 * DownloadAll, which waits for one child coroutine after another: version, stage lists and files,
 * tables, then the version once more. Fetch leaves its answer in fields that its callers share, so
 * two fetches must not overlap. Accepted files are staged under a ".new" name, and Update, which
 * also moves the bar and watches the time limit, commits them once everything is counted and the
 * version is confirmed. bTolvane marks the end on every path, whether new content was taken or
 * not.
 */
#include "Game/Data/LoadCMS.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/TableShapes.h"
#include "Game/Data/UserData.h"
#include "Game/MapFiles/StageFile.h"
#include "Game/MapFiles/StageSpotFile.h"
#include "Game/ZN/ZNStorage.h"
#include "Game/ZN/ZNText.h"
#include "Game/ZN/ZNTextCheck.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Foundation/NSURLConnection.h"
#include "Platform/Nabrix/Corlib/Formatting.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_set>

using GameData::ArtDataIOManager;
using GameData::BubbleDataIOManager;
using GameData::CutSceneDataIOManager;
using GameData::DataContainer;
using GameData::DataIOManager;
using GameData::DownloadedTableFault;
using GameData::EpisodeDataIOManager;
using GameData::IngameTipDataIOManager;
using GameData::LoadCMS;
using GameData::LocalTextDataIOManager;
using GameData::MissionDataIOManager;
using GameData::TableShape;
using GameData::UserData;
using System::String;
using VelmoEngine::Debug;
using VelmoEngine::Vector3;

// Seconds of real time that Update allows from the start of DownloadAll. Being static, one value
// serves all instances.
float LoadCMS::checkSeconds = 120.0f;

namespace
{
// Three texts joined (outside the coroutines: a braced list must not live
// across a suspension).
String* Join(String* a, String* b, String* c)
{
    return ZN::Concat({a, b, c});
}

// The pattern must hold "{0}"; the first one is replaced. With "a{0}.b" and "7" the result is
// "a7.b".
String* Replace0(const char* pattern, String* value)
{
    const std::string text = pattern;
    const size_t at = text.find("{0}");
    // The tail starts three characters after the match, which is the length of "{0}".
    return ZN::Concat({ZN::Str(text.substr(0, at)), value, ZN::Str(text.substr(at + 3))});
}
} // namespace

NABRIX_DEFINE_CLASS(LoadCMS, VelmoEngine::ScriptBehaviour, "Game", "", "LoadCMS")
{
    b.Field<&LoadCMS::loadingBar>("loadingBar");
    b.Field<&LoadCMS::textPercent>("textPercent");
    b.Field<&LoadCMS::loading>("loading");
    b.Field<&LoadCMS::popupNoNetwork>("popupNoNetwork");
    b.Field<&LoadCMS::popupUnstableNetwork>("popupUnstableNetwork");
    b.Field<&LoadCMS::bTolvane>("bTolvane");
    b.Field<&LoadCMS::FTP_URL>("FTP_URL", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::FTP_RVD_URL>("FTP_RVD_URL", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::FTP_XML_URL>("FTP_XML_URL", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::SUFFIX>("SUFFIX", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::nFileCount>("nFileCount", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::nLoadCount>("nLoadCount", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::nStageNum>("nStageNum", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::stageList>("stageList", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::nStageSpotNum>("nStageSpotNum", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::bReload>("bReload", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::bLoadStart>("bLoadStart", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::versionText>("versionText", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::fakePercent>("fakePercent", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::orginPosition>("orginPosition", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::fFade>("fFade", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::bFade>("bFade", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::m_FetchedText>("m_FetchedText", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::m_FetchError>("m_FetchError", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::m_FetchedBytes>("m_FetchedBytes", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::m_Staged>("m_Staged", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::m_CheckStart>("m_CheckStart", nabrix::kFieldAttrPrivate);
    b.Field<&LoadCMS::m_VersionConfirmed>("m_VersionConfirmed", nabrix::kFieldAttrPrivate);
    b.StaticField("checkSeconds", &LoadCMS::checkSeconds);
    b.Constructor<&LoadCMS::Ctor>();
    b.Method<&LoadCMS::Start>("Start");
    b.Method<&LoadCMS::Update>("Update");
    b.Method<&LoadCMS::DownloadAll>("DownloadAll");
    b.Method<&LoadCMS::VersionCheck>("VersionCheck");
    b.Method<&LoadCMS::StageAndSpotXmlDownload>("StageAndSpotXmlDownload");
    b.Method<&LoadCMS::FileDownload>("FileDownload");
    b.Method<&LoadCMS::XMLDownload>("XMLDownload");
    b.Method<&LoadCMS::ConfirmVersion>("ConfirmVersion", nabrix::kMethodAttrPrivate);
    b.Method<&LoadCMS::Fetch>("Fetch", nabrix::kMethodAttrPrivate);
    b.Method<&LoadCMS::WaitForever>("WaitForever", nabrix::kMethodAttrPrivate);
    b.Method<&LoadCMS::UpdateFacePercent>("UpdateFacePercent");
    b.Method<&LoadCMS::NoNetwork>("NoNetwork");
    b.Method<&LoadCMS::UnstableNetwork>("UnstableNetwork");
    b.Method<&LoadCMS::GetTextFromWWW>("GetTextFromWWW");
}

// Returns an address that ends in '/', or the empty string when neither source names one. Ctor
// appends folder names directly to it, and VersionCheck takes the empty string to mean that there
// is no server.
String* LoadCMS::ConfiguredBaseAddress()
{
    // The services configuration's download server first; the player
    // argument stands in when the configuration names none.
    std::string configured = GetServicesConfig().contentDlcURL;
    if (!configured.empty())
    {
        if (configured.back() != '/')
            configured += '/';
        return ZN::Str(configured);
    }
    const int count = nabrix::GetCommandLineCount();
    const char* const* argv = nabrix::GetCommandLine();
    // The bound i + 1 < count keeps argv[i + 1] in range. A value that is empty or begins with '-'
    // does not count as an address, and the search goes on behind it.
    for (int i = 0; argv != nullptr && i + 1 < count; ++i)
        if (argv[i] != nullptr && strcmp(argv[i], "-content-server") == 0 && argv[i + 1] != nullptr &&
            argv[i + 1][0] != '\0' && argv[i + 1][0] != '-')
        {
            std::string address = argv[i + 1];
            if (address.back() != '/')
                address += '/';
            return ZN::Str(address);
        }
    return nabrix::StringEmpty();
}

// The addresses are built once here, so a later change of the configuration does not reach this
// object. Without a server the folder addresses are just "rvd/" and "rvx/", but VersionCheck ends
// the check before they are used.
void LoadCMS::Ctor()
{
    FTP_URL = ConfiguredBaseAddress();
    FTP_RVD_URL = ZN::Concat({FTP_URL, ZN::Str("rvd/")});
    FTP_XML_URL = ZN::Concat({FTP_URL, ZN::Str("rvx/")});
    SUFFIX = nabrix::StringEmpty();
    // The 12 entries of kTableFiles that DownloadAll fetches. StageAndSpotXmlDownload adds the
    // stage and spot files once their numbers are known.
    nFileCount = 12;
    // Negative means that the check has not begun; Update applies its time limit from zero
    // upwards.
    m_CheckStart = -1.0f;
    m_VersionConfirmed = false;
    // Holds final file names without ".new"; Stage, Commit and DiscardStaged add the suffix
    // themselves.
    m_Staged = nabrix::New<System::Collections::Generic::List<String*>>();
}

namespace
{
// An accepted identifier becomes part of a file name and of a request address, so it may hold
// nothing but ASCII letters, digits, '-' and '_'. Dots, slashes, blanks and the empty text are
// refused.
bool IsPlainStageIdView(std::u16string_view view)
{
    if (view.empty() || view.size() > (size_t)LoadCMS::kMaxStageIdLength)
        return false;
    for (char16_t c : view)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
              c == u'_'))
            return false;
    return true;
}

// The entries a stage list drops for one reason: how many, and the first.
struct Dropped
{
    const char* why;
    int64_t count = 0;
    // A view into the list's text, not a copy, so Describe must run while that text still exists.
    std::u16string_view first;

    // The old count is tested before it is raised, so just the first entry is kept and later ones
    // are merely counted.
    void Add(std::u16string_view entry)
    {
        if (count++ == 0)
            first = entry;
    }
    std::string Describe() const
    {
        // At most 40 characters of the entry are quoted, which keeps the warning short when a line
        // is huge. Three dropped entries read as the first one "and 2 more".
        std::string text = "Stage list entry dropped (" + std::string(why) + "): \"" +
                           ZN::Utf8(ZN::Str(first.substr(0, 40))) + "\"";
        if (count > 1)
            text += " and " + std::to_string(count - 1) + " more";
        return text;
    }
};
// Whether a version answer can be a version: a short text (a date or a
// number; the whole answer is compared with the stored one).
bool IsVersionText(nabrix::ArrayOf<uint8_t>* bytes, std::string& reason)
{
    const size_t length = bytes != nullptr ? (size_t)bytes->Length() : 0;
    // The length is measured in bytes, before decoding, and a null array counts as empty.
    // IsPlainText writes its own reason first, and the branch below it then puts a prefix before
    // that.
    if (length == 0)
        reason = "the version is empty";
    else if (length > (size_t)LoadCMS::kMaxVersionBytes)
        reason = "the version is " + std::to_string(length) + " bytes long; at most " +
                 std::to_string(LoadCMS::kMaxVersionBytes) + " are taken";
    else if (!ZN::IsPlainText(bytes->Items(), length, reason))
        reason = "the version is not text: " + reason;
    else
        return true;
    return false;
}

// Whether a text holds only white space.
bool IsBlank(String* text)
{
    // An empty text counts as blank too. StageAndSpotXmlDownload relies on this to tell a list
    // without stages from one whose entries were all dropped.
    for (char16_t c : ZN::View(text))
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    return true;
}

} // namespace

bool LoadCMS::IsPlainStageId(String* id)
{
    return IsPlainStageIdView(ZN::View(id));
}

// Returns the accepted identifiers in the order of their first appearance; the array may be empty
// but is not null. For "a1\r\na1\nb 2\nc3" it gives a1 and c3, with a1 reported as listed twice
// and "b 2" as not plain.
nabrix::ArrayOf<String*>* LoadCMS::ParseStageList(String* text)
{
    // A list comes from the server, which may send millions of lines: each
    // line is looked at once, and what is dropped is told in one warning.
    const std::u16string_view all = ZN::View(text);
    // Both containers hold views into the text, so no line is copied until the kept ones become
    // strings at the end.
    std::vector<std::u16string_view> kept;
    std::unordered_set<std::u16string_view> seen;
    Dropped notPlain{"not a plain stage identifier", 0, {}}, twice{"listed twice", 0, {}};
    int64_t beyondCap = 0;
    // The comparison is <= so that the piece after a final line break is looked at as well. After
    // the last piece, start becomes size + 1 and the loop ends.
    for (size_t start = 0; start <= all.size();)
    {
        size_t end = all.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = all.size();
        std::u16string_view line = all.substr(start, end - start);
        start = end + 1;
        // Saved by an editor that ends its lines with CR LF.
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        if (!IsPlainStageIdView(line))
        {
            notPlain.Add(line);
            continue;
        }
        // A stage listed twice would be downloaded twice and counted twice
        // in the bar; a list longer than any game ships would fill the
        // documents folder with files nothing reads.
        if (!seen.insert(line).second)
        {
            twice.Add(line);
            continue;
        }
        // Repeated and malformed lines have been sorted out above, so they do not use up places
        // under the cap.
        if ((int32_t)kept.size() >= kMaxStageListEntries)
        {
            ++beyondCap;
            continue;
        }
        kept.push_back(line);
    }
    // Up to three findings are joined with "; " into a single warning; a clean list logs nothing.
    std::string warning;
    for (const Dropped* dropped : {&notPlain, &twice})
        if (dropped->count > 0)
            warning += (warning.empty() ? "" : "; ") + dropped->Describe();
    if (beyondCap > 0)
        warning += (warning.empty() ? "" : "; ") + std::string("Stage list cut at ") +
                   std::to_string(kMaxStageListEntries) + " stages: " + std::to_string(beyondCap) +
                   " more dropped";
    if (!warning.empty())
        Debug::LogWarning(ZN::Str(warning));
    auto* list = nabrix::ArrayOf<String*>::New((int32_t)kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        (*list)[(int32_t)i] = ZN::Str(kept[i]);
    return list;
}

// Writes count only on success, so on false the caller's value is untouched. "12\r\n" loses its
// line break and gives 1 * 10 + 2 = 12; a sign, a leading blank or an empty text is refused.
bool LoadCMS::ParseStageSpotCount(String* text, int32_t& count)
{
    std::u16string_view view = ZN::View(text);
    // As an editor saves it: a line break (or blanks) after the number.
    while (!view.empty() &&
           (view.back() == u'\n' || view.back() == u'\r' || view.back() == u' ' || view.back() == u'\t'))
        view.remove_suffix(1);
    // Three digits at most keep the value below 1000, so the sum below cannot overflow before it
    // is compared with the limit.
    if (view.empty() || view.size() > 3)
        return false;
    int32_t value = 0;
    for (char16_t c : view)
    {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    if (value > kMaxStageSpotFiles)
        return false;
    count = value;
    return true;
}

namespace
{
// What CheckDownloadedFile needs to know to parse a table: the name of its first header column and
// how many rows it may have. The key is a function, so its getter is called when a file is checked
// and not when the static list is built.
struct TableKind
{
    const char* file;
    String* (*firstKey)();
    int32_t maxRows;
};

// For tables without a known first column; the null key also changes the refusal text for a table
// without rows.
String* NoKey()
{
    return nullptr;
}

// Does not return null: an unknown name gets the general entry without a key. The entries are
// static, so the pointer stays valid after the call.
const TableKind* TableKindOf(const std::string& file)
{
    static const TableKind kinds[] = {
        {"RVArtData.rvd", &ArtDataIOManager::get_baseArtDataFirstKey, LoadCMS::kMaxTableRows},
        {"RVEpisodeData.rvd", &EpisodeDataIOManager::get_baseEpisodeDataFirstKey, LoadCMS::kMaxTableRows},
        {"RVMissionData.rvd", &MissionDataIOManager::get_baseMissionDataFirstKey, LoadCMS::kMaxTableRows},
        {"RVBubbleData.rvd", &BubbleDataIOManager::get_baseBubbleDataFirstKey, LoadCMS::kMaxTableRows},
        {"RVCutSceneData.rvd", &CutSceneDataIOManager::get_baseCutSceneDataFirstKey, LoadCMS::kMaxTableRows},
        {"RVIngameTipData.rvd", &IngameTipDataIOManager::get_baseIngameTipDataFirstKey,
         LoadCMS::kMaxTableRows},
    };
    for (const TableKind& kind : kinds)
        if (file == kind.file)
            return &kind;
    static const TableKind language = {"", &LocalTextDataIOManager::get_baseLocalTextFirstKey,
                                       LoadCMS::kMaxLanguageTableRows};
    // rfind with position 0 can match only at the start, so this tests the prefix. All language
    // files share one entry, with their own row limit.
    if (file.rfind("RVLocalText_", 0) == 0)
        return &language;
    static const TableKind other = {"", &NoKey, LoadCMS::kMaxTableRows};
    return &other;
}

// The rows of the shipped copy of a table read by row position (the
// language tables), -1 for the others.
int32_t ShippedRowsReadByPosition(const std::string& table)
{
    // The name comes without the "RV" and ".rvd" of the downloaded file, so the prefix tested here
    // is shorter than the one in TableKindOf.
    if (table.rfind("LocalText_", 0) != 0)
        return -1;
    String* shipped = DataIOManager::LoadFileFromResources(ZN::Str(table));
    ZN::RowList* rows = nullptr;
    // A shipped copy that is absent or does not parse also gives -1, so there is then no row count
    // to compare with.
    if (shipped == nullptr || !ZN::ZNStringParser::ParseTableText(
                                  shipped, rows, LocalTextDataIOManager::get_baseLocalTextFirstKey(), table))
        return -1;
    return rows->get_Count();
}

bool EndsWith(const std::string& text, const char* end)
{
    // The size is compared first because text.size() - n is unsigned and would wrap for a text
    // shorter than the ending.
    const size_t n = strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A managed exception's message as UTF-8.
std::string MessageOf(const nabrix::ManagedException& failure)
{
    // The cast gives null for an object that is not a System::Exception, and a general wording
    // then stands in for its message.
    auto* exception = nabrix::As<System::Exception>(failure.Get());
    return exception != nullptr ? ZN::Utf8(exception->get_Message()) : std::string("it does not read");
}
} // namespace

// Returns the decoded text with a null reason when the file is accepted, or null with a reason
// when it is refused. The file name alone decides which check applies; a name that fits no kind
// needs only to be plain text.
String* LoadCMS::CheckDownloadedFile(String* filename, nabrix::ArrayOf<uint8_t>* bytes, String*& reason)
{
    reason = nullptr;
    const std::string name = ZN::Utf8(filename);
    std::string why;
    const uint8_t* data = bytes != nullptr ? bytes->Items() : nullptr;
    const size_t length = bytes != nullptr ? (size_t)bytes->Length() : 0;
    // A leading byte order mark is left out of the check and of the returned text, so it cannot
    // become part of the first header cell.
    const size_t skip = ZN::ByteOrderMarkLength(data, length);
    // A file that holds nothing but a byte order mark counts as empty. The branch after this one
    // has no body because IsPlainText has already put its reason into why.
    if (bytes == nullptr || length == skip)
        why = "it is empty";
    else if (!ZN::IsPlainText(data + skip, length - skip, why))
    {
    }
    else
    {
        String* text = nabrix::StringNewUtf8(reinterpret_cast<const char*>(data + skip), length - skip);
        const bool stage = name.rfind("RVStageData_", 0) == 0 && EndsWith(name, ".rvx");
        const bool spots = name.rfind("RVStageSpotData_", 0) == 0 && EndsWith(name, ".rvx");
        // The version file shares the ending of the tables but has no rows, so it is kept out of
        // the table check.
        if (EndsWith(name, ".rvd") && name != VERSION_FILE_NAME)
        {
            const TableKind* kind = TableKindOf(name);
            // May be null, for tables that have no known first column.
            String* key = kind->firstKey();
            ZN::RowList* rows = nullptr;
            if (!ZN::ZNStringParser::ParseTableText(text, rows, key, name))
                why = "it does not read as a table";
            else if (rows->get_Count() == 0)
                why = key != nullptr ? "it has no row under a header beginning with \"" + ZN::Utf8(key) + "\""
                                     : std::string("it has no row");
            else if (rows->get_Count() > kind->maxRows)
                why = "it has " + std::to_string(rows->get_Count()) + " rows; at most " +
                      std::to_string(kind->maxRows) + " are taken";
            else
            {
                // Held to what its loader and screens read of it: every
                // column in every row, numbers where they are read as
                // numbers, and a language table's rows (read by position)
                // all there.
                const std::string table = name.substr(2, name.size() - 6);
                // The table's name is the file's name without its 2 leading and 4 trailing
                // characters: "RVArtData.rvd" has 13, so 13 - 6 = 7 are taken from position 2,
                // giving "ArtData".
                TableShape shape = ShapeOfTable(table);
                if (key != nullptr)
                    shape.firstColumn = ZN::Utf8(key);
                // An empty answer means that no fault was found. For tables other than the
                // language ones the row count passed is -1.
                why = DownloadedTableFault(shape, rows, ShippedRowsReadByPosition(table));
                if (why.empty())
                    return text;
            }
        }
        else if (stage || spots)
        {
            // The stage readers report bad content by throwing, so the file is read once here just
            // to see whether it reads; the results are thrown away. An exception becomes the
            // reason of the refusal.
            try
            {
                if (stage)
                {
                    auto* data = nabrix::New<GameMapFiles::StageData>();
                    data->Ctor();
                    GameMapFiles::StageFile::Read(text, data, filename);
                }
                else
                {
                    GameMapFiles::ReadStageSpotEpisode(text);
                    GameMapFiles::ReadStageSpotSize(text);
                    // The callback does nothing, as the spots are merely read through to the end.
                    GameMapFiles::ReadStageSpots(text, [](const GameMapFiles::StageSpotFields&) {});
                }
                return text;
            }
            catch (const nabrix::ManagedException& failure)
            {
                why = MessageOf(failure);
            }
        }
        else
            return text;
    }
    reason = ZN::Str(why);
    return nullptr;
}

// Writes beside the file in use, for example "RVArtData.rvd.new", so the present content stays
// untouched until Commit. The name is listed only after the write has succeeded, which leaves
// Commit no file to move that was not written.
bool LoadCMS::Stage(String* filename, String* text)
{
    String* staged = ZN::Concat({filename, ZN::Str(".new")});
    if (!DataIOManager::SaveCSVToStorageForFullName(staged, text))
        return false;
    m_Staged->Add(filename);
    return true;
}

void LoadCMS::Commit()
{
    // Renames only: the new version is in place at once, and the version
    // file, written last, says it is whole (a crash before it makes the
    // next start download again).
    for (int32_t i = 0; i < m_Staged->get_Count(); ++i)
    {
        // Files are moved in the order in which they were staged. If one fails, those moved before
        // it stay in place, the rest are removed, and the version text is not written.
        String* file = m_Staged->get_Item(i);
        // A table's previous version stays as its last good copy.
        if (!DataIOManager::MoveIntoPlace(ZN::Concat({file, ZN::Str(".new")}), file))
        {
            Debug::LogError(
                Join(ZN::Str("LoadCMS : the new content could not be put in place at "), file,
                     ZN::Str("; the version is not stored and the next start downloads it again")));
            DiscardStaged();
            return;
        }
    }
    // The names are dropped once their ".new" files have been moved, so a later DiscardStaged has
    // nothing to look for.
    m_Staged->Clear();
    DataIOManager::SaveCSVToStorageForFullName(ZN::Str(VERSION_FILE_NAME), versionText);
}

// Does nothing when the list is empty, so the failure paths can call it without knowing whether a
// file was staged.
void LoadCMS::DiscardStaged()
{
    for (int32_t i = 0; i < m_Staged->get_Count(); ++i)
        ZN::ZNStorage::Remove(ZN::Concat({m_Staged->get_Item(i), ZN::Str(".new")}));
    m_Staged->Clear();
}

String* LoadCMS::GetTextFromWWW(VelmoEngine::WWW* www)
{
    return www == nullptr ? nullptr : www->get_text().Get();
}

void LoadCMS::Start()
{
    // The scene's references are display only: without them the download
    // still runs, and the scene's author hears which one is missing.
    const std::pair<const char*, bool> references[] = {
        {"loadingBar", loadingBar.Get() == nullptr},
        {"textPercent", textPercent.Get() == nullptr},
        {"loading", loading.Get() == nullptr},
        {"popupNoNetwork", popupNoNetwork.Get() == nullptr},
        {"popupUnstableNetwork", popupUnstableNetwork.Get() == nullptr},
    };
    for (const auto& [field, missing] : references)
        if (missing)
            Debug::LogWarning(
                ZN::Concat({ZN::Str("LoadCMS on \""), get_gameObject()->get_name(),
                            ZN::Str("\": the field \""), ZN::Str(field), ZN::Str("\" is not set")}));
    // The bar is filled by scaling it along x, so 0 shows it empty; y and z are read first and
    // kept.
    if (loadingBar.Get() != nullptr)
    {
        auto bar = loadingBar->get_transform();
        Vector3 scale = bar->get_localScale();
        scale.x = 0.0f;
        bar->set_localScale(scale);
    }
    if (textPercent.Get() != nullptr)
    {
        textPercent->set_text(ZN::Str("0.00%"));
        // Where the label stands at 100 percent. UpdateFacePercent measures from it, so it must be
        // saved before the coroutine starts and the label is moved.
        orginPosition = textPercent->get_transform()->get_localPosition();
    }
    // Must come before the coroutine starts, or it could delete files that the new check has just
    // staged.
    RemoveLeftStagedFiles();
    StartCoroutine(DownloadAll());
}

void LoadCMS::RemoveLeftStagedFiles()
{
    // A check ended by a kill or a crash leaves its staged files behind;
    // nothing reads them, and the next check stages afresh.
    const std::string folder = ZN::Utf8(ZN::ZNStorage::GetFolder());
    // With an error code, a folder that cannot be read ends in an early return or an empty walk
    // instead of an exception at these calls.
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return;
    // The names are collected first and removed afterwards, so the folder does not change while it
    // is being walked.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        // Other files in the folder are left alone: the name must begin with "RV" and end in
        // ".new", and the entry must be a regular file.
        if (name.rfind("RV", 0) == 0 && EndsWith(name, ".new") && entry.is_regular_file(error))
            left.push_back(name);
    }
    for (const std::string& name : left)
        ZN::ZNStorage::Remove(ZN::Str(name));
}

nabrix::Enumerator LoadCMS::WaitForever()
{
    for (;;)
        co_yield nullptr;
}

// On success the bytes and the text are set; on failure m_FetchError is, and the text stays null,
// which is what callers test. A caller must use the fields before it starts the next fetch.
nabrix::Enumerator LoadCMS::Fetch(String* url)
{
    // Cleared first so that an answer left from an earlier request cannot be taken for this one.
    m_FetchedText = nullptr;
    m_FetchedBytes = nullptr;
    m_FetchError = nullptr;
    VelmoEngine::WWW* www = nullptr;
    {
        // The content server's answers are bounded by the transport while
        // they arrive: a small compressed answer cannot unpack into
        // gigabytes, and a server that trickles bytes cannot hold a request
        // for hours.
        NSURLRequestLimitScope limits(kMaxAnswerBytes, kRequestSeconds);
        // The request is created inside the block so that it is made under the limits, and the
        // block closes before the first co_yield, so the limits do not stay in force while the
        // coroutine is suspended.
        www = nabrix::New<VelmoEngine::WWW>(url);
    }
    while (!www->get_isDone() && www->get_error().Get() == nullptr)
    {
        // Keeps the bar and the label up to date while the request is running.
        UpdateFacePercent();
        co_yield nullptr;
    }
    if (www->get_error().Get() != nullptr)
        m_FetchError = www->get_error().Get();
    else
    {
        // The size is tested again on the finished answer, and one that is too large is reported
        // as an error without its bytes or text being passed on.
        auto bytes = www->get_bytes();
        if (bytes.Get() != nullptr && bytes->Length() > kMaxAnswerBytes)
            m_FetchError = ZN::Str("the answer is larger than 4 MiB");
        else
        {
            m_FetchedBytes = bytes.Get();
            m_FetchedText = GetTextFromWWW(www);
        }
    }
    // Comes last because the error, bytes and text are read from the request above; both outcomes
    // pass through here.
    www->Dispose();
}

nabrix::Enumerator LoadCMS::DownloadAll()
{
    // Starts the clock for Update's time limit before the first request, so the version check is
    // covered by it too.
    m_CheckStart = VelmoEngine::Time::get_realtimeSinceStartup();
    co_yield StartCoroutine(VersionCheck(ZN::Str(VERSION_FILE_NAME))).Get();
    // Without bReload, VersionCheck has already set bTolvane, and nothing is left to do.
    if (!bReload)
        co_return;
    bFade = true;
    ZN::RowList* texts = DataContainer::localTextDataInfoTableList;
    const int32_t row = UserData::get_IsFirstGameLaunched() ? 35 : 36;
    if (loading.Get() != nullptr)
    {
        // The caption is looked up by row number, so a missing or shorter table is met with a
        // warning, and the download goes on without the caption.
        if (texts != nullptr && row < texts->get_Count())
            loading->set_text(ZN::TextOf(ZN::Cell(texts->get_Item(row), "system")));
        else
            Debug::LogWarning(ZN::Str("The download caption's text row is missing from the language table"));
    }
    co_yield StartCoroutine(StageAndSpotXmlDownload()).Get();
    // Each download is waited for before the next one starts, which keeps the shared fetch fields
    // to one user. The count must agree with the 12 that Ctor puts into nFileCount.
    for (int32_t i = 0; i < 12; ++i)
        co_yield StartCoroutine(FileDownload(ZN::Str(kTableFiles[i]))).Get();
    co_yield StartCoroutine(ConfirmVersion()).Get();
}

nabrix::Enumerator LoadCMS::ConfirmVersion()
{
    // Asked again after the last file: content the server changed while it
    // was sent would otherwise be stored as the version read at the start.
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt)
    {
        co_yield StartCoroutine(Fetch(Join(FTP_URL, ZN::Str(VERSION_FILE_NAME), SUFFIX))).Get();
        std::string refused;
        // A missing answer and one that is no version are treated alike: logged, then asked again
        // until kAttempts is used up.
        if (m_FetchedText.Get() == nullptr || !IsVersionText(m_FetchedBytes, refused))
        {
            Debug::Log(Join(ZN::Str("LOAD VERSION ERROR : "), ZN::Str(VERSION_FILE_NAME),
                            m_FetchedText.Get() == nullptr ? Join(ZN::Str(" "), m_FetchError, nullptr)
                                                           : ZN::Str(" " + refused)));
            continue;
        }
        // Update does not commit without this flag, even when every file has been counted.
        if (System::String::op_Equality(m_FetchedText, versionText))
        {
            m_VersionConfirmed = true;
            co_return;
        }
        Debug::LogError(
            Join(ZN::Str("LoadCMS : the content changed on the server while it was downloaded (version \""),
                 versionText,
                 Join(ZN::Str("\", now \""), m_FetchedText.Get(),
                      ZN::Str("\"); it is not stored and the next start downloads it again"))));
        // Files from two versions could be mixed here, so the staged set is dropped and the check
        // ends without a popup. The stored version stays as it was.
        DiscardStaged();
        bTolvane = true;
        HideProgress();
        co_return;
    }
    // The coroutine does not return after a failure, so DownloadAll cannot go on. The wait ends
    // when Update's time limit stops the coroutines.
    UnstableNetwork();
    for (;;)
        co_yield nullptr;
}

// Ends in one of three ways: bTolvane is set and the present content is used, bReload and
// versionText are set and DownloadAll goes on, or a popup is shown and the coroutine waits until
// Update's time limit.
nabrix::Enumerator LoadCMS::VersionCheck(String* filename)
{
    if (FTP_URL->length == 0)
    {
        // No content server: the stored and shipped content is what there is.
        bTolvane = true;
        co_return;
    }
    if (VelmoEngine::Application::get_internetReachability() ==
        VelmoEngine::NetworkReachability::NotReachable)
    {
        // When this is true the check stops at the popup; otherwise being offline just ends it and
        // the game goes on with what it has.
        if (UserData::get_IsFirstGameLaunched())
        {
            NoNetwork();
            for (;;)
                co_yield nullptr;
        }
        bTolvane = true;
        co_return;
    }
    String* stored = DataIOManager::LoadCSVFromStorage(ZN::Str(VERSION_FILE_LOCAL_NAME));
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt)
    {
        co_yield StartCoroutine(Fetch(Join(FTP_URL, filename, SUFFIX))).Get();
        if (m_FetchedText.Get() == nullptr)
        {
            Debug::Log(
                Join(Join(ZN::Str("LOAD VERSION ERROR : "), filename, ZN::Str(" ")), m_FetchError, nullptr));
            continue;
        }
        std::string refused;
        if (!IsVersionText(m_FetchedBytes, refused))
        {
            Debug::Log(Join(Join(ZN::Str("LOAD VERSION ERROR : "), filename, ZN::Str(" ")), ZN::Str(refused),
                            nullptr));
            continue;
        }
        // Tests for equality, not for newer: stored "12" against "11" from the server also starts
        // a download. No stored version at all does the same.
        if (stored != nullptr && System::String::op_Equality(stored, m_FetchedText))
            bTolvane = true;
        else
        {
            bReload = true;
            // Kept for two later uses: ConfirmVersion compares the second answer with it, and
            // Commit stores it.
            versionText = m_FetchedText;
        }
        co_return;
    }
    // Reached when no attempt gave a usable version; it is decided in the same way as being
    // offline.
    if (UserData::get_IsFirstGameLaunched())
    {
        NoNetwork();
        for (;;)
            co_yield nullptr;
    }
    bTolvane = true;
}

// Reads the stage list and the spot count first, then fetches the files one at a time. Both
// numbers must be known before a file is counted, as they set the total that the bar is measured
// against.
nabrix::Enumerator LoadCMS::StageAndSpotXmlDownload()
{
    bool read = false;
    for (int32_t attempt = 0; attempt < kAttempts && !read; ++attempt)
    {
        co_yield StartCoroutine(Fetch(Join(FTP_XML_URL, ZN::Str(STAGE_NUM_NAME), SUFFIX))).Get();
        if (m_FetchedText.Get() == nullptr)
        {
            Debug::LogError(Join(Join(ZN::Str("LOAD XML ERROR : "), ZN::Str(STAGE_NUM_NAME), ZN::Str(" ")),
                                 m_FetchError, nullptr));
            continue;
        }
        nabrix::ArrayOf<String*>* list = ParseStageList(m_FetchedText);
        // A blank list is accepted and means no stages. A text that has content but yields no
        // identifier is an error and is asked for again.
        if (list->Length() == 0 && !IsBlank(m_FetchedText))
        {
            // Every entry dropped: a version without its stages is not stored.
            Debug::LogError(Join(ZN::Str("LOAD XML ERROR : "), ZN::Str(STAGE_NUM_NAME),
                                 ZN::Str(" holds no plain stage identifier")));
            continue;
        }
        stageList = list;
        nStageNum = stageList->Length();
        // Added once, because read ends the loop after a success. With 40 stages and 5 spot files
        // the total becomes 12 + 40 + 5 = 57.
        nFileCount += nStageNum;
        read = true;
    }
    if (!read)
    {
        UnstableNetwork();
        for (;;)
            co_yield nullptr;
    }
    read = false;
    for (int32_t attempt = 0; attempt < kAttempts && !read; ++attempt)
    {
        co_yield StartCoroutine(Fetch(Join(FTP_XML_URL, ZN::Str(STAGE_SPOT_NUM_NAME), SUFFIX))).Get();
        int32_t count = 0;
        // ParseStageSpotCount leaves count alone on failure, so nStageSpotNum and the total change
        // only for a valid number.
        if (m_FetchedText.Get() == nullptr || !ParseStageSpotCount(m_FetchedText, count))
        {
            Debug::LogError(Join(
                Join(ZN::Str("LOAD XML ERROR : "), ZN::Str(STAGE_SPOT_NUM_NAME), ZN::Str(" ")),
                m_FetchedText.Get() == nullptr ? m_FetchError.Get()
                                               : ZN::Str("the count is not a whole number from 0 to 256"),
                nullptr));
            continue;
        }
        nStageSpotNum = count;
        nFileCount += nStageSpotNum;
        read = true;
    }
    if (!read)
    {
        UnstableNetwork();
        for (;;)
            co_yield nullptr;
    }
    // Set after the total is final: Update shows no bar before this, and the share of loaded files
    // is then measured against a fixed number.
    bLoadStart = true;
    int32_t started = 0;
    for (int32_t i = 0; i < nStageNum; ++i)
    {
        // The download is not yielded on; the loop below waits for it through nLoadCount instead.
        // One that uses up its attempts does not raise the count, so this wait then lasts until
        // Update's time limit.
        StartCoroutine(XMLDownload(Replace0(STAGE_XML_NAME, (*stageList)[i])));
        ++started;
        while (nLoadCount < started)
        {
            UpdateFacePercent();
            co_yield nullptr;
        }
    }
    // Spot files are numbered from 1. With 2 stages and 3 spot files, k runs over 1, 2 and 3, and
    // the next turn returns because 5 files are loaded; with no spot files it returns at once.
    for (int32_t k = 1;; ++k)
    {
        if (nLoadCount >= nStageNum + nStageSpotNum)
            co_return;
        StartCoroutine(XMLDownload(Replace0(STAGE_SPOT_XML_NAME, ZN::Str(std::to_string(k)))));
        ++started;
        while (nLoadCount < started)
        {
            UpdateFacePercent();
            co_yield nullptr;
        }
    }
}

nabrix::Enumerator LoadCMS::FileDownload(String* filename)
{
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt)
    {
        co_yield StartCoroutine(Fetch(Join(FTP_RVD_URL, filename, SUFFIX))).Get();
        // Starts as the fetch error. CheckDownloadedFile replaces it, with null for a good file,
        // so a null reason below means that the file passed but could not be staged.
        String* reason = m_FetchError;
        String* text =
            m_FetchedText.Get() != nullptr ? CheckDownloadedFile(filename, m_FetchedBytes, reason) : nullptr;
        // Stage runs only for a text that has passed the check. Any failure, of the request, the
        // check or the write, costs one attempt.
        if (text == nullptr || !Stage(filename, text))
        {
            Debug::LogError(Join(Join(ZN::Str("LOAD FILE ERROR : "), filename, ZN::Str(" : ")),
                                 reason != nullptr ? reason : ZN::Str("it cannot be stored"), nullptr));
            continue;
        }
        // Counted after staging, so nLoadCount is the number of files that are ready for Commit.
        ++nLoadCount;
        co_return;
    }
    UnstableNetwork();
    for (;;)
        co_yield nullptr;
}

// Works like FileDownload but reads from the "rvx/" folder. StageAndSpotXmlDownload learns of its
// success only through nLoadCount.
nabrix::Enumerator LoadCMS::XMLDownload(String* filename)
{
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt)
    {
        co_yield StartCoroutine(Fetch(Join(FTP_XML_URL, filename, SUFFIX))).Get();
        String* reason = m_FetchError;
        String* text =
            m_FetchedText.Get() != nullptr ? CheckDownloadedFile(filename, m_FetchedBytes, reason) : nullptr;
        if (text == nullptr || !Stage(filename, text))
        {
            Debug::LogError(Join(Join(ZN::Str("LOAD XML ERROR : "), filename, ZN::Str(" ")),
                                 reason != nullptr ? reason : ZN::Str("it cannot be stored"), nullptr));
            continue;
        }
        ++nLoadCount;
        co_return;
    }
    // nLoadCount stays unchanged here, which holds back both the caller's loop and the commit in
    // Update.
    UnstableNetwork();
    for (;;)
        co_yield nullptr;
}

void LoadCMS::Update()
{
    // Once the check has ended, by whatever path, no later frame can commit again or bring the bar
    // back.
    if (bTolvane)
        return;
    // Tested before bLoadStart, so the limit also ends waits that began before the bar was shown.
    if (m_CheckStart >= 0.0f && VelmoEngine::Time::get_realtimeSinceStartup() - m_CheckStart > checkSeconds)
    {
        // A slow or stuck server never holds the title: the game goes on
        // with the content it has, and the next start checks again.
        char seconds[32];
        snprintf(seconds, sizeof seconds, "%g", (double)checkSeconds);
        Debug::LogError(ZN::Str(std::string("LoadCMS : the content check took longer than ") + seconds +
                                " seconds; the game goes on with the content it has"));
        // The coroutines are stopped before the staged files are removed; otherwise one of them
        // could stage another file afterwards.
        StopAllCoroutines();
        DiscardStaged();
        bTolvane = true;
        if (popupUnstableNetwork.Get() != nullptr)
            popupUnstableNetwork->SetActive(false);
        HideProgress();
        return;
    }
    if (!bLoadStart)
        return;
    if (loadingBar.Get() != nullptr)
        loadingBar->SetActive(true);
    if (textPercent.Get() != nullptr)
        textPercent->get_gameObject()->SetActive(true);
    if (bFade && loading.Get() != nullptr)
    {
        VelmoEngine::Color color = loading->get_color();
        color.a = fFade;
        loading->set_color(color);
        // A fixed step per frame: from 0 the caption takes about 50 frames to become opaque,
        // however long a frame lasts. At 1 both values are set exactly and the fade ends.
        fFade += 0.02f;
        if (fFade >= 1.0f)
        {
            color.a = 1.0f;
            loading->set_color(color);
            fFade = 1.0f;
            bFade = false;
        }
    }
    float target = 0.0f;
    if (nLoadCount != 0)
    {
        target = (float)nLoadCount / (float)nFileCount;
        target = target < 0.0f ? 0.0f : (target > 1.0f ? 1.0f : target);
    }
    // The shown share trails the real one, by 0.01 a frame while the gap is above 0.1 and by 0.001
    // after that. At 0.2 with a target of 0.5 the next value is 0.21. The last step may pass the
    // target slightly, which the >= below allows for.
    if (target > fakePercent)
        fakePercent += target - fakePercent > 0.1f ? 0.01f : 0.001f;
    UpdateFacePercent();
    // The bar must look full, the files must be staged and the version must be confirmed; the last
    // two may well be true some frames before the first.
    if (fakePercent >= 1.0f && nLoadCount >= nFileCount && m_VersionConfirmed)
    {
        // Runs once, as bTolvane is set right after it, even when Commit has given up and dropped
        // the remaining staged files.
        Commit();
        bTolvane = true;
        HideProgress();
    }
}

// bTolvane should be set along with this call, as the callers do, since a later Update would
// otherwise show the bar and the label again.
void LoadCMS::HideProgress()
{
    if (loadingBar.Get() != nullptr)
        loadingBar->SetActive(false);
    if (loading.Get() != nullptr)
        loading->get_gameObject()->SetActive(false);
    if (textPercent.Get() != nullptr)
        textPercent->get_gameObject()->SetActive(false);
}

// Draws fakePercent, not the real count. Fetch calls it as well as Update, so it must not change
// the progress itself.
void LoadCMS::UpdateFacePercent()
{
    if (loadingBar.Get() != nullptr)
    {
        auto bar = loadingBar->get_transform();
        Vector3 scale = bar->get_localScale();
        scale.x = fakePercent;
        bar->set_localScale(scale);
    }
    if (textPercent.Get() != nullptr)
    {
        Vector3 at = orginPosition;
        // Measured from the saved position, so repeated calls do not let the label drift. At 0.5
        // it stands 99.5 units to the left of it, at 1 exactly on it.
        at.x = orginPosition.x - 199.0f * (1.0f - fakePercent);
        textPercent->get_transform()->set_localPosition(at);
        // "F2" gives two decimals, so 0.5 is shown as 50.00%.
        String* number = nabrix::SingleToString(fakePercent * 100.0f, ZN::Str("F2"));
        textPercent->set_text(ZN::Concat({number, ZN::Str("%")}));
    }
}

// Just logs and shows the popup; it does not stop anything, so the caller has to wait by itself
// afterwards.
void LoadCMS::NoNetwork()
{
    Debug::LogError(ZN::Str("No NETWORK"));
    if (popupNoNetwork.Get() != nullptr)
        popupNoNetwork->SetActive(true);
}

void LoadCMS::UnstableNetwork()
{
    Debug::LogError(ZN::Str("Unstable NETWORK"));
    // A set that lacks a file is not committed, so what was staged so far is removed at once.
    DiscardStaged();
    if (popupUnstableNetwork.Get() != nullptr)
        popupUnstableNetwork->SetActive(true);
}
