/*
 * Turns instance identifiers into live objects: the remapper gives the file index and local
 * identifier, the file is opened on first use, and the object is read from it. The main thread
 * reads and awakes at once. The loading thread appends its objects to an activation queue, from
 * which the main thread enters them into the object map and awakes them. m_Mutex guards files and
 * mappings and is taken before m_ActivationMutex, which guards the queue, its index and the parked
 * objects. Nested reads take m_Mutex again on the same thread, so it must allow re-entry.
 */
#include "Runtime/Serialization/PersistentManager.h"

#include "Runtime/Core/ChangeSignal.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/FileRelativePPtr.h"
#include "Runtime/Serialization/LoadProgressCounter.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/SerializedFile.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <new>

namespace
{
// Set by the constructor and cleared by the destructor. The hooks below are plain functions
// without an object of their own, so they reach the manager through it and answer null, false or
// zero while there is none.
PersistentManager* g_PersistentManager = nullptr;
PersistentManager::ClockFunction g_Clock = nullptr;

double ManagerClockNow()
{
    if (g_Clock != nullptr)
        return g_Clock();
    // A steady clock never jumps when the system time is changed, so the time limit of
    // ActivateQueuedObjectsTimed stays a true duration.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Object* HookLoadObject(InstanceID instanceID)
{
    return g_PersistentManager != nullptr ? g_PersistentManager->LoadObject(instanceID) : nullptr;
}

Object* HookReadObjectForLoadingThread(InstanceID instanceID)
{
    return g_PersistentManager != nullptr ? g_PersistentManager->ReadObjectForLoadingThread(instanceID)
                                          : nullptr;
}

void HookDetachObjectFromFile(InstanceID instanceID, int mode)
{
    if (g_PersistentManager != nullptr)
        g_PersistentManager->DetachObjectFromFile(instanceID, mode);
}

bool HookCanLoadObject(InstanceID instanceID)
{
    return g_PersistentManager != nullptr && g_PersistentManager->CanProvideObject(instanceID);
}

void HookInstanceIDToFileReference(InstanceID instanceID, int32_t& fileID, int32_t& pathID)
{
    fileID = pathID = 0;
    if (g_PersistentManager != nullptr)
        g_PersistentManager->InstanceIDToFileReference(instanceID, fileID, pathID);
}

InstanceID HookFileReferenceToInstanceID(int32_t fileID, int32_t pathID)
{
    return g_PersistentManager != nullptr ? g_PersistentManager->FileReferenceToInstanceID(fileID, pathID)
                                          : 0;
}

// External references come from files: they may only name files inside the
// folders the player reads from, so absolute paths and ".." components are
// refused.
bool IsContainedRelativePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return false;
    size_t start = 0;
    // Whole components are compared: "a/../b" is refused at its second component, while "a..b"
    // passes. The inclusive bound also covers a ".." at the very end.
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

void DeleteSerializedFile(SerializedFile*& file)
{
    if (file == nullptr)
        return;
    // The file was built in place in labelled memory by NewSerializedFile, so it is destroyed by
    // hand and freed under the same label. Taking the pointer by reference lets the owner's slot
    // become null in the same step.
    file->~SerializedFile();
    FreeWithLabel(file, kMemSerializationId);
    file = nullptr;
}

SerializedFile* NewSerializedFile()
{
    return new (MallocWithLabel(sizeof(SerializedFile), 16, kMemSerializationId)) SerializedFile();
}

void CheckAndAwake(Object* object, int awakeMode)
{
    // Consistency comes first, so that the awake code sees an object whose links are already
    // repaired.
    object->CheckConsistency();
    object->AwakeAfterLoad(awakeMode);
}
} // namespace

// ------------------------------------------------------------ remapper

bool InstanceIDRemapper::InstanceIDToFileObjectKey(InstanceID instanceID, FileObjectKey& key) const
{
    // Identifiers of the reserved range have no table entries; the key follows from the distance
    // to the start. With a start of 10002, identifier 10010 is local identifier (10010 - 10002) /
    // 2 = 4. This is the inverse of the sum in FileObjectKeyToInstanceID.
    if (IsInPreallocatedRange(instanceID))
    {
        key.serializedFileIndex = m_PreallocatedFile;
        key.localIdentifierInFile = (instanceID - m_PreallocatedStart) / 2;
        return true;
    }
    const FileObjectKey* found = m_InstanceToKey.Find(instanceID);
    if (found == nullptr)
    {
        key = FileObjectKey();
        return false;
    }
    key = *found;
    return true;
}

InstanceID InstanceIDRemapper::FileObjectKeyToInstanceID(const FileObjectKey& key)
{
    if (key.serializedFileIndex == -1)
        return 0;
    if (m_PreallocatedFile != -1 && key.serializedFileIndex == m_PreallocatedFile)
    {
        // The level file's identifiers are reserved as one block: anything
        // outside it would alias another file's or a run-time object.
        const int64_t instanceID = (int64_t)m_PreallocatedStart + 2 * (int64_t)key.localIdentifierInFile;
        // The sum is made in 64 bits, so a large local identifier cannot wrap back into the range.
        // With a range of 10002 to 10010, local identifier 4 gives 10010 and is accepted, while 5
        // gives 10012 and is refused.
        if (key.localIdentifierInFile < 0 || instanceID > (int64_t)m_PreallocatedEnd)
        {
            ErrorString(
                FormatString("A reference names the object %d of a level file, outside the identifiers "
                             "reserved for the file; the reference is null.",
                             key.localIdentifierInFile)
                    .c_str());
            return 0;
        }
        return (InstanceID)instanceID;
    }
    if (const InstanceID* found = m_KeyToInstance.Find(Pack(key)))
        return *found;
    // A level file with huge local identifiers may have reserved the rest of
    // the identifier range: never step past its end.
    if (m_HighestInstanceID > INT32_MAX - 2)
    {
        ErrorString("No instance identifiers are left for objects of files; the reference is null.");
        return 0;
    }
    // Identifiers for file objects advance in steps of two, so after 10000 comes 10002. Both
    // tables are filled together: each entry in one must have its counterpart in the other, or a
    // later removal would leave a stale half behind.
    m_HighestInstanceID += 2;
    m_KeyToInstance.Set(Pack(key), m_HighestInstanceID);
    m_InstanceToKey.Set(m_HighestInstanceID, key);
    if (key.serializedFileIndex >= 0)
    {
        if ((size_t)key.serializedFileIndex >= m_CountPerFile.size())
            m_CountPerFile.resize((size_t)key.serializedFileIndex + 1, 0);
        // Counts the table entries of each file, so that PairsOfFile can answer at once for a file
        // that has none instead of walking the whole table.
        m_CountPerFile[(size_t)key.serializedFileIndex]++;
    }
    return m_HighestInstanceID;
}

void InstanceIDRemapper::RemoveInstanceID(InstanceID instanceID)
{
    const FileObjectKey* found = m_InstanceToKey.Find(instanceID);
    if (found == nullptr)
        return;
    // Copied, because found points into the table's own storage and the Erase below may rebuild
    // that table, while the key is still needed for the count. A later request for the same key
    // draws a new identifier.
    const FileObjectKey key = *found;
    m_KeyToInstance.Erase(Pack(key));
    m_InstanceToKey.Erase(instanceID);
    if (key.serializedFileIndex >= 0 && (size_t)key.serializedFileIndex < m_CountPerFile.size())
        m_CountPerFile[(size_t)key.serializedFileIndex]--;
}

std::vector<std::pair<int32_t, InstanceID>> InstanceIDRemapper::PairsOfFile(int32_t fileIndex) const
{
    std::vector<std::pair<int32_t, InstanceID>> pairs;
    // Negative file indices are never counted: search for them every time.
    if (fileIndex >= 0 &&
        ((size_t)fileIndex >= m_CountPerFile.size() || m_CountPerFile[(size_t)fileIndex] == 0))
        return pairs;
    m_InstanceToKey.ForEach(
        [&](InstanceID instanceID, const FileObjectKey& key)
        {
            if (key.serializedFileIndex == fileIndex)
                pairs.emplace_back(key.localIdentifierInFile, instanceID);
        });
    // The table is walked in hash order, so sorting by local identifier gives callers a stable
    // order that does not depend on the table's size or history.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

void InstanceIDRemapper::RemoveFile(int32_t fileIndex, std::vector<InstanceID>& removed)
{
    // PairsOfFile returns a copy, which is why entries can be removed inside this loop; ForEach
    // does not allow the map to change while it runs.
    for (const auto& pair : PairsOfFile(fileIndex))
    {
        removed.push_back(pair.second);
        RemoveInstanceID(pair.second);
    }
}

void InstanceIDRemapper::GetInstanceIDsOfFile(int32_t fileIndex, std::vector<InstanceID>& out) const
{
    for (const auto& pair : PairsOfFile(fileIndex))
        out.push_back(pair.second);
}

void InstanceIDRemapper::SetPreallocatedRange(InstanceID start, InstanceID end, int32_t fileIndex)
{
    // Both ends belong to the range, and a file index of -1 means that no range is set. Nothing is
    // entered in the tables, so reserving a large range costs no memory per object.
    m_PreallocatedStart = start;
    m_PreallocatedEnd = end;
    m_PreallocatedFile = fileIndex;
}

bool InstanceIDRemapper::IsInPreallocatedRange(InstanceID instanceID) const
{
    return m_PreallocatedFile != -1 && instanceID >= m_PreallocatedStart && instanceID <= m_PreallocatedEnd;
}

// ------------------------------------------------------------ start and end

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_Remapper(new (MallocWithLabel(sizeof(InstanceIDRemapper), 16, kMemSerializationId))
                     InstanceIDRemapper()),
      m_CacheBlockCount(cacheBlockCount), m_IntegrationAllowed(false),
      m_ActivationQueue(ActivationQueue::allocator_type(&m_ActivationNodes))
{
    // The pointer is set before the hooks are installed, because the hooks look it up on each
    // call. A manager constructed later takes over from an earlier one.
    g_PersistentManager = this;
    PersistentObjectHooks hooks;
    hooks.loadObject = &HookLoadObject;
    hooks.readObjectForLoadingThread = &HookReadObjectForLoadingThread;
    hooks.detachObjectFromFile = &HookDetachObjectFromFile;
    hooks.canLoadObject = &HookCanLoadObject;
    SetPersistentObjectHooks(hooks);
    SetFileReferenceConversions(&HookInstanceIDToFileReference, &HookFileReferenceToInstanceID);
}

PersistentManager::~PersistentManager()
{
    {
        // In its own scope, so that m_Mutex is free again before the hooks are removed and before
        // the mutex itself is destroyed with the other members.
        Mutex::AutoLock lock(m_Mutex);
        for (SerializedFileSlot& slot : m_Files)
            DeleteSerializedFile(slot.file);
        m_Remapper->~InstanceIDRemapper();
        FreeWithLabel(m_Remapper, kMemSerializationId);
        m_Remapper = nullptr;
    }
    // A newer manager may have taken over the global pointer and the hooks; then they are left to
    // it.
    if (g_PersistentManager == this)
    {
        g_PersistentManager = nullptr;
        SetPersistentObjectHooks(PersistentObjectHooks());
        SetFileReferenceConversions(nullptr, nullptr);
    }
}

PersistentManager& GetPersistentManager()
{
    // There must be a manager. Callers that may run before its creation or after its destruction
    // use GetPersistentManagerPtr and test for null.
    return *g_PersistentManager;
}

ChangeSignal& GetLoadingProgressSignal()
{
    // Created on first use and deliberately left on the heap, so it has no destructor run at exit
    // and a thread that still waits on it then does not lose it.
    static ChangeSignal* signal = new ChangeSignal();
    return *signal;
}

PersistentManager* GetPersistentManagerPtr()
{
    return g_PersistentManager;
}

void DestroyPersistentManager()
{
    // Kept in a local, since the destructor clears g_PersistentManager before the memory is freed.
    // The label must match the one CreatePathNamePersistentManager allocates with.
    PersistentManager* manager = g_PersistentManager;
    if (manager == nullptr)
        return;
    manager->~PersistentManager();
    FreeWithLabel(manager, kMemManagerId);
}

void PersistentManager::SetClockForTesting(ClockFunction clock)
{
    g_Clock = clock;
}

void PersistentManager::FinishGlobalManagerIDs()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        // Leaves the identifiers up to 10000 to the global managers: with a highest identifier of
        // 40, the next file object gets 10002. A value already above 9999 is kept, as lowering it
        // would hand out identifiers a second time.
        if (m_Remapper->GetHighestInstanceID() <= 9999)
            m_Remapper->SetHighestInstanceID(10000);
    }
    ReserveBuiltinInstanceIDRange();
}

