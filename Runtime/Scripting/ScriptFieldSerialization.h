#pragma once
// The serialized fields of script classes. After its native fields, a script
// behaviour transfers the fields of its managed instance by running a flat
// list of commands compiled once per script class and transfer kind
// (reading, writing, remapping references, describing a type tree): public
// fields and fields marked SerializeField of the supported value types,
// offsets (RectOffset, four ints behind a managed wrapper), engine-object
// references, nested serializable classes and structs, and
// arrays and List<T> of all of these. Queues are cached with the class's
// script record; classes without a record get a queue for one call.
#include "Runtime/Core/ScriptingTypes.h"

#include <cstdint>

class StreamReadTransfer;
class StreamWriteTransfer;
class PointerRemapTransfer;
class TypeTreeBuilder;
struct RectOffset;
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

// Converters between a managed RectOffset and its native record. Reading
// gives all zeros for a null object (what a new one holds) or one without a
// record. Writing copies into the object the slot holds and returns it; a
// null object, or one without a record, is replaced by a new object of
// klass made with its parameterless constructor, which the caller stores.
RectOffset CopyFromScriptingRectOffset(ScriptingObjectPtr object);
ScriptingObjectPtr CopyToScriptingRectOffset(ScriptingObjectPtr object, ScriptingClassPtr klass,
                                             const RectOffset& value);

// The stored form of GUIStyle fields (a skin's styles), which the GUI
// gives: reading fills the style the slot holds (or a new one of klass,
// stored into the slot); writing stores a null style as a new one's values;
// remapping visits the style's references. Without them GUIStyle fields are
// not serialized.
struct ScriptGUIStyleTransfers
{
    void (*read)(StreamReadTransfer& transfer, ScriptingObjectPtr* slot, ScriptingClassPtr klass);
    void (*write)(StreamWriteTransfer& transfer, ScriptingObjectPtr style);
    void (*remap)(PointerRemapTransfer& transfer, ScriptingObjectPtr* slot, ScriptingClassPtr klass,
                  uint32_t metaFlags);
    void (*typeTree)(TypeTreeBuilder& transfer, const char* name, uint32_t metaFlags);
};
void SetScriptGUIStyleTransfers(const ScriptGUIStyleTransfers* transfers);
bool HasScriptGUIStyleTransfers();

// Frees a class's cached queues (when its script record goes).
void FreeScriptFieldCommandCache(ScriptFieldCommandCache* cache);

// Serialization depth at which class-typed and array fields stop being
// serialized (a composition cycle).
enum
{
    kScriptFieldDepthLimit = 8
};
