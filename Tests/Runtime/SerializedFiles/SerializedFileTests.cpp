// The serialized file format: header and metadata checks (each damaged file
// gives its error and no crash), the object table, reading single objects,
// and resource images.
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Tests/Runtime/SerializedFiles/PersistentTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cstring>
#include <filesystem>
#include <functional>

namespace
{
typedef std::vector<uint8_t> Bytes;

// The header's integers are big-endian even in files whose metadata is little-endian, so the
// header cases patch through this helper. SetBE32(b, 8, 10) stores 00 00 00 0A. The buffer must
// already reach four bytes past the position.
void SetBE32(Bytes& bytes, size_t position, uint32_t value)
{
    bytes[position] = (uint8_t)(value >> 24);
    bytes[position + 1] = (uint8_t)(value >> 16);
    bytes[position + 2] = (uint8_t)(value >> 8);
    bytes[position + 3] = (uint8_t)value;
}

// For metadata fields. The value is copied in host order, which gives little-endian bytes on a
// little-endian host.
void SetLE32(Bytes& bytes, size_t position, uint32_t value)
{
    std::memcpy(&bytes[position], &value, 4);
}

// Describes an object table entry with no real object behind it. The filler payload is enough for
// tests that just open the file; a test that expects an object back replaces data with serialized
// bytes first. The class also serves as the type.
SerializedFileWriter::RawObject Raw(int32_t local, int32_t classID, size_t size = 8, uint16_t destroyed = 0)
{
    SerializedFileWriter::RawObject raw;
    raw.localIdentifier = local;
    raw.classID = classID;
    raw.typeID = classID;
    raw.destroyed = destroyed;
    raw.data.assign(size, 0xAB);
    return raw;
}

class SerializedFileTest : public PersistentTestFixture
{
protected:
    // Opens the file on disk as the persistent manager does.
    bool Open(SerializedFile& file, const std::string& name, uint32_t options = 0)
    {
        // The file is opened directly and not through the manager, so the name is made absolute
        // here. Expected messages quote that same absolute path.
        return file.InitializeRead(AbsolutePath(name), nullptr, kSerializedFileCacheBlockSize, 2, options, 0);
    }
};

// Version 9 little-endian metadata with the default engine version "1.0.0":
// positions of its fields.
constexpr size_t kPlatformAt = 20 + 6;
// The header takes 20 bytes and "1.0.0" with its terminating zero takes 6, so the platform is at
// 26 and the object count 12 bytes later, at 38. A version string of another length moves all
// these positions.
constexpr size_t kObjectCountAt = kPlatformAt + 12;
constexpr size_t kFirstEntryAt = kObjectCountAt + 4;
// Inside an entry the tests patch the local identifier at +0, the stored byte start at +4 and the
// byte size at +8. The first entry covers bytes 42 to 61, so in a file with one object the
// externals count is at 62.
constexpr size_t kEntrySize = 20;

// One change to a well-formed file and the outcome expected from opening it. The change is applied
// to the finished bytes and gets the writer's layout, so it can place a value exactly at or just
// past a real boundary.
struct DamageCase
{
    const char* name;
    // Selects the layout to write. In version 9 the metadata follows the 20-byte header; in
    // version 8 it starts at the layout's metadataStart, with the endianness byte right before it.
    uint32_t version;
    std::function<void(Bytes&, const SerializedFileWriter::Layout&)> damage;
    // Expected in the log; null: nothing may be logged.
    const char* message;
    bool accepted;
    // A header refusal: the message is the reason after the file's path;
    // otherwise the metadata's own message comes with "corrupted".
    bool header = false;
};
} // namespace

