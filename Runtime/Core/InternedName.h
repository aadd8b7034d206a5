#pragma once
// An immutable text held in one machine word and shared by reference. A text
// equal to an entry of the common string table points at that entry (nothing
// allocated or counted); any other text is copied once to the heap under the
// caller's memory label and shared with a 16-bit reference count.
#include "Runtime/Core/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

class InternedName
{
public:
    InternedName() = default;
    InternedName(const char* text, MemoryLabel label) { AssignText(text, label); }
    InternedName(const InternedName& other) { Assign(other); }
    InternedName& operator=(const InternedName& other);
    ~InternedName() { Release(); }

    // Points at the table's empty text.
    void InitEmpty();
    void AssignText(const char* text, MemoryLabel label);
    // Shares the other's text.
    void Assign(const InternedName& other);
    // Drops this holder's reference; the word becomes null.
    void Release();

    // The NUL-terminated text ("" for a null word).
    const char* c_str() const;
    bool IsOwned() const { return (m_Word & 1u) != 0; }
    // For an owned text: its holder count and label (0 otherwise).
    int GetReferenceCount() const;
    MemoryLabel GetOwnedLabel() const;

    // Holders of one owned text; a further copy gets a text of its own.
    static constexpr uint32_t kMaxReferences = 0xFFFF;

private:
    uint32_t* Header() const;
    uintptr_t m_Word = 0;
};

// The table of shared texts: entry 0 is "", entry 1 "TextMesh". Built and torn
// down through the engine's init and clean-up registry; both calls are safe
// to repeat.
void InitializeCommonStringTable();
void CleanupCommonStringTable();
size_t GetCommonStringCount();
const char* GetCommonString(size_t index);
