/*
 * Answers the Google Play Games calls with fixed results that reach no service, and converts saved
 * values to and from a binary record format. ObjectToByteArray and ByteArrayToAnObject are a
 * matched pair: Writer and StateReader handle the bytes, and one table of primitive types drives
 * both directions, so a change to the layout has to be made on both sides. ZNGooglePlayGamesObject
 * keeps a single persistent host object. Asking for it when none exists creates one and, if nobody
 * is logged in, starts the Game Center sign-in.
 */
#include "Game/Online/ZNGooglePlayGames.h"

#include "Game/Online/ZNGameCenter.h"
#include "Game/ZN/ZNHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"

#include <cstring>
#include <string>

using System::String;
using ZN::Str;
using ZN::Utf8;
using ZN::ZNGooglePlayForGameState;
using ZN::ZNGooglePlayGames;
using ZN::ZNGooglePlayGamesObject;
using ZN::ZNGooglePlaySuccessCallback;

// The methods below neither store nor invoke these callbacks, so they hold only what other code
// assigns.
nabrix::Ref<ZNGooglePlaySuccessCallback> ZNGooglePlayGames::onInitCallback;
nabrix::Ref<ZNGooglePlaySuccessCallback> ZNGooglePlayGames::znGooglePlaySignInSuccessCallback;
nabrix::Ref<ZNGooglePlaySuccessCallback> ZNGooglePlayGames::znGooglePlayReportAchievementSuccessCallback;
nabrix::Ref<ZNGooglePlaySuccessCallback> ZNGooglePlayGames::znGooglePlayIncrementAchievementSuccessCallback;
nabrix::Ref<ZNGooglePlaySuccessCallback> ZNGooglePlayGames::znGooglePlayReportScoreSuccessCallback;
// Nothing below sets this, so get_isInit goes on answering false after Init.
bool ZNGooglePlayGames::isZNGooglePlayGamesInit = false;
bool ZNGooglePlayGames::isButton = false;

// The casts choose one overload each; without them the member address would be ambiguous.
NABRIX_DEFINE_CLASS(ZNGooglePlayGames, System::Object, "Game", "ZN", "ZNGooglePlayGames")
{
    using G = ZNGooglePlayGames;
    b.StaticField("onInitCallback", &G::onInitCallback);
    b.StaticField("znGooglePlaySignInSuccessCallback", &G::znGooglePlaySignInSuccessCallback);
    b.StaticField("znGooglePlayReportAchievementSuccessCallback",
                  &G::znGooglePlayReportAchievementSuccessCallback);
    b.StaticField("znGooglePlayIncrementAchievementSuccessCallback",
                  &G::znGooglePlayIncrementAchievementSuccessCallback);
    b.StaticField("znGooglePlayReportScoreSuccessCallback", &G::znGooglePlayReportScoreSuccessCallback);
    b.StaticField("isZNGooglePlayGamesInit", &G::isZNGooglePlayGamesInit, nabrix::kFieldAttrPrivate);
    b.StaticField("isButton", &G::isButton);
    b.Method<static_cast<void (*)()>(&G::Init)>("Init");
    b.Method<static_cast<void (*)(ZNGooglePlaySuccessCallback*)>(&G::Init)>("Init");
    b.Method<&G::get_isInit>("get_isInit");
    b.Method<&G::isLoggedIn>("isLoggedIn");
    b.Method<static_cast<bool (*)()>(&G::SignIn)>("SignIn");
    b.Method<static_cast<bool (*)(bool)>(&G::SignIn)>("SignIn");
    b.Method<static_cast<bool (*)(ZNGooglePlaySuccessCallback*)>(&G::SignIn)>("SignIn");
    b.Method<static_cast<bool (*)(ZNGooglePlaySuccessCallback*, bool)>(&G::SignIn)>("SignIn");
    b.Method<&G::SignOut>("SignOut");
    b.Method<&G::ShowAchievementUI>("ShowAchievementUI");
    b.Method<static_cast<void (*)()>(&G::ShowLeaderboardUI)>("ShowLeaderboardUI");
    b.Method<static_cast<void (*)(String*)>(&G::ShowLeaderboardUI)>("ShowLeaderboardUI");
    b.Method<&G::ReportProgressAchievement>("ReportProgressAchievement");
    b.Method<&G::IncrementAchievement>("IncrementAchievement");
    b.Method<&G::ReportScore>("ReportScore");
}