// Each case writes the same file with one object and one external, changes it and opens it. The
// end of the data is tested from both sides: an object that ends exactly there is accepted in
// silence, and one byte more is refused.
TEST_F(SerializedFileTest, DamagedHeadersAndMetadataAreRejectedWithTheirMessage)
{
    // Used where the general refusal is the one message expected. Several of these cases store a
    // value that is negative as a signed 32-bit number: a count of 0xFFFFFFFF is -1, and a start
    // of 0xFFFFFF00 is -256.
    const char* kCorrupted = "because it is corrupted";
    // Header positions: metadata size at 0, file size at 4, version at 8, data offset at 12,
    // endianness byte at 16. In version 9 a metadata size equal to the file size is already too
    // large, since the metadata begins at 20 and would end 20 bytes past the file. In the last
    // case the size becomes 42 + 10 - 20 = 32, so the metadata ends at 52, ten bytes into the
    // first entry.
    const DamageCase cases[] = {
        {"19 bytes", 9, [](Bytes& b, auto&) { b.resize(19); },
         "it is too short: 19 bytes, where the header alone takes 20 from offset 0.", false, true},
        {"version 1", 9, [](Bytes& b, auto&) { SetBE32(b, 8, 1); },
         "its serialized file version 1 is not supported (versions up to 9 are read, except 1).", false,
         true},
        {"version 10", 9, [](Bytes& b, auto&) { SetBE32(b, 8, 10); },
         "its serialized file version 10 is not supported", false, true},
        {"metadata size all ones", 9, [](Bytes& b, auto&) { SetBE32(b, 0, 0xFFFFFFFFu); },
         "bad header field: the metadata size is 0xFFFFFFFF.", false, true},
        {"file size beyond the file", 9, [](Bytes& b, auto& l) { SetBE32(b, 4, l.fileSize + 1); },
         "bad header field: the file size is", false, true},
        {"data offset beyond the file size", 9, [](Bytes& b, auto& l) { SetBE32(b, 12, l.fileSize + 1); },
         "bad header field: the data offset", false, true},
        {"version 9 metadata beyond the file", 9, [](Bytes& b, auto& l) { SetBE32(b, 0, l.fileSize); },
         "bad header field: the metadata size", false, true},
        {"endianness 2", 9, [](Bytes& b, auto&) { b[16] = 2; },
         "bad header field: the endianness byte is 2 (0 or 1 expected).", false, true},
        {"version 8 metadata size 0", 8, [](Bytes& b, auto&) { SetBE32(b, 0, 0); },
         "bad header field: the metadata size 0 does not fit", false, true},
        {"version 8 metadata size beyond the file size", 8,
         [](Bytes& b, auto& l) { SetBE32(b, 0, l.fileSize + 1); }, "bad header field: the metadata size",
         false, true},
        {"version 8 endianness byte 2", 8, [](Bytes& b, auto& l) { b[l.metadataStart - 1] = 2; },
         "bad header field: the endianness byte is 2", false, true},
        {"other target platform", 9, [](Bytes& b, auto&) { SetLE32(b, kPlatformAt, 5); },
         "created for another build target that is not compatible", false},
        {"negative object count", 9, [](Bytes& b, auto&) { SetLE32(b, kObjectCountAt, 0xFFFFFFFFu); },
         kCorrupted, false},
        {"object count larger than the metadata", 9,
         [](Bytes& b, auto&) { SetLE32(b, kObjectCountAt, 0x7FFFFFFF); }, kCorrupted, false},
        {"object one byte past the data end", 9,
         [](Bytes& b, auto& l) { SetLE32(b, kFirstEntryAt + 8, l.fileSize - l.objectStarts[0] + 1); },
         kCorrupted, false},
        {"object ending exactly at the data end", 9,
         [](Bytes& b, auto& l) { SetLE32(b, kFirstEntryAt + 8, l.fileSize - l.objectStarts[0]); }, nullptr,
         true},
        {"negative byte size", 9, [](Bytes& b, auto&) { SetLE32(b, kFirstEntryAt + 8, 0x80000000u); },
         kCorrupted, false},
        {"negative byte start", 9, [](Bytes& b, auto&) { SetLE32(b, kFirstEntryAt + 4, 0xFFFFFF00u); },
         kCorrupted, false},
        {"externals count larger than the metadata", 9,
         [](Bytes& b, auto&) { SetLE32(b, kFirstEntryAt + kEntrySize, 0x10000000); }, kCorrupted, false},
        {"metadata cut inside the object table", 9,
         [](Bytes& b, auto&) { SetBE32(b, 0, kFirstEntryAt + 10 - 20); }, kCorrupted, false},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedFileWriterOptions options;
        options.version = c.version;
        SerializedFileWriter writer(options);
        writer.AddRawObject(Raw(1, PersistentTestObject::kClassID, 12));
        writer.AddExternal("other.assets");
        Bytes bytes;
        // Written to memory first so that the bytes can be changed before they reach the disk. The
        // layout is asked for after this call, when the offsets are settled.
        ASSERT_TRUE(writer.WriteToMemory(bytes));
        c.damage(bytes, writer.GetLayout());
        WriteBytes(bytes, "damaged.assets");

        // Capturing starts after the file is written, so the checks for an empty log and for a
        // single entry see just what opening it reports.
        LogCapture log;
        SerializedFile file;
        EXPECT_EQ(Open(file, "damaged.assets"), c.accepted);
        if (c.message == nullptr)
            EXPECT_EQ(log.Text(), "");
        else if (c.header)
        {
            // One error naming the file and the reason.
            EXPECT_TRUE(
                log.Contains("Failed to read file '" + AbsolutePath("damaged.assets") + "': " + c.message))
                << log.Text();
            // A header refusal ends with its one specific reason. The general "corrupted" message
            // belongs to metadata failures and must not follow it.
            EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
            EXPECT_FALSE(log.Contains("corrupted")) << log.Text();
        }
        else
        {
            // For the other target platform these are two separate texts, the specific one and the
            // general refusal. For the kCorrupted cases the first text is part of the second.
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
            EXPECT_TRUE(log.Contains("Failed to read file '" + AbsolutePath("damaged.assets") +
                                     "' because it is corrupted."))
                << log.Text();
        }
    }
}

