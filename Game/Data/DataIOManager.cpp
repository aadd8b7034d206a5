/*
 * Loads and saves the game's tables and XML files, choosing between a stored file, its last good
 * copy and the shipped one. LoadBaseAll starts a request per table; each goes through LoadOne and
 * LoadForBaseMulti to LoadForBase, and the rows end in the table's own loader. ReadStored decides
 * whether a file is missing, good or damaged, and LoadStoredTable acts on that answer. Saves meet
 * in SaveFileToStorage, which encrypts and renews the copy of a whole table. Stored names are
 * built from a prefix, the sheet name and an extension: RVArtData.rvd for a table, .rvx for XML.
 */
#include "Game/Data/DataIOManager.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/LocalText.h"
#include "Game/Data/ShippedData.h"
#include "Game/Data/TableShapes.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNDebug.h"
#include "Game/ZN/ZNHelpers.h"
#include "Game/ZN/ZNSecurity.h"
#include "Game/ZN/ZNStorage.h"
#include "Game/ZN/ZNText.h"
#include "Game/ZN/ZNTextCheck.h"
#include "Managed/VelmoEngine/Application.h"
#include "Platform/Nabrix/Corlib/Text.h"

#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

using GameData::AchieveDataIOManager;
using GameData::ArtDataIOManager;
using GameData::BubbleDataIOManager;
using GameData::CollectionDataIOManager;
using GameData::CutSceneDataIOManager;
using GameData::DataContainer;
using GameData::DataIOManager;
using GameData::EpisodeDataIOManager;
using GameData::FindShippedTextAsset;
using GameData::IngameTipDataIOManager;
using GameData::LoadForBaseCallback;
using GameData::LoadForBaseParameters;
using GameData::LoadShippedTextAsset;
using GameData::LocalTextDataIOManager;
using GameData::MissionDataIOManager;
using GameData::RowList;
using GameData::ShapeOfTable;
using GameData::ShippedFileState;
using GameData::StageClearDataIOManager;
using GameData::StoredTableFault;
using GameData::TableShape;
using GameData::TextList;
using GameData::UserCollectionDataIOManager;
using GameData::UserDataIOManager;
using GameData::ZNCallbackOnFinish;
using GameData::ZNCallbackVoidFromVoid;
using System::String;
using ZN::ZNCallbackVoidFromFinish;
using ZN::ZNDebug;
using ZN::ZNSecurity;
using ZN::ZNStorage;
using ZN::ZNStringParser;
using Bytes = nabrix::ArrayOf<uint8_t>;

// When this is false, files are saved as plain bytes and read back as the old format. The places
// that store old files again therefore test this flag too; without that test they would rewrite
// such a file at each load.
bool DataIOManager::isEncryptWhenSave = true;

NABRIX_DEFINE_CLASS(LoadForBaseCallback, System::MulticastDelegate, "Game", "", "LoadForBaseCallback")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&LoadForBaseCallback::Invoke>("Invoke");
}

bool LoadForBaseCallback::Invoke(RowList* tableList)
{
    return nabrix::DelegateInvoke<bool>(this, tableList);
}

// Describes one table to load. LoadForBaseMulti calls loadForBase without testing it, so a
// parameter object made with the empty constructor needs a loader set before use.
NABRIX_DEFINE_CLASS(LoadForBaseParameters, System::Object, "Game", "", "LoadForBaseParameters")
{
    using P = LoadForBaseParameters;
    b.Field<&P::sheetname>("sheetname");
    b.Field<&P::loadForBase>("loadForBase");
    b.Field<&P::firstColumnName>("firstColumnName");
    b.Constructor<static_cast<void (P::*)()>(&P::Ctor)>();
    b.Constructor<static_cast<void (P::*)(String*, LoadForBaseCallback*)>(&P::Ctor)>();
    b.Constructor<static_cast<void (P::*)(String*, LoadForBaseCallback*, String*)>(&P::Ctor)>();
}

// The longer constructors call the shorter ones first, so a text that is not passed in still holds
// the empty string.
void LoadForBaseParameters::Ctor()
{
    sheetname = nabrix::StringEmpty();
    firstColumnName = nabrix::StringEmpty();
}

void LoadForBaseParameters::Ctor(String* name, LoadForBaseCallback* loader)
{
    Ctor();
    sheetname = name;
    loadForBase = loader;
}

void LoadForBaseParameters::Ctor(String* name, LoadForBaseCallback* loader, String* firstColumn)
{
    Ctor(name, loader);
    firstColumnName = firstColumn;
}