bool PersistentManager::CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return CompareIgnoreCase(a.c_str(), b.c_str()) < 0;
}

// ------------------------------------------------------------ files

void PersistentManager::AddFileSlot()
{
    // These arrays are all indexed by file index and must grow together, one element for each
    // index the path table hands out.
    m_Files.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

// Returns the slot of a file and opens the file if it is not open yet; on failure the slot's file
// is null. It takes no lock itself, so m_Mutex must be held wherever another thread may use the
// manager. The reference should not be kept across calls that can create file indices, since those
// add slots.
SerializedFileSlot& PersistentManager::GetSerializedFileByIndex(int32_t fileIndex)
{
    static SerializedFileSlot s_NoSlot;
    if (fileIndex < 0 || (size_t)fileIndex >= m_Files.size())
    {
        // The shared slot is reset on each use, so whatever an earlier caller wrote into it is not
        // seen by the next one that passes a bad index.
        s_NoSlot = SerializedFileSlot();
        return s_NoSlot;
    }
    if (m_Files[fileIndex].file != nullptr)
        return m_Files[fileIndex];

    std::string path = FileIndexToPath(fileIndex);
    if (path.empty())
        return m_Files[fileIndex];
    std::string absolute = RemapToAbsolutePath(path);
    if (!IsRegularFile(absolute))
    {
        // A missing file is looked for again on each request, since it may appear later, but its
        // failure is logged once. The flag is cleared when the file opens, so a new failure after
        // that is reported again.
        if (!m_Files[fileIndex].refusalLogged)
            ErrorString(
                FormatString("Failed to read file '%s': %s.", absolute.c_str(),
                             IsDirectory(absolute) ? "it is a folder, not a file" : "the file is missing")
                    .c_str());
        m_Files[fileIndex].refusalLogged = true;
        return m_Files[fileIndex];
    }
    uint32_t options = IsBuiltinResourcesFile(path) ? kSerializedFileOptionBuiltinResources : 0;

    // The resource images lie beside the file, under its path plus the extension of their kind. A
    // kind without a file stays null, which tells the serialized file that it has no such image.
    ResourceImage* images[kResourceImageKindCount] = {nullptr, nullptr, nullptr};
    for (int kind = 0; kind < kResourceImageKindCount; kind++)
    {
        std::string imagePath = AppendExtension(absolute, GetResourceImageExtension(kind));
        if (IsRegularFile(imagePath))
            images[kind] = new ResourceImage(imagePath, kind);
    }
    SerializedFile* file = NewSerializedFile();
    file->SetRefusalsLogged(!m_Files[fileIndex].refusalLogged);
    if (!file->InitializeRead(absolute, images, kSerializedFileCacheBlockSize, (size_t)m_CacheBlockCount,
                              options, 0))
    {
        DeleteSerializedFile(file);
        m_Files[fileIndex].refusalLogged = true;
        return m_Files[fileIndex];
    }
    m_Files[fileIndex].refusalLogged = false;
    // The file must be in its slot before its namespace is registered, as RegisterFileNamespace
    // reads it from there. Registering may add slots, so the slot is looked up again for the
    // return.
    m_Files[fileIndex].file = file;
    RegisterFileNamespace(fileIndex);
    return m_Files[fileIndex];
}

void PersistentManager::RegisterFileNamespace(int32_t fileIndex)
{
    SerializedFile* file = m_Files[fileIndex].file;
    // Only ever raised: a file that is closed and opened again keeps the highest local identifier
    // seen so far, even if its new contents have a lower one.
    m_Files[fileIndex].highestLocalIdentifier =
        std::max(m_Files[fileIndex].highestLocalIdentifier, file->GetHighestID());
    // Creating indices below may grow the slot and map arrays: everything is
    // found again by index.
    size_t count = file->GetExternalCount();
    for (size_t k = 0; k < count; k++)
    {
        std::string path = file->GetExternal(k).pathName;
        // Local file numbers start at 1 because 0 means the file itself. Externals "a" and "b"
        // become 1 and 2. A refused external still uses up its number, so the ones after it keep
        // the numbers stored in the data, and references through the refused number read as 0.
        int32_t localFileID = (int32_t)k + 1;
        if (!IsContainedRelativePath(path))
        {
            ErrorString(
                FormatString("The file '%s' refers to '%s', which is not a relative path inside the data "
                             "folders; the reference is ignored.",
                             FileIndexToPath(fileIndex).c_str(), path.c_str())
                    .c_str());
            continue;
        }
        int32_t globalIndex = PathToFileIndex(path, true);
        if (globalIndex < 0)
            continue;
        m_GlobalToLocal[fileIndex][globalIndex] = localFileID;
        m_LocalToGlobal[fileIndex][localFileID] = globalIndex;
    }
    // Entered after the externals, so that a file which lists itself as an external still writes
    // references to its own objects with file number 0.
    m_GlobalToLocal[fileIndex][fileIndex] = 0;
    m_LocalToGlobal[fileIndex][0] = fileIndex;
}

SerializedFile* PersistentManager::GetSerializedFile(const std::string& path)
{
    // The path gets an index even if no such file exists, and keeps it. The result is null when
    // the file cannot be opened.
    int32_t index = PathToFileIndexInternal(path, true);
    return GetSerializedFileByIndex(index).file;
}

bool PersistentManager::IsFileOpen(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    // Looks the path up without creating it, so merely asking about a file does not use up an
    // index.
    int32_t index = PathToFileIndexInternal(path, false);
    return index >= 0 && m_Files[index].file != nullptr;
}

bool PersistentManager::OpenFileFromStream(const std::string& path, uint8_t** blocks, uint32_t baseOffset,
                                           size_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t index = PathToFileIndexInternal(path, true);
    if (index < 0)
        return false;
    // Objects already read may still point into an open file: never replace it.
    if (m_Files[index].file != nullptr)
        return false;
    uint32_t options = IsBuiltinResourcesFile(path) ? kSerializedFileOptionBuiltinResources : 0;
    SerializedFile* file = NewSerializedFile();
    // Opens the file over blocks that already lie in memory. If this fails the slot stays empty,
    // so the same path can be tried again or opened from disk.
    if (!file->InitializeMemoryBlocks(RemapToAbsolutePath(path), blocks, length, baseOffset,
                                      options | kSerializedFileOptionAlwaysSet))
    {
        DeleteSerializedFile(file);
        return false;
    }
    m_Files[index].file = file;
    RegisterFileNamespace(index);
    // The names have a mutex of their own, so that IsStreamedFileName can answer while another
    // thread holds m_Mutex for a long read. It is taken inside m_Mutex, and that order must be
    // kept.
    Mutex::AutoLock nameLock(m_NameMutex);
    m_StreamedFileNames.insert(path);
    return true;
}

void PersistentManager::CloseFile(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t index = PathToFileIndexInternal(path, false);
    if (index < 0 || m_Files[index].file == nullptr)
        return;
    DeleteSerializedFile(m_Files[index].file);
    // Only the tables built from the file's external list go with it; RegisterFileNamespace fills
    // them again on the next opening. The file index and the instance identifiers stay, so
    // references to its objects keep their meaning.
    m_GlobalToLocal[index].clear();
    m_LocalToGlobal[index].clear();
    Mutex::AutoLock nameLock(m_NameMutex);
    m_StreamedFileNames.erase(path);
}

bool PersistentManager::IsStreamedFileName(const std::string& path)
{
    // The set holds the paths as they were passed to OpenFileFromStream, so the question must use
    // the same spelling.
    Mutex::AutoLock nameLock(m_NameMutex);
    return m_StreamedFileNames.count(path) != 0;
}

void PersistentManager::UnloadUnusedSerializedFiles()
{
    Mutex::AutoLock lock(m_Mutex);
    int unloaded = 0;
    int loaded = 0;
    for (size_t index = 0; index < m_Files.size(); index++)
    {
        SerializedFile*& file = m_Files[index].file;
        if (file == nullptr)
            continue;
        // A file on disk is opened again from its path when it is next needed. One that lives in
        // memory has no such way back, so it stays open until CloseFile.
        if (file->IsMemoryBacked())
        {
            loaded++;
            continue;
        }
        DeleteSerializedFile(file);
        m_GlobalToLocal[index].clear();
        m_LocalToGlobal[index].clear();
        unloaded++;
    }
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized "
                 "files: %d)\n",
                 unloaded, loaded, 0);
}