// Covers the rules between table entries: identifiers strictly ascending, and byte ranges that do
// not overlap one another, the header or the metadata. Three objects are needed so that an entry
// has neighbours to conflict with.
TEST_F(SerializedFileTest, CorruptObjectTablesAreRejected)
{
    const char* kCorrupted = "because it is corrupted";
    // Three objects and one external; the table's entries of local 1, 2 and 3.
    auto entry = [](int index, size_t field) { return kFirstEntryAt + (size_t)index * kEntrySize + field; };
    // An entry stores its start relative to the data offset. For absolute position 0 the
    // subtraction wraps to a large unsigned value; adding the data offset back in 32 bits gives 0
    // again, the first byte of the header.
    auto storedStart = [](const SerializedFileWriter::Layout& l, uint32_t absolute)
    { return absolute - l.dataOffset; };
    // The unchanged table is the control: it shows that the other cases fail because of their
    // change. With a count of 4, the fourth entry would start at 42 + 3 * 20 = 102, where the
    // externals begin. The version 8 case cannot use the fixed positions, so it counts from
    // metadataStart: 6 bytes of version string, 12 up to the object count and 4 for the count make
    // 22, and the start is 4 bytes into the entry.
    const DamageCase cases[] = {
        {"a sound table", 9, [](Bytes&, auto&) {}, nullptr, true},
        {"object count one too high", 9, [](Bytes& b, auto&) { SetLE32(b, kObjectCountAt, 4); }, kCorrupted,
         false},
        {"identifiers out of order", 9,
         [&](Bytes& b, auto&)
         {
             // Gives the order 1, 3, 2. The identifiers stay unique, so order is the one rule
             // broken; the next case gives 1, 2, 2 to break uniqueness.
             SetLE32(b, entry(1, 0), 3);
             SetLE32(b, entry(2, 0), 2);
         },
         kCorrupted, false},
        {"an identifier repeated", 9, [&](Bytes& b, auto&) { SetLE32(b, entry(2, 0), 2); }, kCorrupted,
         false},
        {"two objects over the same bytes", 9,
         [&](Bytes& b, auto& l) { SetLE32(b, entry(1, 4), storedStart(l, l.objectStarts[0])); }, kCorrupted,
         false},
        {"an object overlapping the next one's first byte", 9,
         [&](Bytes& b, auto& l) { SetLE32(b, entry(0, 8), l.objectStarts[1] - l.objectStarts[0] + 1); },
         kCorrupted, false},
        {"an object over the header", 9,
         [&](Bytes& b, auto& l) { SetLE32(b, entry(0, 4), storedStart(l, 0)); }, kCorrupted, false},
        {"an object over the metadata", 9,
         [&](Bytes& b, auto& l) { SetLE32(b, entry(0, 4), storedStart(l, l.metadataStart)); }, kCorrupted,
         false},
        {"version 8: an object over the header", 8,
         [&](Bytes& b, auto& l) { SetLE32(b, l.metadataStart + 22 + 4, 0); }, kCorrupted, false},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedFileWriterOptions options;
        options.version = c.version;
        SerializedFileWriter writer(options);
        // The entry at index i holds local identifier i + 1, which the patches above rely on.
        for (int32_t local = 1; local <= 3; local++)
            writer.AddRawObject(Raw(local, PersistentTestObject::kClassID, 12));
        writer.AddExternal("other.assets");
        Bytes bytes;
        ASSERT_TRUE(writer.WriteToMemory(bytes));
        c.damage(bytes, writer.GetLayout());
        WriteBytes(bytes, "table.assets");

        LogCapture log;
        SerializedFile file;
        EXPECT_EQ(Open(file, "table.assets"), c.accepted);
        if (c.message == nullptr)
        {
            EXPECT_EQ(log.Text(), "");
            EXPECT_EQ(file.GetObjectTable().size(), 3u);
        }
        else
            EXPECT_TRUE(log.Contains("Failed to read file '" + AbsolutePath("table.assets") +
                                     "' because it is corrupted."))
                << log.Text();
    }
}

