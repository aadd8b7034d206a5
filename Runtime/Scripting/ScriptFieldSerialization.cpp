/*
 * Moves the stored fields of a managed script instance between managed memory and a stream, remaps
 * the object references in them, and describes them as type tree nodes. A walk over the class
 * turns its fields into a flat queue of commands, each a function pointer with the field's offset
 * and kind, and RunCommandRange then plays that queue against an instance and a transfer. The same
 * selection rules build the read, write, type tree and remap queues, which keeps the stream layout
 * and its description in step. Queues are cached in the script's record when the class matches,
 * and built for one call otherwise. The GUI's style functions have to be set before a class with
 * style fields is first walked, since the cached queues are not rebuilt.
 */
#include "Runtime/Scripting/ScriptFieldSerialization.h"

#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <atomic>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// Type codes of the managed runtime.
enum
{
    // The values equal the element type numbers of the CLI metadata standard (ECMA-335) and are
    // compared directly with what ScriptingTypeGetTypeCode returns, so they cannot be renumbered.
    kCodeBoolean = 2,
    kCodeChar = 3,
    kCodeSByte = 4,
    kCodeByte = 5,
    kCodeInt16 = 6,
    kCodeUInt16 = 7,
    kCodeInt32 = 8,
    kCodeUInt32 = 9,
    kCodeInt64 = 10,
    kCodeUInt64 = 11,
    kCodeSingle = 12,
    kCodeDouble = 13,
    kCodeString = 14,
    kCodeValueType = 17,
    kCodeClass = 18,
    kCodeGenericInst = 21,
    kCodeSZArray = 29,
};

enum
{
    // The first three are CLI field attribute bits, tested against ScriptingFieldGetFlags;
    // kClassSerializable is a type attribute bit, tested against ScriptingClassGetFlags. The two
    // sets overlap in meaning, so a bit of one must not be tested on the other's flags.
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldNotSerialized = 0x80,
    kClassSerializable = 0x2000,
    kScriptFieldMetaFlags = 0x800,
    kVectorMetaFlags = 0x200000,
    // Bytes of object header in front of an object's first field. Field offsets count from the
    // start of the object and include it; struct data inline in another object or in an array has
    // no header, which FieldAddress and the callback boxing make up for.
    kManagedHeaderSize = 16,
};

// What a field or an array element holds, with its stream form.
enum ValueKind : uint8_t
{
    // The order matters twice: kValueInfo is indexed by these values, and IsPlainKind tests ranges
    // of them. A new kind needs its table row at the same position and has to fall on the right
    // side of those ranges.
    kValueUInt8,
    kValueSInt8,
    kValueSInt16,
    kValueUInt16,
    kValueInt,
    kValueUInt,
    kValueSInt64,
    kValueUInt64,
    kValueFloat,
    kValueDouble,
    kValueString,
    kValueVector3,
    kValueVector2,
    kValueVector4,
    kValueRect,
    kValueQuaternion,
    kValueMatrix,
    kValueAABB,
    kValueColor,
    kValueColor32,
    kValueBitField,
    kValueObjectRef,
    kValueRectOffset,
    kValueGradient,
    kValueGUIStyle,
    kValueAnimationCurve,
    kValueNested,
    // Also the kind of serialization callback commands, which hold no value. Its size of 0 lets
    // MinimumElementSize pass over them.
    kValueNone,
};

struct ValueInfo
{
    // Type tree node name. References and nested objects take theirs from the command's typeName
    // instead, because it contains the class name.
    const char* typeName;
    // Bytes in the stream and in managed memory (fixed-size kinds), or the
    // least a value takes in the stream (string, reference).
    int32_t size;
    // Followed by padding to 4 (single values; arrays pad after the whole).
    bool alignAfter;
};

// One row per ValueKind, in the same order: kValueVector3 is 11, and row 11 is Vector3f with 12
// bytes. For plain kinds the size is the exact number of bytes copied, so a wrong one shifts all
// that follows in the stream. For the others it is a lower bound used to check element counts. The
// gradient's 68 is eight 4-byte colors, sixteen 2-byte times and two count bytes, 66 in all,
// padded to 68.
const ValueInfo kValueInfo[] = {
    {"UInt8", 1, true},
    {"SInt8", 1, true},
    {"SInt16", 2, true},
    {"UInt16", 2, true},
    {"int", 4, false},
    {"unsigned int", 4, false},
    {"SInt64", 8, false},
    {"UInt64", 8, false},
    {"float", 4, false},
    {"double", 8, false},
    {"string", 4, false},
    {"Vector3f", 12, false},
    {"Vector2f", 8, false},
    {"Vector4f", 16, false},
    {"Rectf", 16, false},
    {"Quaternionf", 16, false},
    {"Matrix4x4f", 64, false},
    {"AABB", 24, false},
    {"ColorRGBA", 16, false},
    {"ColorRGBA", 4, false},
    {"BitField", 4, false},
    {"PPtr", 8, false},
    {"RectOffset", 16, false},
    {"GradientNEW", 68, false},
    // The least a stored style takes: an empty name, eight states, four
    // offsets, the font and the numbers and switches.
    {"GUIStyle", 312, false},
    // The least a curve takes: no keys and the two wrap modes.
    {"AnimationCurve", 12, false},
    {"Generic Script", 0, false},
    {"", 0, false},
};

// Kinds whose values are plain bytes, equal in the stream and in memory.
bool IsPlainKind(ValueKind kind)
{
    // The string lies between the two ranges and is left out by them; the matrix lies inside the
    // second and is excluded by name, as its floats are ordered differently in the stream. The
    // kinds after kValueBitField are managed references or nested objects, whose memory holds
    // pointers that must not reach a stream.
    return kind <= kValueDouble || (kind >= kValueVector3 && kind <= kValueBitField && kind != kValueMatrix);
}

// The place field offsets are applied to: a whole managed object, or the data of a struct that
// sits inside something else. Nested commands run with an InstanceRef of their own, so their
// offsets are relative to the nested object.
struct InstanceRef
{
    // False when instance addresses value data inline in another object or
    // an array (no header).
    bool isObject = true;
    // Null means there is no instance. Reading and writing still run then, to keep the stream
    // position right, while remapping skips the field.
    uint8_t* instance = nullptr;
    // The class the commands were built from. Callbacks need it to box struct data.
    ScriptingClassPtr klass = nullptr;
};

// All that an op knows about its field, worked out once while the queue is built. Cached queues
// are shared between threads, so an op takes this as const and keeps its running state in the
// RunContext.
struct ScriptFieldCommandData
{
    // For lists the field's own type is looked up again through this, since klass then names the
    // element class.
    ScriptingFieldPtr field = nullptr;
    // Kept as a pointer, not copied, so the name has to outlive the queue.
    const char* fieldName = "";
    // The field's class; for an array or list the element class.
    ScriptingClassPtr klass = nullptr;
    // For an array or list this is the element's code, matching klass.
    int32_t typeCode = 0;
    // From the start of the owning object, header included, also when the owner is a struct stored
    // inline.
    int32_t offset = 0;
    uint32_t metaFlags = 0;
    ValueKind kind = kValueNone;
    // Array and list fields.
    bool isArray = false;
    bool isList = false;
    // Nested objects and arrays of them: the commands that follow and belong
    // to this one.
    int32_t nestedCount = 0;
    // Node type names: the reference's "PPtr<$Class>", the nested class.
    std::string typeName;
    // Serialization callbacks: the class's own implementation.
    ScriptingMethodPtr callback = nullptr;
};

struct ScriptFieldCommand;
// The context is a RunContext<Transfer> with its type erased. An op casts it back to the one
// transfer type it was written for, so a queue built for one key must only be run with that key's
// transfer.
typedef void (*CommandOp)(const ScriptFieldCommandData& data, void* context);

struct ScriptFieldCommand
{
    CommandOp op;
    ScriptFieldCommandData data;
};

// Commands in preorder: a nested object or nested array is a header directly followed by the
// commands of its class. For the fields int a, a struct with float x and string y, then int b, the
// queue is a, header with nestedCount 2, x, y, b.
struct ScriptFieldCommandQueue
{
    std::vector<ScriptFieldCommand> commands;
    // Set once the depth error has been logged. It is handed into nested queues and back out, so
    // that one walk logs it once however many fields hit the limit.
    bool depthReported = false;
};

// Queue keys: the transfer kind, and 256 for references only.
enum QueueKey
{
    kKeyRead = 1,
    kKeyWrite = 3,
    kKeyTypeTree = 6,
    // 256 + 7: the one queue here that holds references only. Fields without any reference get no
    // command in it.
    kKeyRemap = 263,
};
// Position i here is the queue at position i of ScriptFieldCommandCache. The cache array and the
// loops over it use a fixed 4, so another key means changing those as well.
const int kQueueKeys[] = {kKeyRead, kKeyWrite, kKeyTypeTree, kKeyRemap};

// Running state of one RunCommandRange call. next already points past the current command when its
// op runs; an op that owns nested commands has to move next over them, or they would run again as
// fields of the outer instance.
template <class Transfer> struct RunContext
{
    InstanceRef ref;
    Transfer* transfer;
    const ScriptFieldCommand* next;
    const ScriptFieldCommand* end;
};

uint8_t* FieldAddress(const InstanceRef& ref, int32_t offset)
{
    // An offset includes the object header, which inline data lacks. The second int of a struct
    // has offset 20: in a boxed object that is used as it is, while in inline data it becomes 20 -
    // 16 = 4.
    return ref.instance + offset - (ref.isObject ? 0 : kManagedHeaderSize);
}

