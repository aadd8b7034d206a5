#pragma once
// The serialized fields of script classes. After its native fields, a script
// behaviour transfers the fields of its managed instance by running a flat
// list of commands compiled once per script class and transfer kind
// (reading, writing, remapping references, describing a type tree): public
// fields and fields marked SerializeField of the supported value types,
// engine-object references, nested serializable classes and structs, and
// arrays and List<T> of all of these. Queues are cached with the class's
// script record; classes without a record get a queue for one call.
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

class StreamReadTransfer;
class StreamWriteTransfer;
class PointerRemapTransfer;
class TypeTreeBuilder;
struct ScriptAssetCache;
struct ScriptFieldCommandCache;

// Entry points (instance and class may be null: nothing is transferred).
void ReadScriptFields(StreamReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                      const ScriptAssetCache* record);
void WriteScriptFields(StreamWriteTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                       const ScriptAssetCache* record);
void RemapScriptFields(PointerRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                       const ScriptAssetCache* record);
void BuildScriptFieldTypeTree(TypeTreeBuilder& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                              const ScriptAssetCache* record);

// Frees a class's cached queues (when its script record goes).
void FreeScriptFieldCommandCache(ScriptFieldCommandCache* cache);

// Serialization depth at which class-typed and array fields stop being
// serialized (a composition cycle).
enum
{
    kScriptFieldDepthLimit = 8
};
