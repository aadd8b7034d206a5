/*
 * Packs each text into one word whose lowest bit tells two kinds apart: clear for a table entry or
 * null, set for a counted heap copy. Assigning text searches the table first and allocates only on
 * a miss; copying a name raises the count atomically, and the release that takes it to zero frees
 * the block. Until the table is built, every assigned text gets its own copy.
 */
#include "Runtime/Core/InternedName.h"

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/MemoryManager.h"

#include <cstring>
#include <new>

namespace
{
typedef LabeledArray<const char*> StringTable;
StringTable* g_CommonStrings = nullptr;

const char* const kCommonStrings[] = {"", "TextMesh"};

const char* FindCommonString(const char* text)
{
    if (g_CommonStrings == nullptr)
        return nullptr;
    for (const char* entry : *g_CommonStrings)
    {
        if (std::strcmp(entry, text) == 0)
            return entry;
    }
    return nullptr;
}

// The block holds a 4-byte header, the text and its NUL, hence length + 5. The header keeps the
// label in its high half and a count of 1 in its low half: label 3 gives 0x00030001. Out of memory
// yields 0, which reads as an empty text.
uintptr_t MakeOwned(const char* text, MemoryLabel label)
{
    size_t length = std::strlen(text);
    char* block = static_cast<char*>(MallocWithLabel(length + 5, 16, label));
    if (block == nullptr)
        return 0;
    uint32_t header = (static_cast<uint32_t>(label) << 16) | 1u;
    std::memcpy(block, &header, sizeof(header));
    std::memcpy(block + 4, text, length + 1);
    return reinterpret_cast<uintptr_t>(block + 4) | 1u;
}

struct RegisterCommonStringTable
{
    RegisterCommonStringTable()
    {
        RegisterInitAndCleanup(InitializeCommonStringTable, CleanupCommonStringTable, 0);
    }
} g_RegisterCommonStringTable;
} // namespace

void InitializeCommonStringTable()
{
    if (g_CommonStrings != nullptr)
        return;
    void* memory = NewWithLabel(sizeof(StringTable), kMemStringId, true, 16);
    if (memory == nullptr)
        return;
    StringTable* table = new (memory) StringTable(kMemDynamicArrayId);
    for (const char* text : kCommonStrings)
    {
        size_t length = std::strlen(text);
        // The 16-byte alignment leaves the pointer's low bit clear, so a name pointing here is not
        // mistaken for an owned one.
        char* copy = static_cast<char*>(MallocWithLabel(length + 1, 16, kMemStaticStringId));
        if (copy == nullptr)
            continue;
        std::memcpy(copy, text, length + 1);
        table->PushBack(copy);
    }
    g_CommonStrings = table;
}

void CleanupCommonStringTable()
{
    StringTable* table = g_CommonStrings;
    if (table == nullptr)
        return;
    g_CommonStrings = nullptr;
    for (const char* entry : *table)
        FreeWithLabel(const_cast<char*>(entry), kMemStaticStringId);
    table->~StringTable();
    DeleteWithLabel(table, kMemStringId);
}

size_t GetCommonStringCount()
{
    return g_CommonStrings != nullptr ? g_CommonStrings->size() : 0;
}

const char* GetCommonString(size_t index)
{
    return g_CommonStrings != nullptr && index < g_CommonStrings->size() ? (*g_CommonStrings)[index]
                                                                         : nullptr;
}

// Takes off the tag bit and steps back over the 4-byte header; valid for owned words only.
uint32_t* InternedName::Header() const
{
    return reinterpret_cast<uint32_t*>(m_Word - 1 - sizeof(uint32_t));
}

InternedName& InternedName::operator=(const InternedName& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void InternedName::InitEmpty()
{
    Release();
    // Without a table this stores null, which c_str still reads as an empty text.
    m_Word = reinterpret_cast<uintptr_t>(GetCommonString(0));
}

void InternedName::AssignText(const char* text, MemoryLabel label)
{
    Release();
    if (text == nullptr)
        text = "";
    if (const char* common = FindCommonString(text))
    {
        m_Word = reinterpret_cast<uintptr_t>(common);
        return;
    }
    m_Word = MakeOwned(text, label);
}

void InternedName::Assign(const InternedName& other)
{
    if (this == &other)
        return;
    Release();
    uintptr_t word = other.m_Word;
    if ((word & 1u) == 0)
    {
        m_Word = word;
        return;
    }
    uint32_t* header = other.Header();
    uint32_t current = __atomic_load_n(header, __ATOMIC_SEQ_CST);
    for (;;)
    {
        // One more reference would carry into the label: 0x0003FFFF + 1 is 0x00040000.
        if ((current & kMaxReferences) == kMaxReferences)
        {
            // The count is full: this holder gets its own copy.
            m_Word = MakeOwned(other.c_str(), static_cast<MemoryLabel>(current >> 16));
            return;
        }
        // A failed exchange reloads current, so the limit is checked again on the fresh value.
        if (__atomic_compare_exchange_n(header, &current, current + 1, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST))
            break;
    }
    m_Word = word;
}

void InternedName::Release()
{
    if ((m_Word & 1u) != 0)
    {
        uint32_t* header = Header();
        // The decrement leaves the high half alone, so the result still names the label to free
        // under: 0x00030001 becomes 0x00030000.
        uint32_t after = __atomic_sub_fetch(header, 1u, __ATOMIC_SEQ_CST);
        if ((after & 0xFFFFu) == 0)
            FreeWithLabel(header, static_cast<MemoryLabel>(after >> 16));
    }
    m_Word = 0;
}

const char* InternedName::c_str() const
{
    const char* text = reinterpret_cast<const char*>(m_Word & ~uintptr_t(1));
    return text != nullptr ? text : "";
}

int InternedName::GetReferenceCount() const
{
    return IsOwned() ? static_cast<int>(__atomic_load_n(Header(), __ATOMIC_SEQ_CST) & 0xFFFFu) : 0;
}

MemoryLabel InternedName::GetOwnedLabel() const
{
    return IsOwned() ? static_cast<MemoryLabel>(__atomic_load_n(Header(), __ATOMIC_SEQ_CST) >> 16) : 0;
}