// Runs the commands from begin to end on one instance. It has a cursor of its own, so an array op
// can replay the same nested range for each element.
template <class Transfer>
void RunCommandRange(const ScriptFieldCommand* begin, const ScriptFieldCommand* end, Transfer& transfer,
                     const InstanceRef& ref)
{
    RunContext<Transfer> context{ref, &transfer, begin, end};
    // The loop tests for equality, so it ends only if the nested ops advance the cursor exactly
    // onto end. That rests on nestedCount covering the whole subtree.
    while (context.next != context.end)
    {
        // Advanced before the call, so the op finds its first nested command at next.
        const ScriptFieldCommand* command = context.next++;
        command->op(command->data, &context);
    }
}

// ------------------------------------------------------------ managed access

ScriptingObjectPtr NewDefaultObject(ScriptingClassPtr klass)
{
    // The default constructor is run as well, so fields that the stream does not set keep their
    // initial values. Null when no object could be made.
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    if (object != nullptr)
        ScriptingObjectInvokeDefaultConstructor(object);
    return object;
}

// The object a class-typed field holds; a null field gets a new default
// object, stored when store is set.
InstanceRef GetOrCreateFieldObject(const ScriptFieldCommandData& data, ScriptingClassPtr klass,
                                   const InstanceRef& ref, bool store)
{
    InstanceRef result;
    // Without an owner there is no slot to look in. The empty result makes the nested commands run
    // without an instance.
    if (ref.instance == nullptr)
        return result;
    ScriptingObjectPtr* slot = reinterpret_cast<ScriptingObjectPtr*>(FieldAddress(ref, data.offset));
    ScriptingObjectPtr object = *slot;
    if (object == nullptr)
    {
        // When store is false the new object is known to the caller alone, who has to put it into
        // the field or let it go. GetArray uses that for lists.
        object = NewDefaultObject(klass);
        if (store)
            *slot = object;
    }
    result.instance = reinterpret_cast<uint8_t*>(object);
    // The declared class, even if the object is of a derived one: the nested commands were built
    // from the declared class, so the additional fields of a derived object are not visited.
    result.klass = klass;
    return result;
}

// The accessor of an array (T[]) or list (List<T>) field.
struct ArrayAccess
{
    ScriptingArrayPtr array = nullptr;
    // -1 when the field holds no array.
    int32_t length = -1;
    // The instance that contains the field, kept so that SetArray can store into it later.
    InstanceRef owner;
    // The List<T> object itself, for list fields only. It may be a new one that the field does not
    // refer to yet.
    InstanceRef list;
    int32_t itemsOffset = 0;
};

// Finds the array behind a T[] or List<T> field without changing the field. For a list that is its
// items array together with its count, since the array can be longer than the list.
ArrayAccess GetArray(const ScriptFieldCommandData& data, const InstanceRef& ref)
{
    ArrayAccess access;
    access.owner = ref;
    if (ref.instance == nullptr)
        return access;
    if (!data.isList)
    {
        access.array = *reinterpret_cast<ScriptingArrayPtr*>(FieldAddress(ref, data.offset));
        access.length = access.array != nullptr ? ScriptingArrayLength(access.array) : -1;
        return access;
    }
    // The list's class comes from the field's type, because data.klass is the element class here.
    ScriptingClassPtr listClass = ScriptingClassFromType(ScriptingFieldGetType(data.field));
    ScriptingFieldPtr items = ScriptingGetListItemsField(listClass);
    access.itemsOffset = ScriptingFieldGetOffset(items);
    // A null list gets a new list object to work on, but it is not stored here. Reading attaches
    // it through SetArray, while writing leaves the field null.
    access.list = GetOrCreateFieldObject(data, listClass, ref, false);
    if (access.list.instance == nullptr)
        return access;
    access.array = *reinterpret_cast<ScriptingArrayPtr*>(access.list.instance + access.itemsOffset);
    if (access.array != nullptr)
    {
        // The count is taken from the bytes right after the items pointer, which relies on the
        // list class declaring the two next to each other. SetArray writes it at the same place.
        int32_t size = 0;
        std::memcpy(&size, access.list.instance + access.itemsOffset + sizeof(void*), sizeof size);
        // A list whose count runs past its items is not trusted further.
        const int32_t capacity = ScriptingArrayLength(access.array);
        // A count of 5 over 4 items becomes 4, and a negative one becomes 0, so that loops over
        // the length stay inside the array.
        access.length = size < 0 ? 0 : (size > capacity ? capacity : size);
    }
    return access;
}

// The counterpart of GetArray: stores the array in the field, or in the list along with its count.
// Storing the list into the field at the end is what attaches a list that GetArray had to create.
void SetArray(const ScriptFieldCommandData& data, ArrayAccess& access, ScriptingArrayPtr array,
              int32_t length)
{
    access.array = array;
    access.length = length;
    // With no owner the elements were read only to move the stream forward, and the array is
    // dropped.
    if (access.owner.instance == nullptr)
        return;
    if (!data.isList)
    {
        *reinterpret_cast<ScriptingArrayPtr*>(FieldAddress(access.owner, data.offset)) = array;
        return;
    }
    if (access.list.instance == nullptr)
        return;
    *reinterpret_cast<ScriptingArrayPtr*>(access.list.instance + access.itemsOffset) = array;
    std::memcpy(access.list.instance + access.itemsOffset + sizeof(void*), &length, sizeof length);
    *reinterpret_cast<ScriptingObjectPtr*>(FieldAddress(access.owner, data.offset)) =
        reinterpret_cast<ScriptingObjectPtr>(access.list.instance);
}

int32_t ElementSize(ScriptingClassPtr elementClass)
{
    return ScriptingClassArrayElementSize(elementClass);
}

uint8_t* ElementAddress(ScriptingArrayPtr array, int32_t index, int32_t elementSize)
{
    return static_cast<uint8_t*>(ScriptingArrayElementAddress(array, index, elementSize));
}

// The instance of element index of an array of nested objects: inline data
// for structs; the object for classes, a null one replaced by a new default
// object stored in the array.
InstanceRef GetNestedElement(ScriptingArrayPtr array, int32_t index, ScriptingClassPtr elementClass)
{
    InstanceRef ref;
    ref.klass = elementClass;
    // Struct elements are edited in place in the array's memory, so nothing has to be stored back
    // after the nested commands have run.
    if (ScriptingClassIsValueType(elementClass))
    {
        ref.isObject = false;
        ref.instance = ElementAddress(array, index, ElementSize(elementClass));
        return ref;
    }
    ScriptingObjectPtr element = ScriptingArrayGetRef(array, index);
    if (element == nullptr)
    {
        // This happens on the write path too: writing an array with null entries leaves default
        // objects in them. The nested commands need an instance to take the field values from.
        element = NewDefaultObject(elementClass);
        ScriptingArraySetRef(array, index, element);
    }
    ref.instance = reinterpret_cast<uint8_t*>(element);
    return ref;
}

// The wrapper an object-reference field receives: null for no object, and
// for an object whose wrapper is not of the field's class (a file may name
// any object), so a field never holds a wrongly typed reference.
ScriptingObjectPtr WrapperForField(InstanceID instanceID, ScriptingClassPtr fieldClass, uint32_t flags)
{
    // ID 0 stands for no object, the same value the write and remap ops use for a null reference.
    if (instanceID == 0)
        return nullptr;
    ScriptingObjectPtr wrapper = InstanceIDToScriptingObjectForField(instanceID, flags);
    // Without a field class there is nothing to compare with, and the wrapper is taken as it is.
    if (wrapper == nullptr || fieldClass == nullptr)
        return wrapper;
    return ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), fieldClass) ? wrapper : nullptr;
}

std::string StringToNative(ScriptingStringPtr string)
{
    std::string text = ScriptingStringToUtf8(string);
    // Text ends at the first NUL, since a managed string may contain one: "ab", NUL, "cd" is
    // stored as "ab".
    size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

ScriptingStringPtr NativeToString(const std::string& text)
{
    // Cut at the first NUL like StringToNative, so both directions agree on where a text ends.
    // strnlen is bounded by the size and does not run past the buffer.
    return ScriptingStringNewWithLength(text.data(), (int)strnlen(text.data(), text.size()));
}

// The native record behind a managed offset's m_Ptr; null without one.
::RectOffset* RectOffsetRecord(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    // The field is looked up on the object's own class. The record stays the managed object's:
    // callers copy into or out of it and do not delete it.
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(object), "m_Ptr");
    if (field == nullptr)
        return nullptr;
    return *reinterpret_cast<::RectOffset**>(reinterpret_cast<uint8_t*>(object) +
                                             ScriptingFieldGetOffset(field));
}
} // namespace

::RectOffset CopyFromScriptingRectOffset(ScriptingObjectPtr object)
{
    const ::RectOffset* record = RectOffsetRecord(object);
    // A null offset, or one without a native record, reads as a default-constructed one.
    return record != nullptr ? *record : ::RectOffset();
}

ScriptingObjectPtr CopyToScriptingRectOffset(ScriptingObjectPtr object, ScriptingClassPtr klass,
                                             const ::RectOffset& value)
{
    ::RectOffset* record = RectOffsetRecord(object);
    // An existing record is overwritten in place, so other holders of the same managed object see
    // the new values. Otherwise a new object replaces the slot's, and its constructor is expected
    // to have made the record. Callers have to store the returned object, as it may differ from
    // the one passed in.
    if (record == nullptr)
    {
        object = NewDefaultObject(klass);
        record = RectOffsetRecord(object);
    }
    if (record != nullptr)
        *record = value;
    return object;
}

