// Web-stream archives written by the tool, decoded by the loader's own
// thread as a download would feed them: round trips byte for byte, the
// header parser's answers, levels and readiness, and a table of hostile
// archives that must each fail with a clear error.
#include "Runtime/Loading/WebStream/WebStreamFile.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Tests/Support/LogCapture.h"
#include "tools/WebStreamWriter/WebStreamWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The same size and seed give the same bytes, so a test can rebuild its expected data by calling
// this again. Bytes 0 to 63 are 0, 64 to 127 are noise, 128 to 191 are 2, and so on; the run value
// wraps to 0 at byte 16384.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    std::vector<uint8_t> data(size);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; i++)
    {
        // Advances inside the runs too, so a noise byte depends only on the seed and its position.
        state = state * 1103515245u + 12345u;
        // Runs of equal bytes so LZMA has something to find, noise between.
        data[i] = (i / 64) % 2 == 0 ? (uint8_t)(i / 64) : (uint8_t)(state >> 24);
    }
    return data;
}

// A loader fed the archive in pieces of the given size, then decoded to the
// end. The caller releases it.
WebStreamLoader* Decode(const std::vector<uint8_t>& archive, size_t piece, uint32_t crc = 0)
{
    // The reference taken here is the one the caller drops with Release. The loaders are counted
    // across tests, so one that is missed shows up in the closing count checks.
    WebStreamLoader* loader = new WebStreamLoader(std::string(), 0, crc);
    loader->AddRef();
    size_t at = 0;
    // Needs a piece above 0, since a step of 0 would never move on. An empty archive skips the
    // loop and queues only the end.
    while (at < archive.size())
    {
        const size_t step = std::min(piece, archive.size() - at);
        loader->QueueData(archive.data() + at, step, false);
        at += step;
    }
    // The end is queued as a call of its own without data, so the last piece arrives before the
    // loader can know that it is the last.
    loader->QueueData(nullptr, 0, true);
    loader->WaitForDecode();
    return loader;
}

// Copies the range from begin up to, but not including, end. A failed copy is reported without
// stopping the test, and the zero-filled buffer is still returned for the caller to compare.
std::vector<uint8_t> FileBytes(FileStream& reader, const WebStreamDirectoryEntry& entry)
{
    std::vector<uint8_t> bytes((size_t)(entry.end - entry.begin));
    EXPECT_TRUE(reader.CopyBytes(entry.begin, entry.end, bytes.data()));
    return bytes;
}

TEST(WebStreamArchiveTest, ArchivesReadBackByteForByte)
{
    struct Case
    {
        const char* what;
        bool compressed;
        std::vector<WebStreamArchiveFile> files;
        size_t piece;
    };
    // Mixes a file longer than two 777-byte pieces, an empty one, whose begin and end must
    // coincide, and a name with a subdirectory, which has to stay legal beside the refused names
    // of the hostile table.
    const std::vector<WebStreamArchiveFile> many = {
        {"CAB-first", Pattern(1000, 1)},
        {"CAB-second", Pattern(250000, 2)}, // spans three blocks
        {"empty", {}},
        {"sub/third.resS", Pattern(70000, 3)},
    };
    // The piece size decides how the data is cut: 777 splits files at uneven places, while 1 << 22
    // is larger than the whole archive and feeds it in a single call.
    const Case cases[] = {
        {"compressed, one file", true, {{"CAB-only", Pattern(5000, 4)}}, 1 << 20},
        {"stored, one file", false, {{"CAB-only", Pattern(5000, 4)}}, 1 << 20},
        {"compressed, many files, small pieces", true, many, 777},
        {"stored, many files, small pieces", false, many, 777},
        {"compressed, many files, one piece", true, many, 1 << 22},
        {"stored, no files", false, {}, 100},
    };
    for (const Case& c : cases)
    {
        WebStreamWriterOptions options;
        options.compressed = c.compressed;
        const std::vector<uint8_t> archive = WriteWebStreamArchive(c.files, options);
        // Passing the CRC of the source files makes this a check that the tool and the loader
        // compute it alike, as a mismatch would fail the archive.
        WebStreamLoader* loader = Decode(archive, c.piece, WebStreamFilesCRC(c.files));
        EXPECT_FALSE(loader->HasFailed()) << c.what << ": " << loader->GetError();
        EXPECT_TRUE(loader->IsFinished()) << c.what;
        EXPECT_TRUE(loader->IsDone()) << c.what;
        FileStream* reader = loader->GetReader();
        ASSERT_NE(reader, nullptr) << c.what;
        EXPECT_EQ(reader->GetType(),
                  c.compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory);
        // Fatal on a mismatch, because the loop below indexes both lists with the same i. Names
        // are compared by position, so the directory has to keep the order in which the files were
        // given.
        ASSERT_EQ(reader->m_Files.size(), c.files.size()) << c.what;
        for (size_t i = 0; i < c.files.size(); i++)
        {
            EXPECT_EQ(reader->m_Files[i].name, c.files[i].name) << c.what;
            EXPECT_TRUE(FileBytes(*reader, reader->m_Files[i]) == c.files[i].data)
                << c.what << " " << c.files[i].name;
        }
        loader->Release();
    }
    EXPECT_EQ(GetWebStreamLoaderCount(), 0) << "released loaders leave the list";
}