void PersistentManager::SetPathRemap(const std::string& path, const std::string& replacement)
{
    if (replacement.empty())
        m_PathRemap.erase(path);
    else
        m_PathRemap.insert(std::make_pair(path, replacement));
}

std::string PersistentManager::RemapToAbsolutePath(const std::string& path)
{
    // A replacement is used exactly as it was given, without being made absolute; it also decides
    // where the resource images are looked for.
    auto it = m_PathRemap.find(path);
    if (it != m_PathRemap.end())
        return it->second;
    return MakeAbsolutePath(path);
}

// ------------------------------------------------------------ identifiers

InstanceID PersistentManager::InstanceIDFromPathAndLocalID(const std::string& path, int32_t localIdentifier)
{
    Mutex::AutoLock lock(m_Mutex);
    FileObjectKey key;
    // The file is not opened here. An identifier can be given out for an object before its file
    // exists, and the file is opened once the object is asked for.
    key.serializedFileIndex = PathToFileIndexInternal(path, true);
    key.localIdentifierInFile = localIdentifier;
    return m_Remapper->FileObjectKeyToInstanceID(key);
}

int32_t PersistentManager::GetClassIDFromPathAndLocalID(const std::string& path, int32_t localIdentifier)
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t index = PathToFileIndexInternal(path, true);
    SerializedFile* file = GetSerializedFileByIndex(index).file;
    if (file == nullptr || !file->IsAvailable(localIdentifier))
        return -1;
    // The class comes from the file's object table, so no object is created. The availability test
    // comes first; -1 covers both a missing file and a missing object.
    return file->GetClassIDOfObject(localIdentifier);
}