namespace
{
// The native gradient behind a managed gradient's m_Ptr; null without one.
Gradient* GradientRecord(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return nullptr;
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(object), "m_Ptr");
    if (field == nullptr)
        return nullptr;
    return *reinterpret_cast<Gradient**>(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(field));
}

// A null field's value is a new gradient's (the default one).
Gradient CopyFromScriptingGradient(ScriptingObjectPtr object)
{
    const Gradient* record = GradientRecord(object);
    return record != nullptr ? *record : Gradient();
}

// Into the gradient the slot holds, or into a new one.
ScriptingObjectPtr CopyToScriptingGradient(ScriptingObjectPtr object, ScriptingClassPtr klass,
                                           const Gradient& value)
{
    Gradient* record = GradientRecord(object);
    // As with offsets, a gradient without a native record is replaced by a newly constructed
    // object, and the result has to be stored back by the caller.
    if (record == nullptr)
    {
        object = NewDefaultObject(klass);
        record = GradientRecord(object);
    }
    if (record != nullptr)
        *record = value;
    return object;
}

// Where a managed curve keeps its native curve (m_Ptr); null when the object
// has no such field.
AnimationCurve** CurveSlot(ScriptingObjectPtr object)
{
    // Gives the address of the pointer rather than the pointer, because CopyToScriptingCurve has
    // to install a native curve in an object that has none.
    if (object == nullptr)
        return nullptr;
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(ScriptingObjectGetClass(object), "m_Ptr");
    if (field == nullptr)
        return nullptr;
    return reinterpret_cast<AnimationCurve**>(reinterpret_cast<uint8_t*>(object) +
                                              ScriptingFieldGetOffset(field));
}

// The native curve behind a managed curve; null without one.
AnimationCurve* CurveRecord(ScriptingObjectPtr object)
{
    AnimationCurve** slot = CurveSlot(object);
    return slot != nullptr ? *slot : nullptr;
}

// A null field's value is a new curve's (no keys).
AnimationCurve CopyFromScriptingCurve(ScriptingObjectPtr object)
{
    const AnimationCurve* record = CurveRecord(object);
    return record != nullptr ? *record : AnimationCurve();
}

// Into the curve the slot holds, or into a new one. The new object gets its
// native curve here rather than from its constructor, whose internal call
// runs on the main thread only (a level is read on the loading thread); its
// finalizer deletes it as it deletes a constructed one's.
ScriptingObjectPtr CopyToScriptingCurve(ScriptingObjectPtr object, ScriptingClassPtr klass,
                                        const AnimationCurve& value)
{
    if (AnimationCurve* record = CurveRecord(object))
    {
        *record = value;
        return object;
    }
    // An object that exists but has no native curve is kept and given one. ScriptingObjectNew
    // alone does not run the constructor, so m_Ptr is still null at this point.
    if (object == nullptr)
        object = ScriptingObjectNew(klass);
    // From here on the managed object owns the allocation. If the class has no m_Ptr field nothing
    // is allocated, and the object is returned without a curve.
    if (AnimationCurve** slot = CurveSlot(object))
        *slot = new AnimationCurve(value);
    return object;
}

// The GUI's read, write, remap and type tree functions for styles. SelectValueKind yields
// kValueGUIStyle only while this is set, and the ops then call through it without a null check, so
// it has to stay set as long as queues with style fields are run.
const ScriptGUIStyleTransfers* g_GUIStyleTransfers = nullptr;

// ------------------------------------------------------------ reading

void ReadElement(StreamReadTransfer& transfer, ValueKind kind, uint8_t* address, ScriptingClassPtr klass)
{
    // Reads one value into its place in managed memory, for single fields and array elements
    // alike. Strings are aligned here; the padding of 1- and 2-byte kinds is left to the caller,
    // as arrays pad once after all elements.
    SerializedStreamReader& reader = transfer.GetCachedReader();
    if (IsPlainKind(kind))
    {
        reader.ReadBytes(address, (size_t)kValueInfo[kind].size);
        return;
    }
    switch (kind)
    {
    case kValueString:
    {
        std::string text;
        transfer.ReadSerializedString(text);
        transfer.Align();
        *reinterpret_cast<ScriptingStringPtr*>(address) = NativeToString(text);
        break;
    }
    case kValueMatrix:
        // Row by row in the stream, column by column in memory.
        for (int row = 0; row < 4; row++)
            for (int column = 0; column < 4; column++)
                reader.ReadBytes(address + sizeof(float) * (size_t)(4 * column + row), sizeof(float));
        break;
    case kValueObjectRef:
    {
        // The transfer turns the stored reference into an instance ID, and WrapperForField turns
        // that into the managed object. An object of another class than the field's ends up as
        // null.
        InstanceID instanceID = 0;
        transfer.TransferPPtr(instanceID, "", "");
        *reinterpret_cast<ScriptingObjectPtr*>(address) =
            WrapperForField(instanceID, klass, transfer.GetFlags());
        break;
    }
    case kValueRectOffset:
    {
        // Into the object the field holds (a style's offset stays the
        // style's), or a new one.
        ::RectOffset value;
        value.Transfer(transfer);
        ScriptingObjectPtr* slot = reinterpret_cast<ScriptingObjectPtr*>(address);
        *slot = CopyToScriptingRectOffset(*slot, klass, value);
        break;
    }
    case kValueGradient:
    {
        // Read whole into a native gradient first, then copied into the managed one, so the stream
        // advances by the same amount whether or not the slot held an object.
        Gradient value;
        value.Transfer(transfer);
        ScriptingObjectPtr* slot = reinterpret_cast<ScriptingObjectPtr*>(address);
        *slot = CopyToScriptingGradient(*slot, klass, value);
        break;
    }
    case kValueGUIStyle:
        g_GUIStyleTransfers->read(transfer, reinterpret_cast<ScriptingObjectPtr*>(address), klass);
        break;
    case kValueAnimationCurve:
    {
        AnimationCurve value;
        value.Transfer(transfer);
        ScriptingObjectPtr* slot = reinterpret_cast<ScriptingObjectPtr*>(address);
        *slot = CopyToScriptingCurve(*slot, klass, value);
        break;
    }
    default:
        break;
    }
}

void ReadValueCommand(const ScriptFieldCommandData& data, void* raw)
{
    RunContext<StreamReadTransfer>& context = *static_cast<RunContext<StreamReadTransfer>*>(raw);
    // Without an instance (a nested object that could not be made) the value
    // is still consumed, so the fields after it stay in step. Zeroed: a
    // reference kind reads the slot before it stores into it.
    alignas(16) uint8_t scratch[64] = {};
    // The 64 bytes of scratch fit the matrix, the largest kind stored as bytes; the reference
    // kinds store one pointer. Whatever lands there is dropped.
    uint8_t* address = context.ref.instance != nullptr ? FieldAddress(context.ref, data.offset) : scratch;
    ReadElement(*context.transfer, data.kind, address, data.klass);
    // A single bool is 1 byte followed by 3 bytes of padding.
    if (kValueInfo[data.kind].alignAfter)
        context.transfer->Align();
}

// The least number of stream bytes one element of the command's kind takes;
// for nested objects the sum over the fields written once per element.
size_t MinimumElementSize(const ScriptFieldCommandData& data, const ScriptFieldCommand* nested)
{
    // Gives the lower bound that ReadArrayFieldCommand multiplies by the element count. It may
    // come out too low but must not come out too high, or valid data would be turned away.
    if (data.kind != kValueNested)
        return (size_t)kValueInfo[data.kind].size;
    size_t total = 0;
    const ScriptFieldCommand* end = nested + data.nestedCount;
    for (const ScriptFieldCommand* command = nested; command != end; command++)
    {
        // An array may be empty, so only its 4-byte count is certain, and the commands of its
        // elements are skipped. The header of a nested object adds nothing itself, because its
        // fields follow in the range and are counted there. An element with a bool, an int[] and a
        // nested struct holding one Vector3 comes to 1 + 4 + 12 = 17.
        if (command->data.isArray)
            total += 4;
        else if (command->data.kind != kValueNested)
            total += (size_t)kValueInfo[command->data.kind].size;
        // Commands of a nested array count only once per element of theirs.
        if (command->data.isArray && command->data.kind == kValueNested)
            command += command->data.nestedCount;
    }
    return total;
}