TEST(WebStreamArchiveTest, HeaderParserAnswers)
{
    WebStreamWriterOptions options;
    WebStreamLayout layout;
    const std::vector<uint8_t> archive = WriteWebStreamArchive({{"CAB-a", Pattern(10, 1)}}, options, &layout);
    WebStreamHeader header;
    // Each shorter prefix, the empty one included, must ask for more data. Answering invalid here
    // would reject a good download merely because its header arrived in parts.
    for (uint32_t cut = 0; cut < layout.headerSize; cut++)
        EXPECT_EQ(ParseWebStreamHeader(header, archive.data(), archive.data() + cut), kWebStreamNeedMoreData)
            << cut;
    // Exactly headerSize bytes are enough; the parser may not wait for any of the body.
    ASSERT_EQ(ParseWebStreamHeader(header, archive.data(), archive.data() + layout.headerSize),
              kWebStreamHeaderParsed);
    EXPECT_TRUE(header.compressed);
    EXPECT_EQ(header.headerSize, layout.headerSize);
    EXPECT_EQ(header.completeFileSize, archive.size());

    struct Case
    {
        const char* what;
        std::string bytes;
        WebStreamParseResult result;
    };
    // The lengths are given explicitly because a plain literal would end at its embedded zero.
    // That zero completes the signature and allows a verdict: html without one could still be an
    // unfinished string, so it only asks for more data.
    const Case cases[] = {
        {"another signature", std::string("UnityWeb\0", 9), kWebStreamInvalid},
        {"a longer signature", std::string("VelmoWebX\0", 10), kWebStreamInvalid},
        {"html", "<html><body>not found</body></html>", kWebStreamNeedMoreData},
        {"html with a zero", std::string("<html>\0", 7), kWebStreamInvalid},
    };
    for (const Case& c : cases)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(ParseWebStreamHeader(header, bytes, bytes + c.bytes.size()), c.result) << c.what;
    }

    // Format 1 has neither trailing value; format 3 needs both.
    for (uint32_t version : {0u, 1u, 2u, 3u})
    {
        WebStreamWriterOptions versioned;
        versioned.formatVersion = version;
        WebStreamLayout where;
        const std::vector<uint8_t> bytes = WriteWebStreamArchive({}, versioned, &where);
        // Declared inside the loop so that a complete size parsed for one version can't pass for
        // that of the next.
        WebStreamHeader parsed;
        EXPECT_EQ(ParseWebStreamHeader(parsed, bytes.data(), bytes.data() + where.headerSize),
                  kWebStreamHeaderParsed)
            << version;
        EXPECT_EQ(parsed.completeFileSize, version >= 2 ? bytes.size() : 0u) << version;
    }

    // More levels to load first than levels.
    std::vector<uint8_t> tooMany = archive;
    // Header words are big-endian, so this is the lowest byte of the word just before the level
    // count, the one holding how many levels to load first.
    tooMany[layout.levelCountField - 1] = 5;
    EXPECT_EQ(ParseWebStreamHeader(header, tooMany.data(), tooMany.data() + tooMany.size()),
              kWebStreamInvalid);
}