// Turns a reference stored in the file being read into an identifier. File numbers mean something
// only relative to that file, the top of m_ActiveFiles. If file 5 is active and its number 2
// stands for global file 7, then (2, 30) becomes the key (7, 30). Readers push the active file
// with m_Mutex held, so no lock is taken here.
InstanceID PersistentManager::FileReferenceToInstanceID(int32_t fileID, int32_t pathID)
{
    if (pathID == 0 || m_ActiveFiles.empty())
        return 0;
    int32_t active = m_ActiveFiles.back();
    FileObjectKey key;
    key.localIdentifierInFile = pathID;
    if (fileID == 0)
        key.serializedFileIndex = active;
    else
    {
        const std::map<int32_t, int32_t>& localToGlobal = m_LocalToGlobal[active];
        auto it = localToGlobal.find(fileID);
        if (it == localToGlobal.end())
            return 0;
        key.serializedFileIndex = it->second;
    }
    return m_Remapper->FileObjectKeyToInstanceID(key);
}

void PersistentManager::InstanceIDToFileReference(InstanceID instanceID, int32_t& fileID, int32_t& pathID)
{
    fileID = pathID = 0;
    FileObjectKey key;
    // Identifiers without a file object, such as those of run-time objects, leave the pair at (0,
    // 0), which reads back as a null reference.
    if (instanceID == 0 || m_ActiveFiles.empty() || !m_Remapper->InstanceIDToFileObjectKey(instanceID, key))
        return;
    int32_t active = m_ActiveFiles.back();
    std::map<int32_t, int32_t>& globalToLocal = m_GlobalToLocal[active];
    auto it = globalToLocal.find(key.serializedFileIndex);
    if (it != globalToLocal.end())
        fileID = it->second;
    else
    {
        // The target file is not among the active file's externals yet, so it is added. Numbers
        // are 1-based, so the count after adding is the new number: with two externals present,
        // the third gets 3. Both maps are updated, so the next reference to that file reuses it.
        SerializedFile* file = m_Files[active].file;
        if (file == nullptr)
            return;
        ExternalFileReference reference;
        reference.pathName = FileIndexToPath(key.serializedFileIndex);
        file->AddExternalRef(reference);
        fileID = (int32_t)file->GetExternalCount();
        m_GlobalToLocal[active][key.serializedFileIndex] = fileID;
        m_LocalToGlobal[active][fileID] = key.serializedFileIndex;
    }
    // Written last, so an early return above leaves a null reference rather than a local
    // identifier paired with the wrong file.
    pathID = key.localIdentifierInFile;
}

bool PersistentManager::RemoveFileMappings(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t index = PathToFileIndexInternal(path, false);
    if (index < 0)
        return false;
    // The removed identifiers are not passed on, and loaded objects stay loaded. The path keeps
    // its file index; asking for one of its objects again gives a new identifier.
    std::vector<InstanceID> removed;
    m_Remapper->RemoveFile(index, removed);
    return true;
}

void PersistentManager::DetachObjectFromFile(InstanceID instanceID, int mode)
{
    // An object that is not loaded can be detached too: then only its mapping is removed. A loaded
    // object that is not persistent is left alone.
    Object* object = Object::FindLoadedObject(instanceID);
    if (object != nullptr && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_Mutex);
    // Must come before RemoveInstanceID, because the key is found through the mapping that call
    // removes. Marking the object may open its file, which the other modes avoid.
    if (mode == 1)
    {
        FileObjectKey key;
        if (m_Remapper->InstanceIDToFileObjectKey(instanceID, key) && key.serializedFileIndex != -1)
        {
            SerializedFile* file = GetSerializedFileByIndex(key.serializedFileIndex).file;
            if (file != nullptr)
                file->MarkObjectDestroyed(key.localIdentifierInFile);
        }
    }
    m_Remapper->RemoveInstanceID(instanceID);
    if (object != nullptr)
        Object::SetIsPersistent(object, false);
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& path, std::set<InstanceID>& out)
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t index = PathToFileIndexInternal(path, false);
    if (index < 0)
        return;
    std::vector<InstanceID> ids;
    m_Remapper->GetInstanceIDsOfFile(index, ids);
    for (InstanceID id : ids)
    {
        // Having an identifier does not mean being loaded: references alone create identifiers, so
        // each one is checked against the object map.
        if (Object::FindLoadedObjectLocked(id) != nullptr)
            out.insert(id);
    }
}

bool PersistentManager::InstanceIDToFileObjectKey(InstanceID instanceID, FileObjectKey& key)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remapper->InstanceIDToFileObjectKey(instanceID, key);
}

SerializedFile* PersistentManager::OpenFileOfInstanceID(InstanceID instanceID, FileObjectKey& key)
{
    // Fills key as well, since the caller needs the local identifier to read the object. Null
    // covers an unknown identifier, a key without a file and a file that does not open. Call it
    // with m_Mutex held.
    if (!m_Remapper->InstanceIDToFileObjectKey(instanceID, key) || key.serializedFileIndex == -1)
        return nullptr;
    return GetSerializedFileByIndex(key.serializedFileIndex).file;
}

// ------------------------------------------------------------ main-thread loading

void PersistentManager::IntegrateAndAwake(Object* object)
{
    AwakeLoadedObject(object, 3);
}