void ReadArrayFieldCommand(const ScriptFieldCommandData& data, void* raw)
{
    RunContext<StreamReadTransfer>& context = *static_cast<RunContext<StreamReadTransfer>*>(raw);
    StreamReadTransfer& transfer = *context.transfer;
    // The cursor moves past the nested commands before anything else, since the function can
    // return early and they would then run against the outer instance.
    const ScriptFieldCommand* nested = context.next;
    if (data.kind == kValueNested)
        context.next += data.nestedCount;

    ArrayAccess access = GetArray(data, context.ref);
    SerializedStreamReader& reader = transfer.GetCachedReader();
    int32_t count = 0;
    reader.ReadValue(count);
    // Counts come from the file: never trusted past what the object's bytes
    // can hold (at least one byte per element, so empty element kinds cannot
    // make the array grow without bound either).
    size_t minimum = MinimumElementSize(data, nested);
    // A reference takes 8 bytes, so 1000 of them need 8000 bytes still to be there. A nested class
    // without stored fields has a minimum of 0 and is checked with 1 instead.
    if (!reader.CheckCount(count, minimum == 0 ? 1 : minimum))
    {
        if (count != 0)
            ErrorString(
                FormatString("The element count %d of the script field '%s' does not fit in the data; "
                             "the field is read as empty.",
                             count, data.fieldName)
                    .c_str());
        count = 0;
    }
    ScriptingArrayPtr array = access.array;
    // An array of the right length is reused, and with it the objects in it, which nested elements
    // are read into. Length is -1 when there is no array, so a missing one is replaced even for a
    // count of 0 and comes out empty, not null. A list of 3 over 4 items keeps its items array
    // when 3 are read.
    if (access.length != count || array == nullptr)
        array = ScriptingArrayNew(data.klass, count);
    if (array == nullptr)
        return;

    const int32_t elementSize = ElementSize(data.klass);
    if (data.kind == kValueNested)
    {
        // The same nested commands run once for each element, with a different instance each time.
        for (int32_t i = 0; i < count; i++)
            RunCommandRange(nested, nested + data.nestedCount, transfer,
                            GetNestedElement(array, i, data.klass));
    }
    else if (IsPlainKind(data.kind) && elementSize == kValueInfo[data.kind].size)
    {
        // One copy for the whole array, possible because the managed elements are as large as the
        // stored ones and lie without gaps. With a count of 0 there is no first element to
        // address.
        if (count != 0)
            reader.ReadBytes(ElementAddress(array, 0, elementSize), (size_t)count * (size_t)elementSize);
    }
    else
    {
        for (int32_t i = 0; i < count; i++)
            ReadElement(transfer, data.kind, ElementAddress(array, i, elementSize), data.klass);
    }
    // Five bytes are followed by 3 bytes of padding for the whole array, not by padding after each
    // element.
    if (kValueInfo[data.kind].alignAfter)
        transfer.Align();
    // Stored last, after the elements have been read, so the field gets a filled array.
    SetArray(data, access, array, count);
}

template <class Transfer>
InstanceRef GetNestedInstance(const ScriptFieldCommandData& data, const InstanceRef& ref)
{
    // A struct field lives inside its owner and yields inline data at the field's address. A class
    // field is followed through its slot, and a null slot is filled with a new object that stays
    // there.
    if (data.typeCode == kCodeValueType)
    {
        InstanceRef nested;
        nested.isObject = false;
        nested.instance = ref.instance != nullptr ? FieldAddress(ref, data.offset) : nullptr;
        nested.klass = data.klass;
        return nested;
    }
    return GetOrCreateFieldObject(data, data.klass, ref, true);
}

template <class Transfer> void NestedObjectCommand(const ScriptFieldCommandData& data, void* raw)
{
    RunContext<Transfer>& context = *static_cast<RunContext<Transfer>*>(raw);
    const ScriptFieldCommand* begin = context.next;
    // The children run through a RunCommandRange of their own below, so the outer cursor has to
    // jump over them or they would run a second time on the outer instance.
    context.next += data.nestedCount;
    // Run also without an instance: reading and writing then keep the stream
    // in step (values go to scratch, or are written as defaults).
    InstanceRef nested = GetNestedInstance<Transfer>(data, context.ref);
    RunCommandRange(begin, begin + data.nestedCount, *context.transfer, nested);
}

// ------------------------------------------------------------ writing

void WriteElement(StreamWriteTransfer& transfer, ValueKind kind, const uint8_t* address)
{
    // The mirror image of ReadElement: each kind has to write exactly the bytes that reading
    // consumes, in the same order and with the string's alignment in the same place.
    SerializedStreamWriter& writer = transfer.GetCachedWriter();
    if (IsPlainKind(kind))
    {
        writer.Write(address, (size_t)kValueInfo[kind].size);
        return;
    }
    switch (kind)
    {
    case kValueString:
        transfer.WriteSerializedString(StringToNative(*reinterpret_cast<const ScriptingStringPtr*>(address)));
        transfer.Align();
        break;
    case kValueMatrix:
        // Row by row, as reading expects. Row 1, column 2 is float 4 * 2 + 1 = 9 in memory, at
        // byte 36.
        for (int row = 0; row < 4; row++)
            for (int column = 0; column < 4; column++)
                writer.Write(address + sizeof(float) * (size_t)(4 * column + row), sizeof(float));
        break;
    case kValueObjectRef:
    {
        // A null field is written as instance ID 0; the transfer maps the ID to its stored form.
        ScriptingObjectPtr wrapper = *reinterpret_cast<const ScriptingObjectPtr*>(address);
        InstanceID instanceID = wrapper != nullptr ? ScriptingObjectGetInstanceID(wrapper) : 0;
        transfer.TransferPPtr(instanceID, "", "");
        break;
    }
    case kValueRectOffset:
    {
        // A null offset is written as a new one's values.
        ::RectOffset value =
            CopyFromScriptingRectOffset(*reinterpret_cast<const ScriptingObjectPtr*>(address));
        value.Transfer(transfer);
        break;
    }
    case kValueGradient:
    {
        // A null gradient is written with the values of a new one, so the stream has no notion of
        // null and reading brings back an object.
        Gradient value = CopyFromScriptingGradient(*reinterpret_cast<const ScriptingObjectPtr*>(address));
        value.Transfer(transfer);
        break;
    }
    case kValueGUIStyle:
        g_GUIStyleTransfers->write(transfer, *reinterpret_cast<const ScriptingObjectPtr*>(address));
        break;
    case kValueAnimationCurve:
    {
        // A null curve is written as a new one's: no keys.
        AnimationCurve value = CopyFromScriptingCurve(*reinterpret_cast<const ScriptingObjectPtr*>(address));
        value.Transfer(transfer);
        break;
    }
    default:
        break;
    }
}

// The bytes a missing string or reference writes (a null slot).
const uint8_t kNullSlot[64] = {};

void WriteValueCommand(const ScriptFieldCommandData& data, void* raw)
{
    RunContext<StreamWriteTransfer>& context = *static_cast<RunContext<StreamWriteTransfer>*>(raw);
    // A missing instance writes zeros or the null form of its kind from the 64 zero bytes, which
    // also cover a matrix. The stream then has the same fields as with an instance.
    const uint8_t* address =
        context.ref.instance != nullptr ? FieldAddress(context.ref, data.offset) : kNullSlot;
    WriteElement(*context.transfer, data.kind, address);
    if (kValueInfo[data.kind].alignAfter)
        context.transfer->Align();
}

void WriteArrayFieldCommand(const ScriptFieldCommandData& data, void* raw)
{
    RunContext<StreamWriteTransfer>& context = *static_cast<RunContext<StreamWriteTransfer>*>(raw);
    StreamWriteTransfer& transfer = *context.transfer;
    const ScriptFieldCommand* nested = context.next;
    if (data.kind == kValueNested)
        context.next += data.nestedCount;

    ArrayAccess access = GetArray(data, context.ref);
    // A null array has length -1 and is stored as count 0. The stream does not tell null from
    // empty, and both come back as an empty array.
    const int32_t count = access.length < 0 ? 0 : access.length;
    transfer.GetCachedWriter().WriteValue(count);
    const int32_t elementSize = ElementSize(data.klass);
    for (int32_t i = 0; i < count; i++)
    {
        // Elements are written one at a time, nested ones by replaying the field commands on each.
        // For plain kinds this gives the same bytes as the single copy used in reading.
        if (data.kind == kValueNested)
            RunCommandRange(nested, nested + data.nestedCount, transfer,
                            GetNestedElement(access.array, i, data.klass));
        else
            WriteElement(transfer, data.kind, ElementAddress(access.array, i, elementSize));
    }
    if (kValueInfo[data.kind].alignAfter)
        transfer.Align();
}

// ------------------------------------------------------------ remapping

void RemapValueCommand(const ScriptFieldCommandData& data, void* raw)
{
    RunContext<PointerRemapTransfer>& context = *static_cast<RunContext<PointerRemapTransfer>*>(raw);
    // Styles go first because their references lie inside the style object; the GUI's own function
    // visits them and is given the slot, so it can replace the object.
    if (data.kind == kValueGUIStyle && context.ref.instance != nullptr)
    {
        g_GUIStyleTransfers->remap(
            *context.transfer, reinterpret_cast<ScriptingObjectPtr*>(FieldAddress(context.ref, data.offset)),
            data.klass, data.metaFlags);
        return;
    }
    if (data.kind != kValueObjectRef || context.ref.instance == nullptr)
        return;
    // The reference passes through the transfer as an instance ID taken by reference, and the slot
    // is then rewritten from whatever the ID holds afterwards. The class check of WrapperForField
    // applies again, so a remapped ID of another class becomes null.
    ScriptingObjectPtr* slot = reinterpret_cast<ScriptingObjectPtr*>(FieldAddress(context.ref, data.offset));
    InstanceID instanceID = *slot != nullptr ? ScriptingObjectGetInstanceID(*slot) : 0;
    context.transfer->TransferPPtr(instanceID, data.fieldName, "", data.metaFlags);
    *slot = WrapperForField(instanceID, data.klass, context.transfer->GetFlags());
}