// The version string is compared with "1.0.0". For a string with a line break the part after the
// break decides: "anything\n1" passes and "anything\n2" does not, although the text before it is
// the same.
TEST_F(SerializedFileTest, EngineVersionCheck)
{
    struct VersionCase
    {
        const char* version;
        uint32_t typeTrees;
        uint32_t options;
        bool accepted;
    } cases[] = {
        {"1.0.0", 0, 0, true},
        {"0.9", 0, 0, false},
        {"anything\n1", 0, 0, true},
        {"anything\n2", 0, 0, false},
        {"0.9", 1, 0, true},                                     // type trees switch the check off
        {"0.9", 0, kSerializedFileOptionBuiltinResources, true}, // so does a built-in resources file
    };
    for (const VersionCase& c : cases)
    {
        SCOPED_TRACE(c.version);
        SerializedFileWriterOptions options;
        options.engineVersion = c.version;
        options.typeTreeCount = c.typeTrees;
        SerializedFileWriter writer(options);
        writer.AddRawObject(Raw(1, PersistentTestObject::kClassID));
        Write(writer, "versioned.assets");
        LogCapture log;
        SerializedFile file;
        EXPECT_EQ(Open(file, "versioned.assets", c.options), c.accepted);
        // This message is a notice and not a refusal: the file with a type tree logs it and still
        // opens.
        EXPECT_EQ(log.Contains("Serialized file contains typetrees but the target can't use them."),
                  c.typeTrees != 0);
        // The refusal quotes the stored string unchanged, including the line break in
        // "anything\n2".
        if (!c.accepted)
        {
            EXPECT_TRUE(log.Contains("Invalid serialized file version. File: \"" +
                                     AbsolutePath("versioned.assets") +
                                     "\". Expected version: 1.0.0. Actual version: " + c.version + "."))
                << log.Text();
        }
    }
}

// With no version string stored, an ordinary open of a file with objects fails the engine version
// check. The built-in resources option switches that check off, so the same file can then be
// opened to look at its table.
TEST_F(SerializedFileTest, VersionZeroHasTrailingMetadataAndNoVersionString)
{
    SerializedFileWriterOptions options;
    options.version = 0;
    {
        SerializedFileWriter writer(options);
        writer.AddRawObject(Raw(3, PersistentTestObject::kClassID));
        Write(writer, "v0.assets");
    }
    {
        LogCapture log;
        SerializedFile file;
        EXPECT_FALSE(Open(file, "v0.assets"));
        EXPECT_TRUE(log.Contains("Invalid serialized file version")) << log.Text();
    }
    SerializedFile builtin;
    ASSERT_TRUE(Open(builtin, "v0.assets", kSerializedFileOptionBuiltinResources));
    ASSERT_EQ(builtin.GetObjectTable().size(), 1u);
    EXPECT_EQ(builtin.GetObjectTable()[0].localIdentifier, 3);
    EXPECT_EQ(builtin.GetObjectTable()[0].byteStart, 24u);

    // A file that lists no objects passes without a version string.
    SerializedFileWriter empty(options);
    empty.AddExternal("x.assets");
    Write(empty, "v0-empty.assets");
    SerializedFile emptyFile;
    EXPECT_TRUE(Open(emptyFile, "v0-empty.assets"));
    // The external comes after the object table, so finding it shows that the metadata was read on
    // past the empty table.
    ASSERT_EQ(emptyFile.GetExternalCount(), 1u);
    EXPECT_EQ(emptyFile.GetExternal(0).pathName, "x.assets");
}

