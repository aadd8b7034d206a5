#pragma once
// How each value type is transferred: its type name in type trees and the
// calls that transfer it. Every transfer kind offers the same member calls
// (Transfer, TransferBasicData, TransferSTLStyleArray, Align, ...), so one
// transfer function per class serves type trees, writing and reading.
//
// Classes and structures with fields declare
//     static const char* GetTypeString();
//     template <class TransferFunction> void Transfer(TransferFunction&);
// and are then transferred as nested structures.
#include "Runtime/Serialization/TransferFlags.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <class T, class Enable = void> struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    // Smallest number of stream bytes one value occupies; bounds how many
    // elements a container count read from a stream can plausibly announce.
    static constexpr size_t kMinStreamSize = 1;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// Plain values, stored as their bytes in the running platform's order.
template <class T> struct SerializeTraitsForBasicType
{
    static constexpr size_t kMinStreamSize = sizeof(T);
    static constexpr bool kIsBasicType = true;
    template <class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

#define VELMO_BASIC_SERIALIZE_TRAITS(Type, Name)                                                             \
    template <> struct SerializeTraits<Type> : SerializeTraitsForBasicType<Type>                             \
    {                                                                                                        \
        static const char* GetTypeString() { return Name; }                                                  \
    };

VELMO_BASIC_SERIALIZE_TRAITS(bool, "bool")
VELMO_BASIC_SERIALIZE_TRAITS(char, "char")
VELMO_BASIC_SERIALIZE_TRAITS(signed char, "SInt8")
VELMO_BASIC_SERIALIZE_TRAITS(unsigned char, "UInt8")
VELMO_BASIC_SERIALIZE_TRAITS(short, "SInt16")
VELMO_BASIC_SERIALIZE_TRAITS(unsigned short, "UInt16")
VELMO_BASIC_SERIALIZE_TRAITS(int, "int")
VELMO_BASIC_SERIALIZE_TRAITS(unsigned int, "unsigned int")
VELMO_BASIC_SERIALIZE_TRAITS(float, "float")
VELMO_BASIC_SERIALIZE_TRAITS(long, "SInt64")
VELMO_BASIC_SERIALIZE_TRAITS(unsigned long, "UInt64")
VELMO_BASIC_SERIALIZE_TRAITS(long long, "SInt64")
VELMO_BASIC_SERIALIZE_TRAITS(unsigned long long, "UInt64")
VELMO_BASIC_SERIALIZE_TRAITS(double, "double")
#undef VELMO_BASIC_SERIALIZE_TRAITS

// string: int32 byte count, the bytes, then an alignment point.
template <> struct SerializeTraits<std::string>
{
    static const char* GetTypeString() { return "string"; }
    static constexpr size_t kMinStreamSize = 4;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction> static void Transfer(std::string& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kHiddenField);
        transfer.Align();
    }
};

// vector: int32 element count, then the elements; a vector of 1- or 2-byte
// values is followed by an alignment point.
template <class T, class Allocator> struct SerializeTraits<std::vector<T, Allocator>>
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no element storage to transfer");
    static const char* GetTypeString() { return "vector"; }
    static constexpr size_t kMinStreamSize = 4;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kNoTransferFlags);
        if constexpr (SerializeTraits<T>::kIsBasicType && sizeof(T) < 4)
            transfer.Align();
    }
};

// pair: first, then second.
template <class First, class Second> struct SerializeTraits<std::pair<First, Second>>
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr size_t kMinStreamSize =
        SerializeTraits<First>::kMinStreamSize + SerializeTraits<Second>::kMinStreamSize;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// Transfers a field under its own name: TRANSFER(m_Speed) announces "m_Speed".
#define TRANSFER(x) transfer.Transfer(x, #x)