// Inert on this device: no Google Play Games to reach.
void ZNGooglePlayGames::Init() {}
// The callback is dropped without being invoked, so a caller must not wait for it.
void ZNGooglePlayGames::Init(ZNGooglePlaySuccessCallback*) {}
bool ZNGooglePlayGames::get_isInit()
{
    return isZNGooglePlayGamesInit;
}
bool ZNGooglePlayGames::isLoggedIn()
{
    return false;
}
bool ZNGooglePlayGames::SignIn()
{
    return false;
}
bool ZNGooglePlayGames::SignIn(bool)
{
    return false;
}
// The false return is the whole answer. The callback is not invoked, here or in the overload with
// the extra flag.
bool ZNGooglePlayGames::SignIn(ZNGooglePlaySuccessCallback*)
{
    return false;
}
bool ZNGooglePlayGames::SignIn(ZNGooglePlaySuccessCallback*, bool)
{
    return false;
}
void ZNGooglePlayGames::SignOut() {}
void ZNGooglePlayGames::ShowAchievementUI() {}
void ZNGooglePlayGames::ShowLeaderboardUI() {}
void ZNGooglePlayGames::ShowLeaderboardUI(String*) {}
// False tells the caller that nothing was reported; the two methods after it answer the same way.
bool ZNGooglePlayGames::ReportProgressAchievement(String*, float)
{
    return false;
}
bool ZNGooglePlayGames::IncrementAchievement(String*, int32_t)
{
    return false;
}
bool ZNGooglePlayGames::ReportScore(int64_t, String*)
{
    return false;
}

NABRIX_DEFINE_CLASS(ZNGooglePlayForGameState, System::Object, "Game", "ZN", "ZNGooglePlayForGameState")
{
    using S = ZNGooglePlayForGameState;
    b.Field<&S::znGooglePlaySaveStateSuccessCallback>("znGooglePlaySaveStateSuccessCallback",
                                                      nabrix::kFieldAttrPrivate);
    b.Field<&S::znGooglePlayLoadStateSuccessCallback>("znGooglePlayLoadStateSuccessCallback",
                                                      nabrix::kFieldAttrPrivate);
    b.Method<&S::SaveState>("SaveState");
    b.Method<&S::LoadState>("LoadState");
    b.Method<&S::OnStateLoaded>("OnStateLoaded");
    b.Method<&S::OnStateConflict>("OnStateConflict");
    b.Method<&S::OnStateSaved>("OnStateSaved");
    b.Method<&S::ObjectToByteArray>("ObjectToByteArray");
    b.Method<&S::ByteArrayToAnObject>("ByteArrayToAnObject");
}