NABRIX_DEFINE_CLASS(DataIOManager, System::Object, "Game", "", "DataIOManager")
{
    using D = DataIOManager;
    using OnFinish = ZNCallbackOnFinish;
    b.StaticField("isEncryptWhenSave", &D::isEncryptWhenSave);
    b.Method<&D::LoadFileFromStorage>("LoadFileFromStorage");
    b.Method<&D::LoadCSVFromStorage>("LoadCSVFromStorage");
    // Each cast picks one overload for the template argument. Overloads are registered under the
    // same name and differ only by signature, so a changed parameter list has to be changed in the
    // cast too.
    b.Method<static_cast<String* (*)(String*, Bytes*&)>(&D::LoadFileFromResources)>("LoadFileFromResources");
    b.Method<static_cast<String* (*)(String*)>(&D::LoadFileFromResources)>("LoadFileFromResources");
    b.Method<static_cast<bool (*)(String*, String*, RowList*&, String*)>(&D::LoadForBase)>("LoadForBase");
    b.Method<static_cast<bool (*)(String*, String*, RowList*&)>(&D::LoadForBase)>("LoadForBase");
    b.Method<&D::LoadForUser>("LoadForUser");
    b.Method<&D::LoadXMLFromStorage>("LoadXMLFromStorage");
    b.Method<&D::IsExistCSVFromStorage>("IsExistCSVFromStorage");
    b.Method<&D::IsExistXMLFromStorage>("IsExistXMLFromStorage");
    b.Method<&D::LoadForBaseMulti>("LoadForBaseMulti");
    b.Method<&D::LoadBaseArtData>("LoadBaseArtData");
    b.Method<&D::LoadBaseEpisodeData>("LoadBaseEpisodeData");
    b.Method<&D::LoadBaseMissionData>("LoadBaseMissionData");
    b.Method<&D::LoadBaseLocalText>("LoadBaseLocalText");
    b.Method<&D::LoadBaseStageClearData>("LoadBaseStageClearData");
    b.Method<&D::LoadBaseCollectionData>("LoadBaseCollectionData");
    b.Method<&D::LoadBaseUserCollectionData>("LoadBaseUserCollectionData");
    b.Method<&D::LoadBaseUserData>("LoadBaseUserData");
    b.Method<&D::LoadBaseBubbleData>("LoadBaseBubbleData");
    b.Method<&D::LoadBaseIngameTipData>("LoadBaseIngameTipData");
    b.Method<&D::LoadBaseAchieveData>("LoadBaseAchieveData");
    b.Method<&D::LoadBaseCutSceneData>("LoadBaseCutSceneData");
    b.Method<static_cast<void (*)(OnFinish*)>(&D::LoadBaseAll)>("LoadBaseAll");
    b.Method<static_cast<void (*)()>(&D::LoadBaseAll)>("LoadBaseAll");
    b.Method<&D::SaveFileToStorage>("SaveFileToStorage");
    b.Method<&D::SaveCSVToStorage>("SaveCSVToStorage");
    b.Method<static_cast<bool (*)(String*, String*)>(&D::SaveForBase)>("SaveForBase");
    b.Method<static_cast<bool (*)(String*, Bytes*)>(&D::SaveForBase)>("SaveForBase");
    b.Method<&D::SaveForUser>("SaveForUser");
    b.Method<&D::SaveXmlToStorage>("SaveXmlToStorage");
    b.Method<&D::SaveCSVToStorageForFullName>("SaveCSVToStorageForFullName");
    b.Method<&D::SaveXmlToStorageForFullName>("SaveXmlToStorageForFullName");
    b.Method<static_cast<void (*)(String*, OnFinish*)>(&D::SyncForBase)>("SyncForBase");
    b.Method<static_cast<void (*)(String*, OnFinish*, ZNCallbackVoidFromVoid*)>(&D::SyncForBase)>(
        "SyncForBase");
    b.Method<&D::SyncForBaseMulti>("SyncForBaseMulti");
}

// Holds the state that the answers of one SyncForBaseMulti call share. Its fields are written by
// SyncForBaseMulti before the first request and by OnSync afterwards.
NABRIX_DEFINE_CLASS(DataIOManager::SyncState, System::Object, "Game", "", "DataIOManager/SyncState")
{
    using S = DataIOManager::SyncState;
    b.Flags(nabrix::kTypeAttrSealed);
    b.Field<&S::thisLock>("thisLock", nabrix::kFieldAttrPrivate);
    b.Field<&S::syncCount>("syncCount", nabrix::kFieldAttrPrivate);
    b.Field<&S::syncTargetCount>("syncTargetCount", nabrix::kFieldAttrPrivate);
    b.Field<&S::isFinishSyncing>("isFinishSyncing", nabrix::kFieldAttrPrivate);
    b.Field<&S::filenames>("filenames", nabrix::kFieldAttrPrivate);
    b.Field<&S::successCallback>("successCallback", nabrix::kFieldAttrPrivate);
    b.Method<&S::OnSync>("OnSync");
}

namespace
{
String* Utf8Text(Bytes* bytes)
{
    return System::Text::Encoding::get_UTF8()->GetString(bytes);
}

Bytes* Utf8Bytes(String* text)
{
    return System::Text::Encoding::get_UTF8()->GetBytes(nabrix::Checked(text));
}

using ZNHelpers::S;
} // namespace

// ---------------------------------------------------------------- reading