void RemapArrayFieldCommand(const ScriptFieldCommandData& data, void* raw)
{
    RunContext<PointerRemapTransfer>& context = *static_cast<RunContext<PointerRemapTransfer>*>(raw);
    PointerRemapTransfer& transfer = *context.transfer;
    const ScriptFieldCommand* nested = context.next;
    if (data.kind == kValueNested)
        context.next += data.nestedCount;
    // Comes after the cursor has moved past the nested commands. There is no stream to keep in
    // step here, so a missing instance needs no further work.
    if (context.ref.instance == nullptr)
        return;

    ArrayAccess access = GetArray(data, context.ref);
    ScriptingArrayPtr array = access.array;
    int32_t count = access.length;
    // A missing array is visited as an empty one. The new array reaches the field only at the end,
    // and only if the transfer writes back.
    if (count < 0)
    {
        array = ScriptingArrayNew(data.klass, 0);
        count = 0;
    }
    // The field's flags are pushed around all elements, because the calls below pass none of their
    // own. Push and pop have to balance, so there must be no return between them.
    if (data.metaFlags != 0)
        transfer.PushMetaFlags(data.metaFlags);
    if (data.kind == kValueNested)
    {
        for (int32_t i = 0; i < count; i++)
            RunCommandRange(nested, nested + data.nestedCount, transfer,
                            GetNestedElement(array, i, data.klass));
    }
    else if (data.kind == kValueObjectRef)
    {
        for (int32_t i = 0; i < count; i++)
        {
            // Elements are read and stored through the array functions; the ID goes through the
            // transfer as it does for a single reference.
            ScriptingObjectPtr element = ScriptingArrayGetRef(array, i);
            InstanceID instanceID = element != nullptr ? ScriptingObjectGetInstanceID(element) : 0;
            transfer.TransferPPtr(instanceID, "data", "");
            ScriptingArraySetRef(array, i, WrapperForField(instanceID, data.klass, transfer.GetFlags()));
        }
    }
    else if (data.kind == kValueGUIStyle)
    {
        for (int32_t i = 0; i < count; i++)
        {
            // The style function takes the address of a slot, so the element is handed over
            // through a local and then stored back, as it may have been replaced.
            ScriptingObjectPtr element = ScriptingArrayGetRef(array, i);
            g_GUIStyleTransfers->remap(transfer, &element, data.klass, 0);
            ScriptingArraySetRef(array, i, element);
        }
    }
    if (data.metaFlags != 0)
        transfer.PopMetaFlags();
    // True only for an array created above, since elements of an existing one were changed in
    // place. A transfer that merely looks at references leaves a null field null.
    if (transfer.WritesBack() && array != access.array)
        SetArray(data, access, array, count);
}

void RemapNestedObjectCommand(const ScriptFieldCommandData& data, void* raw)
{
    RunContext<PointerRemapTransfer>& context = *static_cast<RunContext<PointerRemapTransfer>*>(raw);
    // References inside the nested object come under the flags of the field that holds it. The
    // shared op moves the cursor, so this wrapper must not do so.
    if (data.metaFlags != 0)
        context.transfer->PushMetaFlags(data.metaFlags);
    NestedObjectCommand<PointerRemapTransfer>(data, raw);
    if (data.metaFlags != 0)
        context.transfer->PopMetaFlags();
}

// ------------------------------------------------------------ type trees

// The address, when given, is where the value lives in the instance the
// tree describes (an animation binds a script's values through it); the
// nodes of a tree built without an instance carry none.
void DescribeScalar(TypeTreeBuilder& builder, const char* name, const char* type, int32_t size, uint32_t meta,
                    const uint8_t* address = nullptr)
{
    builder.BeginField(name, type, address, meta);
    builder.SetByteSize(size);
    builder.EndField();
}

void DescribeFloats(TypeTreeBuilder& builder, const char* const* names, int count, uint32_t meta,
                    const uint8_t* address = nullptr)
{
    // The floats lie one after another, 4 bytes apart, in the order of the names.
    for (int i = 0; i < count; i++)
        DescribeScalar(builder, names[i], "float", 4, meta, address != nullptr ? address + 4 * i : nullptr);
}

// One value's node (the Align mark of single 1- and 2-byte values is the
// caller's).
void DescribeValue(TypeTreeBuilder& builder, ValueKind kind, const char* name, const std::string& typeName,
                   uint32_t meta, const uint8_t* address = nullptr)
{
    static const char* const kXYZW[] = {"x", "y", "z", "w"};
    static const char* const kRGBA[] = {"r", "g", "b", "a"};
    static const char* const kRect[] = {"x", "y", "width", "height"};
    switch (kind)
    {
    case kValueString:
    {
        // The builder makes the string's nodes from its own transfer; the scratch string gives it
        // only the type, so no address is recorded.
        std::string scratch;
        builder.Transfer(scratch, name, meta);
        return;
    }
    case kValueVector3:
    case kValueVector2:
    case kValueVector4:
    case kValueQuaternion:
        builder.BeginField(name, kValueInfo[kind].typeName, address, meta | kVectorMetaFlags);
        // One name table serves all four kinds: x and y for two components, x to z for three, and
        // all four for the rest.
        DescribeFloats(builder, kXYZW, kind == kValueVector2 ? 2 : (kind == kValueVector3 ? 3 : 4), 0,
                       address);
        builder.EndField();
        return;
    case kValueRect:
        builder.BeginField(name, "Rectf", address, meta);
        builder.SetVersion(2);
        DescribeFloats(builder, kRect, 4, 0, address);
        builder.EndField();
        return;
    case kValueMatrix:
    {
        builder.BeginField(name, "Matrix4x4f", address, meta);
        // Nodes are named e and row and column, in the stream's row order, while the addresses
        // follow memory: e12 is the seventh node but lies at 4 * (4 * 2 + 1) = 36 bytes.
        for (int row = 0; row < 4; row++)
            for (int column = 0; column < 4; column++)
            {
                char element[4] = {'e', (char)('0' + row), (char)('0' + column), 0};
                // Column after column, as the managed matrix keeps them.
                builder.BeginField(element, "float",
                                   address != nullptr ? address + 4 * (4 * column + row) : nullptr, 0);
                builder.SetByteSize(4);
                builder.EndField();
            }
        builder.EndField();
        return;
    }
    case kValueAABB:
        builder.BeginField(name, "AABB", address, meta);
        // Two vectors of 12 bytes each, the center at 0 and the extent at 12, matching the plain
        // 24-byte copy of this kind.
        for (const char* part : {"m_Center", "m_Extent"})
        {
            const uint8_t* at =
                address != nullptr ? address + (std::strcmp(part, "m_Center") == 0 ? 0 : 12) : nullptr;
            builder.BeginField(part, "Vector3f", at, kVectorMetaFlags);
            DescribeFloats(builder, kXYZW, 3, 0, at);
            builder.EndField();
        }
        builder.EndField();
        return;
    case kValueColor:
        builder.BeginField(name, "ColorRGBA", address, meta | kVectorMetaFlags);
        DescribeFloats(builder, kRGBA, 4, kHiddenField, address);
        builder.EndField();
        return;
    case kValueColor32:
        builder.BeginField(name, "ColorRGBA", nullptr, meta);
        builder.SetVersion(2);
        DescribeScalar(builder, "rgba", "unsigned int", 4, kHiddenField);
        builder.EndField();
        return;
    case kValueBitField:
        builder.BeginField(name, "BitField", nullptr, meta);
        builder.SetVersion(2);
        DescribeScalar(builder, "m_Bits", "unsigned int", 4, 0x400001);
        builder.EndField();
        return;
    case kValueObjectRef:
        builder.BeginField(name, typeName.c_str(), nullptr, meta);
        // Two 4-byte IDs make up the 8 bytes that the table gives for a reference.
        DescribeScalar(builder, "m_FileID", "int", 4, kHiddenField);
        DescribeScalar(builder, "m_PathID", "int", 4, kHiddenField);
        builder.EndField();
        return;
    case kValueRectOffset:
        builder.BeginField(name, kValueInfo[kind].typeName, nullptr, meta);
        for (const char* edge : {"m_Left", "m_Right", "m_Top", "m_Bottom"})
            DescribeScalar(builder, edge, "int", 4, 0);
        builder.EndField();
        return;
    case kValueGUIStyle:
        g_GUIStyleTransfers->typeTree(builder, name, meta);
        return;
    case kValueAnimationCurve:
    {
        // The curve's own nodes, from its transfer.
        AnimationCurve scratch;
        builder.BeginField(name, kValueInfo[kind].typeName, nullptr, meta);
        scratch.Transfer(builder);
        builder.EndField();
        return;
    }
    case kValueGradient:
    {
        // The gradient's own nodes, in its transfer's order, each with meta flag 1.
        static const char* const kKeys[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimes[] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                  "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimes[] = {"atime0", "atime1", "atime2", "atime3",
                                                  "atime4", "atime5", "atime6", "atime7"};
        builder.BeginField(name, kValueInfo[kind].typeName, nullptr, meta);
        for (const char* key : kKeys)
        {
            builder.BeginField(key, "ColorRGBA", nullptr, 1);
            DescribeScalar(builder, "rgba", "unsigned int", 4, 0);
            builder.EndField();
        }
        for (const char* time : kColorTimes)
            DescribeScalar(builder, time, "UInt16", 2, 1);
        for (const char* time : kAlphaTimes)
            DescribeScalar(builder, time, "UInt16", 2, 1);
        DescribeScalar(builder, "m_NumColorKeys", "UInt8", 1, 1);
        DescribeScalar(builder, "m_NumAlphaKeys", "UInt8", 1, 1);
        // The nodes above add up to 66 bytes, and the alignment brings them to the 68 of the
        // table.
        builder.Align();
        builder.EndField();
        return;
    }
    // The plain numbers, each a single node with its name and size from the table.
    default:
        DescribeScalar(builder, name, kValueInfo[kind].typeName, kValueInfo[kind].size, meta, address);
        return;
    }
}

void TypeTreeValueCommand(const ScriptFieldCommandData& data, void* raw)
{
    // Describes the field whether or not there is an instance; only the recorded address depends
    // on it.
    RunContext<TypeTreeBuilder>& context = *static_cast<RunContext<TypeTreeBuilder>*>(raw);
    DescribeValue(*context.transfer, data.kind, data.fieldName, data.typeName, data.metaFlags,
                  context.ref.instance != nullptr ? FieldAddress(context.ref, data.offset) : nullptr);
    if (kValueInfo[data.kind].alignAfter)
        context.transfer->Align();
}