TEST(WebStreamArchiveTest, ReadyAfterTheFirstLevelsAndDoneOnlyAfterTheCRCWithOne)
{
    const std::vector<WebStreamArchiveFile> files = {{"CAB-level", Pattern(20000, 7)},
                                                     {"CAB-rest", Pattern(300000, 8)}};
    uint32_t directorySize = 0;
    const std::vector<uint8_t> body = BuildWebStreamBody(files, &directorySize);
    WebStreamWriterOptions options;
    options.compressed = false;
    // Level ends are offsets into the decoded body, directory included. The first file starts at
    // the directory size rounded up to 16: for 39 bytes, 39 + 15 = 54 masks down to 48, so the
    // first level ends at 20048.
    options.levelEnds = {((directorySize + 15u) & ~15u) + 20000, (uint32_t)body.size()};
    options.levelsToLoadFirst = 1;
    const std::vector<uint8_t> archive = WrapWebStreamBody(body, options);

    // A CRC of 0 means there is none to check. The same archive runs both ways, since only the
    // moment when IsDone turns true may differ.
    for (uint32_t crc : {0u, WebStreamFilesCRC(files)})
    {
        WebStreamLoader* loader = new WebStreamLoader(std::string(), 0, crc);
        loader->AddRef();
        // Two full chunks: the first level and part of the second file.
        const size_t part = 2 * 0x20000;
        ASSERT_LT(part, archive.size());
        loader->QueueData(archive.data(), part, false);
        // Frames until the decode thread has got that far; bounded, so a
        // fault fails instead of hanging.
        for (int frame = 0; frame < 20000 && loader->GetLevelsComplete() == 0; frame++)
        {
            UpdateAllWebStreamLoaders();
            Thread::Sleep(0.001);
        }
        EXPECT_EQ(loader->GetLevelsComplete(), 1);
        EXPECT_TRUE(loader->IsReady());
        EXPECT_EQ(loader->IsDone(), crc == 0) << "with a CRC only the whole archive counts";
        {
            // The decode thread may still be working on the reader, so its file list is read under
            // the lock. The inner scope gives the lock back before more data is queued.
            Mutex::AutoLock lock(loader->GetReader()->m_Mutex);
            ASSERT_EQ(loader->GetReader()->m_Files.size(), 1u) << "only complete files are listed";
        }
        // Here the remaining bytes and the end flag travel in one call, unlike in Decode, which
        // sends the end separately.
        loader->QueueData(archive.data() + part, archive.size() - part, true);
        loader->WaitForDecode();
        EXPECT_TRUE(loader->IsDone());
        EXPECT_EQ(loader->GetLevelsComplete(), 2);
        EXPECT_FALSE(loader->HasFailed()) << loader->GetError();
        loader->Release();
    }
    EXPECT_EQ(GetWebStreamLoaderCount(), 0);
}