namespace
{
// Missing and Damaged are kept apart because they allow different things: a missing file's name is
// free to be written, while a damaged file must first be moved aside so that it is not lost.
enum class StoredState
{
    Missing,
    Good,
    Damaged,
};

// One stored file read and checked: its content (the text's bytes, a
// byte-order mark dropped) when good, the reason when damaged. oldFormat
// tells a file stored before files carried their check.
// Where a stored file's name is taken by a folder (a copy or a tool gone
// wrong): its path, else empty.
std::string FolderInPlaceOf(String* filename)
{
    // With no storage folder there is no path to test, and the answer is the same as for no folder
    // in the way.
    if (String::IsNullOrEmpty(ZNStorage::GetFolder()))
        return std::string();
    String* path = ZNStorage::GetPath(filename);
    // With the error code, is_directory gives false for a path it cannot examine and does not
    // throw.
    std::error_code error;
    const std::string text = path != nullptr ? ZN::Utf8(path) : std::string();
    return !text.empty() && std::filesystem::is_directory(text, error) ? text : std::string();
}

StoredState ReadStored(String* filename, Bytes*& content, bool& oldFormat, std::string& reason,
                       Bytes** raw = nullptr)
{
    // The content is set only when the result is Good. The raw bytes are handed out as soon as the
    // file is read, so they are there even when a later check finds damage, but not for a missing
    // file or a folder.
    content = nullptr;
    oldFormat = false;
    // Read as missing, its table could never be stored again: every save
    // of it would fail while the last good copy is read at each start.
    if (!FolderInPlaceOf(filename).empty())
    {
        reason = "it is a folder, not a file";
        return StoredState::Damaged;
    }
    if (!ZNStorage::IsExist(filename))
        return StoredState::Missing;
    Bytes* bytes = ZNStorage::LoadToBytes(filename);
    if (raw != nullptr)
        *raw = bytes;
    if (bytes == nullptr)
    {
        reason = "it cannot be read";
        return StoredState::Damaged;
    }
    if (bytes->Length() == 0)
    {
        reason = "it is empty";
        return StoredState::Damaged;
    }
    // A file in the checked form never reaches the old-format branch: if its check fails it is
    // damaged, and no looser reading is tried.
    if (ZNSecurity::IsCheckedByZNAES(bytes))
    {
        bytes = ZNSecurity::DecryptCheckedBytesByZNAES(bytes);
        if (bytes == nullptr)
        {
            reason = "its check fails (changed or cut)";
            return StoredState::Damaged;
        }
    }
    else
    {
        // An older file has only its own checks: whole blocks with good
        // padding when encrypted, and text.
        oldFormat = true;
        // An old file that is not encrypted passes through unchanged and has only the text test
        // below to meet.
        if (ZNSecurity::IsEncryptedByZNAES(bytes))
        {
            bytes = ZNSecurity::DecryptBytesByZNAES(bytes);
            if (bytes == nullptr)
            {
                reason = "it is encrypted but cut or its padding is bad";
                return StoredState::Damaged;
            }
        }
        // Without its marker a checked file looks like an old one. The check still standing at its
        // end gives it away here, before its bytes could be taken for content and stored again.
        if (ZNSecurity::EndsWithItsCheck(bytes->Items(), (size_t)bytes->Length()))
        {
            reason = "it is a checked file whose marker is missing";
            return StoredState::Damaged;
        }
    }
    // The text test starts behind the byte-order mark, since the mark itself is not part of the
    // text. With a mark of 3 bytes, a file of 103 bytes gives 100 bytes of content.
    const int32_t skip = (int32_t)ZN::ByteOrderMarkLength(bytes->Items(), (size_t)bytes->Length());
    if (!ZN::IsPlainText(bytes->Items() + skip, (size_t)(bytes->Length() - skip), reason))
        return StoredState::Damaged;
    // Without a mark nothing is copied, so for a plain old file content and raw are the same
    // array; changing one in place would change the other.
    if (skip > 0)
    {
        Bytes* text = Bytes::New(bytes->Length() - skip);
        memcpy(text->Items(), bytes->Items() + skip, (size_t)text->Length());
        bytes = text;
    }
    content = bytes;
    return StoredState::Good;
}

std::string Name(String* text)
{
    return ZN::Utf8(text);
}

// One copy of a stored table (the table or its last good copy) read and
// checked against what the game reads of it: a copy that reads but holds no
// row, or lacks a column the game reads, is as damaged as one whose check
// fails. The rows when good; the file's bytes as stored in `raw`.
struct TableCopy
{
    // The default is Missing with null pointers, so a copy whose reading stopped early carries no
    // rows.
    StoredState state = StoredState::Missing;
    Bytes* raw = nullptr;
    Bytes* content = nullptr;
    bool oldFormat = false;
    RowList* rows = nullptr;
    std::string reason;
};

TableCopy ReadTableCopy(String* filename, String* table, String* firstColumnName, bool rowsRequired)
{
    TableCopy copy;
    copy.state = ReadStored(filename, copy.content, copy.oldFormat, copy.reason, &copy.raw);
    if (copy.state != StoredState::Good)
        return copy;
    // A first column given by the caller goes before the one in the shape. It is put into a copy,
    // because the shape is held by const reference and describes the table for other callers too.
    const TableShape& shape = ShapeOfTable(Name(table));
    String* firstColumn = firstColumnName != nullptr  ? firstColumnName
                          : shape.firstColumn.empty() ? nullptr
                                                      : ZN::Str(shape.firstColumn);
    TableShape asRead = shape;
    if (firstColumn != nullptr)
        asRead.firstColumn = Name(firstColumn);
    RowList* rows = nullptr;
    String* text = Utf8Text(copy.content);
    // The list is cleared when parsing fails, so the test below needs only rows to tell a failed
    // parse.
    if (!ZNStringParser::ParseTableText(text, rows, firstColumn, Name(filename)))
        rows = nullptr;
    // A null list is settled first, so StoredTableFault is given only parsed rows. When
    // rowsRequired is false, parsing is enough and neither rows nor columns are checked.
    const std::string fault = rows == nullptr
                                  ? (text->length == 0 ? std::string("it holds no text")
                                                       : std::string("it does not read as a table"))
                              : rowsRequired ? StoredTableFault(asRead, rows)
                                             : std::string();
    if (!fault.empty())
    {
        // Only rows is withheld on a fault; raw and content still hold what was read.
        copy.state = StoredState::Damaged;
        copy.reason = fault;
        return copy;
    }
    copy.rows = rows;
    return copy;
}

// Whether a table's text holds what the game reads of it (one row at least,
// every column the game reads).
bool IsWholeTable(String* table, String* text, String* filename)
{
    // A save knows only the table's name, so the first column comes from the shape here, where
    // ReadTableCopy prefers the one its caller gives.
    const TableShape& shape = ShapeOfTable(Name(table));
    RowList* rows = nullptr;
    if (!ZNStringParser::ParseTableText(
            text, rows, shape.firstColumn.empty() ? nullptr : ZN::Str(shape.firstColumn), Name(filename)))
        return false;
    return StoredTableFault(shape, rows).empty();
}

// Whether a stored file holds exactly these bytes.
bool IsCopyOf(String* filename, Bytes* bytes)
{
    // The bytes are compared as stored, encrypted or not. That works because a table and its copy
    // are written from the same array, and the length is compared first so that memcmp stays
    // inside both.
    if (!ZNStorage::IsExist(filename))
        return false;
    Bytes* stored = ZNStorage::LoadToBytes(filename);
    return stored != nullptr && bytes != nullptr && stored->Length() == bytes->Length() &&
           memcmp(stored->Items(), bytes->Items(), (size_t)bytes->Length()) == 0;
}

// The bytes a good copy is stored as: older files again with the check.
Bytes* StoredBytes(const TableCopy& copy)
{
    // With encryption switched off the file's own bytes go back unchanged, even when they are in
    // the old encrypted form.
    if (copy.oldFormat && DataIOManager::isEncryptWhenSave)
        return ZNSecurity::EncryptCheckedBytesByZNAES(copy.content);
    return copy.raw;
}

// A stored table through its damage. A good table is read (and given its
// last good copy "name.bak" when it has none). A damaged one is renamed
// aside as "name.damaged" (never written over) and, like a missing one,
// restored from its last good copy: the copy is written back in its place
// and read. Missing when there is neither; Damaged when the table was
// damaged and there is no good copy (aside tells whether the damaged file
// is out of the way, so the caller may store another). One error names
// the file each time something is restored or lost.
StoredState LoadStoredTable(String* storagePath, String* firstColumnName, bool rowsRequired, RowList*& rows,
                            bool& aside)
{
    // Both results are reset first, so a caller sees null rows and aside as false on each path
    // that does not set them.
    rows = nullptr;
    aside = false;
    String* filename = ZN::Concat({S("RV"), storagePath, S(".rvd")});
    // For the storage path ArtData the files are RVArtData.rvd, RVArtData.rvd.bak and, after
    // damage, RVArtData.rvd.damaged.
    String* backup = ZN::Concat({filename, S(".bak")});
    const TableCopy table = ReadTableCopy(filename, storagePath, firstColumnName, rowsRequired);
    if (table.state == StoredState::Good)
    {
        // The results of these writes are not used: the rows are already in memory, and a failed
        // write does not turn a good load into a failed one. Without rowsRequired the copy is not
        // renewed here, because the table was not checked for rows and columns.
        if (table.oldFormat && DataIOManager::isEncryptWhenSave)
            // Stored before files carried their check: stored again with it
            // (the save keeps the older file as the last good copy).
            DataIOManager::SaveFileToStorage(storagePath, table.content, S("RV"), S(".rvd"));
        else if (rowsRequired && !IsCopyOf(backup, table.raw))
            // Stored by a version that kept no copy, or a copy damaged or
            // older: the table read (whole: it was checked for what the
            // game reads) becomes its last good copy at once.
            ZNStorage::SaveFromBytes(table.raw, backup);
        rows = table.rows;
        return StoredState::Good;
    }
    std::string message = "DataIOManager : " + Name(filename);
    if (table.state == StoredState::Damaged)
    {
        String* damaged = ZN::Concat({filename, S(".damaged")});
        const std::string folder = FolderInPlaceOf(filename);
        std::error_code error;
        // A folder standing in the file's place is renamed through the file system with an error
        // code, so a failure only leaves aside false. It gets the same .damaged ending as a file.
        if (!folder.empty())
        {
            std::filesystem::rename(folder, folder + ".damaged", error);
            aside = !error;
        }
        else
            aside = ZNStorage::Move(filename, damaged);
        message += " is damaged: " + table.reason + "; " +
                   (aside ? "it is kept as " + Name(damaged) : std::string("it could not be moved aside"));
    }
    else
        message += " is missing";
    // The copy has to pass the same checks as the table itself, with the same first column and the
    // same rowsRequired.
    const TableCopy kept = ReadTableCopy(backup, storagePath, firstColumnName, rowsRequired);
    if (kept.state == StoredState::Good)
    {
        message += "; the last good copy " + Name(backup) + " is read instead";
        ZNDebug::LogError(ZN::Str(message));
        // Written in its place (the copy itself stays as it is), unless a
        // damaged file that could not be moved would be written over.
        if (table.state == StoredState::Missing || aside)
            ZNStorage::SaveFromBytes(StoredBytes(kept), filename);
        // The rows come from the copy in memory, so they are good even if writing the table back
        // did not succeed.
        rows = kept.rows;
        return StoredState::Good;
    }
    // With neither file there is nothing to restore and nothing lost, as on a first start, so no
    // error is logged.
    if (table.state == StoredState::Missing && kept.state == StoredState::Missing)
        return StoredState::Missing;
    if (kept.state == StoredState::Damaged)
    {
        String* damagedCopy = ZN::Concat({backup, S(".damaged")});
        // Moving the damaged copy away keeps it and frees the .bak name for the next whole table.
        // Whether that worked changes only the message.
        const bool copyAside = ZNStorage::Move(backup, damagedCopy);
        message += "; its last good copy " + Name(backup) + " is damaged too: " + kept.reason + " (" +
                   (copyAside ? "kept as " + Name(damagedCopy) : std::string("it could not be moved aside")) +
                   ")";
    }
    else
        message += "; there is no good copy of it (" + Name(backup) + " is missing)";
    ZNDebug::LogError(ZN::Str(message));
    // The result speaks of the table, not of its copy. A missing table with a damaged copy is
    // still Missing, so LoadForBase may store the shipped text under the free name.
    return table.state == StoredState::Missing ? StoredState::Missing : StoredState::Damaged;
}
} // namespace

