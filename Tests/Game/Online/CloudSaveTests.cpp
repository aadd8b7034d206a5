// Google Play Games on this device (inert) and the cloud-save bytes: values,
// texts and their arrays go both ways in the binary object format; object
// graphs, other records and sizes the bytes cannot hold are refused.
#include "Game/Online/ZNGooglePlayGames.h"
#include "Game/ZN/ZNText.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using ZN::ZNGooglePlayForGameState;
using ZN::ZNGooglePlayGames;

// Turns an array into a string that gtest can compare and print. Null becomes "<null>", so it
// can't be mistaken for an empty array, and the explicit length keeps embedded zeros.
std::string Bytes(nabrix::ArrayOf<uint8_t>* array)
{
    return array == nullptr ? std::string("<null>")
                            : std::string(static_cast<const char*>(array->Data()), array->Length());
}

nabrix::ArrayOf<uint8_t>* Array(const std::string& bytes)
{
    auto* array = nabrix::ArrayOf<uint8_t>::New((int32_t)bytes.size());
    // An empty string gives an array of length 0 with nothing to copy.
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

// A literal's bytes up to (not including) its terminating zero, embedded
// zeros and all: no count to get wrong.
template <size_t N> std::string Literal(const char (&bytes)[N])
{
    return std::string(bytes, N - 1);
}

// The length is given because the literal contains zeros: built without it, the string would end
// at the very first byte.
const std::string kHeader("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00", 17);

TEST(CloudSaveTest, ValuesTextsAndTheirArraysGoBothWays)
{
    // A text as the class library writes it.
    const std::string text = kHeader + std::string("\x06\x01\x00\x00\x00\x05hello\x0b", 12);
    // Comparing exact bytes pins the format itself; the loop below only shows that writer and
    // reader agree with each other.
    EXPECT_EQ(Bytes(ZNGooglePlayForGameState::ObjectToByteArray(ZN::Str("hello"))), text);
    EXPECT_EQ(
        ZN::Utf8(nabrix::Cast<System::String>(ZNGooglePlayForGameState::ByteArrayToAnObject(Array(text)))),
        "hello");

    // Covers a negative number and one that doesn't fit in 16 bits.
    auto* numbers = nabrix::ArrayOf<int32_t>::New(3);
    (*numbers)[0] = 1;
    (*numbers)[1] = -2;
    (*numbers)[2] = 300000;
    // Element 1 is left null on purpose, and element 2 is one letter that takes two bytes in
    // UTF-8.
    auto* texts = nabrix::ArrayOf<System::String*>::New(3);
    (*texts)[0] = ZN::Str("a");
    (*texts)[2] = ZN::Str("\xC3\xA9");
    auto* flags = nabrix::ArrayOf<bool>::New(2);
    (*flags)[1] = true;
    // One value of each supported kind. 1 << 40 doesn't fit in 32 bits, so a number cut short on
    // the way would be noticed.
    for (System::Object* value :
         {nabrix::BoxResult(int32_t(-7)), nabrix::BoxResult(int64_t(1) << 40), nabrix::BoxResult(2.5),
          nabrix::BoxResult(true), nabrix::BoxResult(1.5f), static_cast<System::Object*>(numbers),
          static_cast<System::Object*>(texts), static_cast<System::Object*>(flags)})
    {
        nabrix::ArrayOf<uint8_t>* bytes = ZNGooglePlayForGameState::ObjectToByteArray(value);
        ASSERT_NE(bytes, nullptr);
        System::Object* back = ZNGooglePlayForGameState::ByteArrayToAnObject(bytes);
        ASSERT_NE(back, nullptr);
        // The class is compared as well as the bytes, so a value can't come back as another type.
        EXPECT_EQ(back->klass, value->klass);
        // Writing the result a second time lets one check serve numbers, texts and arrays alike,
        // without a comparison for each type.
        EXPECT_EQ(Bytes(ZNGooglePlayForGameState::ObjectToByteArray(back)), Bytes(bytes));
    }
    EXPECT_EQ(ZNGooglePlayForGameState::ObjectToByteArray(nullptr), nullptr);
}

TEST(CloudSaveTest, OtherObjectsAndDamagedBytesAreRefused)
{
    LogCapture log;
    // A record with a class of its own is refused with null, not with an exception.
    EXPECT_EQ(ZNGooglePlayForGameState::ObjectToByteArray(nabrix::New<ZN::ZNFacebookUserInfo>()), nullptr);
    const std::string end("\x0b", 1);
    // A boxed 32-bit number, 1, under the class-library name given.
    const auto boxed = [](const char* name)
    {
        // The names used below, "System.Int32" and "System.Int64", both have 12 letters, so the
        // bytes around the name fit either one.
        return Literal("\x04\x01\x00\x00\x00\x0c") + name + Literal("\x01\x00\x00\x00\x07m_value\x00\x08") +
               Literal("\x01\x00\x00\x00");
    };
    // Shows that these handwritten bytes are readable, so that the refusal under the other name
    // can only be due to the name.
    System::Object* number =
        ZNGooglePlayForGameState::ByteArrayToAnObject(Array(kHeader + boxed("System.Int32") + end));
    ASSERT_NE(number, nullptr) << "the well-named box the refused case below renames";
    EXPECT_EQ(number->klass, nabrix::BoxResult(int32_t(1))->klass);
    // Apart from the empty input, each row starts with the valid header, so it is the part after
    // the header that gets it refused.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", kHeader},
        {"a class of its own", kHeader + Literal("\x05\x01\x00\x00\x00\x04") + "Evil" + end},
        {"a text longer than the bytes", kHeader + Literal("\x06\x01\x00\x00\x00\x7fhi") + end},
        {"a huge array", kHeader + Literal("\x0f\x01\x00\x00\x00\xff\xff\xff\x7f\x08") + end},
        {"a negative array", kHeader + Literal("\x0f\x01\x00\x00\x00\xff\xff\xff\xff\x08") + end},
        {"an unknown element type", kHeader + Literal("\x0f\x01\x00\x00\x00\x01\x00\x00\x00\x12x") + end},
        {"a boxed value under another name", kHeader + boxed("System.Int64") + end},
        {"a string array with a reference",
         kHeader + Literal("\x11\x01\x00\x00\x00\x01\x00\x00\x00\x09\x02\x00\x00\x00") + end},
        {"bytes after the end", kHeader + Literal("\x06\x01\x00\x00\x00\x01x") + end + "z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZNGooglePlayForGameState::ByteArrayToAnObject(Array(c.bytes)), nullptr) << c.name;
    EXPECT_EQ(ZNGooglePlayForGameState::ByteArrayToAnObject(nullptr), nullptr);
}

TEST(CloudSaveTest, GooglePlayGamesIsInertAndASaveFailsAtOnce)
{
    ZNGooglePlayGames::Init();
    // Init has been called, yet the service still reports that it isn't initialised, and the calls
    // that follow return false.
    EXPECT_FALSE(ZNGooglePlayGames::get_isInit());
    EXPECT_FALSE(ZNGooglePlayGames::isLoggedIn());
    EXPECT_FALSE(ZNGooglePlayGames::SignIn(nullptr, true));
    EXPECT_FALSE(ZNGooglePlayGames::ReportScore(10, ZN::Str("board")));
    EXPECT_FALSE(ZNGooglePlayGames::IncrementAchievement(ZN::Str("a"), 1));
    LogCapture log;
    auto* state = nabrix::New<ZNGooglePlayForGameState>();
    state->SaveState();
    // A new state saves to slot 0, and the failure is logged within the call.
    EXPECT_TRUE(log.Contains("Google Game Play : Save State FAILED - Slot Num : 0"));
    EXPECT_EQ(state->OnStateConflict(3, nullptr, nullptr), nullptr);
    // The log names the slot passed in, 3, not the slot 0 of the state itself.
    EXPECT_TRUE(log.Contains("Google Game Play : Confilict Occured - Slot Num : 3"));
}
} // namespace
