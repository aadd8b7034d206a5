/*
 * Turns text into 32-bit IDs with zlib's CRC-32 and keeps a fixed list of plug names paired with
 * their IDs. Text goes in whole, as a counted run of bytes, or piece by piece through a running
 * state; the same bytes reach the same ID by each route, once the running state is complemented.
 * The plug table is the only stored state: the first request hashes the name list into it, and
 * lookups read it by position.
 */
#include "Runtime/Kinetra/NameID.h"

#include <cstring>
#include <zlib.h>

namespace kinetra
{
// Hashes exactly length bytes, so embedded zeros count and no terminator is needed. With length 0
// the loop is skipped, bytes is not read and the result is 0. The nine bytes of "123456789" give
// 0xCBF43926, the usual check value for this CRC.
uint32_t ComputeNameID(const char* bytes, size_t length)
{
    // Passing Z_NULL asks zlib for its starting value, which is 0. Each later call takes the
    // previous result back in, so the split into pieces does not change the ID.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths of at most uInt; names are short, but feed in pieces.
    while (length > 0)
    {
        // The cap fits a 32-bit uInt, so the cast cannot drop high bits. A length of 0x50000000 is
        // taken as 0x40000000 and then 0x10000000.
        const uInt step = length > 0x40000000u ? 0x40000000u : (uInt)length;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), step);
        bytes += step;
        // step is at least 1 and at most length, so the unsigned subtraction ends exactly at 0.
        length -= step;
    }
    return (uint32_t)crc;
}

// The terminator is not hashed, which lets the ID match one made from the same text by length. Raw
// bytes are hashed, so case and spaces count.
uint32_t ComputeNameID(const char* text)
{
    // Null gives 0, the same ID as text of length 0, so the ID cannot tell the two apart.
    return text != nullptr ? ComputeNameID(text, std::strlen(text)) : 0;
}

// Start with 0xFFFFFFFF, feed the pieces in order and complement the last state: "Left" followed
// by "Foot" then gives ComputeNameID("LeftFoot"). A state can be kept and continued several ways,
// so paths with a common beginning need not hash it again. bytes must not be null even for length
// 0, because zlib answers a null buffer with its starting value and the state so far would be
// lost. A piece has to fit in uInt.
uint32_t ContinueNameIDState(uint32_t state, const char* bytes, size_t length)
{
    // zlib's crc32 takes and returns the finished (complemented) value.
    return ~(uint32_t)crc32(~state & 0xFFFFFFFFu, reinterpret_cast<const Bytef*>(bytes), (uInt)length);
}

namespace
{
// Position matters: kNodePlugResult (12) and kNodePlugGravityWeight (43) index this list, so an
// insertion ahead of them shifts what they name. The array bound rejects a surplus name at compile
// time, but a missing one would leave a null entry whose ID comes out as 0.
const char* const kNames[kNodePlugNameCount] = {"T",
                                                "Q",
                                                "S",
                                                "A",
                                                "B",
                                                "C",
                                                "D",
                                                "E",
                                                "X",
                                                "Y",
                                                "Z",
                                                "W",
                                                "Result",
                                                "Min",
                                                "Max",
                                                "Value",
                                                "MinMin",
                                                "MinMax",
                                                "MaxMin",
                                                "MaxMax",
                                                "In",
                                                "Out",
                                                "RangeA",
                                                "RangeB",
                                                "RangeC",
                                                "RangeD",
                                                "RangeE",
                                                "WeightA",
                                                "WeightB",
                                                "WeightC",
                                                "WeightD",
                                                "WeightE",
                                                "OutA",
                                                "OutB",
                                                "OutC",
                                                "OutD",
                                                "OutE",
                                                "Num",
                                                "Den",
                                                "Rem",
                                                "DampTime",
                                                "DeltaTime",
                                                "PreviousValue",
                                                "GravityWeight",
                                                "SrcRefX",
                                                "DstRefX",
                                                "SrcPivotX",
                                                "DstPivotX",
                                                "RefWeight",
                                                "PivotWeight",
                                                "XI",
                                                "XO",
                                                "Condition",
                                                "StateTime",
                                                "StateSpeed",
                                                "StateExitTime",
                                                "DoTransition",
                                                "NextStateStartTime",
                                                "TransitionDuration",
                                                "TransitionOffset",
                                                "TransitionStartTime",
                                                "StateMachineWeight",
                                                "TransitionTime",
                                                "BlendWeight",
                                                "StateWeight",
                                                "StabilizeFeet",
                                                "RootX",
                                                "LeftFoot.WeightT",
                                                "LeftFoot.WeightR",
                                                "RightFoot.WeightT",
                                                "RightFoot.WeightR",
                                                "ComputeSource",
                                                "LookAt",
                                                "LeftFootX",
                                                "RightFootX",
                                                "LeftFootSpeedT",
                                                "LeftFootSpeedQ",
                                                "RightFootSpeedT",
                                                "RightFootSpeedQ",
                                                "LeftFootStableT",
                                                "LeftFootStableQ",
                                                "RightFootStableT",
                                                "RightFootStableQ",
                                                "RootSpeedT",
                                                "RootSpeedQ",
                                                "RootStableT",
                                                "RootStableQ",
                                                "LeftFootProjX",
                                                "RightFootProjX",
                                                "PlantFeet",
                                                "LeftFootSafeX",
                                                "RightFootSafeX",
                                                "PositionX",
                                                "PositionY",
                                                "PositionZ",
                                                "QuaternionX",
                                                "QuaternionY",
                                                "QuaternionZ",
                                                "QuaternionW",
                                                "ScaleX",
                                                "ScaleY",
                                                "ScaleZ",
                                                "DynamicCurve"};

// Keeps the order of kNames, unsorted, so one index fits both arrays.
struct Table
{
    NodePlugName entries[kNodePlugNameCount];
    Table()
    {
        // Only the pointer to the text is stored; the names are string literals and live as long
        // as the program.
        for (uint32_t i = 0; i < kNodePlugNameCount; ++i)
            entries[i] = {ComputeNameID(kNames[i]), kNames[i]};
    }
};
} // namespace

// Returns the first of kNodePlugNameCount entries. No end marker follows, so the caller has to
// bound its own loop.
const NodePlugName* GetNodePlugNameTable()
{
    // Function-local statics are built once even when first callers race.
    static const Table table;
    return table.entries;
}

// The index is not checked; 102 is the last valid one. Index 12 yields the ID of "Result". The
// first call may also pay for hashing the whole list.
uint32_t GetNodePlugNameID(uint32_t index)
{
    return GetNodePlugNameTable()[index].id;
}
} // namespace kinetra