Object* PersistentManager::LoadObject(InstanceID instanceID)
{
    // An object is looked for in the object map, then among the parked objects, then in the
    // activation queue, and only then read from its file. The lock is held throughout, so no
    // loading thread can start reading the same object between these steps.
    Mutex::AutoLock lock(m_Mutex);
    // Someone may ask for an object that is already live: never make a
    // second one for the same identifier.
    if (Object* loaded = Object::FindLoadedObject(instanceID))
        return loaded;

    m_ActivationMutex.Lock();
    if (m_ParkedObjects.Find(instanceID) != nullptr)
    {
        // Read for a level that is not activated yet: it enters the map with
        // its level, and reading it again would make a second object.
        m_ActivationMutex.Unlock();
        return nullptr;
    }
    if (const ActivationQueue::iterator* indexed = m_ActivationIndex.Find(instanceID))
    {
        ActivationQueue::iterator entry = *indexed;
        if (!entry->threadAwakeCompleted)
        {
            m_ActivationMutex.Unlock();
            // The queued object is still being read on this thread (a nested
            // reference): reading the file again would make a second object
            // for the same identifier.
            ErrorString(
                "Internal thread activation error. Activating object that has not been fully thread loaded.");
            return nullptr;
        }
        Object* object = entry->object;
        // The index holds iterators into the queue, so its entry goes before the node it points
        // to. The empty flag is updated while the mutex is held, because a waiting loading thread
        // reads it without the mutex.
        m_ActivationIndex.Erase(instanceID);
        m_ActivationQueue.erase(entry);
        m_ActivationQueueEmpty.store(m_ActivationQueue.empty());
        // A queued entry without an object is a read that failed on the loading thread. It has
        // been dropped from the queue, and the file is tried once more below.
        if (object != nullptr)
        {
            // Entered into the map before the mutex is released, so a loading thread sees the
            // object either in the queue or in the map. The awake itself runs without the
            // activation mutex, as it may load further objects and need it.
            Object::RegisterInstanceID(object);
            m_ActivationMutex.Unlock();
            AwakeLoadedObject(object, 3);
            return object;
        }
    }
    m_ActivationMutex.Unlock();

    FileObjectKey key;
    SerializedFile* file = OpenFileOfInstanceID(instanceID, key);
    if (file == nullptr)
        return nullptr;
    Object* object = nullptr;
    // References in the object's data are resolved against the top of this stack, so the push must
    // surround the read. A nested load pushes its own file and pops it again, which restores this
    // one.
    PushActiveFile(key.serializedFileIndex);
    file->ReadObject(key.localIdentifierInFile, instanceID, kCreateObjectDefault, true, object);
    PopActiveFile();
    // Mode 1 is passed for an object read directly on this thread; those that come from a loading
    // thread are awoken with mode 3.
    if (object != nullptr)
        AwakeLoadedObject(object, 1);
    return object;
}

void PersistentManager::AwakeLoadedObject(Object* object, int awakeMode)
{
    // The repair and awake of one object load the objects it refers to (a
    // transform its father, and so on up a hierarchy). Those loads only queue
    // their objects; the outermost load repairs and awakes them in order,
    // so loading never recurses once per level of a hierarchy.
    m_PendingAwakes.push_back(std::make_pair(object->GetInstanceID(), awakeMode));
    // Set while an outer call is working through the list. If A loads B and B loads C, the list
    // becomes A, B, C, and the loads of B and C return after queuing them. A nested load can
    // therefore return an object that has not been awoken yet.
    if (m_AwakingPending)
        return;
    m_AwakingPending = true;
    AwakePendingObjects();
    m_AwakingPending = false;
}

void PersistentManager::AwakePendingObjects()
{
    // The list grows while it is walked, so the size is read anew on each turn and the pair is
    // copied: an append may move the elements to new storage.
    for (size_t i = 0; i < m_PendingAwakes.size(); i++)
    {
        const std::pair<InstanceID, int> pending = m_PendingAwakes[i];
        // An awake may have destroyed an object still waiting.
        if (Object* waiting = Object::FindLoadedObject(pending.first))
            CheckAndAwake(waiting, pending.second);
    }
    m_PendingAwakes.clear();
}

bool PersistentManager::RereadObjectFromFile(Object* object)
{
    Mutex::AutoLock lock(m_Mutex);
    FileObjectKey key;
    if (!m_Remapper->InstanceIDToFileObjectKey(object->GetInstanceID(), key))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file =
        key.serializedFileIndex != -1 ? GetSerializedFileByIndex(key.serializedFileIndex).file : nullptr;
    if (file == nullptr)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    PushActiveFile(key.serializedFileIndex);
    // The existing object is passed in where a load passes null, so its data is read over it and
    // pointers to it stay good.
    file->ReadObject(key.localIdentifierInFile, object->GetInstanceID(), kCreateObjectDefault, true, object);
    PopActiveFile();
    // Awoken directly rather than through the pending list, so the reloaded state is in effect
    // when this returns.
    CheckAndAwake(object, 1);
    return true;
}

// Enters queued objects into the map and awakes them, in queue order, until the time is used up.
// It never waits for the mutex: if a loading thread holds it, the work is left for the next call.
void PersistentManager::ActivateQueuedObjectsTimed(double timeLimitSeconds)
{
    if (!m_ActivationMutex.TryLock())
        return;
    // Integration is open only while a loading thread sits in WaitForThreadedObjectsIntegrated. At
    // other times the objects stay queued for whoever moves them out as a whole.
    if (!m_IntegrationAllowed)
    {
        m_ActivationMutex.Unlock();
        return;
    }
    double start = ManagerClockNow();
    bool locked = true;
    bool integrated = false;
    while (!m_ActivationQueue.empty())
    {
        ActivationQueueEntry& front = m_ActivationQueue.front();
        if (!front.threadAwakeCompleted)
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            break;
        }
        Object* object = front.object;
        const ActivationQueue::iterator* indexed = m_ActivationIndex.Find(front.instanceID);
        // The index keeps one entry per identifier, and a later queue node with the same
        // identifier replaces it. It is erased only if it points to this very node, or the newer
        // one could no longer be found.
        if (indexed != nullptr && *indexed == m_ActivationQueue.begin())
            m_ActivationIndex.Erase(front.instanceID);
        m_ActivationQueue.pop_front();
        m_ActivationQueueEmpty.store(m_ActivationQueue.empty());
        integrated = true;
        if (object != nullptr)
        {
            Object::RegisterInstanceID(object);
            // Released for the awake, which may call LoadObject and take the mutex again. The
            // loading thread may append in the meantime, so the loop starts over from the front of
            // the queue.
            m_ActivationMutex.Unlock();
            locked = false;
            IntegrateAndAwake(object);
            // On failure the mutex is not held, and locked stays false so that it is not released
            // below.
            if (!m_ActivationMutex.TryLock())
                break;
            locked = true;
            if (!m_IntegrationAllowed)
                break;
        }
        // Tested after an object is done, so even a limit of 0 lets one through. With a limit of 4
        // ms and objects of 3 ms each, the second ends at 6 ms and the loop stops there.
        if (ManagerClockNow() - start > timeLimitSeconds)
            break;
    }
    if (locked)
        m_ActivationMutex.Unlock();
    // Sent once for the whole call, after the mutex is released, to wake a loading thread that
    // waits for the queue to become empty.
    if (integrated)
        GetLoadingProgressSignal().Notify();
}