String* DataIOManager::LoadFileFromStorage(String* storagePath, Bytes*& fileBytes, String* prefix,
                                           String* extension)
{
    String* filename = ZN::Concat({prefix, storagePath, extension});
    bool oldFormat = false;
    std::string reason;
    // A missing file gives null without a message; only a damaged one is logged. The last good
    // copy is not looked at on this path, which serves XML files as well as tables.
    const StoredState state = ReadStored(filename, fileBytes, oldFormat, reason);
    if (state == StoredState::Damaged)
        ZNDebug::LogWarning(
            ZN::Str("DataIOManager.LoadFileFromStorage : " + Name(filename) + " cannot be read: " + reason));
    if (state != StoredState::Good)
        return nullptr;
    // Stored before files carried their check: read as before, and stored
    // again with the check.
    if (oldFormat && isEncryptWhenSave)
        SaveFileToStorage(storagePath, fileBytes, prefix, extension);
    return Utf8Text(fileBytes);
}

String* DataIOManager::LoadCSVFromStorage(String* storagePath)
{
    Bytes* bytes = nullptr;
    return LoadFileFromStorage(storagePath, bytes, S("RV"), S(".rvd"));
}

// Shipped files may be plain, encrypted or encrypted with a check, and the bytes handed out are
// decrypted. A missing or empty file and a failed decryption all give null, with csvBytes null as
// well.
String* DataIOManager::LoadFileFromResources(String* resourcePath, Bytes*& csvBytes)
{
    csvBytes = nullptr;
    Bytes* bytes = LoadShippedTextAsset(ZN::Concat({S(PATH_RESOURCE), resourcePath}));
    if (bytes == nullptr || bytes->Length() == 0)
        return nullptr;
    if (ZNSecurity::IsCheckedByZNAES(bytes))
        bytes = ZNSecurity::DecryptCheckedBytesByZNAES(bytes);
    else if (ZNSecurity::IsEncryptedByZNAES(bytes))
        bytes = ZNSecurity::DecryptBytesByZNAES(bytes);
    if (bytes == nullptr)
        return nullptr;
    csvBytes = bytes;
    return Utf8Text(bytes);
}

String* DataIOManager::LoadFileFromResources(String* resourcePath)
{
    Bytes* bytes = nullptr;
    return LoadFileFromResources(resourcePath, bytes);
}

