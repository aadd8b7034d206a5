#pragma once
// Conversion of persistent references to and from (m_FileID, m_PathID) for
// streams that belong to a serialized file (kFileRelativePPtrs).
//
// The persistent manager owns the mapping between instance identifiers and
// (file, local identifier); it installs its two conversions here when it is
// created. Until then no file owns any object: every identifier writes as
// (0, 0) and every pair reads as 0.
#include "Runtime/Objects/ObjectDefines.h"

#include <cstdint>

typedef void (*InstanceIDToFileReferenceFunction)(InstanceID instanceID, int32_t& fileID, int32_t& pathID);
typedef InstanceID (*FileReferenceToInstanceIDFunction)(int32_t fileID, int32_t pathID);

// Either may be null to remove the conversion.
void SetFileReferenceConversions(InstanceIDToFileReferenceFunction toFileReference,
                                 FileReferenceToInstanceIDFunction toInstanceID);
// The installed pair (the file writer of the content tools swaps in its own
// while it writes, and restores these afterwards).
void GetFileReferenceConversions(InstanceIDToFileReferenceFunction& toFileReference,
                                 FileReferenceToInstanceIDFunction& toInstanceID);

// Writing side: identifier 0 gives (0, 0).
void InstanceIDToSerializedPPtr(InstanceID instanceID, int32_t& fileID, int32_t& pathID);
// Reading side: m_PathID 0 gives identifier 0.
void SerializedPPtrToInstanceID(int32_t fileID, int32_t pathID, InstanceID& instanceID);
