#pragma once
// The persistent manager: the one owner of every serialized file of the
// running player.
//
// Files are numbered by a file index (the path table of
// PathNamePersistentManager) and opened lazily. Every object that lives in a
// file gets a positive instance identifier that stays fixed for the run: the
// InstanceIDRemapper translates (file index, local identifier) to instance
// identifiers and back. References read from a file name their target
// relative to that file (m_FileID, m_PathID); per file the manager keeps the
// translation between its m_FileID numbers and global file indices, and a
// stack of active files tells the reference code which file is being read.
//
// Loading: on the main thread one object at a time (LoadObject, reached from
// every reference that misses the instance-identifier map); on the loading
// thread ("VelmoPreload") whole batches, produced outside the map and parked
// in the activation queue until the main thread integrates them, within a
// time budget per frame or all at once through an AwakeQueue. Every loaded
// object gets CheckConsistency right before its AwakeAfterLoad.
//
// Locks, outermost first: the main mutex (file slots, namespace maps,
// remapper, active-file stack, path remap table, every SerializedFile), then
// the activation mutex (activation queue and index, being-loaded set,
// integration flag) or the name mutex (streamed file names), then the
// object-map mutex innermost.
#include "Runtime/Core/Mutex.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Serialization/ActivationNodePool.h"
#include "Runtime/Serialization/FlatIntegerMap.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class AwakeQueue;
class Object;
class SerializedFile;
struct LoadProgressCounter;

struct FileObjectKey
{
    int32_t serializedFileIndex = -1;
    int32_t localIdentifierInFile = 0;

    bool operator<(const FileObjectKey& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localIdentifierInFile < other.localIdentifierInFile;
    }
    bool operator==(const FileObjectKey& other) const
    {
        return serializedFileIndex == other.serializedFileIndex &&
               localIdentifierInFile == other.localIdentifierInFile;
    }
};

// (file index, local identifier) <-> instance identifier. Every call runs
// under the persistent manager's main mutex.
class InstanceIDRemapper
{
public:
    bool InstanceIDToFileObjectKey(InstanceID instanceID, FileObjectKey& key) const;
    // A pair not yet mapped gets the highest identifier + 2.
    InstanceID FileObjectKeyToInstanceID(const FileObjectKey& key);
    void RemoveInstanceID(InstanceID instanceID);
    // Removes every pair of the file; appends their identifiers in ascending
    // local identifier.
    void RemoveFile(int32_t fileIndex, std::vector<InstanceID>& removed);

    // While set, identifiers of that file are start + 2 x local identifier,
    // computed without entering the maps.
    void SetPreallocatedRange(InstanceID start, InstanceID end, int32_t fileIndex);
    void ClearPreallocatedRange() { SetPreallocatedRange(0, 0, -1); }
    bool IsInPreallocatedRange(InstanceID instanceID) const;

    InstanceID GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(InstanceID highest) { m_HighestInstanceID = highest; }
    // The mapped pairs of one file, ascending by local identifier.
    void GetInstanceIDsOfFile(int32_t fileIndex, std::vector<InstanceID>& out) const;
    size_t GetMappedCount() const { return m_InstanceToKey.size(); }

private:
    static uint64_t Pack(const FileObjectKey& key)
    {
        return ((uint64_t)(uint32_t)key.serializedFileIndex << 32) | (uint32_t)key.localIdentifierInFile;
    }
    // The pairs of one file, ascending by local identifier.
    std::vector<std::pair<int32_t, InstanceID>> PairsOfFile(int32_t fileIndex) const;

    FlatIntegerMap<uint64_t, InstanceID> m_KeyToInstance;
    FlatIntegerMap<InstanceID, FileObjectKey> m_InstanceToKey;
    // Mapped pairs per file index: files without any are not searched.
    std::vector<int32_t> m_CountPerFile;
    InstanceID m_HighestInstanceID = 0;
    InstanceID m_PreallocatedStart = 0;
    InstanceID m_PreallocatedEnd = 0;
    int32_t m_PreallocatedFile = -1;
};

struct SerializedFileSlot
{
    SerializedFile* file = nullptr;
    // The largest highest identifier seen for the file; never lowered.
    int32_t highestLocalIdentifier = 0;
    // Set once the file's absence or refusal was logged: later attempts to
    // open it (every object asked for from it) stay quiet.
    bool refusalLogged = false;
};

