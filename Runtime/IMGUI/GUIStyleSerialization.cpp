// How a script's GUIStyle fields (a skin's styles) are stored: the native
// style record behind the managed style's m_Ptr, by its own transfer. The
// scripting layer's field serialization asks for it through the transfers
// installed here.
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"

namespace
{
// The native style behind a managed style; null without one.
GUIStyleRecord* RecordOf(ScriptingObjectPtr style)
{
    if (style == nullptr)
        return nullptr;
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(style), "m_Ptr");
    if (field == nullptr)
        return nullptr;
    return *reinterpret_cast<GUIStyleRecord**>(reinterpret_cast<char*>(style) +
                                               ScriptingFieldGetOffset(field));
}

// A null slot's value is a new style's.
GUIStyleRecord CopyFromScriptingGUIStyle(ScriptingObjectPtr style)
{
    const GUIStyleRecord* record = RecordOf(style);
    return record != nullptr ? *record : GUIStyleRecord();
}

// Into the style the slot holds (a skin's style stays the skin's), or into a
// new one made with its parameterless constructor.
void CopyToScriptingGUIStyle(ScriptingObjectPtr* slot, ScriptingClassPtr klass, const GUIStyleRecord& value)
{
    GUIStyleRecord* record = RecordOf(*slot);
    if (record == nullptr && klass != nullptr)
    {
        ScriptingObjectPtr style = ScriptingObjectNew(klass);
        if (style != nullptr)
            ScriptingObjectInvokeDefaultConstructor(style);
        *slot = style;
        record = RecordOf(style);
    }
    if (record != nullptr)
        *record = value;
}

void ReadStyle(StreamReadTransfer& transfer, ScriptingObjectPtr* slot, ScriptingClassPtr klass)
{
    GUIStyleRecord value;
    value.Transfer(transfer);
    CopyToScriptingGUIStyle(slot, klass, value);
}

void WriteStyle(StreamWriteTransfer& transfer, ScriptingObjectPtr style)
{
    GUIStyleRecord value = CopyFromScriptingGUIStyle(style);
    value.Transfer(transfer);
}

void RemapStyle(PointerRemapTransfer& transfer, ScriptingObjectPtr* slot, ScriptingClassPtr klass,
                uint32_t metaFlags)
{
    GUIStyleRecord value = CopyFromScriptingGUIStyle(*slot);
    if (metaFlags != 0)
        transfer.PushMetaFlags(metaFlags);
    value.Transfer(transfer);
    if (metaFlags != 0)
        transfer.PopMetaFlags();
    CopyToScriptingGUIStyle(slot, klass, value);
}

void DescribeStyle(TypeTreeBuilder& transfer, const char* name, uint32_t metaFlags)
{
    GUIStyleRecord scratch;
    transfer.Transfer(scratch, name, metaFlags);
}

const ScriptGUIStyleTransfers kTransfers = {&ReadStyle, &WriteStyle, &RemapStyle, &DescribeStyle};
} // namespace

void InstallGUIStyleTransfers()
{
    SetScriptGUIStyleTransfers(&kTransfers);
}