void PersistentManager::MoveActivationQueueToAwakeQueue(AwakeQueue& awakeQueue)
{
    // The objects are parked instead of entered into the map: lookups on the loading thread find
    // them, while LoadObject answers null for them. RegisterAwakeQueueObjects ends that state.
    MoveActivationQueueEntries(awakeQueue, false);
}

// Takes the whole queue at once, without testing threadAwakeCompleted. A reader keeps the iterator
// of the entry it is working on and writes through it, so the loading thread must have finished
// its reads before this is called.
void PersistentManager::MoveActivationQueueEntries(AwakeQueue& awakeQueue, bool enterIntoMap)
{
    Mutex::AutoLock lock(m_ActivationMutex);
    // The queue is empty from here on: a loading thread waiting for that
    // may go on.
    GetLoadingProgressSignal().Notify();
    awakeQueue.Reserve(m_ActivationQueue.size());
    // The map is locked once for the whole queue instead of once per object. It is locked inside
    // the activation mutex, which is the order to keep elsewhere.
    if (enterIntoMap)
        Object::LockObjectMap();
    else
        m_ParkedObjects.Reserve(m_ParkedObjects.size() + m_ActivationQueue.size());
    // The objects of a large level lie far apart: the one a few entries
    // ahead is fetched while this one is entered. Reaching that entry is a
    // walk from node to node, each read only once the one before it has
    // come, so the nodes further on are fetched by address too: the pool
    // hands nodes out side by side in queue order, so the last step between
    // two nodes, repeated, lands on a node further on (a wrong guess costs a
    // wasted load, never a fault).
    enum
    {
        kObjectsAhead = 12,
    };
    ActivationQueue::iterator ahead = m_ActivationQueue.begin();
    for (int i = 0; i < kObjectsAhead && ahead != m_ActivationQueue.end(); i++)
        ++ahead;
    uintptr_t previousNode = 0;
    // Each node leaves the queue as soon as it is used: a second walk over
    // the nodes of a large level to free them would read them all again.
    while (!m_ActivationQueue.empty())
    {
        if (ahead != m_ActivationQueue.end())
        {
            // Plain numbers: nodes of two chunks are not one array.
            const uintptr_t node = reinterpret_cast<uintptr_t>(&*ahead);
            // With nodes at 1000 and 1064 the step is 64, so the address fetched is 1064 + 64 x 12
            // = 1832. The first node has no predecessor and only sets the starting point.
            if (previousNode != 0)
                __builtin_prefetch(
                    reinterpret_cast<const void*>(node + (node - previousNode) * kObjectsAhead));
            previousNode = node;
            __builtin_prefetch(ahead->object);
            ++ahead;
        }
        // Copied, because pop_front destroys the node. An entry without an object is a failed read
        // and is simply dropped.
        const ActivationQueueEntry entry = m_ActivationQueue.front();
        m_ActivationQueue.pop_front();
        if (entry.object == nullptr)
            continue;
        awakeQueue.Add(entry.object);
        // Entered while its lines are at hand; otherwise, until the awake
        // queue's owner enters them into the map, a loading-thread lookup
        // finds them here.
        if (enterIntoMap)
            Object::SetInstanceIDAndClass(entry.object);
        else
            m_ParkedObjects.Set(entry.instanceID, entry.object);
    }
    if (enterIntoMap)
        Object::UnlockObjectMap();
    m_ActivationQueueEmpty.store(true);
    // Every iterator in the index now points to a freed node, so it is cleared before the mutex is
    // released.
    m_ActivationIndex.Clear();
}

void PersistentManager::RegisterAwakeQueueObjects(AwakeQueue& awakeQueue)
{
    // Leaving the parked set and entering the map happen under one hold of
    // the activation mutex, so a lookup finds each object in one of them.
    Mutex::AutoLock lock(m_ActivationMutex);
    awakeQueue.EnterIntoMap();
    ForgetParkedObjectsLocked(awakeQueue);
}

void PersistentManager::ForgetParkedObjects(AwakeQueue& awakeQueue)
{
    // Drops the queue's objects from the parked set without entering them into the map. From then
    // on, an identifier that is not in the map either counts as not loaded and may be read again.
    Mutex::AutoLock lock(m_ActivationMutex);
    ForgetParkedObjectsLocked(awakeQueue);
}

void PersistentManager::ForgetParkedObjectsLocked(AwakeQueue& awakeQueue)
{
    if (m_ParkedObjects.empty())
        return;
    // Goes by the awake queue's own entries, so objects parked for another level stay parked. It
    // has to run before the awake queue is cleared, or its identifiers are no longer known.
    for (int bucket = 0; bucket < AwakeQueue::kBucketCount; bucket++)
    {
        for (const AwakeQueue::Entry& entry : awakeQueue.GetBucket(bucket))
            m_ParkedObjects.Erase(entry.instanceID);
    }
}

bool PersistentManager::IsQueuedOrParkedLocked(InstanceID instanceID) const
{
    // The caller holds m_ActivationMutex and keeps it for as long as it relies on the answer.
    return m_ActivationIndex.Find(instanceID) != nullptr || m_ParkedObjects.Find(instanceID) != nullptr;
}

void PersistentManager::CheckQueuedObjects(AwakeQueue& awakeQueue)
{
    // A check that loads an object while it resolves one of its own links
    // (a transform its father) would otherwise check that object inside
    // itself: the inner check may cut the very link the outer one is
    // resolving, and the outer one then stores it again, leaving a father
    // loop in place.
    const bool outermost = !m_AwakingPending;
    m_AwakingPending = true;
    for (int bucket = 0; bucket < AwakeQueue::kBucketCount; bucket++)
    {
        const auto& entries = awakeQueue.GetBucket(bucket);
        for (size_t i = 0; i < entries.size(); i++)
        {
            AwakeQueue::PrefetchAhead(entries, i);
            // Looked up by identifier rather than through a stored pointer, because an earlier
            // check may have destroyed the object.
            if (Object* object = Object::FindLoadedObject(entries[i].instanceID))
                object->CheckConsistency();
        }
    }
    // Objects loaded by the checks have only been queued; they are checked and awoken now that the
    // whole queue is consistent. A call nested in another one leaves this to the outermost, which
    // also clears the flag.
    if (outermost)
    {
        AwakePendingObjects();
        m_AwakingPending = false;
    }
}

void PersistentManager::AwakeThreadedObjects(AwakeQueue& awakeQueue)
{
    // All objects are checked before the first is awoken, so no awake runs while a neighbour still
    // has unrepaired links.
    CheckQueuedObjects(awakeQueue);
    awakeQueue.AwakeAllSortedByID(3);
}