class PersistentManager
{
public:
    explicit PersistentManager(int cacheBlockCount);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // ---- path table (PathNamePersistentManager) ----
    virtual int32_t PathToFileIndex(const std::string& path, bool create) = 0;
    virtual int32_t PathToFileIndexInternal(const std::string& path, bool create) = 0;
    // Requires an index that PathToFileIndexInternal returned.
    virtual std::string FileIndexToPath(int32_t fileIndex) const = 0;

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }
    // Once, after the global managers were read: file identifiers continue
    // above 10000 and the run-time counter moves to -10000.
    void FinishGlobalManagerIDs();

    // ---- files ----
    // The slot, opening its file first when it is empty. Caller holds the
    // main mutex.
    SerializedFileSlot& GetSerializedFileByIndex(int32_t fileIndex);
    // Caller holds the main mutex.
    SerializedFile* GetSerializedFile(const std::string& path);
    bool IsFileOpen(const std::string& path);
    // A file held in memory blocks of 102400 bytes, kept alive by the caller.
    bool OpenFileFromStream(const std::string& path, uint8_t** blocks, uint32_t baseOffset, size_t length);
    void CloseFile(const std::string& path);
    bool IsStreamedFileName(const std::string& path);
    void UnloadUnusedSerializedFiles();
    void SetPathRemap(const std::string& path, const std::string& replacement);
    std::string RemapToAbsolutePath(const std::string& path);

    // ---- identifiers ----
    InstanceID InstanceIDFromPathAndLocalID(const std::string& path, int32_t localIdentifier);
    int32_t GetClassIDFromPathAndLocalID(const std::string& path, int32_t localIdentifier);
    // Relative to the file on top of the active-file stack; caller holds the
    // main mutex.
    InstanceID FileReferenceToInstanceID(int32_t fileID, int32_t pathID);
    void InstanceIDToFileReference(InstanceID instanceID, int32_t& fileID, int32_t& pathID);
    bool RemoveFileMappings(const std::string& path);
    // Mode 1: the object is deleted (its entry is marked destroyed in its
    // file); mode 0: only its file identity is forgotten.
    void DetachObjectFromFile(InstanceID instanceID, int mode);
    void GetLoadedInstanceIDsAtPath(const std::string& path, std::set<InstanceID>& out);
    // Under the main mutex; false for an identifier no file owns.
    bool InstanceIDToFileObjectKey(InstanceID instanceID, FileObjectKey& key);
    InstanceIDRemapper& GetRemapper() { return *m_Remapper; }

    void PushActiveFile(int32_t fileIndex) { m_ActiveFiles.push_back(fileIndex); }
    void PopActiveFile() { m_ActiveFiles.pop_back(); }

    // Called whenever the path table creates an index.
    void AddFileSlot();
    size_t GetFileSlotCount() const { return m_Files.size(); }

    // ---- loading on the main thread ----
    Object* LoadObject(InstanceID instanceID);
    bool RereadObjectFromFile(Object* object);
    void ActivateQueuedObjectsTimed(double timeLimitSeconds);
    void ActivateAllQueuedObjects();
    // Moves every queued object into the awake queue. The objects stay
    // findable by loading-thread lookups (never read twice) until
    // RegisterAwakeQueueObjects enters them into the map, or
    // ForgetParkedObjects drops them (an awake queue that is thrown away).
    void MoveActivationQueueToAwakeQueue(AwakeQueue& awakeQueue);
    void RegisterAwakeQueueObjects(AwakeQueue& awakeQueue);
    void ForgetParkedObjects(AwakeQueue& awakeQueue);
    // CheckConsistency, then AwakeAfterLoad(3), on every object of the
    // queue (whose objects the caller has entered into the map).
    void AwakeThreadedObjects(AwakeQueue& awakeQueue);
    // CheckConsistency on every object of the queue still alive. Objects a
    // check loads from a file (a father, say) are repaired and awoken once
    // the whole queue is checked, never inside another object's check.
    // Main thread only.
    void CheckQueuedObjects(AwakeQueue& awakeQueue);
    bool HasThreadedObjectsToIntegrate();
    bool CanProvideObject(InstanceID instanceID);

    // ---- loading thread (any thread; each holds the main mutex throughout) ----
    Object* ReadObjectForLoadingThread(InstanceID instanceID);
    void ReadObjectListForLoadingThread(const InstanceID* instanceIDs, int count,
                                        LoadProgressCounter* progress);
    // count -1: every loadable object of the file (both lists are then
    // filled here). 1 when the file cannot be opened, else 0.
    int ReadFileObjectsForLoadingThread(const std::string& path, std::vector<int32_t>& localIdentifiers,
                                        std::vector<InstanceID>& instanceIDs, int count, bool preallocateIDs,
                                        LoadProgressCounter* progress);
    // Lets the main thread integrate, and returns once the queue is empty.
    // Called without holding the main mutex.
    void WaitForThreadedObjectsIntegrated();
    bool IsIntegrationAllowed();

    // The clock the timed integration measures its budget with (seconds,
    // monotonic). Tests install a fake one; null restores the real clock.
    typedef double (*ClockFunction)();
    static void SetClockForTesting(ClockFunction clock);