namespace
{
using ZNHelpers::Log;

// ---- the binary object format, as far as values and their arrays go ----
enum : uint8_t
{
    // The byte that opens each record. These values are part of the stored data, so changing one
    // makes existing states unreadable. kObjectNullMultiple256 is accepted when reading but not
    // written: the writer puts out one kObjectNull for each null element.
    kSerializationHeader = 0,
    kSystemClassWithMembersAndTypes = 4,
    kBinaryObjectString = 6,
    kObjectNull = 10,
    kMessageEnd = 11,
    kObjectNullMultiple256 = 13,
    kArraySinglePrimitive = 15,
    kArraySingleString = 17,
};

// One supported value type: how it is marked in the bytes, how large it is, and which classes
// stand for its boxed form and its array.
struct Primitive
{
    // Stored in the data to identify the type, so it must stay the same for a given type.
    uint8_t code;
    const char* name; // the boxed type's class-library name
    // Bytes per value, copied straight from and to memory, so it must equal the type's real size.
    size_t size;
    // Functions rather than class pointers, so that the classes are looked up on use and not while
    // the static table is being initialised.
    nabrix::Class* (*klass)();
    nabrix::Class* (*arrayClass)();
};

template <class T> nabrix::Class* ClassOf()
{
    return nabrix::ClassOfType<T>();
}
template <class T> nabrix::Class* ArrayClassOf()
{
    return nabrix::ArrayOf<T>::StaticClass();
}

// The codes have gaps and are no index into the table. The largest size is 8, which the raw buffer
// in ByteArrayToAnObject relies on; a wider type would need a larger buffer there.
const Primitive kPrimitives[] = {
    {1, "System.Boolean", 1, &ClassOf<bool>, &ArrayClassOf<bool>},
    {2, "System.Byte", 1, &ClassOf<uint8_t>, &ArrayClassOf<uint8_t>},
    {6, "System.Double", 8, &ClassOf<double>, &ArrayClassOf<double>},
    {7, "System.Int16", 2, &ClassOf<int16_t>, &ArrayClassOf<int16_t>},
    {8, "System.Int32", 4, &ClassOf<int32_t>, &ArrayClassOf<int32_t>},
    {9, "System.Int64", 8, &ClassOf<int64_t>, &ArrayClassOf<int64_t>},
    {11, "System.Single", 4, &ClassOf<float>, &ArrayClassOf<float>},
};

// Gives null for a code outside the table, such as 3, which the reader treats as malformed data.
const Primitive* PrimitiveByCode(uint8_t code)
{
    for (const Primitive& p : kPrimitives)
        if (p.code == code)
            return &p;
    return nullptr;
}

// Appends to a growing string. Nothing is limited here; ObjectToByteArray checks the total size at
// the end.
struct Writer
{
    std::string bytes;
    void Byte(uint8_t value) { bytes.push_back(static_cast<char>(value)); }
    // Low byte first: 1 becomes 01 00 00 00. The cast to unsigned makes the shift well defined for
    // negative values, so -1 becomes four FF bytes.
    void Int32(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    }
    // Keeps the order the bytes have in memory, which agrees with Int32 on a little-endian
    // processor.
    void Raw(const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); }
    // Writes the length in bytes, not characters, seven bits at a time with the low bits first,
    // then the text. The high bit says that another length byte follows: 300 becomes AC 02. The
    // loop tests at its end so that an empty text still writes its single 0.
    void Text(const std::string& text)
    {
        uint32_t length = static_cast<uint32_t>(text.size());
        do
        {
            uint8_t part = length & 0x7F;
            length >>= 7;
            Byte(length != 0 ? (part | 0x80) : part);
        } while (length != 0);
        bytes += text;
    }
};

// Reads the same layout with bounds checks. A failure is sticky: after one short read every later
// read also fails and gives 0 or null, so callers can do several reads and test `failed` once. It
// borrows the data, which must stay alive while it is in use.
struct StateReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool failed = false;

    // Since `at` never passes `size`, the subtraction cannot wrap. Comparing with the remainder
    // also avoids at + count, which could overflow for a huge count.
    bool Has(size_t count) const { return !failed && count <= size - at; }
    uint8_t Byte()
    {
        if (!Has(1))
        {
            failed = true;
            return 0;
        }
        return data[at++];
    }
    int32_t Int32()
    {
        if (!Has(4))
        {
            failed = true;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(data[at++]) << (8 * i);
        return static_cast<int32_t>(value);
    }
    // Returns a pointer into the borrowed data, not a copy, and moves past it. On failure the
    // position stays where it was.
    const uint8_t* Take(size_t count)
    {
        if (!Has(count))
        {
            failed = true;
            return nullptr;
        }
        const uint8_t* out = data + at;
        at += count;
        return out;
    }
    bool Text(std::string& out)
    {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7)
        {
            // A 32-bit length needs at most five groups, at shifts 0 to 28. A sixth is refused
            // before it could shift by more than the type allows.
            if (shift > 28)
                return failed = true, false;
            const uint8_t part = Byte();
            // Must come before the high-bit test: a failed Byte gives 0, which would otherwise
            // look like the last group of a length.
            if (failed)
                return false;
            length |= static_cast<uint32_t>(part & 0x7F) << shift;
            if ((part & 0x80) == 0)
                break;
        }
        const uint8_t* bytes = Take(length); // a length the bytes cannot hold fails here
        if (bytes == nullptr)
            return false;
        out.assign(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
};

// Writes 17 bytes: the record byte and four 32-bit numbers. The reader checks the first and skips
// the other 16, so the size must stay in step with it. The root id 1 is the object id given to the
// outermost record below.
void WriteHeader(Writer& w)
{
    w.Byte(kSerializationHeader);
    w.Int32(1);  // root id
    w.Int32(-1); // header id
    w.Int32(1);  // major version
    w.Int32(0);  // minor version
}

// Expects the record byte to have been read already. The object id is passed over, because no
// references between objects are supported. Null means the text was cut short or its length was
// malformed.
String* ReadString(StateReader& r)
{
    r.Int32(); // object id
    std::string text;
    if (!r.Text(text))
        return nullptr;
    return Str(text);
}
} // namespace