TEST(WebStreamArchiveTest, HostileArchivesFailWithAClearError)
{
    const std::vector<WebStreamArchiveFile> files = {{"CAB-a", Pattern(3000, 1)},
                                                     {"CAB-b", Pattern(5000, 2)}};
    uint32_t directorySize = 0;
    const std::vector<uint8_t> body = BuildWebStreamBody(files, &directorySize);
    // Directory offsets: count at 0, "CAB-a\0" at 4, its offset at 10 and
    // size at 14, "CAB-b\0" at 18, its offset at 24 and size at 28.
    auto withWord = [](std::vector<uint8_t> bytes, size_t at, uint32_t value)
    {
        bytes[at] = (uint8_t)(value >> 24);
        bytes[at + 1] = (uint8_t)(value >> 16);
        bytes[at + 2] = (uint8_t)(value >> 8);
        bytes[at + 3] = (uint8_t)value;
        return bytes;
    };
    // Rebuilds the body instead of patching it, because a name of another length shifts the
    // directory fields and the file data behind it.
    auto renamed = [&](const char* first)
    {
        std::vector<WebStreamArchiveFile> named = files;
        named[0].name = first;
        return BuildWebStreamBody(named);
    };
    WebStreamWriterOptions stored;
    stored.compressed = false;
    WebStreamWriterOptions compressed;
    WebStreamLayout layout;
    // The layout is taken from the compressed archive but is also used to patch the stored one, so
    // both headers must keep their fields at the same offsets.
    const std::vector<uint8_t> good = WrapWebStreamBody(body, compressed, &layout);
    const std::vector<uint8_t> goodStored = WrapWebStreamBody(body, stored);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> archive;
        // Searched for as a substring, so a case can leave out the parts of a message that hold
        // computed numbers.
        const char* error;
        uint32_t crc;
    };
    std::vector<Case> cases;
    cases.push_back({"nothing at all", {}, "Bad file length.", 0});
    // Some cuts fall inside a word, and the last one lacks a single byte. The parser keeps asking
    // for more, so the failure has to come once the data is known to have ended.
    for (uint32_t cut :
         {4u, 9u, 12u, 18u, layout.headerSizeField + 2, layout.levelCountField + 3, layout.headerSize - 1})
        cases.push_back({"truncated in the header", std::vector<uint8_t>(good.begin(), good.begin() + cut),
                         "Invalid Velmo Web File (Can't parse header).", 0});
    cases.push_back({"header size past the end", withWord(good, layout.headerSizeField, 0x7fffffff),
                     "Invalid Velmo Web File (Can't parse header).", 0});
    cases.push_back({"level count past the end", withWord(good, layout.levelCountField, 0x10000000),
                     "Invalid Velmo Web File (Can't parse header).", 0});
    cases.push_back({"stored, complete size below the header",
                     withWord(goodStored, layout.completeSizeField, 3),
                     "Invalid Velmo Web File (Can't parse header).", 0});
    // Its level ends where the shortened body does, so only the length
    // check can tell.
    cases.push_back(
        {"stored, longer than it says",
         withWord(withWord(goodStored, layout.completeSizeField, (uint32_t)goodStored.size() - 100),
                  layout.levelCountField + 8, (uint32_t)body.size() - 100),
         "Bad file length.", 0});
    // Archives whose levels could never all complete: the download would
    // never be done.
    for (const std::vector<uint8_t>* archive : {&good, &goodStored})
    {
        // The number of levels to load first is cleared as well. Left above a level count of 0, it
        // would make the header itself invalid and give the parse error instead.
        cases.push_back(
            {"no levels",
             withWord(withWord(*archive, layout.levelCountField, 0), layout.levelCountField - 4, 0),
             "Invalid Velmo Web File (No levels).", 0});
        cases.push_back({"a level ending past the body",
                         withWord(*archive, layout.levelCountField + 8, (uint32_t)body.size() + 1),
                         "Invalid Velmo Web File (A level ends at", 0});
    }
    cases.push_back({"compressed, cut in the body", std::vector<uint8_t>(good.begin(), good.end() - 40),
                     "Bad file length.", 0});
    // An LZMA header has 13 bytes: one for the properties, four for the dictionary size and eight
    // for the decoded size.
    cases.push_back({"LZMA header too short",
                     std::vector<uint8_t>(good.begin(), good.begin() + layout.headerSize + 7),
                     "Invalid Velmo Web File (LZMA header to short, got 7, needed 13).", 0});
    {
        std::vector<uint8_t> badProperties = good;
        // A valid properties byte is below 9 * 5 * 5 = 225. The value 250 is fa in hex, which is
        // what the message prints.
        badProperties[layout.headerSize] = 250;
        cases.push_back({"LZMA properties out of range", badProperties,
                         "Invalid Velmo Web File (Couldn't Decode LZMA Header, Error 4, props: fa", 0});
    }
    {
        std::vector<uint8_t> corrupt = good;
        // Starting at 20 keeps the 13 header bytes whole, so the damage is met in the stream
        // itself. Where decoding notices it isn't fixed, hence the short expected text.
        for (size_t i = layout.headerSize + 20; i < corrupt.size(); i += 7)
            corrupt[i] ^= 0x5a;
        cases.push_back({"corrupt LZMA stream", corrupt, "Invalid Velmo Web File (", 0});
    }
    {
        // A decoded size of nearly 496 MiB (inside the default limit)
        // claimed by a tiny stream.
        std::vector<uint8_t> huge = good;
        // The decoded size is little-endian from byte 5 of the LZMA header, so byte 8 is its
        // fourth: 0x1f there stands for 31 * 16 MiB = 496 MiB.
        huge[layout.headerSize + 5] = 0xf0;
        huge[layout.headerSize + 8] = 0x1f;
        // Decoded as far as the data goes, without reserving the claimed size.
        cases.push_back({"decoded size far past the data", huge, "Bad file length.", 0});
    }
    // The directory cases patch the body before it is wrapped, so the header stays consistent and
    // only the directory check can object.
    cases.push_back({"file count past the directory",
                     WrapWebStreamBody(withWord(body, 0, 0x01000000), stored),
                     "Invalid Velmo Web File (Can't read Directory).", 0});
    cases.push_back({"file size past the archive", WrapWebStreamBody(withWord(body, 14, 0x00100000), stored),
                     "Invalid Velmo Web File (File 'CAB-a' lies outside the archive).", 0});
    // 0xffffff00 + 0x200 is 0x100 in 32 bits, which would seem to lie within the body. The sum has
    // to be checked without wrapping.
    cases.push_back({"offset plus size wrapping",
                     WrapWebStreamBody(withWord(withWord(body, 10, 0xffffff00), 14, 0x200), stored),
                     "lies outside the archive", 0});
    // Offset 0 is the file count itself, so the file would cover the directory. This is reported
    // like a file beyond the end.
    cases.push_back({"file over the directory", WrapWebStreamBody(withWord(body, 10, 0), stored),
                     "Invalid Velmo Web File (File 'CAB-a' lies outside the archive).", 0});
    // The directory takes 32 bytes, so CAB-b now starts at 42, in the middle of CAB-a's 3000
    // bytes.
    cases.push_back({"overlapping files", WrapWebStreamBody(withWord(body, 24, directorySize + 10), stored),
                     "Invalid Velmo Web File (Files 'CAB-a' and 'CAB-b' overlap).", 0});
    for (const char* name : {"../CAB-a", "/CAB-a", "sub/../../CAB-a", "C:CAB", "a//b", "./CAB-a"})
        cases.push_back(
            {"escaping name", WrapWebStreamBody(renamed(name), compressed), "(Bad file name '", 0});
    // A repeated name is refused wherever it stands, next to its twin or not.
    for (const std::vector<const char*>& names :
         {std::vector<const char*>{"CAB-a", "CAB-a", "CAB-b"},
          std::vector<const char*>{"CAB-a", "CAB-b", "CAB-a"},
          std::vector<const char*>{"CAB-b", "CAB-a", "CAB-c", "CAB-b"}})
    {
        std::vector<WebStreamArchiveFile> listed;
        for (size_t i = 0; i < names.size(); i++)
            listed.push_back({names[i], Pattern(100 + i, (uint32_t)i)});
        cases.push_back(
            {"name listed twice", WriteWebStreamArchive(listed, compressed), "' is listed twice).", 0});
    }
    // The archive itself is sound, so it decodes to the end before the comparison fails. Both
    // values are printed in hex.
    cases.push_back({"CRC differs", good, "CRC Mismatch. Provided 1234, calculated", 0x1234});

    for (const Case& c : cases)
    {
        LogCapture log;
        WebStreamLoader* loader = Decode(c.archive, 4096, c.crc);
        EXPECT_TRUE(loader->HasFailed()) << c.what;
        EXPECT_TRUE(loader->IsDone()) << c.what << ": a failed archive is done";
        EXPECT_NE(loader->GetError().find(c.error), std::string::npos)
            << c.what << ": " << loader->GetError();
        loader->Release();
    }
    EXPECT_EQ(GetWebStreamLoaderCount(), 0);
}

