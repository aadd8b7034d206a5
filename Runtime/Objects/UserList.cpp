/*
 * Keeps two-way links consistent while entries move. Each side stores the other's index, so a
 * removal fills the gap with the last entry and corrects one index at that entry's partner.
 * Messages go out over the same entries, which may shrink during a send.
 */
#include "Runtime/Objects/UserList.h"

#include "Runtime/Objects/MessageHandler.h"

#include <algorithm>

namespace
{
Object* PartnerOwner(const UserList::Entry& entry)
{
    // Both partner kinds begin with their owner pointer.
    return entry.backIndex == -1 ? static_cast<UserListNode*>(entry.partner)->GetOwner()
                                 : static_cast<UserList*>(entry.partner)->GetOwner();
}
} // namespace

void UserListNode::Clear()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveEntry(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

void UserList::AddUser(UserListNode& node)
{
    // Comes before the size is read: if the node is already in this list, leaving it shortens the
    // list.
    node.Clear();
    node.m_List = this;
    node.m_Index = (int32_t)m_Entries.size();
    m_Entries.PushBack(Entry{&node, -1});
}

void UserList::AddUser(UserList& other)
{
    const int32_t mine = (int32_t)m_Entries.size();
    const int32_t theirs = (int32_t)other.m_Entries.size();
    m_Entries.PushBack(Entry{&other, theirs});
    other.m_Entries.PushBack(Entry{this, mine});
}

// Changes this side only; the caller resets the partner. Removing 1 of 4 entries moves entry 3 to
// 1 and tells its partner.
void UserList::RemoveEntry(int32_t index)
{
    const int32_t last = (int32_t)m_Entries.size() - 1;
    if (index < 0 || index > last)
        return;
    if (index != last)
    {
        const Entry moved = m_Entries[(size_t)last];
        m_Entries[(size_t)index] = moved;
        if (moved.backIndex == -1)
            static_cast<UserListNode*>(moved.partner)->m_Index = index;
        else
            static_cast<UserList*>(moved.partner)->m_Entries[(size_t)moved.backIndex].backIndex = index;
    }
    m_Entries.Resize((size_t)last, Entry{nullptr, -1}, false);
}

void UserList::Clear()
{
    for (size_t i = 0; i < m_Entries.size(); i++)
    {
        // Read afresh each time, since RemoveEntry on a partner can rewrite back indices in this
        // list.
        const Entry entry = m_Entries[i];
        if (entry.backIndex == -1)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.partner);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
            static_cast<UserList*>(entry.partner)->RemoveEntry(entry.backIndex);
    }
    m_Entries.ClearDealloc();
}

void UserList::SendMessage(const ScriptMessageId& message)
{
    for (int32_t i = (int32_t)m_Entries.size() - 1; i >= 0;)
    {
        MessageData data;
        SendMessageToObject(PartnerOwner(m_Entries[(size_t)i]), message, data);
        // If 6 entries shrink to 3 while i is 5, the next index is 2, not 4.
        i = std::min((int32_t)m_Entries.size() - 1, i - 1);
    }
}