// Writes the header, one record for the value and an end byte. Null comes back for a null object,
// for an unsupported type and for a result above kMaxStateBytes; the last two are also logged.
nabrix::ArrayOf<uint8_t>* ZNGooglePlayForGameState::ObjectToByteArray(System::Object* obj)
{
    if (obj == nullptr)
        return nullptr;
    Writer w;
    WriteHeader(w);
    bool written = false;
    // Classes are compared exactly, so an object of any other class falls through to the refusal
    // at the end.
    if (obj->klass == String::StaticClass())
    {
        w.Byte(kBinaryObjectString);
        w.Int32(1);
        w.Text(Utf8(static_cast<String*>(obj)));
        written = true;
    }
    else if (obj->klass == nabrix::ArrayOf<String*>::StaticClass())
    {
        auto* array = static_cast<nabrix::ArrayOf<String*>*>(obj);
        w.Byte(kArraySingleString);
        w.Int32(1);
        w.Int32(array->Length());
        for (int32_t i = 0; i < array->Length(); ++i)
        {
            // A null element is a single byte with no id or text, which keeps it distinct from an
            // empty string.
            if ((*array)[i] == nullptr)
            {
                w.Byte(kObjectNull);
                continue;
            }
            w.Byte(kBinaryObjectString);
            // Id 1 belongs to the array, so element 0 gets 2 and element 3 gets 5. Nulls leave
            // gaps in the numbering, which does no harm because the reader ignores the ids.
            w.Int32(i + 2);
            w.Text(Utf8((*array)[i]));
        }
        written = true;
    }
    for (const Primitive& p : kPrimitives)
    {
        // A string or string array is already written by now; without this stop the loop would go
        // on comparing for nothing.
        if (written)
            break;
        if (obj->klass == p.klass())
        {
            // A boxed value is written as a class with one member, "m_value". An int 7 takes 36
            // bytes here, ending in type code 8 and 07 00 00 00; with the 17-byte header and the
            // end byte the state is 54 bytes long.
            w.Byte(kSystemClassWithMembersAndTypes);
            w.Int32(1);
            w.Text(p.name);
            w.Int32(1);
            w.Text("m_value");
            w.Byte(0); // a primitive member
            w.Byte(p.code);
            w.Raw(nabrix::Unbox(obj), p.size);
            written = true;
        }
        else if (obj->klass == p.arrayClass())
        {
            // The elements follow as one block with no markers between them, so their number comes
            // from the length alone.
            auto* array = static_cast<System::Array*>(obj);
            w.Byte(kArraySinglePrimitive);
            w.Int32(1);
            w.Int32(array->Length());
            w.Byte(p.code);
            w.Raw(array->Data(), p.size * static_cast<size_t>(array->Length()));
            written = true;
        }
    }
    // The 1 counts the end byte, which is added just below. A state of exactly kMaxStateBytes
    // therefore passes here and also passes the reader's own limit.
    if (!written || w.bytes.size() + 1 > static_cast<size_t>(kMaxStateBytes))
    {
        Log("Google Game Play : only numbers, flags, texts and their arrays are saved");
        return nullptr;
    }
    w.Byte(kMessageEnd);
    auto* bytes = nabrix::ArrayOf<uint8_t>::New(static_cast<int32_t>(w.bytes.size()));
    std::memcpy(bytes->Data(), w.bytes.data(), w.bytes.size());
    return bytes;
}