// With no first column given, the check of the stored table uses the one from the table's shape.
bool DataIOManager::LoadForBase(String* storagePath, String* resourcePath, RowList*& csvTableList)
{
    return LoadForBase(storagePath, resourcePath, csvTableList, nullptr);
}

bool DataIOManager::LoadForBase(String* storagePath, String* resourcePath, RowList*& csvTableList,
                                String* firstColumnName)
{
    csvTableList = nullptr;
    bool aside = false;
    RowList* rows = nullptr;
    // The stored table and its last good copy come before the shipped one, so a player's stored
    // values win over the shipped ones for as long as either of them reads.
    const StoredState state = LoadStoredTable(storagePath, firstColumnName, true, rows, aside);
    if (state == StoredState::Good)
    {
        csvTableList = rows;
        return true;
    }
    // Neither the table nor its last good copy reads: the shipped copy.
    String* text = LoadFileFromResources(resourcePath);
    // Nothing is stored on this path, and csvTableList stays null.
    if (String::IsNullOrEmpty(text))
    {
        ZNDebug::LogWarning(
            ZN::Concat({S("DataIOManager.LoadForBase : Can't Read Init Data( "), resourcePath, S(" )")}));
        return false;
    }
    // A damaged file that could not be moved aside is not written over.
    if (state != StoredState::Damaged || aside)
        SaveCSVToStorage(storagePath, text);
    // The rows are parsed from the text just read and not from the stored file, so a failed save
    // does not matter here. The result is that of the parse.
    return ZNStringParser::ParseTableText(text, csvTableList, firstColumnName,
                                          Name(ZN::Concat({S(PATH_RESOURCE), resourcePath})));
}

// A user table has no shipped copy to fall back on: false means that neither the table nor its
// last good copy could be read, and csvTableList is then null. The false argument accepts a table
// that parses, whatever rows and columns it has.
bool DataIOManager::LoadForUser(String* storagePath, RowList*& csvTableList)
{
    bool aside = false;
    return LoadStoredTable(storagePath, nullptr, false, csvTableList, aside) == StoredState::Good;
}

// The same name serves both places: StageData_1 is stored as RVStageData_1.rvx and looked up as
// StageData_1 among the shipped files. The shipped text is stored after it is read, so later calls
// find it in storage.
String* DataIOManager::LoadXMLFromStorage(String* storagePath)
{
    Bytes* bytes = nullptr;
    String* text = LoadFileFromStorage(storagePath, bytes, S("RV"), S(".rvx"));
    if (String::IsNullOrEmpty(text))
    {
        text = LoadFileFromResources(storagePath);
        if (String::IsNullOrEmpty(text))
        {
            ZNDebug::LogWarning(ZN::Concat(
                {S("DataIOManager.LoadXMLFromStorage : Can't Read Init Data( "), storagePath, S(" )")}));
            return nullptr;
        }
        SaveXmlToStorage(storagePath, text);
    }
    return text;
}

bool DataIOManager::IsExistCSVFromStorage(String* storagePath)
{
    return ZNStorage::IsExist(ZN::Concat({S("RV"), storagePath, S(".rvd")}));
}

bool DataIOManager::IsExistXMLFromStorage(String* storagePath)
{
    return ZNStorage::IsExist(ZN::Concat({S("RV"), storagePath, S(".rvx")}));
}

// ---------------------------------------------------------------- multi-table loads

void DataIOManager::LoadForBaseMulti(ZNCallbackOnFinish* successCallback,
                                     nabrix::ArrayOf<LoadForBaseParameters*>* parameters)
{
    System::Object* lockObject = nabrix::New<System::Object>();
    int32_t successes = 0;
    // Success needs every table: with three tables and one failure, 2 >= 3 is false. An empty
    // array gives 0 >= 0 and reports true.
    const int32_t count = nabrix::Checked(parameters)->Length();
    for (int32_t i = 0; i < count; ++i)
    {
        std::lock_guard<std::recursive_mutex> hold(ZN::LockOf(lockObject));
        LoadForBaseParameters* p = nabrix::Checked((*parameters)[i]);
        String* prefix = ZN::Concat({S("DataIOManager.LoadForBaseMulti : "), p->sheetname});
        ZNDebug::CoreLog(ZN::Concat({prefix, S(" : Try !!!")}));
        RowList* rows = nullptr;
        // The sheet name is both the storage name and the resource name. A table that fails is
        // logged and skipped, so the ones after it are still loaded.
        if (!LoadForBase(p->sheetname, p->sheetname, rows, p->firstColumnName))
        {
            ZNDebug::CoreLog(ZN::Concat({prefix, S(" : Fail Load Table.")}));
            continue;
        }
        // Rows that could be read are not enough; the table counts only when its own loader
        // returns true.
        if (p->loadForBase->Invoke(rows))
            ++successes;
        else
            ZNDebug::CoreLog(ZN::Concat({prefix, S(" : Fail Parse Info")}));
    }
    // The callback is called once, after the last table and before this function returns, because
    // the loads above run in the calling thread.
    ZN::Report(successCallback, successes >= count);
}

namespace
{
// The loader is a template argument, so each table gets its own delegate from a few lines. The
// loaders are static functions, which is why the delegate's target is null.
template <class Owner, auto Loader>
void LoadOne(ZNCallbackOnFinish* successCallback, String* sheetname, String* firstColumnName)
{
    LoadForBaseCallback* loader = ZN::MakeDelegate<LoadForBaseCallback, Owner, Loader>(nullptr);
    auto* parameters = nabrix::ArrayOf<LoadForBaseParameters*>::New(1);
    (*parameters)[0] = nabrix::New<LoadForBaseParameters>(sheetname, loader, firstColumnName);
    DataIOManager::LoadForBaseMulti(successCallback, parameters);
}
} // namespace

// This and the functions like it below share one signature, taking only the callback, because
// LoadBaseAll puts them into one array of requests.
void DataIOManager::LoadBaseArtData(ZNCallbackOnFinish* cb)
{
    LoadOne<ArtDataIOManager, &ArtDataIOManager::LoadBaseArtDataFromTable>(
        cb, S(ArtDataIOManager::SHEETNAME_ARTDATA), ArtDataIOManager::get_baseArtDataFirstKey());
}