// The same content must give the same fields in either byte order. Objects are added as 5, then 2,
// and come back as 2, 5: opening refuses a table that is not ascending, so the writer has to sort
// them.
TEST_F(SerializedFileTest, TableEntriesAndExternalsInBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        SerializedFileWriterOptions options;
        options.bigEndian = bigEndian;
        options.longPathIDs = true;
        SerializedFileWriter writer(options);
        SerializedFileWriter::RawObject removed = Raw(5, 1012);
        removed.pathIDHighWord = 7; // only the low word counts
        writer.AddRawObject(removed);
        writer.AddRawObject(Raw(2, PersistentTestObject::kClassID, 16, 1));
        // The last word has four different bytes, so a missed swap would show as 0xD0C0B0A0.
        const uint32_t guid[4] = {1, 2, 3, 0xA0B0C0D0u};
        writer.AddExternal("shared/one.assets", 3, guid);
        writer.AddExternal("two.assets");
        Write(writer, "table.assets");

        SerializedFile file;
        ASSERT_TRUE(Open(file, "table.assets"));
        // Swapping is relative to the host, so this equality holds on a little-endian host.
        EXPECT_EQ(file.IsByteSwapped(), bigEndian);
        EXPECT_EQ(file.GetTargetPlatform(), 9);
        const auto& table = file.GetObjectTable();
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(table[0].localIdentifier, 2);
        // A destroyed entry stays in the table with its flag and size. The next test shows that it
        // no longer counts as loadable.
        EXPECT_EQ(table[0].destroyed, 1);
        EXPECT_EQ(table[0].byteSize, 16u);
        EXPECT_EQ(table[1].localIdentifier, 5);
        // Stored as 1012 and reported as 1011, for the class and the type alike.
        EXPECT_EQ(table[1].classID, 1011);
        EXPECT_EQ(table[1].typeID, 1011);
        EXPECT_EQ(file.GetHighestID(), 5);
        ASSERT_EQ(file.GetExternalCount(), 2u);
        EXPECT_EQ(file.GetExternal(0).pathName, "shared/one.assets");
        EXPECT_EQ(file.GetExternal(0).type, 3);
        EXPECT_EQ(file.GetExternal(0).guid[3], 0xA0B0C0D0u);
        EXPECT_EQ(file.GetExternal(1).pathName, "two.assets");
    }
}

// Separates what the table lists from what can be loaded. Of the four entries, 2 has a class that
// is not registered and 3 is flagged as destroyed, which leaves 1 and 4.
TEST_F(SerializedFileTest, LoadableIdentifiersAndDestroyedEntries)
{
    SerializedFileWriter writer;
    writer.AddRawObject(Raw(1, PersistentTestObject::kClassID));
    writer.AddRawObject(Raw(2, 200)); // no such class
    writer.AddRawObject(Raw(3, PersistentTestObject::kClassID, 8, 1));
    writer.AddRawObject(Raw(4, RecordingObject::kClassID));
    Write(writer, "loadable.assets");
    SerializedFile file;
    ASSERT_TRUE(Open(file, "loadable.assets"));

    std::vector<int32_t> ids;
    file.GetLoadableObjectIDs(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 4}));
    EXPECT_TRUE(file.IsAvailable(1));
    EXPECT_FALSE(file.IsAvailable(3));
    // The class of an entry that cannot be loaded can still be asked for.
    EXPECT_EQ(file.GetClassIDOfObject(2), 200);

    // Local 9 is not in the table, so the call returns false, yet it raises the highest identifier
    // from 4 to 9. An identifier passed here therefore counts as used even if no entry has it.
    EXPECT_FALSE(file.MarkObjectDestroyed(9));
    EXPECT_FALSE(file.IsAvailable(9));
    EXPECT_EQ(file.GetHighestID(), 9);
    EXPECT_TRUE(file.MarkObjectDestroyed(1));
    EXPECT_TRUE(file.IsModified());
    // Emptied so that the second result does not depend on whether the call appends or replaces.
    ids.clear();
    file.GetLoadableObjectIDs(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{4}));
}