void PersistentManager::ActivateAllQueuedObjects()
{
    AwakeQueue awakeQueue(kMemTempAllocId);
    // Each object enters the map as it leaves the activation queue, under
    // one hold of the activation mutex, so a loading-thread lookup always
    // finds it in one of the two places and never reads it again.
    MoveActivationQueueEntries(awakeQueue, true);
    // Runs without the activation mutex, since checks and awakes may load more objects and take it
    // themselves.
    AwakeThreadedObjects(awakeQueue);
    awakeQueue.Clear();
}

bool PersistentManager::HasThreadedObjectsToIntegrate()
{
    Mutex::AutoLock lock(m_ActivationMutex);
    return !m_ActivationQueue.empty();
}

// Tells whether an object could be had, without reading it. Its file may be opened for this, as
// the answer depends on the object table and on the class being known and not abstract.
bool PersistentManager::CanProvideObject(InstanceID instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        // Held only for this look and released before a file may be opened, so the main thread can
        // go on integrating while the disk is read.
        Mutex::AutoLock activationLock(m_ActivationMutex);
        if (IsQueuedOrParkedLocked(instanceID) || m_BeingLoaded.Find(instanceID) != nullptr)
            return true;
    }
    FileObjectKey key;
    SerializedFile* file = OpenFileOfInstanceID(instanceID, key);
    if (file == nullptr || !file->IsAvailable(key.localIdentifierInFile))
        return false;
    const ClassInfo* info = Object::FindClassInfo(file->GetClassIDOfObject(key.localIdentifierInFile));
    return info != nullptr && !info->isAbstract;
}

// ------------------------------------------------------------ loading thread

PersistentManager::ActivationQueue::iterator PersistentManager::AppendActivationEntry(InstanceID instanceID)
{
    // Call with m_ActivationMutex held: node, index and empty flag have to change together. The
    // list never moves its nodes, so the returned iterator stays good while others are added or
    // removed, and a reader can fill in the entry later.
    ActivationQueueEntry entry;
    entry.instanceID = instanceID;
    m_ActivationQueue.push_back(entry);
    m_ActivationQueueEmpty.store(false);
    ActivationQueue::iterator it = std::prev(m_ActivationQueue.end());
    m_ActivationIndex.Set(instanceID, it);
    return it;
}

void PersistentManager::ZeroQueuedAndLoaded(InstanceID* instanceIDs, int count)
{
    // Both tests under one hold of the activation mutex: the main thread
    // moves objects from the queue into the map under it, so an object is
    // never missed between the two.
    Mutex::AutoLock lock(m_ActivationMutex);
    for (int i = 0; i < count; i++)
    {
        if (IsQueuedOrParkedLocked(instanceIDs[i]))
            instanceIDs[i] = 0;
    }
    // Identifiers left at 0 are skipped by the readers. If 10004 is parked and 10006 is loaded,
    // the list 10002, 10004, 10006 becomes 10002, 0, 0. Positions are kept, so the list still runs
    // parallel to its local identifiers.
    Object::ClearLoadedInstanceIDs(instanceIDs, count);
}

Object* PersistentManager::ReadObjectForLoadingThread(InstanceID instanceID)
{
    Mutex::AutoLock lock(m_Mutex);
    {
        Mutex::AutoLock activationLock(m_ActivationMutex);
        // Parked and queued objects are returned even though the main thread does not know them
        // yet. A queued one may still be in the middle of its own read; handing it out is what
        // lets two objects refer to each other.
        if (Object* const* parked = m_ParkedObjects.Find(instanceID))
            return *parked;
        const ActivationQueue::iterator* indexed = m_ActivationIndex.Find(instanceID);
        if (indexed != nullptr && (*indexed)->object != nullptr)
            return (*indexed)->object;
        // The main thread may have integrated it since the caller looked
        // into the map.
        if (indexed == nullptr)
        {
            if (Object* loaded = Object::FindLoadedObjectLocked(instanceID))
                return loaded;
        }
    }
    FileObjectKey key;
    SerializedFile* file = OpenFileOfInstanceID(instanceID, key);
    if (file == nullptr)
        return nullptr;

    PushActiveFile(key.serializedFileIndex);
    ActivationQueue::iterator entry;
    {
        Mutex::AutoLock activationLock(m_ActivationMutex);
        entry = AppendActivationEntry(instanceID);
        // Remembers identifiers read through nested references until the current batch ends. The
        // main thread may take such an object out of the queue meanwhile, and the queue alone
        // would then no longer show the batch that it has been read.
        m_BeingLoaded.Set(instanceID, true);
    }
    bool persistent = !m_Remapper->IsInPreallocatedRange(instanceID);
    // The object is written straight into the queue entry, so once it is set, a nested read that
    // refers back to this identifier finds it there. Objects of the reserved range belong to a
    // level and are read as not persistent.
    file->ReadObject(key.localIdentifierInFile, instanceID, kCreateObjectFromNonMainThread, persistent,
                     entry->object);
    PopActiveFile();
    Object* object = entry->object;
    if (object != nullptr)
        object->ThreadAwake();
    {
        Mutex::AutoLock activationLock(m_ActivationMutex);
        // Set under the mutex and after ThreadAwake, because the main thread tests it under the
        // same mutex before it takes the object. A failed read is marked as well, or its empty
        // entry would stall the queue.
        entry->threadAwakeCompleted = true;
    }
    GetLoadingProgressSignal().Notify();
    return object;
}

// The reading step shared by both batch methods. The caller has already appended the entry and
// pushed the active file. It sends no signal; the batch does so once at its end, which spares a
// wake-up per object.
void PersistentManager::ReadObjectIntoActivationEntry(SerializedFile& file, int32_t localIdentifier,
                                                      InstanceID instanceID, bool persistent,
                                                      ActivationQueue::iterator entry,
                                                      LoadProgressCounter* progress)
{
    file.ReadObject(localIdentifier, instanceID, kCreateObjectFromNonMainThread, persistent, entry->object);
    if (progress != nullptr)
        progress->Tick();
    // Runs without the activation mutex, so the main thread can integrate earlier entries while
    // this object prepares itself.
    if (entry->object != nullptr)
        entry->object->ThreadAwake();
    Mutex::AutoLock activationLock(m_ActivationMutex);
    entry->threadAwakeCompleted = true;
}

void PersistentManager::ReadObjectListForLoadingThread(const InstanceID* instanceIDs, int count,
                                                       LoadProgressCounter* progress)
{
    if (count <= 0)
        return;
    Mutex::AutoLock lock(m_Mutex);
    std::vector<InstanceID> ids(instanceIDs, instanceIDs + count);
    // The list is copied first, so the zeros marking what needs no reading do not show in the
    // caller's array.
    ZeroQueuedAndLoaded(ids.data(), count);

    for (InstanceID id : ids)
    {
        bool skip = id == 0;
        if (!skip)
        {
            // Read earlier in this batch (a nested read, or the same
            // identifier listed twice): one identifier gives one object.
            Mutex::AutoLock activationLock(m_ActivationMutex);
            skip = m_BeingLoaded.Find(id) != nullptr || IsQueuedOrParkedLocked(id);
        }
        FileObjectKey key;
        SerializedFile* file = skip ? nullptr : OpenFileOfInstanceID(id, key);
        if (file == nullptr)
        {
            // Skipped and unreadable objects tick too, so that done still reaches the total the
            // caller set for the whole list.
            if (progress != nullptr)
                progress->Tick();
            continue;
        }
        // Pushed for each object, as the identifiers of one list may belong to different files.
        PushActiveFile(key.serializedFileIndex);
        ActivationQueue::iterator entry;
        {
            Mutex::AutoLock activationLock(m_ActivationMutex);
            entry = AppendActivationEntry(id);
        }
        ReadObjectIntoActivationEntry(*file, key.localIdentifierInFile, id, true, entry, progress);
        PopActiveFile();
    }
    {
        Mutex::AutoLock activationLock(m_ActivationMutex);
        // The set covers one batch. Left in place, it would make later batches skip these
        // identifiers even after their objects were destroyed.
        m_BeingLoaded.Clear();
    }
    GetLoadingProgressSignal().Notify();
}

