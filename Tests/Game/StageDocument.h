/*
 * Builds the text of a complete stage XML document from string parts, each with a default, so a
 * test sets only what it is about and then calls Text. The parts left empty by default give empty
 * elements, not missing ones.
 */
#pragma once
// A whole stage file for tests, whose parts a test may replace.
#include <string>

namespace GameTests
{
struct StageDocument
{
    std::string episodeID = "1";
    std::string stageID = "7";
    // The default end, 8,13, is one less than this in both numbers, the last tile when counting
    // from zero. A test that shrinks the stage has to move the end too.
    std::string stageSize = "9,14";
    std::string checkpoint = "<position></position><artKey></artKey>";
    std::string start = "0,0";
    std::string end = "8,13";
    std::string zombies;
    std::string obstacles;
    std::string fences;
    std::string traps;
    std::string doors;
    std::string specials;
    std::string items;
    std::string tiles;
    std::string collections;

    // Parts are inserted as they stand, without escaping, so list parts must already be XML
    // fragments.
    std::string Text() const
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<stageData><episodeID>" + episodeID +
               "</episodeID><stageID>" + stageID + "</stageID><stageSize>" + stageSize +
               "</stageSize><checkpoint>" + checkpoint + "</checkpoint><startPosition>" + start +
               "</startPosition><playerArtKey>player_ep1</playerArtKey><endPosition>" + end +
               "</endPosition><endPositionArtKey>goal</endPositionArtKey><zombieData>" + zombies +
               "</zombieData><obstacleData>" + obstacles + "</obstacleData><fenceData>" + fences +
               "</fenceData><trapData>" + traps + "</trapData><doorData>" + doors +
               "</doorData><specialData>" + specials + "</specialData><itemData>" + items +
               "</itemData><tileData><baseArtKey>ep1_bg_base</baseArtKey>" + tiles +
               "</tileData><collectionData>" + collections + "</collectionData></stageData>";
    }
};
} // namespace GameTests