TEST(WebStreamArchiveTest, ABodyPastTheDecodedSizeLimitIsRefusedBeforeDecoding)
{
    const std::vector<WebStreamArchiveFile> files = {{"CAB-big", Pattern(300000, 4)}};
    const std::vector<uint8_t> body = BuildWebStreamBody(files);
    WebStreamWriterOptions stored;
    stored.compressed = false;
    const uint64_t limit = 0x10000;
    // Checked before the limit is changed, so a failure here leaves the test without a lowered
    // limit behind it.
    ASSERT_GT(body.size(), limit);
    // The limit is shared by all loaders and outlives this test unless it is put back, which the
    // end of the test does.
    SetWebStreamDecodedSizeLimit(limit);
    for (const WebStreamWriterOptions& options : {WebStreamWriterOptions(), stored})
    {
        WebStreamLoader* loader = Decode(WrapWebStreamBody(body, options), 4096);
        EXPECT_TRUE(loader->HasFailed()) << options.compressed;
        EXPECT_TRUE(loader->IsDone()) << options.compressed;
        // Both forms must name the same size: the decoded one, even for the compressed archive,
        // whose download is smaller.
        EXPECT_EQ(loader->GetError(), "Velmo Web File too large (it decodes to " +
                                          std::to_string(body.size()) + " bytes, the limit is 65536 bytes).");
        // Nothing of the body was decoded or kept.
        if (loader->GetReader() != nullptr)
        {
            EXPECT_EQ(loader->GetReader()->GetProcessedSize(), 0u) << options.compressed;
        }
        loader->Release();
    }
    // A body at the limit still decodes.
    SetWebStreamDecodedSizeLimit(body.size());
    WebStreamLoader* loader = Decode(WrapWebStreamBody(body, WebStreamWriterOptions()), 4096);
    EXPECT_FALSE(loader->HasFailed()) << loader->GetError();
    loader->Release();
    SetWebStreamDecodedSizeLimit(kDefaultWebStreamDecodedSizeLimit);
    EXPECT_EQ(GetWebStreamLoaderCount(), 0);
}

TEST(WebStreamArchiveTest, ReleasingWhileDecodingStopsTheThread)
{
    const std::vector<uint8_t> archive = WriteWebStreamArchive({{"CAB-big", Pattern(600000, 9)}});
    // Releases before any data, after a few bytes and halfway through the archive, so the thread
    // is caught at different stages.
    for (size_t part : {(size_t)0, (size_t)100, archive.size() / 2})
    {
        WebStreamLoader* loader = new WebStreamLoader(std::string(), 0, 0);
        loader->AddRef();
        loader->QueueData(archive.data(), part, false);
        // This drops the only reference while the thread may still be waiting for data. Release
        // has to end that wait and take the loader off the list, or the count below won't be 0.
        loader->Release(); // never told the data ended
    }
    EXPECT_EQ(GetWebStreamLoaderCount(), 0);
}
} // namespace