void DataIOManager::LoadBaseEpisodeData(ZNCallbackOnFinish* cb)
{
    LoadOne<EpisodeDataIOManager, &EpisodeDataIOManager::LoadBaseEpisodeDataFromTable>(
        cb, S(EpisodeDataIOManager::SHEETNAME_EPISODE), EpisodeDataIOManager::get_baseEpisodeDataFirstKey());
}

void DataIOManager::LoadBaseMissionData(ZNCallbackOnFinish* cb)
{
    LoadOne<MissionDataIOManager, &MissionDataIOManager::LoadBaseMissionDataFromTable>(
        cb, S(MissionDataIOManager::SHEETNAME_MISSIONDATA),
        MissionDataIOManager::get_baseMissionDataFirstKey());
}

// The sheet name is asked for at each call, so a call after a change of language loads the table
// of the new language.
void DataIOManager::LoadBaseLocalText(ZNCallbackOnFinish* cb)
{
    LoadOne<LocalTextDataIOManager, &LocalTextDataIOManager::LoadBaseLocalTextFromTable>(
        cb, LocalTextDataIOManager::GetSheetNameByLanguage(),
        LocalTextDataIOManager::get_baseLocalTextFirstKey());
}

void DataIOManager::LoadBaseStageClearData(ZNCallbackOnFinish* cb)
{
    LoadOne<StageClearDataIOManager, &StageClearDataIOManager::LoadBaseStageClearDataFromTable>(
        cb, S(StageClearDataIOManager::SHEETNAME_STAGE_CLEAR_DATA),
        StageClearDataIOManager::get_baseStageClearDataFirstKey());
}

void DataIOManager::LoadBaseCollectionData(ZNCallbackOnFinish* cb)
{
    LoadOne<CollectionDataIOManager, &CollectionDataIOManager::LoadBaseCollectionDataFromTable>(
        cb, S(CollectionDataIOManager::SHEETNAME_COLLECTION),
        CollectionDataIOManager::get_baseCollectionDataFirstKey());
}

// This player table takes the same path as the base tables, so with nothing stored it starts from
// the shipped one and not from LoadForUser's plain failure.
void DataIOManager::LoadBaseUserCollectionData(ZNCallbackOnFinish* cb)
{
    LoadOne<UserCollectionDataIOManager,
            &UserCollectionDataIOManager::LoadBaseUserCollectionDataFromTableList>(
        cb, S(UserCollectionDataIOManager::SHEETNAME_USERCOLLECTIONDATA),
        UserCollectionDataIOManager::get_baseUserCollectionDataFirstKey());
}

// User data also goes through LoadForBase and so gets the shipped table when neither the stored
// one nor its copy reads.
void DataIOManager::LoadBaseUserData(ZNCallbackOnFinish* cb)
{
    LoadOne<UserDataIOManager, &UserDataIOManager::LoadBaseUserData>(
        cb, S(UserDataIOManager::SHEETNAME_USERDATA), UserDataIOManager::get_baseUserDataFirstKey());
}

void DataIOManager::LoadBaseBubbleData(ZNCallbackOnFinish* cb)
{
    LoadOne<BubbleDataIOManager, &BubbleDataIOManager::LoadBaseBubbleDataFromTableList>(
        cb, S(BubbleDataIOManager::SHEETNAME_BUBBLEDATA), BubbleDataIOManager::get_baseBubbleDataFirstKey());
}

void DataIOManager::LoadBaseIngameTipData(ZNCallbackOnFinish* cb)
{
    LoadOne<IngameTipDataIOManager, &IngameTipDataIOManager::LoadBaseIngameTipDataFromTableList>(
        cb, S(IngameTipDataIOManager::SHEETNAME_INGAMETIPDATA),
        IngameTipDataIOManager::get_baseIngameTipDataFirstKey());
}

void DataIOManager::LoadBaseAchieveData(ZNCallbackOnFinish* cb)
{
    LoadOne<AchieveDataIOManager, &AchieveDataIOManager::LoadBaseAchieveDataFromTableList>(
        cb, S(AchieveDataIOManager::SHEETNAME_ACHIEVEDATA),
        AchieveDataIOManager::get_baseAchieveDataFirstKey());
}

void DataIOManager::LoadBaseCutSceneData(ZNCallbackOnFinish* cb)
{
    LoadOne<CutSceneDataIOManager, &CutSceneDataIOManager::LoadBaseCutSceneDataFromTableList>(
        cb, S(CutSceneDataIOManager::SHEETNAME_CUTSCENEDATA),
        CutSceneDataIOManager::get_baseCutSceneDataFirstKey());
}

void DataIOManager::LoadBaseAll()
{
    LoadBaseAll(nullptr);
}

void DataIOManager::LoadBaseAll(ZNCallbackOnFinish* successCallback)
{
    using Request = ZNCallbackVoidFromFinish;
    using D = DataIOManager;
    // A new table has to be added here as well as to the names in MissingShippedFiles, or it is
    // loaded without its shipped file being looked for.
    Request* requests[] = {
        ZN::MakeDelegate<Request, D, &D::LoadBaseArtData>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseEpisodeData>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseMissionData>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseLocalText>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseStageClearData>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseCollectionData>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseUserCollectionData>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseUserData>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseBubbleData>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseIngameTipData>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseAchieveData>(nullptr),
        ZN::MakeDelegate<Request, D, &D::LoadBaseCutSceneData>(nullptr),
    };
    // JoinRequest is given an ArrayOf object, so the delegates are copied over. Its length is
    // taken from the C++ array and follows when a request is added.
    auto* array = nabrix::ArrayOf<Request*>::New((int32_t)std::size(requests));
    for (int32_t i = 0; i < array->Length(); ++i)
        (*array)[i] = requests[i];
    ZN::ZNCallback::JoinRequest(successCallback, array);
    // This comes last because the stage and episode ids it needs are in the rows that the loads
    // leave in DataContainer.
    ReportMissingShippedFiles();
}

