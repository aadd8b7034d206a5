#pragma once
// A whole-player test on the game's own built data: the player's data folder
// is a copy of the one the build wrote beside VelmoPlayer (so the game's
// scenes, tables and stages are the shipped ones), and the game's user data
// lives in the test's bundle folder. Each test names its own first level.
#include "Tests/Classes/WholePlayerTestFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class BuiltGamePlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        const std::string data = JoinPath(m_BundleFolder, "Data");
        std::filesystem::remove_all(data);
        std::error_code error;
        std::filesystem::copy(std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data", data,
                              std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        const char* previous = std::getenv("VELMO_USER_DATA");
        m_HadUserData = previous != nullptr;
        if (previous)
            m_PreviousUserData = previous;
        setenv("VELMO_USER_DATA", (m_BundleFolder + "/user").c_str(), 1);
    }

    void TearDown() override
    {
        if (m_HadUserData)
            setenv("VELMO_USER_DATA", m_PreviousUserData.c_str(), 1);
        else
            unsetenv("VELMO_USER_DATA");
        WholePlayerTest::TearDown();
    }

private:
    bool m_HadUserData = false;
    std::string m_PreviousUserData;
};