protected:
    struct ActivationQueueEntry
    {
        InstanceID instanceID = 0;
        Object* object = nullptr;
        bool threadAwakeCompleted = false;
    };
    typedef std::list<ActivationQueueEntry, ActivationNodeAllocator<ActivationQueueEntry>> ActivationQueue;

    void RegisterFileNamespace(int32_t fileIndex);
    // The file of the identifier, opened; null when it is not in a file or
    // cannot be opened. Caller holds the main mutex.
    SerializedFile* OpenFileOfInstanceID(InstanceID instanceID, FileObjectKey& key);
    ActivationQueue::iterator AppendActivationEntry(InstanceID instanceID);
    // Loading thread: reads one object into its activation entry, counts it on
    // progress, runs its ThreadAwake and marks the entry ready for Awake.
    void ReadObjectIntoActivationEntry(SerializedFile& file, int32_t localIdentifier, InstanceID instanceID,
                                       bool persistent, ActivationQueue::iterator entry,
                                       LoadProgressCounter* progress);
    void ZeroQueuedAndLoaded(InstanceID* instanceIDs, int count);
    // Caller holds the activation mutex.
    bool IsQueuedOrParkedLocked(InstanceID instanceID) const;
    void ForgetParkedObjectsLocked(AwakeQueue& awakeQueue);
    // Moves the activation queue's objects into awakeQueue, and either
    // enters each into the map as it goes or parks it (found by
    // loading-thread look-ups until the queue's owner enters it).
    void MoveActivationQueueEntries(AwakeQueue& awakeQueue, bool enterIntoMap);
    void IntegrateAndAwake(Object* object);
    // CheckConsistency and AwakeAfterLoad(mode), right away or, inside
    // another one, after it (see the .cpp). Main thread only.
    void AwakeLoadedObject(Object* object, int awakeMode);
    // Repairs and awakes the objects AwakeLoadedObject queued, in order
    // (more may join while it runs).
    void AwakePendingObjects();

    std::vector<SerializedFileSlot> m_Files;
    std::vector<std::map<int32_t, int32_t>> m_GlobalToLocal;
    std::vector<std::map<int32_t, int32_t>> m_LocalToGlobal;
    InstanceIDRemapper* m_Remapper;
    struct CaseInsensitiveLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, std::string, CaseInsensitiveLess> m_PathRemap;
    int m_CacheBlockCount;
    std::deque<int32_t> m_ActiveFiles;
    std::set<std::string> m_StreamedFileNames;
    Mutex m_Mutex;
    Mutex m_ActivationMutex;
    Mutex m_NameMutex;
    bool m_IntegrationAllowed;
    // Before the queue, whose nodes it holds.
    ActivationNodePool m_ActivationNodes;
    ActivationQueue m_ActivationQueue;
    // Whether the activation queue is empty, written under the activation
    // mutex with every change: the waiting loading thread reads it without
    // the mutex, so it never holds the mutex when the main thread's timed
    // integration tries to take it.
    std::atomic<bool> m_ActivationQueueEmpty{true};
    FlatIntegerMap<InstanceID, ActivationQueue::iterator> m_ActivationIndex;
    FlatIntegerMap<InstanceID, bool> m_BeingLoaded;
    // Objects moved from the activation queue into a level's awake queue and
    // not yet entered into the map (activation mutex).
    FlatIntegerMap<InstanceID, Object*> m_ParkedObjects;
    // Loaded objects waiting for their repair and awake (main thread only).
    std::vector<std::pair<InstanceID, int>> m_PendingAwakes;
    bool m_AwakingPending = false;
};

// The one instance (null before it is created and after it is destroyed).
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();

class ChangeSignal;
// Moves whenever threaded loading makes progress either side can act on:
// objects read and ready to integrate, integration allowed, objects
// integrated, a loading step ended. Waiters (the loading thread waiting for
// integration, the main thread completing all loading) sleep on it instead
// of polling.
ChangeSignal& GetLoadingProgressSignal();
void DestroyPersistentManager();
