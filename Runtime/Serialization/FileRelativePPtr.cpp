/*
 * Holds one process-wide pair of conversion function pointers and routes reference writing and
 * reading through it. Each conversion clears its result first, then calls the installed function,
 * so a null reference or a missing function yields zeros.
 */
#include "Runtime/Serialization/FileRelativePPtr.h"

namespace
{
InstanceIDToFileReferenceFunction g_ToFileReference = nullptr;
FileReferenceToInstanceIDFunction g_ToInstanceID = nullptr;
} // namespace

void SetFileReferenceConversions(InstanceIDToFileReferenceFunction toFileReference,
                                 FileReferenceToInstanceIDFunction toInstanceID)
{
    g_ToFileReference = toFileReference;
    g_ToInstanceID = toInstanceID;
}

void GetFileReferenceConversions(InstanceIDToFileReferenceFunction& toFileReference,
                                 FileReferenceToInstanceIDFunction& toInstanceID)
{
    toFileReference = g_ToFileReference;
    toInstanceID = g_ToInstanceID;
}

void InstanceIDToSerializedPPtr(InstanceID instanceID, int32_t& fileID, int32_t& pathID)
{
    fileID = 0;
    pathID = 0;
    if (instanceID == 0 || g_ToFileReference == nullptr)
        return;
    g_ToFileReference(instanceID, fileID, pathID);
}

void SerializedPPtrToInstanceID(int32_t fileID, int32_t pathID, InstanceID& instanceID)
{
    // Set before the early return, so the caller's old value never survives when pathID is 0 or no
    // conversion is installed.
    instanceID = 0;
    if (pathID == 0 || g_ToInstanceID == nullptr)
        return;
    instanceID = g_ToInstanceID(fileID, pathID);
}