// Rebuilds the value, or returns null after logging when anything in the bytes is out of place.
// Lengths are checked against the bytes that remain before anything is allocated, so a damaged
// length cannot cause a huge allocation.
System::Object* ZNGooglePlayForGameState::ByteArrayToAnObject(nabrix::ArrayOf<uint8_t>* byteArray)
{
    if (byteArray == nullptr || byteArray->Length() > kMaxStateBytes)
    {
        Log("Google Game Play : the saved state is missing or too large");
        return nullptr;
    }
    // The reader works directly on the array's memory without copying it.
    StateReader r{static_cast<const uint8_t*>(byteArray->Data()), static_cast<size_t>(byteArray->Length())};
    System::Object* value = nullptr;
    bool good = r.Byte() == kSerializationHeader;
    // Passes over the header's ids and versions without checking them. If the data is too short,
    // `failed` is set and none of the record branches is taken.
    r.Take(16);
    const uint8_t record = r.Byte();
    if (good && !r.failed && record == kBinaryObjectString)
        value = ReadString(r);
    else if (good && !r.failed && record == kArraySingleString)
    {
        r.Int32();
        const int32_t length = r.Int32();
        // Every element takes at least one byte: a longer array cannot be here.
        good = !r.failed && length >= 0 && static_cast<size_t>(length) <= r.size - r.at;
        nabrix::ArrayOf<String*>* array = good ? nabrix::ArrayOf<String*>::New(length) : nullptr;
        // The step is left out of the loop header because an element record can cover one position
        // or a run of them.
        for (int32_t i = 0; good && i < length;)
        {
            // At the end of the data this gives 0, which matches none of the accepted kinds, so
            // truncated input stops the loop through the last branch.
            const uint8_t element = r.Byte();
            if (element == kBinaryObjectString)
            {
                String* text = ReadString(r);
                good = text != nullptr;
                if (good)
                    (*array)[i++] = text;
            }
            else if (element == kObjectNull)
                ++i;
            else if (element == kObjectNullMultiple256)
            {
                // A run covers several null positions in two bytes. With length 5 and i at 2, a
                // count of 3 ends the array exactly, while 4 is refused. A count of 0 moves i
                // nowhere, but it uses up input, so the loop still ends.
                const int32_t count = r.Byte();
                good = !r.failed && count <= length - i;
                i += count;
            }
            else
                good = false;
        }
        // A partly filled array is discarded rather than returned.
        value = good ? array : nullptr;
    }
    else if (good && !r.failed && record == kArraySinglePrimitive)
    {
        r.Int32();
        const int32_t length = r.Int32();
        const Primitive* p = PrimitiveByCode(r.Byte());
        // Divides the remaining bytes instead of multiplying the length, so the test cannot
        // overflow. With 9 bytes left and 4-byte values the limit is 2 elements: 8 bytes of data
        // plus the end byte. The null test must come before p->size is used.
        good = !r.failed && p != nullptr && length >= 0 &&
               static_cast<size_t>(length) <= (r.size - r.at) / p->size;
        if (good)
        {
            auto* array = static_cast<System::Array*>(nabrix::ArrayNew(p->klass(), length));
            // Take cannot fail here, because the check above has already shown that the block
            // fits.
            std::memcpy(array->Data(), r.Take(p->size * length), p->size * length);
            // Code 1 is the flag type. Any non-zero byte becomes 1, since a bool holding another
            // value would have undefined behaviour.
            if (p->code == 1)
                for (int32_t i = 0; i < length; ++i)
                    static_cast<uint8_t*>(array->Data())[i] = static_cast<uint8_t*>(array->Data())[i] != 0;
            value = array;
        }
    }
    else if (good && !r.failed && record == kSystemClassWithMembersAndTypes)
    {
        r.Int32();
        std::string name, member;
        // The && chain keeps the reads in the order they were written and stops at the first
        // mismatch. Exactly one member is accepted, named "m_value" and marked as primitive.
        good = r.Text(name) && r.Int32() == 1 && r.Text(member) && member == "m_value" && r.Byte() == 0;
        const Primitive* p = good ? PrimitiveByCode(r.Byte()) : nullptr;
        // The type name and the code have to agree: "System.Int32" with the code of System.Int64
        // is refused. Has is tested here so that the Take below cannot return null to memcpy.
        good = good && !r.failed && p != nullptr && name == p->name && r.Has(p->size);
        if (good)
        {
            uint8_t raw[8] = {};
            std::memcpy(raw, r.Take(p->size), p->size);
            if (p->code == 1)
                raw[0] = raw[0] != 0; // a flag is 0 or 1
            value = nabrix::Box(p->klass(), raw);
        }
    }
    else
        good = false;
    // The end byte must come next and be the last one, so trailing bytes also make the state
    // invalid. The order matters: r.Byte() has to run before `failed` and `at` are tested, as it
    // changes both.
    if (!good || value == nullptr || r.Byte() != kMessageEnd || r.failed || r.at != r.size)
    {
        Log("Google Game Play : the saved state is not a number, flag, text or an array of them");
        return nullptr;
    }
    return value;
}

void ZNGooglePlayForGameState::SaveState()
{
    // No Google Play Games platform here: the platform's answer for a save
    // it cannot make comes at once.
    OnStateSaved(false, 0);
}

