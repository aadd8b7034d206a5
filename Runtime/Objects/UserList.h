#pragma once
// Links between an engine object and the objects that use it, with a link
// back from each user, so either side drops a link in constant time and the
// used object can tell all its users about a change. A link joins two lists
// (both sides may have many partners) or a list and a node (a side with at
// most one partner). Main thread only.
#include "Runtime/Core/LabeledArray.h"

#include <cstdint>

class Object;
class UserList;
class ScriptMessageId;

class UserListNode
{
public:
    explicit UserListNode(Object* owner) : m_Owner(owner) {}
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    // Leaves the list it is linked into, if any.
    void Clear();
    bool IsConnected() const { return m_List != nullptr; }
    Object* GetOwner() const { return m_Owner; }
    UserList* GetList() const { return m_List; }
    int32_t GetIndex() const { return m_Index; }

private:
    friend class UserList;
    // First, as in UserList: an entry's partner starts with its owner.
    Object* m_Owner;
    UserList* m_List = nullptr;
    int32_t m_Index = -1;
};

class UserList
{
public:
    struct Entry
    {
        // A UserList, or a UserListNode when backIndex is -1.
        void* partner;
        // The matching entry's index in the partner list; -1 for a node.
        int32_t backIndex;
    };

    explicit UserList(Object* owner) : m_Owner(owner) {}
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Moves the node here from any list it was in.
    void AddUser(UserListNode& node);
    // Links the two lists both ways.
    void AddUser(UserList& other);
    // Drops one link by moving the last entry into its place.
    void RemoveEntry(int32_t index);
    // Drops every link (partners lose their side too) and frees the storage.
    void Clear();
    void Reserve(size_t count) { m_Entries.Reserve(count); }
    // Sends the message to every partner's owner, last entry first; partners
    // that unlink themselves or others during the sends are neither visited
    // twice nor read past the end.
    void SendMessage(const ScriptMessageId& message);

    Object* GetOwner() const { return m_Owner; }
    size_t GetSize() const { return m_Entries.size(); }
    const Entry& GetEntry(size_t index) const { return m_Entries[index]; }

private:
    Object* m_Owner;
    LabeledArray<Entry> m_Entries;
};
