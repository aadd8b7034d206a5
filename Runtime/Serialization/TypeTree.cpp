/*
 * Copies trees of serialized field descriptions, finds nodes by dotted path and keeps a
 * process-wide map from a class and current field name to the field's former names. Deep copies
 * rebuild the father links, so copied children point into the new tree, while a node that is
 * assigned to keeps its own place. The rename map is created by the first registration, and sets
 * found in it stay valid until CleanupRenamedFields, which a static object registers for clean-up.
 */
#include "Runtime/Serialization/TypeTree.h"

#include "Runtime/Core/InitCleanup.h"

#include <cstring>
#include <map>
#include <utility>

TypeTree::TypeTree()
    : m_Father(nullptr), m_ByteSize(-1), m_Index(-1), m_IsArray(0), m_Version(1), m_MetaFlag(0),
      m_ByteOffset(-1), m_DirectPtr(nullptr)
{
}

TypeTree::TypeTree(const TypeTree& other) : TypeTree()
{
    CopyFrom(other);
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    if (this != &other)
    {
        // Copy through a temporary: other may lie inside this node's subtree.
        TypeTree copy(other);
        TypeTree* father = m_Father;
        m_Children.clear();
        CopyFrom(copy);
        m_Father = father;
    }
    return *this;
}

// Appends children instead of replacing them, so the caller must start with an empty list.
// m_Father is left to the caller, because the copy hangs in another place than its source.
void TypeTree::CopyFrom(const TypeTree& other)
{
    m_Type = other.m_Type;
    m_Name = other.m_Name;
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    m_ByteOffset = other.m_ByteOffset;
    m_DirectPtr = other.m_DirectPtr;
    for (const TypeTree& child : other.m_Children)
    {
        m_Children.emplace_back(child);
        // The child's copy has a null father. List nodes do not move when siblings are added, so
        // grandchildren's links to this child stay valid.
        m_Children.back().m_Father = this;
    }
}

void TypeTree::Reset()
{
    *this = TypeTree();
    // Assignment keeps the old father, so it is cleared separately.
    m_Father = nullptr;
}

const TypeTree* FindTypeTreeNodeByPath(const TypeTree& tree, const char* path)
{
    const TypeTree* node = &tree;
    const char* component = path;
    for (;;)
    {
        const char* dot = std::strchr(component, '.');
        // For "m_Shape.m_Radius" the first round compares 7 characters, the second the remaining
        // 8.
        size_t length = dot ? (size_t)(dot - component) : std::strlen(component);
        const TypeTree* match = nullptr;
        for (const TypeTree& child : node->m_Children)
        {
            if (child.m_Name.size() == length && std::memcmp(child.m_Name.data(), component, length) == 0)
            {
                match = &child;
                break;
            }
        }
        if (match == nullptr)
            return nullptr;
        node = match;
        if (dot == nullptr)
            return node;
        component = dot + 1;
    }
}

bool CStringLess::operator()(const char* a, const char* b) const
{
    return std::strcmp(a, b) < 0;
}

namespace
{
// Compares text, not addresses, so equal names held in different literals meet in one entry.
struct ClassAndFieldLess
{
    bool operator()(const std::pair<const char*, const char*>& a,
                    const std::pair<const char*, const char*>& b) const
    {
        int byClass = std::strcmp(a.first, b.first);
        if (byClass != 0)
            return byClass < 0;
        return std::strcmp(a.second, b.second) < 0;
    }
};
typedef std::map<std::pair<const char*, const char*>, FormerFieldNames, ClassAndFieldLess> RenameRegistry;
RenameRegistry* g_RenameRegistry = nullptr;
} // namespace

void RegisterRenamedField(const char* className, const char* formerName, const char* currentName)
{
    if (g_RenameRegistry == nullptr)
        g_RenameRegistry = new RenameRegistry();
    (*g_RenameRegistry)[std::make_pair(className, currentName)].insert(formerName);
}

const FormerFieldNames* FindFormerFieldNames(const char* className, const char* currentName)
{
    if (g_RenameRegistry == nullptr)
        return nullptr;
    auto it = g_RenameRegistry->find(std::make_pair(className, currentName));
    return it == g_RenameRegistry->end() ? nullptr : &it->second;
}

void CleanupRenamedFields()
{
    delete g_RenameRegistry;
    // Null lets a later registration create a new map.
    g_RenameRegistry = nullptr;
}

namespace
{
// The classes register their renames again when they next start.
struct RegisterRenamedFieldsCleanup
{
    RegisterRenamedFieldsCleanup() { RegisterInitAndCleanup(nullptr, &CleanupRenamedFields, 0); }
} g_RegisterRenamedFieldsCleanup;
} // namespace