namespace
{
// The shipped files the game reads: every table and language table, the
// stage file of each stage of the mission table and the stage-spot file of
// each episode. Stage and spot files stored (downloaded or read before)
// are not needed from the data folder.
std::vector<std::string> MissingShippedFiles()
{
    std::vector<std::string> names = {
        ArtDataIOManager::SHEETNAME_ARTDATA,
        EpisodeDataIOManager::SHEETNAME_EPISODE,
        MissionDataIOManager::SHEETNAME_MISSIONDATA,
        StageClearDataIOManager::SHEETNAME_STAGE_CLEAR_DATA,
        CollectionDataIOManager::SHEETNAME_COLLECTION,
        UserCollectionDataIOManager::SHEETNAME_USERCOLLECTIONDATA,
        UserDataIOManager::SHEETNAME_USERDATA,
        BubbleDataIOManager::SHEETNAME_BUBBLEDATA,
        IngameTipDataIOManager::SHEETNAME_INGAMETIPDATA,
        AchieveDataIOManager::SHEETNAME_ACHIEVEDATA,
        CutSceneDataIOManager::SHEETNAME_CUTSCENEDATA,
    };
    // The text table of each listed language is looked for, not just that of the current one, so a
    // gap is reported before a player changes language.
    for (ZN_LANGUAGE language : {ZN_LANGUAGE::KOREAN, ZN_LANGUAGE::ENGLISH, ZN_LANGUAGE::FRENCH,
                                 ZN_LANGUAGE::GERMAN, ZN_LANGUAGE::JAPANESE, ZN_LANGUAGE::CHINESE})
        names.push_back(ZN::Utf8(LocalTextDataIOManager::SheetNameOfLanguage(language)));
    // This is the border between two rules and must be taken before ids are added. The 11 tables
    // and 6 language tables stand at 0 to 16 and have to be shipped; from index 17 on, a stored
    // .rvx file will do.
    const size_t tables = names.size();
    // A table that did not load adds nothing, and empty ids are skipped. Each id is added once:
    // two rows with the stageID 5 give a single StageData_5.
    const auto addEach = [&names](ZN::RowList* rows, const char* column, const char* prefix)
    {
        std::set<std::string> seen;
        for (int32_t i = 0; rows != nullptr && i < rows->get_Count(); ++i)
        {
            const std::string id = ZN::CellText(rows->get_Item(i), column);
            if (!id.empty() && seen.insert(id).second)
                names.push_back(prefix + id);
        }
    };
    addEach(DataContainer::missionDataInfoTableList, "stageID", "StageData_");
    addEach(DataContainer::episodeDataInfoTableList, "episode_id", "StageSpotData_");
    std::vector<std::string> faults;
    for (size_t i = 0; i < names.size(); ++i)
    {
        std::string path;
        // The search also fills in path, which the message below needs to name the place it looked
        // at.
        const ShippedFileState state =
            FindShippedTextAsset(std::string(DataIOManager::PATH_RESOURCE) + names[i], path);
        if (state == ShippedFileState::Present ||
            (i >= tables && ZNStorage::IsExist(ZN::Str("RV" + names[i] + ".rvx"))))
            continue;
        faults.push_back("the shipped file " + path +
                         (state == ShippedFileState::Empty ? " is empty" : " is missing"));
    }
    return faults;
}
} // namespace

void DataIOManager::ReportMissingShippedFiles()
{
    // Once for each data folder a process reads: the loads run at each scene.
    static std::mutex lock;
    static std::set<std::string> checked;
    const std::string dataPath = ZN::Utf8(VelmoEngine::Application::get_dataPath());
    {
        // The lock covers the set alone and not the slow file checks. The folder is entered before
        // it is checked, so another thread or a later scene returns here at once, whatever the
        // check finds. An empty path is not entered.
        std::lock_guard<std::mutex> hold(lock);
        if (dataPath.empty() || !checked.insert(dataPath).second)
            return;
    }
    // The player plays on what it has stored, but a table lost later has
    // no copy to come back from, and a stage not stored cannot be built.
    std::error_code error;
    // File names are put straight after PATH_RESOURCE, so its last character is cut here to get
    // the folder itself.
    const std::string folder = dataPath + "/" + std::string(PATH_RESOURCE, strlen(PATH_RESOURCE) - 1);
    // When the whole folder is gone, one message stands for all its files.
    if (!std::filesystem::is_directory(folder, error))
    {
        ZNDebug::LogError(ZN::Str("DataIOManager : the folder of the shipped tables and stage files " +
                                  folder + " is missing"));
        return;
    }
    const std::vector<std::string> faults = MissingShippedFiles();
    // A badly damaged folder must not flood the log: of 14 faults ten are named, and one more line
    // tells of the other 4.
    constexpr size_t kNamed = 10;
    for (size_t i = 0; i < faults.size() && i < kNamed; ++i)
        ZNDebug::LogError(ZN::Str("DataIOManager : " + faults[i]));
    if (faults.size() > kNamed)
        ZNDebug::LogError(ZN::Str("DataIOManager : " + std::to_string(faults.size() - kNamed) +
                                  " more shipped files in " + folder + " are missing or empty"));
}

// ---------------------------------------------------------------- writing

bool DataIOManager::SaveFileToStorage(String* storagePath, Bytes* csvBytes, String* prefix, String* extension)
{
    // Input that is already encrypted is decrypted first, so it is never encrypted twice and the
    // table test below can read it. If the decryption fails, nothing is written and the stored
    // file stays as it is.
    Bytes* bytes = nabrix::Checked(csvBytes);
    // Stored encrypted files carry their check; bytes already encrypted
    // are checked (or made so) before they are stored.
    if (ZNSecurity::IsCheckedByZNAES(bytes))
        bytes = ZNSecurity::DecryptCheckedBytesByZNAES(bytes);
    else if (ZNSecurity::IsEncryptedByZNAES(bytes))
        bytes = ZNSecurity::DecryptBytesByZNAES(bytes);
    if (bytes == nullptr)
        return false;
    // The plain bytes are kept because bytes is replaced by the encrypted form, while IsWholeTable
    // has to parse the text.
    Bytes* plain = bytes;
    if (isEncryptWhenSave)
        bytes = ZNSecurity::EncryptCheckedBytesByZNAES(bytes);
    String* filename = ZN::Concat({prefix, storagePath, extension});
    // Only the extension passed in counts. A save under a full name passes an empty one and so
    // makes no copy, even when the name itself ends in .rvd.
    if (!String::op_Equality(extension, S(".rvd")))
        return ZNStorage::SaveFromBytes(bytes, filename);
    // A table keeps its last good copy beside it as "name.bak", written
    // after the table (each write whole or not at all, so one good copy is
    // on disk at every instant, a full disk or a kill at any point
    // included). Only a table that holds what the game reads becomes that
    // copy: a save of an empty or partial table leaves the copy as it was.
    if (!ZNStorage::SaveFromBytes(bytes, filename))
        return false;
    // The table is already stored at this point, so a failed write of the copy does not change the
    // result. A later LoadForBase finds that the two differ and writes the copy again.
    if (IsWholeTable(storagePath, Utf8Text(plain), filename))
        ZNStorage::SaveFromBytes(bytes, ZN::Concat({filename, S(".bak")}));
    return true;
}