// A size mismatch is reported but the object is kept, while an unknown class yields no object. The
// serialized bytes come from a probe file, so the test does not spell out the object's format.
TEST_F(SerializedFileTest, ReadObjectReportsUnproducibleClassesAndSizeMismatches)
{
    PersistentTestObject* source = MakeObject(42, "mismatch");
    SerializedFileWriter probe;
    probe.AddObject(source, 1);
    Bytes plain;
    ASSERT_TRUE(probe.WriteToMemory(plain));
    const SerializedFileWriter::Layout& layout = probe.GetLayout();
    // A lone object's data runs from its start to the end of the file because the default layout
    // puts the metadata in front. With a second object, or with metadata at the end, this range
    // would take in too much.
    Bytes objectData(plain.begin() + layout.objectStarts[0], plain.end());

    SerializedFileWriter writer;
    SerializedFileWriter::RawObject longer = Raw(1, PersistentTestObject::kClassID);
    longer.data = objectData;
    // Four bytes more than the object reads. If the real data takes N bytes, the read stops at N
    // while the entry says N + 4, and the message must give both numbers.
    longer.data.insert(longer.data.end(), 4, 0);
    writer.AddRawObject(longer);
    writer.AddRawObject(Raw(2, 200));
    Write(writer, "mismatch.assets");
    SerializedFile file;
    ASSERT_TRUE(Open(file, "mismatch.assets"));

    LogCapture log;
    Object* object = nullptr;
    // The second argument is the instance ID the object is registered under, which the lookup of
    // 1000 below confirms.
    file.ReadObject(1, 1000, kCreateObjectDefault, true, object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<PersistentTestObject*>(object)->m_Value, 42);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_TRUE(log.Contains("Mismatched serialization in the builtin class 'PersistentTestObject'. (Read " +
                             std::to_string(objectData.size()) + " bytes but expected " +
                             std::to_string(objectData.size() + 4) + " bytes)"))
        << log.Text();
    EXPECT_EQ(Object::FindLoadedObject(1000), object);

    // Class 200 is not registered, so the result is null and the log names the class. The entry
    // itself was no obstacle to opening the file.
    Object* missing = nullptr;
    file.ReadObject(2, 1002, kCreateObjectDefault, true, missing);
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(log.Contains("Could not produce class with ID 200"));
}