// Reads objects of one file into the activation queue and reports the identifier of each in
// instanceIDs, with 0 for one that needed no reading. Returns 0 on success, and 1 if the file does
// not open or its local identifiers do not fit. Objects that fail to read do not change the
// result.
int PersistentManager::ReadFileObjectsForLoadingThread(const std::string& path,
                                                       std::vector<int32_t>& localIdentifiers,
                                                       std::vector<InstanceID>& instanceIDs, int count,
                                                       bool preallocateIDs, LoadProgressCounter* progress)
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t index = PathToFileIndexInternal(path, true);
    SerializedFile* file = GetSerializedFileByIndex(index).file;
    if (file == nullptr)
        return 1;

    // A count of -1 asks for everything loadable: the list is filled from the file, and its length
    // is added to the progress total, which the caller could not know beforehand.
    if (count == -1)
    {
        localIdentifiers.clear();
        file->GetLoadableObjectIDs(localIdentifiers);
        count = (int)localIdentifiers.size();
        if (progress != nullptr)
            progress->total += (float)count;
    }
    // Keeps the count within the list: 10 with a list of 7 becomes 7, and a negative count becomes
    // 0.
    count = std::max(0, std::min(count, (int)localIdentifiers.size()));
    instanceIDs.assign((size_t)count, 0);

    // Reserves one block for a level file, so its references turn into identifiers by a sum
    // instead of a table entry each. With a highest identifier of 10000 and local identifiers 1, 4
    // and 6, the block runs from 10002 to 10014, the objects get 10004, 10010 and 10014, and the
    // next free identifier is 10016.
    if (preallocateIDs)
    {
        int64_t largest = 0;
        for (int i = 0; i < count; i++)
        {
            if (localIdentifiers[i] < 0)
                largest = INT64_MAX; // refused below
            else
                largest = std::max<int64_t>(largest, localIdentifiers[i]);
        }
        int64_t start = (int64_t)m_Remapper->GetHighestInstanceID() + 2;
        // A negative local identifier has set largest to INT64_MAX, which must not be doubled.
        // Comparing the span with what is left above start, rather than adding the two, avoids an
        // overflow in that case.
        int64_t span = largest == INT64_MAX ? INT64_MAX : 2 * largest;
        if (span > (int64_t)INT32_MAX - start)
        {
            ErrorString(
                FormatString("The local identifiers of '%s' do not fit in the instance identifier range.",
                             path.c_str())
                    .c_str());
            return 1;
        }
        // Set before the first read, since references inside the file are resolved while objects
        // are read. Both error returns lie before this point, so a refused file leaves no range
        // behind.
        m_Remapper->SetPreallocatedRange((InstanceID)start, (InstanceID)(start + span), index);
        m_Remapper->SetHighestInstanceID((InstanceID)(start + span));
        for (int i = 0; i < count; i++)
            instanceIDs[i] = (InstanceID)(start + 2 * (int64_t)localIdentifiers[i]);
    }
    else
    {
        for (int i = 0; i < count; i++)
        {
            FileObjectKey key;
            key.serializedFileIndex = index;
            key.localIdentifierInFile = localIdentifiers[i];
            instanceIDs[i] = m_Remapper->FileObjectKeyToInstanceID(key);
        }
        // Needed only here: these identifiers may have been in use before, while those of a
        // reserved block are new and cannot be queued or loaded yet.
        ZeroQueuedAndLoaded(instanceIDs.data(), count);
    }

    {
        // One table for the whole file instead of one regrown every few
        // objects.
        Mutex::AutoLock activationLock(m_ActivationMutex);
        m_ActivationIndex.Reserve(m_ActivationIndex.size() + (size_t)count);
    }
    // All objects come from the same file, so one push serves the whole loop. Nested reads of
    // other files push and pop above it.
    PushActiveFile(index);
    for (int i = 0; i < count; i++)
    {
        InstanceID id = instanceIDs[i];
        bool skip = id == 0;
        ActivationQueue::iterator entry;
        if (!skip)
        {
            Mutex::AutoLock activationLock(m_ActivationMutex);
            // A nested read or the same identifier listed twice: one object.
            skip = m_BeingLoaded.Find(id) != nullptr || IsQueuedOrParkedLocked(id);
            // Tested and appended under one hold of the mutex, so the entry is in the queue before
            // another thread can look for it.
            if (!skip)
                entry = AppendActivationEntry(id);
        }
        if (skip)
        {
            if (progress != nullptr)
                progress->Tick();
            continue;
        }
        ReadObjectIntoActivationEntry(*file, localIdentifiers[i], id, !preallocateIDs, entry, progress);
    }
    PopActiveFile();
    {
        Mutex::AutoLock activationLock(m_ActivationMutex);
        m_BeingLoaded.Clear();
    }
    // Comes after the last read, because references to the level file rely on the range until
    // then.
    if (preallocateIDs)
        m_Remapper->ClearPreallocatedRange();
    GetLoadingProgressSignal().Notify();
    return 0;
}

// Opens integration to the main thread and blocks until the queue is empty. It is for the loading
// thread: on the main thread it would wait for itself. Call it without m_Mutex held, since the
// awakes it waits for may load objects and need that mutex.
void PersistentManager::WaitForThreadedObjectsIntegrated()
{
    ChangeSignal& progress = GetLoadingProgressSignal();
    {
        Mutex::AutoLock lock(m_ActivationMutex);
        m_IntegrationAllowed = true;
    }
    // The main thread may be waiting for exactly this.
    progress.Notify();
    for (;;)
    {
        // Read before the look, so an integration in between is not missed.
        const uint64_t stamp = progress.Stamp();
        // The atomic flag is read instead of the queue, so each wake-up costs no lock and does not
        // make the main thread's TryLock fail.
        if (m_ActivationQueueEmpty.load())
            break;
        progress.WaitForChange(stamp);
    }
    Mutex::AutoLock lock(m_ActivationMutex);
    // Closed again, so that objects of the next batch stay queued until someone waits for them or
    // moves them out.
    m_IntegrationAllowed = false;
}

bool PersistentManager::IsIntegrationAllowed()
{
    Mutex::AutoLock lock(m_ActivationMutex);
    return m_IntegrationAllowed;
}