bool DataIOManager::MoveIntoPlace(String* newFilename, String* filename)
{
    if (!ZNStorage::Move(newFilename, filename))
        return false;
    // A table put in place gets its last good copy at once.
    const std::string name = Name(filename);
    // The name must be longer than the 6 characters of RV and .rvd together, so that a table name
    // stands between them; this also keeps size() - 4 from running below zero. RVArtData.rvd
    // passes, an .rvx file does not.
    if (name.size() > 6 && name.rfind("RV", 0) == 0 && name.compare(name.size() - 4, 4, ".rvd") == 0)
        if (Bytes* bytes = ZNStorage::LoadToBytes(filename))
            ZNStorage::SaveFromBytes(bytes, ZN::Concat({filename, S(".bak")}));
    return true;
}

bool DataIOManager::SaveCSVToStorage(String* storagePath, String* csvString)
{
    return SaveFileToStorage(storagePath, Utf8Bytes(csvString), S("RV"), S(".rvd"));
}

bool DataIOManager::SaveForBase(String* filename, String* csvString)
{
    return SaveCSVToStorage(filename, csvString);
}

bool DataIOManager::SaveForBase(String* filename, Bytes* csvBytes)
{
    return SaveFileToStorage(filename, csvBytes, S("RV"), S(".rvd"));
}

// When the rows cannot be turned into text, or the text is empty, the save stops here and the
// table stored before stays untouched.
bool DataIOManager::SaveForUser(String* storagePath, RowList* csvTableList, TextList* sortOrderList)
{
    String* text = nabrix::StringEmpty();
    if (!ZNStringParser::ParseTableListToCSV(csvTableList, text, sortOrderList) ||
        String::IsNullOrEmpty(text))
    {
        ZNDebug::LogWarning(S("DataIOManager.SaveForUser : Fail Parse Table to CSV "));
        return false;
    }
    return SaveCSVToStorage(storagePath, text);
}

bool DataIOManager::SaveXmlToStorage(String* storagePath, String* xmlString)
{
    return SaveFileToStorage(storagePath, Utf8Bytes(xmlString), S("RV"), S(".rvx"));
}

// Prefix and extension are empty, so storagePath has to be the complete file name. The file also
// gets no last good copy.
bool DataIOManager::SaveCSVToStorageForFullName(String* storagePath, String* csvString)
{
    return SaveFileToStorage(storagePath, Utf8Bytes(csvString), nabrix::StringEmpty(), nabrix::StringEmpty());
}

bool DataIOManager::SaveXmlToStorageForFullName(String* storagePath, String* xmlString)
{
    return SaveFileToStorage(storagePath, Utf8Bytes(xmlString), nabrix::StringEmpty(), nabrix::StringEmpty());
}

// ---------------------------------------------------------------- sync

void DataIOManager::SyncForBase(String* sheetname, ZNCallbackOnFinish* onFinish)
{
    SyncForBase(sheetname, onFinish, nullptr);
}

void DataIOManager::SyncForBase(String*, ZNCallbackOnFinish*, ZNCallbackVoidFromVoid*)
{
    // There is no sheet service to fetch from: nothing happens and neither
    // callback is called.
}

// The state is filled in completely before the first request goes out, so an answer arriving at
// once would find it ready. All requests share one delegate and one state. As SyncForBase calls
// nothing back, successCallback is not reached through here.
void DataIOManager::SyncForBaseMulti(ZNCallbackOnFinish* successCallback, nabrix::ArrayOf<String*>* filenames)
{
    SyncState* state = nabrix::New<SyncState>();
    state->thisLock = nabrix::New<System::Object>();
    state->syncCount = 0;
    state->filenames = filenames;
    state->syncTargetCount = nabrix::Checked(filenames)->Length();
    state->isFinishSyncing = false;
    state->successCallback = successCallback;
    ZNCallbackOnFinish* completion =
        ZN::MakeDelegate<ZNCallbackOnFinish, SyncState, &SyncState::OnSync>(state);
    for (int32_t i = 0; i < filenames->Length(); ++i)
        SyncForBase((*filenames)[i], completion);
}

// One result is reported for all the files: false at the first failure, true once every file has
// succeeded. With three files, two successes report nothing and the third reports true; a success
// followed by a failure reports false, and the third answer is then only counted and logged.
void DataIOManager::SyncState::OnSync(bool isSuccess)
{
    std::lock_guard<std::recursive_mutex> hold(ZN::LockOf(thisLock));
    ++syncCount;
    std::u16string names;
    for (int32_t i = 0; i < filenames->Length(); ++i)
    {
        if (i > 0)
            names += u",";
        names += ZN::View((*filenames)[i]);
    }
    ZNDebug::CoreLog(
        ZN::Concat({S("DataIOManager.SyncForBaseMulti : "), ZN::Str(std::u16string_view(names)),
                    ZN::Str(" >> " + std::to_string(syncCount) + " / " + std::to_string(syncTargetCount) +
                            " : " + (isSuccess ? "True" : "False"))}));
    if (isFinishSyncing || (isSuccess && syncCount < syncTargetCount))
        return;
    // The callback is taken out and the state marked finished before the call, so that a further
    // answer cannot report again. The lock is still held during the call; being recursive, it lets
    // the callback come back to this object in the same thread.
    ZNCallbackOnFinish* callback = successCallback;
    successCallback = nullptr;
    isFinishSyncing = true;
    ZN::Report(callback, isSuccess);
}