void TypeTreeArrayCommand(const ScriptFieldCommandData& data, void* raw)
{
    RunContext<TypeTreeBuilder>& context = *static_cast<RunContext<TypeTreeBuilder>*>(raw);
    TypeTreeBuilder& builder = *context.transfer;
    const ScriptFieldCommand* nested = context.next;
    int32_t scratchCount = 0;
    if (data.kind == kValueNested)
    {
        context.next += data.nestedCount;
        builder.BeginField(data.fieldName, data.typeName.c_str(), nullptr, data.metaFlags);
        builder.BeginArray("Array", "Array", &scratchCount, 0);
        builder.BeginField("data", "Generic Script", nullptr, 0);
        // The element is described once, whatever the length of the array, and with an empty
        // InstanceRef, so none of its nodes carries an address.
        RunCommandRange(nested, nested + data.nestedCount, builder, InstanceRef());
        builder.EndField();
        builder.EndArray();
        builder.EndField();
        return;
    }
    builder.BeginField(data.fieldName, "vector", nullptr, data.metaFlags);
    builder.BeginArray("Array", "Array", &scratchCount, 0);
    DescribeValue(builder, data.kind, "data", data.typeName, 0);
    builder.EndArray();
    // Byte arrays align inside the vector after the array as well.
    if (data.kind == kValueUInt8)
        builder.Align();
    builder.EndField();
    // Comes after the field has ended and applies to 1- and 2-byte elements, matching the padding
    // that reading and writing apply after the whole array.
    if (kValueInfo[data.kind].alignAfter)
        builder.Align();
}

void TypeTreeNestedCommand(const ScriptFieldCommandData& data, void* raw)
{
    RunContext<TypeTreeBuilder>& context = *static_cast<RunContext<TypeTreeBuilder>*>(raw);
    TypeTreeBuilder& builder = *context.transfer;
    const ScriptFieldCommand* begin = context.next;
    context.next += data.nestedCount;
    builder.BeginField(data.fieldName, data.typeName.c_str(), nullptr, data.metaFlags);
    InstanceRef nested;
    // With an instance, a null class field is given a new default object here, since its fields
    // need a place their nodes can point to. Without one, the nested nodes are built with no
    // addresses.
    if (context.ref.instance != nullptr)
        nested = GetNestedInstance<TypeTreeBuilder>(data, context.ref);
    RunCommandRange(begin, begin + data.nestedCount, builder, nested);
    builder.EndField();
}

// ------------------------------------------------------------ building

struct CommandSet
{
    // The three shapes a field can have: one value, an array or list of any element kind, and a
    // nested struct or class.
    CommandOp value;
    CommandOp array;
    CommandOp nested;
    // Makes the walk leave out fields that hold no references, directly or in nested classes.
    bool referencesOnly;
};

CommandSet CommandsForKey(int key)
{
    switch (key)
    {
    case kKeyRead:
        return {&ReadValueCommand, &ReadArrayFieldCommand, &NestedObjectCommand<StreamReadTransfer>, false};
    case kKeyWrite:
        return {&WriteValueCommand, &WriteArrayFieldCommand, &NestedObjectCommand<StreamWriteTransfer>,
                false};
    case kKeyTypeTree:
        return {&TypeTreeValueCommand, &TypeTreeArrayCommand, &TypeTreeNestedCommand, false};
    // Anything else than the three keys above gets the remap commands.
    default:
        return {&RemapValueCommand, &RemapArrayFieldCommand, &RemapNestedObjectCommand, true};
    }
}

bool IsExcludedNumberCode(int code)
{
    // A field of one of these types is left out: short, long or char are not stored, while byte,
    // sbyte, int, float and double are.
    return code == kCodeChar || code == kCodeInt16 || code == kCodeUInt16 || code == kCodeUInt32 ||
           code == kCodeInt64 || code == kCodeUInt64;
}

bool IsSerializableNestedClass(ScriptingClassPtr klass)
{
    // A nested class is stored field by field only if it is marked serializable, can be
    // instantiated and comes from one of the script assembly images. Types of the runtime's core
    // library are turned away, whatever their flags.
    if (klass == nullptr || (ScriptingClassGetFlags(klass) & kClassSerializable) == 0)
        return false;
    if (ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass))
        return false;
    ScriptingImagePtr image = ScriptingClassGetImage(klass);
    if (image == nullptr || image == ScriptingGetCorlib())
        return false;
    for (ScriptingImagePtr loaded : GetScriptingAssemblyImages())
        if (loaded == image)
            return true;
    return false;
}

std::string QualifiedClassName(ScriptingClassPtr klass)
{
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    if (nameSpace == nullptr || *nameSpace == 0)
        return ScriptingClassGetName(klass);
    // Class Item in namespace Game gives "Game::Item"; without a namespace it is just "Item".
    return FormatString("%s::%s", nameSpace, ScriptingClassGetName(klass));
}

// The value kind of a field type (or array element type); none when no
// value kind takes it. Boolean adds the boolean meta flag; references set
// referenceBearing.
ValueKind SelectValueKind(int code, ScriptingClassPtr klass, ScriptingFieldPtr field, uint32_t& metaFlags,
                          bool& referenceBearing)
{
    switch (code)
    {
    case kCodeBoolean:
        // A bool shares kValueUInt8 with byte; the flag on the field is what tells the two apart
        // in the type tree.
        metaFlags |= kTreatAsBoolean;
        return kValueUInt8;
    case kCodeChar:
    case kCodeUInt16:
        return kValueUInt16;
    case kCodeSByte:
        return kValueSInt8;
    case kCodeByte:
        return kValueUInt8;
    case kCodeInt16:
        return kValueSInt16;
    case kCodeInt32:
        return kValueInt;
    case kCodeUInt32:
        return kValueUInt;
    case kCodeInt64:
        return kValueSInt64;
    case kCodeUInt64:
        return kValueUInt64;
    case kCodeSingle:
        return kValueFloat;
    case kCodeDouble:
        return kValueDouble;
    case kCodeString:
        return kValueString;
    default:
        break;
    }
    if (klass == nullptr)
        return kValueNone;
    // The engine's known types are matched by class identity, before the enum and object tests. An
    // entry the runtime could not supply is null and never matches.
    if (const CoreManagedTypes* core = GetCoreManagedTypes())
    {
        const std::pair<ScriptingClassPtr, ValueKind> known[] = {
            {core->vector3, kValueVector3},       {core->vector2, kValueVector2},
            {core->vector4, kValueVector4},       {core->rect, kValueRect},
            {core->quaternion, kValueQuaternion}, {core->matrix4x4, kValueMatrix},
            {core->bounds, kValueAABB},           {core->color, kValueColor},
            {core->color32, kValueColor32},       {core->layerMask, kValueBitField},
        };
        for (const auto& entry : known)
        {
            if (entry.first == nullptr || entry.first != klass)
                continue;
            // Values are copied as their stream form straight into managed
            // memory: a class of another size is never written past.
            if (ScriptingClassArrayElementSize(klass) != kValueInfo[entry.second].size)
                return kValueNone;
            return entry.second;
        }
        // An offset is a reference to a wrapper of four ints, stored as the
        // ints.
        if (core->rectOffset != nullptr && klass == core->rectOffset)
            return kValueRectOffset;
        // A gradient likewise, stored as the gradient's own form.
        if (core->gradient != nullptr && klass == core->gradient)
            return kValueGradient;
        // A curve likewise, stored as the curve's keys and wrap modes.
        if (core->animationCurve != nullptr && klass == core->animationCurve)
            return kValueAnimationCurve;
        // A style holds references (its backgrounds and font); its stored
        // form is the GUI's, stored only while the GUI is there to give it.
        if (core->guiStyle != nullptr && klass == core->guiStyle && g_GUIStyleTransfers != nullptr)
        {
            referenceBearing = true;
            return kValueGUIStyle;
        }
    }
    if (ScriptingClassIsEnum(klass))
    {
        // Only int and byte enums are stored, in the form of their base type. An enum based on
        // short is reported with an error and its field is left out.
        const int baseCode = ScriptingTypeGetTypeCode(ScriptingClassGetEnumBaseType(klass));
        if (baseCode == kCodeInt32)
            return kValueInt;
        if (baseCode == kCodeByte)
            return kValueUInt8;
        ErrorString(ReportUnsupportedEnumType(field).c_str());
        return kValueNone;
    }
    const CoreManagedTypes* core = GetCoreManagedTypes();
    // A class derived from the engine's object type is stored as a reference, not by its fields.
    // The test comes before the nested one of the callers, which is why such a class is not
    // walked.
    if (code == kCodeClass && core != nullptr && core->engineObject != nullptr &&
        ScriptingClassIsSubclassOf(klass, core->engineObject))
    {
        referenceBearing = true;
        return kValueObjectRef;
    }
    return kValueNone;
}

// Declared ahead because the walk is recursive: this function calls BuildFieldCommand, that calls
// AppendNested, and that calls this one again for the nested class.
void BuildScriptFieldCommands(ScriptingClassPtr klass, ScriptFieldCommandQueue& queue, int depth, int key,
                              bool baseWalk);

