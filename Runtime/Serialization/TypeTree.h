#pragma once
// TypeTree: the description of an object's serialized fields that a
// TypeTreeBuilder produces (names, type names, sizes, flags and where each
// field lives). Also the process-wide registry of former field names.
#include <cstdint>
#include <list>
#include <set>
#include <string>

class TypeTree
{
public:
    typedef std::list<TypeTree> TypeTreeList;

    TypeTree();
    TypeTree(const TypeTree& other);
    TypeTree& operator=(const TypeTree& other);
    ~TypeTree() = default;

    // Back to a default node: no children, no father, empty names.
    void Reset();

    TypeTreeList m_Children; // in the order the fields were announced
    TypeTree* m_Father;      // null at the root
    std::string m_Type;      // "int", "string", "vector", "PPtr<Mesh>", the class name at the root
    std::string m_Name;      // "m_Name", "Array", "size", "data"; "Base" at the root
    int32_t m_ByteSize;      // size in a stream; -1 = variable
    int32_t m_Index;         // pre-order position over the whole tree, root 0
    int32_t m_IsArray;       // 1 for the array node holding "size" and "data"
    int32_t m_Version;
    uint32_t m_MetaFlag;
    int32_t m_ByteOffset; // offset inside the described object, -1 when outside it
    void* m_DirectPtr;    // address of the storage as announced

private:
    void CopyFrom(const TypeTree& other);
};

// Follows a dotted path of field names ("m_Shape.m_Radius"), outermost first,
// matching each component exactly against the children's names. Null when a
// component has no match.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& tree, const char* path);

// Former names of serialized fields, per (class name, current field name).
// The callers pass string literals; the registry keeps their pointers.
void RegisterRenamedField(const char* className, const char* formerName, const char* currentName);
struct CStringLess
{
    bool operator()(const char* a, const char* b) const;
};
typedef std::set<const char*, CStringLess> FormerFieldNames;
// Null when nothing was registered for the pair.
const FormerFieldNames* FindFormerFieldNames(const char* className, const char* currentName);
// Frees the registry (engine shutdown).
void CleanupRenamedFields();