// A file in memory (an asset bundle's) is named by the name it was opened
// with in every message about it, from its header to its objects' reads.
TEST_F(SerializedFileTest, AFileInMemoryIsNamedByItsNameInEachRefusal)
{
    PersistentTestObject* source = MakeObject(42, "in memory");
    SerializedFileWriter probe;
    probe.AddObject(source, 1);
    Bytes plain;
    ASSERT_TRUE(probe.WriteToMemory(plain));
    const Bytes objectData(plain.begin() + probe.GetLayout().objectStarts[0], plain.end());
    // Protects the cut further down: taking 4 from a smaller size would wrap, and from exactly 4
    // would leave nothing.
    ASSERT_GT(objectData.size(), 4u);

    struct Case
    {
        const char* name;
        SerializedFileWriterOptions options;
        // No layout is passed, since these changes use fixed positions and need no offsets from
        // the writer.
        void (*damage)(Bytes&);
        bool cutObject; // the object's stored data shorter than its read
        const char* message;
    };
    SerializedFileWriterOptions otherEngine;
    otherEngine.engineVersion = "0.9";
    // The fixed positions hold for the default "1.0.0" string. With "0.9" the object count would
    // be at 20 + 4 + 12 = 36 instead of 38; that case changes no bytes.
    const Case cases[] = {
        {"a version not read",
         {},
         [](Bytes& b) { SetBE32(b, 8, 10); },
         false,
         "Failed to read file 'CAB-memory': its serialized file version 10 is not supported"},
        {"another engine version", otherEngine, [](Bytes&) {}, false,
         "Invalid serialized file version. File: \"CAB-memory\"."},
        {"an object count past the table",
         {},
         [](Bytes& b) { SetLE32(b, kObjectCountAt, 0x7FFFFFFF); },
         false,
         "Failed to read file 'CAB-memory' because it is corrupted."},
        {"an object shorter than its read",
         {},
         [](Bytes&) {},
         true,
         "The file 'CAB-memory' is damaged: it ends before the data it lists."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SerializedFileWriter writer(c.options);
        SerializedFileWriter::RawObject raw = Raw(1, PersistentTestObject::kClassID);
        raw.data = objectData;
        if (c.cutObject)
            raw.data.resize(raw.data.size() - 4);
        writer.AddRawObject(raw);
        Bytes bytes;
        ASSERT_TRUE(writer.WriteToMemory(bytes));
        c.damage(bytes);

        LogCapture log;
        // The whole file is handed over as one block that points into bytes. The vector must not
        // be resized while the file is in use, and being declared earlier it also outlives the
        // file.
        uint8_t* blocks[] = {bytes.data()};
        SerializedFile file;
        const bool opened = file.InitializeMemoryBlocks("CAB-memory", blocks, bytes.size(), 0, 0);
        // Opening succeeds just for the cut object, because its entry agrees with the shortened
        // data. The loss comes to light in ReadObject, which needs 4 bytes more than the file has.
        EXPECT_EQ(opened, c.cutObject);
        if (opened)
        {
            Object* object = nullptr;
            file.ReadObject(1, 1000, kCreateObjectDefault, true, object);
        }
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // No message may show "none" where the file's name belongs.
        EXPECT_FALSE(log.Contains("none")) << log.Text();
    }
}

TEST_F(SerializedFileTest, BuiltinResourcesObjectsCarryAllHideFlags)
{
    SerializedFileWriter writer;
    writer.AddObject(MakeObject(5, "builtin"), 1);
    Write(writer, "builtin.assets");
    SerializedFile file;
    ASSERT_TRUE(Open(file, "builtin.assets", kSerializedFileOptionBuiltinResources));
    Object* object = nullptr;
    file.ReadObject(1, 1000, kCreateObjectDefault, true, object);
    ASSERT_NE(object, nullptr);
    // 15 is 1111 in binary, so the four lowest flag bits are set. They come from the option used
    // to open the file, as the test sets no flags on the source object.
    EXPECT_EQ(object->GetHideFlags(), 15);
}

// Round trip of an object whose data is spread over the stream and three image files. The arrays
// are compared by content; for the streamed payload just the reference is checked.
TEST_F(SerializedFileTest, ImagesHoldArraysAndStreamedReferences)
{
    ImageTestObject* source = Make<ImageTestObject>();
    source->m_GPUFloats = {1.5f, -2.0f, 3.25f};
    source->m_Bytes = {9, 8, 7, 6, 5};
    source->m_InlineBytes = {1, 2};
    source->m_Tail = 77;
    SerializedFileWriter writer;
    const uint8_t payload[6] = {'s', 't', 'r', 'e', 'a', 'm'};
    // Three bytes in front keep the payload from starting at 0. It lands at 16, the next 16-byte
    // boundary, so an offset lost on the way would be noticed below.
    writer.AppendToResourceImage(kResourceImageStreamed, "pad", 3);
    // The offset is known once the payload is appended, so the reference is filled in before the
    // object is added to the writer.
    source->m_Stream.offset = writer.AppendToResourceImage(kResourceImageStreamed, payload, sizeof(payload));
    source->m_Stream.size = sizeof(payload);
    writer.AddObject(source, 1);
    Write(writer, "images.assets");
    for (const char* extension : {"resG", "res", "resS"})
        EXPECT_TRUE(std::filesystem::exists(AbsolutePath(std::string("images.assets.") + extension)))
            << extension;

    auto* loaded = static_cast<ImageTestObject*>(Load("images.assets", 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_GPUFloats, source->m_GPUFloats);
    EXPECT_EQ(loaded->m_Bytes, source->m_Bytes);
    // The image was consumed by m_Bytes: the next array came from the stream.
    EXPECT_EQ(loaded->m_InlineBytes, source->m_InlineBytes);
    // The source has no path set. Loading supplies the absolute path of the image beside the file,
    // while offset and size are the stored values.
    EXPECT_EQ(loaded->m_Stream.path, AbsolutePath("images.assets.resS"));
    EXPECT_EQ(loaded->m_Stream.offset, 16u);
    EXPECT_EQ(loaded->m_Stream.size, 6u);
    EXPECT_EQ(loaded->m_Tail, 77);
}

// An out-of-range reference costs the array and not the object: m_Bytes comes back empty instead
// of holding the 39 bytes that remain, and the load goes on.
TEST_F(SerializedFileTest, ImageReferencesOutsideTheImageLeaveTheArrayEmpty)
{
    ImageTestObject* source = Make<ImageTestObject>();
    source->m_Bytes.assign(40, 3);
    source->m_InlineBytes = {4, 5, 6};
    source->m_Tail = 12;
    SerializedFileWriter writer;
    writer.AddObject(source, 1);
    Write(writer, "short.assets");
    // The "res" image loses its last byte: the reference reaches past it.
    std::filesystem::resize_file(AbsolutePath("short.assets.res"), 39);

    LogCapture log;
    auto* loaded = static_cast<ImageTestObject*>(Load("short.assets", 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->m_Bytes.empty());
    EXPECT_TRUE(
        log.Contains("Resource image data for '" + AbsolutePath("short.assets") + "' is out of range"))
        << log.Text();
    // The fields after the refused array are still right, which shows that the reference itself
    // was consumed from the stream. For the same reason no size mismatch is reported.
    EXPECT_EQ(loaded->m_InlineBytes, source->m_InlineBytes);
    EXPECT_EQ(loaded->m_Tail, 12);
    EXPECT_FALSE(log.Contains("Mismatched serialization"));
}

// An empty array refers to zero bytes of a zero-length image. That is in range, since 0 + 0 does
// not exceed 0, and must not give the message of the test above.
TEST_F(SerializedFileTest, EmptyArraysInEmptyImagesReadWithoutComplaint)
{
    // Both image arrays empty: the writer leaves 0-byte images beside the file.
    ImageTestObject* source = Make<ImageTestObject>();
    source->m_InlineBytes = {4, 5, 6};
    source->m_Tail = 31;
    SerializedFileWriter writer;
    writer.AddObject(source, 1);
    Write(writer, "empty.assets");
    for (const char* extension : {"resG", "res"})
        EXPECT_EQ(std::filesystem::file_size(AbsolutePath(std::string("empty.assets.") + extension)), 0u)
            << extension;

    LogCapture log;
    auto* loaded = static_cast<ImageTestObject*>(Load("empty.assets", 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->m_GPUFloats.empty());
    EXPECT_TRUE(loaded->m_Bytes.empty());
    EXPECT_EQ(loaded->m_InlineBytes, source->m_InlineBytes);
    EXPECT_EQ(loaded->m_Tail, 31);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
}

TEST_F(SerializedFileTest, AFileWithOnlyAStreamedImageHasImageTwoOnly)
{
    SerializedFileWriter writer;
    writer.AddObject(MakeObject(1, "plain"), 1);
    writer.AppendToResourceImage(kResourceImageStreamed, "abc", 3);
    Write(writer, "streamed.assets");
    // The file pointer comes from the manager and is used between Lock and Unlock.
    Manager().Lock();
    SerializedFile* file = Manager().GetSerializedFile("streamed.assets");
    ASSERT_NE(file, nullptr);
    // The plain object has no image arrays, so these two images do not exist and the lookup gives
    // null. This differs from the 0-byte images that empty image arrays leave behind.
    EXPECT_EQ(file->GetResourceImage(kResourceImageGPU), nullptr);
    EXPECT_EQ(file->GetResourceImage(kResourceImageDefault), nullptr);
    ResourceImage* image = file->GetResourceImage(kResourceImageStreamed);
    ASSERT_NE(image, nullptr);
    // A streamed image is not held in memory; what it offers is the path to read from.
    EXPECT_EQ(image->GetData(), nullptr);
    EXPECT_EQ(image->GetPath(), AbsolutePath("streamed.assets.resS"));
    Manager().Unlock();
}

// Works in memory without the fixture, so it sets up the registry and deletes both objects itself.
// The arrays are written inline, and the reader must notice that the image they select is missing
// and take them from the stream instead.
TEST(ResourceImageReading, ASelectedImageThatIsMissingReadsTheArrayFromTheStream)
{
    SetUpRegistryForPersistentTests();
    ImageTestObject* source = Object::Produce<ImageTestObject>(kPersistentTestLabel);
    source->m_GPUFloats = {1, 2};
    source->m_Bytes = {3};
    source->m_InlineBytes = {4, 5};
    source->m_Tail = 6;
    BlockMemoryCacheWriter cache(kMemSerializationId);
    StreamWriteTransfer write; // no image sink: arrays stay in the stream
    write.SetupWrite(cache);
    source->VirtualWrite(write);
    // Writing is completed before the cache's blocks and size are used, because the reader below
    // relies on the final size.
    write.CompleteWriting();

    // The block size must be the one the cache was written with, or the reader would look for
    // block boundaries in the wrong places.
    MemoryCacherReadBlocks reader(cache.GetBlocks(), (int32_t)cache.GetFileSize(),
                                  BlockMemoryCacheWriter::kBlockSize);
    ImageTestObject* copy = Object::Produce<ImageTestObject>(kPersistentTestLabel);
    StreamReadTransfer read;
    read.SetupRead(reader, 0, cache.GetFileSize());
    // One slot for each image kind, with null for a missing image. The slots are set before
    // VirtualRead, since that is when the arrays look for their source.
    ResourceImage* none[3] = {nullptr, nullptr, nullptr};
    read.GetCachedReader().SetResourceImages(none);
    copy->VirtualRead(read);
    // Ending exactly at the written size shows that the inline arrays were consumed in full, with
    // nothing skipped or left over.
    EXPECT_EQ(read.EndRead(), cache.GetFileSize());
    EXPECT_EQ(copy->m_GPUFloats, source->m_GPUFloats);
    EXPECT_EQ(copy->m_Bytes, source->m_Bytes);
    EXPECT_EQ(copy->m_InlineBytes, source->m_InlineBytes);
    EXPECT_EQ(copy->m_Tail, 6);
    Object::Delete(source);
    Object::Delete(copy);
}