// Unlike SaveState, this gives no answer at all: OnStateLoaded is not called.
void ZNGooglePlayForGameState::LoadState() {}

// Logs a failure with its slot. A success passes silently, and the loaded bytes are not used.
void ZNGooglePlayForGameState::OnStateLoaded(bool success, int32_t slot, nabrix::ArrayOf<uint8_t>*)
{
    if (!success)
        Log("Google Game Play : Load State FAILED - Slot Num : " + std::to_string(slot));
}

// Logs the slot and returns null, so neither of the two versions is chosen.
nabrix::ArrayOf<uint8_t>* ZNGooglePlayForGameState::OnStateConflict(int32_t slot, nabrix::ArrayOf<uint8_t>*,
                                                                    nabrix::ArrayOf<uint8_t>*)
{
    Log("Google Game Play : Confilict Occured - Slot Num : " + std::to_string(slot));
    return nullptr;
}

// Logs both outcomes; SaveState comes here with failure and slot 0.
void ZNGooglePlayForGameState::OnStateSaved(bool success, int32_t slot)
{
    Log(std::string("Google Game Play : Save State ") + (success ? "SUCCEED" : "FAILED") +
        " - Slot Num : " + std::to_string(slot));
}

// Set by the first object to awake and cleared when that same object is destroyed.
nabrix::Ref<ZNGooglePlayGamesObject> ZNGooglePlayGamesObject::znGooglePlayGames;

NABRIX_DEFINE_CLASS(ZNGooglePlayGamesObject, VelmoEngine::ScriptBehaviour, "Game", "ZN",
                    "ZNGooglePlayGamesObject")
{
    b.StaticField("znGooglePlayGames", &ZNGooglePlayGamesObject::znGooglePlayGames);
    b.Method<&ZNGooglePlayGamesObject::get_instance>("get_instance");
    b.Method<&ZNGooglePlayGamesObject::CheckInstance>("CheckInstance");
    b.Method<&ZNGooglePlayGamesObject::Awake>("Awake");
    b.Method<&ZNGooglePlayGamesObject::OnDestroy>("OnDestroy");
}

// Creates the host object if there is none. The field is read after CheckInstance because the new
// object registers itself during that call.
ZNGooglePlayGamesObject* ZNGooglePlayGamesObject::get_instance()
{
    CheckInstance(nullptr);
    return znGooglePlayGames;
}

// Does two jobs. With an object, as called from Awake, it registers that object or removes it as a
// duplicate; with null, as called from get_instance, it makes sure that one exists.
void ZNGooglePlayGamesObject::CheckInstance(ZNGooglePlayGamesObject* newZNGooglePlayGamesObject)
{
    if (newZNGooglePlayGamesObject != nullptr)
    {
        // The first object wins and is kept across scene loads. A later one is destroyed together
        // with its whole game object, including other components on it. The registered object
        // passing itself again changes nothing.
        if (znGooglePlayGames.Get() == nullptr)
        {
            znGooglePlayGames = newZNGooglePlayGamesObject;
            VelmoEngine::Object::DontDestroyOnLoad(newZNGooglePlayGamesObject->get_gameObject());
        }
        else if (znGooglePlayGames.Get() != newZNGooglePlayGamesObject)
            VelmoEngine::Object::Destroy(newZNGooglePlayGamesObject->get_gameObject());
        return;
    }
    if (znGooglePlayGames.Get() != nullptr)
        return;
    auto* go = nabrix::New<VelmoEngine::GameObject>(Str("ZNGooglePlayGames(AutoCreated)"));
    // Adding the component runs Awake before the call returns, which enters CheckInstance again
    // with the new object and sets the field.
    go->AddComponent(VelmoEngine::TypeOf<ZNGooglePlayGamesObject>()); // its Awake registers it
    // Signs in only when the host is created here. An object already placed in a scene registers
    // through Awake and does not start a sign-in.
    if (!ZNGameCenter::isLoggedIn())
        ZNGameCenter::SignIn();
}

void ZNGooglePlayGamesObject::Awake()
{
    CheckInstance(this);
}

void ZNGooglePlayGamesObject::OnDestroy()
{
    // A duplicate is destroyed while the first object is still registered. Without this comparison
    // it would clear the field, and the next get_instance would create a second host.
    if (znGooglePlayGames.Get() == this)
        znGooglePlayGames = nullptr;
}