// The element class of an array or list field, or null for other fields.
ScriptingClassPtr ArrayElementClass(ScriptingFieldPtr field, bool& isList)
{
    ScriptingTypePtr type = ScriptingFieldGetType(field);
    isList = false;
    if (ScriptingTypeGetTypeCode(type) == kCodeSZArray)
        return ScriptingTypeGetClassOrElementClass(type);
    // A list's element class is taken from its items field: for List<Foo> that field is a Foo[],
    // whose element class is Foo.
    ScriptingClassPtr klass = ScriptingClassFromType(type);
    if (!ScriptingClassIsGenericList(klass))
        return nullptr;
    isList = true;
    return ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(ScriptingGetListItemsField(klass)));
}

bool IsSerializedScriptField(ScriptFieldCommandQueue& queue, ScriptingClassPtr walked, int depth,
                             ScriptingFieldPtr field)
{
    // Decides whether a field is stored at all, from its flags, type, depth and visibility. All
    // four queues use this same answer; a rule for one of them alone would make the stream differ
    // from its type tree.
    const int flags = ScriptingFieldGetFlags(field);
    if ((flags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    ScriptingTypePtr type = ScriptingFieldGetType(field);
    const int code = ScriptingTypeGetTypeCode(type);
    ScriptingClassPtr klass = ScriptingClassFromType(type);
    if (IsExcludedNumberCode(code))
        return false;
    bool isList = false;
    ScriptingClassPtr element = ArrayElementClass(field, isList);
    // Only T[] elements are tested here. Fields of type short[] or long[] are left out, but
    // List<long> passes and is stored as SInt64 values.
    if (code == kCodeSZArray &&
        IsExcludedNumberCode(ScriptingTypeGetTypeCode(ScriptingClassGetType(element))))
        return false;
    const CoreManagedTypes* core = GetCoreManagedTypes();
    if (code == kCodeClass && !isList)
    {
        // Delegates are classes too, and are left out before the nested rules can look at them.
        if (core != nullptr && core->systemMulticastDelegate != nullptr &&
            ScriptingClassIsSubclassOf(klass, core->systemMulticastDelegate))
            return false;
        const bool engineObject = core != nullptr && core->engineObject != nullptr &&
                                  ScriptingClassIsSubclassOf(klass, core->engineObject);
        // A class with a field of its own type, such as Node with a Node next, would nest itself
        // again and again, so the field is left out. An engine object is stored as a reference and
        // does not nest, so it stays. Longer cycles, or a list of Node inside Node, are stopped by
        // the depth limit below.
        if (klass == ScriptingFieldGetParent(field) && !engineObject)
            return false;
    }
    // A struct cannot contain itself, so a cycle has to pass through a class, an array or a list,
    // and cutting those off is enough to end it. Numbers, strings and structs at this depth are
    // still stored.
    if (depth >= kScriptFieldDepthLimit && (code == kCodeClass || code == kCodeSZArray || isList))
    {
        if (!queue.depthReported)
        {
            // The script is looked up only on the main thread; elsewhere the error is logged
            // without an owner.
            InstanceID owner = 0;
            if (CurrentThreadIsMainThread())
                if (ScriptAsset* script = FindScriptByClass(walked))
                    owner = script->GetInstanceID();
            ErrorStringObject(
                FormatString("Serialization depth limit exceeded at '%s'. There may be an object "
                             "composition cycle in one or more of your serialized classes.",
                             QualifiedClassName(walked).c_str())
                    .c_str(),
                owner);
            queue.depthReported = true;
        }
        return false;
    }
    if (std::strchr(ScriptingFieldGetName(field), '.') != nullptr)
        return false;
    // A public field needs no attribute. Another one is stored if the class that declares it asks
    // for its private fields, or if the field itself is marked; base classes are judged by their
    // own attribute, as walked is the class being walked at the time.
    if (ScriptingFieldIsPublic(flags))
        return true;
    if (core != nullptr && core->serializePrivateVariables != nullptr &&
        ScriptingClassHasAttribute(walked, core->serializePrivateVariables))
        return true;
    return core != nullptr && core->serializeField != nullptr &&
           ScriptingFieldHasAttribute(field, core->serializeField);
}

// Walks a nested class into a queue of its own; appends a header carrying
// its command count and the commands unless a references-only queue would
// gain nothing.
bool AppendNested(ScriptFieldCommandQueue& queue, ScriptFieldCommand header, int depth, int key,
                  bool referencesOnly)
{
    // A separate queue is needed because the header goes in front of the nested commands but has
    // to carry their number.
    ScriptFieldCommandQueue nested;
    nested.depthReported = queue.depthReported;
    BuildScriptFieldCommands(header.data.klass, nested, depth, key, false);
    queue.depthReported = queue.depthReported || nested.depthReported;
    // A nested class without references adds nothing to remapping and is dropped. Callback
    // commands count as content, so a class that receives callbacks is kept even when it holds no
    // reference. In the other queues an empty nested class keeps its header.
    if (referencesOnly && nested.commands.empty())
        return false;
    // Counts the whole subtree and not just the direct fields. A class with an int and a struct of
    // two floats gives 4: the int, the struct's header and the two floats.
    header.data.nestedCount = (int32_t)nested.commands.size();
    header.data.typeName = ScriptingClassGetName(header.data.klass);
    queue.commands.push_back(std::move(header));
    for (ScriptFieldCommand& command : nested.commands)
        queue.commands.push_back(std::move(command));
    return true;
}

void BuildFieldCommand(ScriptingFieldPtr field, ScriptFieldCommandQueue& queue, int depth, int key)
{
    // Turns one field into a command, or into a header with nested commands. A field whose type no
    // rule takes produces nothing and is thus absent from stream and type tree alike.
    const CommandSet set = CommandsForKey(key);
    ScriptFieldCommand command;
    ScriptFieldCommandData& data = command.data;
    data.field = field;
    data.fieldName = ScriptingFieldGetName(field);
    data.offset = ScriptingFieldGetOffset(field);
    data.metaFlags = kScriptFieldMetaFlags;
    ScriptingTypePtr type = ScriptingFieldGetType(field);
    bool referenceBearing = false;

    bool isList = false;
    ScriptingClassPtr element = ArrayElementClass(field, isList);
    if (element != nullptr)
    {
        data.isArray = true;
        data.isList = isList;
        data.klass = element;
        data.typeCode = ScriptingTypeGetTypeCode(ScriptingClassGetType(element));
        // From here on klass, typeCode and kind describe the element; only field, offset and
        // isList still refer to the array or list itself.
        data.kind = SelectValueKind(data.typeCode, element, field, data.metaFlags, referenceBearing);
        command.op = set.array;
        if (data.kind != kValueNone)
        {
            // An array or list of Texture elements gets the node type "PPtr<$Texture>".
            if (data.kind == kValueObjectRef)
                data.typeName = FormatString("PPtr<$%s>", ScriptingClassGetName(element));
            if (!set.referencesOnly || referenceBearing)
                queue.commands.push_back(std::move(command));
            return;
        }
        // An element that is itself an array, as in int[][], has neither of these codes and gets
        // no command, so the field is not stored.
        if ((data.typeCode == kCodeValueType || data.typeCode == kCodeClass) &&
            IsSerializableNestedClass(element))
        {
            // The op stays the array op: it replays the nested commands for each element, where
            // the nested op would run them once.
            data.kind = kValueNested;
            AppendNested(queue, std::move(command), depth + 1, key, set.referencesOnly);
        }
        return;
    }

    data.klass = ScriptingClassFromType(type);
    data.typeCode = ScriptingTypeGetTypeCode(type);
    data.kind = SelectValueKind(data.typeCode, data.klass, field, data.metaFlags, referenceBearing);
    if (data.kind != kValueNone)
    {
        if (data.kind == kValueObjectRef)
            data.typeName = FormatString("PPtr<$%s>", ScriptingClassGetName(data.klass));
        command.op = set.value;
        if (!set.referencesOnly || referenceBearing)
            queue.commands.push_back(std::move(command));
        return;
    }
    // Reached only when no value kind took the type, so known engine types and object references
    // are not walked field by field here.
    if ((data.typeCode == kCodeValueType || data.typeCode == kCodeClass) &&
        IsSerializableNestedClass(data.klass))
    {
        command.op = set.nested;
        data.kind = kValueNested;
        AppendNested(queue, std::move(command), depth + 1, key, set.referencesOnly);
    }
}

bool IsWalkRoot(ScriptingClassPtr klass)
{
    const CoreManagedTypes* core = GetCoreManagedTypes();
    // Where the climb through the base classes stops. The fields of these root classes are not
    // stored by this walk. Without the table of core types, only a class that has no parent counts
    // as a root.
    if (klass == nullptr)
        return true;
    if (core == nullptr)
        return ScriptingClassGetParent(klass) == nullptr;
    return klass == core->scriptBehaviour || klass == core->scriptableObject || klass == core->systemObject;
}

// ------------------------------------------------------------ serialization callbacks

// Calls the callback on the instance; a value-type instance (inline data) is
// boxed for the call and takes back what the call changed. Exceptions are
// logged by the invocation.
void InvokeSerializationCallback(ScriptingMethodPtr method, const InstanceRef& ref)
{
    if (ref.instance == nullptr || method == nullptr)
        return;
    ScriptingObjectPtr target = reinterpret_cast<ScriptingObjectPtr>(ref.instance);
    // Size of the struct data alone, without a header. It is used only for inline data.
    const int32_t valueSize = ScriptingClassArrayElementSize(ref.klass);
    if (!ref.isObject)
    {
        // A method needs a real object as its target, so the struct is copied into a new box
        // behind the header. After the call the bytes are copied back, or whatever the callback
        // changed would be lost with the box.
        target = ScriptingObjectNew(ref.klass);
        if (target == nullptr)
            return;
        std::memcpy(reinterpret_cast<uint8_t*>(target) + kManagedHeaderSize, ref.instance, (size_t)valueSize);
    }
    ScriptingInvocation invocation(method);
    invocation.object = target;
    invocation.Invoke();
    if (!ref.isObject)
        std::memcpy(ref.instance, reinterpret_cast<uint8_t*>(target) + kManagedHeaderSize, (size_t)valueSize);
}

template <class Transfer> void BeforeSerializeCommand(const ScriptFieldCommandData& data, void* raw)
{
    InvokeSerializationCallback(data.callback, static_cast<RunContext<Transfer>*>(raw)->ref);
}

template <class Transfer> void AfterDeserializeCommand(const ScriptFieldCommandData& data, void* raw)
{
    // Only the remap transfer can run without writing back. The fields are then unchanged, and the
    // script is not told that it has been deserialized. The check is resolved at compile time, as
    // only this transfer is asked for WritesBack.
    RunContext<Transfer>& context = *static_cast<RunContext<Transfer>*>(raw);
    if constexpr (std::is_same_v<Transfer, PointerRemapTransfer>)
        if (!context.transfer->WritesBack())
            return;
    InvokeSerializationCallback(data.callback, context.ref);
}

// Adds the callback command of the transfer kind: reading calls
// OnAfterDeserialize after the fields, writing OnBeforeSerialize before them,
// remapping both (the second only when the transfer writes back), a type
// tree neither. Only for classes that implement the interface; the class's
// own implementation is found once, here.
void AddSerializationCallbackCommand(ScriptingClassPtr klass, ScriptFieldCommandQueue& queue, int key,
                                     bool before)
{
    const CoreManagedTypes* core = GetCoreManagedTypes();
    if (core == nullptr || core->iSerializationCallbackReceiver == nullptr ||
        !ScriptingClassIsSubclassOf(klass, core->iSerializationCallbackReceiver))
        return;
    // The method as the interface declares it; the class's own version of it is looked up further
    // down.
    ScriptingMethodPtr declared = before ? core->iSerializationCallbackReceiver_OnBeforeSerialize
                                         : core->iSerializationCallbackReceiver_OnAfterDeserialize;
    if (declared == nullptr)
        return;
    CommandOp op = nullptr;
    switch (key)
    {
    case kKeyRead:
        op = before ? nullptr : &AfterDeserializeCommand<StreamReadTransfer>;
        break;
    case kKeyWrite:
        op = before ? &BeforeSerializeCommand<StreamWriteTransfer> : nullptr;
        break;
    case kKeyRemap:
        op = before ? &BeforeSerializeCommand<PointerRemapTransfer>
                    : &AfterDeserializeCommand<PointerRemapTransfer>;
        break;
    default:
        break;
    }
    if (op == nullptr)
        return;
    // Kind stays kValueNone and the command belongs to no field, so it takes no bytes in the
    // stream and does not count towards an element's minimum size.
    ScriptFieldCommand command;
    command.op = op;
    command.data.klass = klass;
    command.data.fieldName = before ? "OnBeforeSerialize" : "OnAfterDeserialize";
    // Resolved for the walked class. For a nested field that is the declared class, even when the
    // object in it is of a derived one.
    command.data.callback = nabrix::GetVirtualMethod(klass, declared);
    queue.commands.push_back(std::move(command));
}

void BuildScriptFieldCommands(ScriptingClassPtr klass, ScriptFieldCommandQueue& queue, int depth, int key,
                              bool baseWalk)
{
    // Skipped while walking a base class, so an object gets each callback once and not once per
    // class in its chain.
    if (!baseWalk)
        AddSerializationCallbackCommand(klass, queue, key, true);
    ScriptingClassPtr parent = ScriptingClassGetParent(klass);
    // Base fields come first: with B derived from A, the fields of A are stored before those of B.
    // Depth stays the same because it is still the same object. Structs have no base fields to
    // store, so their parent is not walked.
    if (parent != nullptr && !IsWalkRoot(parent) && !ScriptingClassIsValueType(klass))
        BuildScriptFieldCommands(parent, queue, depth, key, true);
    std::vector<ScriptingFieldPtr> fields;
    ScriptingClassGetFields(klass, fields);
    // The order in which the runtime returns the fields becomes their order in the stream and in
    // the type tree.
    for (ScriptingFieldPtr field : fields)
    {
        if (IsSerializedScriptField(queue, klass, depth, field))
            BuildFieldCommand(field, queue, depth, key);
    }
    if (!baseWalk)
        AddSerializationCallbackCommand(klass, queue, key, false);
}
} // namespace

// The finished queues of one script class, one per key. Once published they are shared between
// threads and must not be changed.
struct ScriptFieldCommandCache
{
    // In the order of kQueueKeys.
    ScriptFieldCommandQueue queues[4];
};

void FreeScriptFieldCommandCache(ScriptFieldCommandCache* cache)
{
    // A null cache is accepted, since deleting null does nothing. No thread may still be running
    // commands from these queues.
    delete cache;
}

namespace
{
const ScriptFieldCommandQueue* GetScriptFieldCommands(const ScriptAssetCache& record, int key)
{
    // The acquire pairs with the release of the exchange below, so a thread that sees the pointer
    // also sees the complete queues behind it.
    ScriptFieldCommandCache* cache = record.fieldCommands.load(std::memory_order_acquire);
    if (cache == nullptr)
    {
        ScriptFieldCommandCache* built = new ScriptFieldCommandCache();
        bool depthReported = false;
        for (int i = 0; i < 4; i++)
        {
            // Carried from queue to queue: the same class is walked four times, and the depth
            // error would otherwise be logged four times.
            built->queues[i].depthReported = depthReported;
            BuildScriptFieldCommands(record.GetClass(), built->queues[i], 0, kQueueKeys[i], false);
            depthReported = built->queues[i].depthReported;
        }
        ScriptFieldCommandCache* expected = nullptr;
        // Publishes the set only if no other thread has done so in the meantime. Threads may build
        // in parallel, but they all end up using one set.
        if (record.fieldCommands.compare_exchange_strong(expected, built, std::memory_order_acq_rel))
            cache = built;
        else
        {
            // Another thread published first: its queues are the same.
            delete built;
            // The failed exchange has put the winner's pointer into expected.
            cache = expected;
        }
    }
    for (int i = 0; i < 4; i++)
        if (kQueueKeys[i] == key)
            return &cache->queues[i];
    return nullptr;
}

template <class Transfer>
void TransferScriptFields(Transfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                          const ScriptAssetCache* record, int key)
{
    if (instance == nullptr || klass == nullptr)
        return;
    InstanceRef ref;
    ref.instance = reinterpret_cast<uint8_t*>(instance);
    ref.klass = klass;
    // The cached queues hold the offsets of the record's own class, so they fit only when the
    // instance's class is the same one.
    if (record != nullptr && record->GetClass() == klass)
    {
        const ScriptFieldCommandQueue* queue = GetScriptFieldCommands(*record, key);
        if (queue != nullptr && !queue->commands.empty())
            RunCommandRange(queue->commands.data(), queue->commands.data() + queue->commands.size(), transfer,
                            ref);
        return;
    }
    // No matching record: the queue is built for this call and dropped after it, which repeats the
    // whole class walk each time.
    ScriptFieldCommandQueue queue;
    BuildScriptFieldCommands(klass, queue, 0, key, false);
    if (!queue.commands.empty())
        RunCommandRange(queue.commands.data(), queue.commands.data() + queue.commands.size(), transfer, ref);
}
} // namespace

void ReadScriptFields(StreamReadTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                      const ScriptAssetCache* record)
{
    // Each of these entry points pairs a transfer type with its key. The pairs have to match
    // CommandsForKey, because the ops cast the context without checking.
    TransferScriptFields(transfer, instance, klass, record, kKeyRead);
}

void WriteScriptFields(StreamWriteTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                       const ScriptAssetCache* record)
{
    TransferScriptFields(transfer, instance, klass, record, kKeyWrite);
}

void RemapScriptFields(PointerRemapTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                       const ScriptAssetCache* record)
{
    TransferScriptFields(transfer, instance, klass, record, kKeyRemap);
}

void BuildScriptFieldTypeTree(TypeTreeBuilder& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                              const ScriptAssetCache* record)
{
    // Unlike the transfers, a tree can be built with no instance: only the class is required, and
    // the nodes then carry no addresses.
    if (klass == nullptr)
        return;
    InstanceRef ref;
    ref.instance = reinterpret_cast<uint8_t*>(instance);
    ref.klass = klass;
    ScriptFieldCommandQueue local;
    const ScriptFieldCommandQueue* queue = nullptr;
    // The same choice as in TransferScriptFields, so the tree describes the fields that reading
    // and writing use.
    if (record != nullptr && record->GetClass() == klass)
        queue = GetScriptFieldCommands(*record, kKeyTypeTree);
    else
    {
        BuildScriptFieldCommands(klass, local, 0, kKeyTypeTree, false);
        queue = &local;
    }
    if (queue != nullptr && !queue->commands.empty())
        RunCommandRange(queue->commands.data(), queue->commands.data() + queue->commands.size(), transfer,
                        ref);
}

void SetScriptGUIStyleTransfers(const ScriptGUIStyleTransfers* transfers)
{
    // The pointer is kept and the table is not copied, so the table has to outlive its use. Queues
    // cached before this call are not rebuilt: a class walked while no table was set has no style
    // commands in them.
    g_GUIStyleTransfers = transfers;
}

bool HasScriptGUIStyleTransfers()
{
    return g_GUIStyleTransfers != nullptr;
}
