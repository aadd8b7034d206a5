#pragma once
// CollisionListener2D: folds Box2D's per-fixture contacts into one record
// per pair of colliders, from the first touch to the last separation, and
// after each fixed step turns the records into the scripts' messages
// (OnCollisionEnter2D/Stay2D/Exit2D, OnTriggerEnter2D/Stay2D/Exit2D).
//
// Reports are delivered in pair-key order (the smaller collider instance
// identifier, then the larger), so a scene run twice sends the same messages
// in the same order. Main thread only.
#include "Runtime/Math/Vector2.h"

#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Collider2D;
class Rigidbody2D;
class b2Fixture;

enum ContactState2D
{
    kContactDead = 0,
    kContactEntered = 1,
    kContactExited = 2,
    kContactStaying = 3,
    kContactRebuilding = 4,
};

struct ContactRecord2D
{
    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int pointCount = 0;
    int touchCount = 0;
    // Pointing from A toward B.
    Vector2f normal{0, 0};
    Vector2f points[2] = {{0, 0}, {0, 0}};
    float separations[2] = {0, 0};
    // B's material point velocity minus A's at the first point.
    Vector2f relativeVelocity{0, 0};
    int state = kContactDead;
    bool seenFromA = false;
    bool isTrigger = false;
    bool reported = false;
};

class CollisionListener2D : public b2ContactListener
{
public:
    // Box2D's callbacks for solid contacts. Sensor contacts are decided by the
    // world manager's trigger pass, which calls BeginPair/EndPair instead.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    void BeginPair(b2Fixture* a, b2Fixture* b);
    void EndPair(b2Fixture* a, b2Fixture* b);

    void ReportContacts();
    void SetColliderContactsState(Collider2D* collider, int state);
    void RemoveColliderContacts(Collider2D* collider);
    void RemoveRigidbodyContacts(Rigidbody2D* rigidbody);
    // Drops everything (the world goes away).
    void Clear();

    size_t GetRecordCount() const { return m_Contacts.size(); }
    // The record of a pair, or null.
    const ContactRecord2D* FindRecord(Collider2D* a, Collider2D* b) const;

private:
    struct Key
    {
        int32_t first;
        int32_t second;
        bool operator==(const Key& other) const { return first == other.first && second == other.second; }
        bool operator<(const Key& other) const
        {
            return first != other.first ? first < other.first : second < other.second;
        }
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const
        {
            uint64_t h = ((uint64_t)(uint32_t)key.first << 32) | (uint32_t)key.second;
            h ^= h >> 33;
            h *= 0xff51afd7ed558ccdull;
            h ^= h >> 33;
            return (size_t)h;
        }
    };
    struct QueuedReport
    {
        Key key;
        ContactRecord2D record;
    };

    static Key MakeKey(Collider2D* a, Collider2D* b, bool& swapped);
    void Begin(b2Fixture* fixtureA, b2Fixture* fixtureB);
    void End(b2Fixture* fixtureA, b2Fixture* fixtureB);
    void Deliver(QueuedReport& report);
    typedef std::unordered_map<Key, ContactRecord2D, KeyHash>::iterator RecordIterator;
    // Erases a record, or takes it out of the index before it is rewritten.
    RecordIterator Erase(RecordIterator record);
    void Unindex(const Key& key, const ContactRecord2D& record);
    // Erases every record of one collider or rigidbody (the index's owner).
    void EraseOwned(const void* owner);

    std::unordered_map<Key, ContactRecord2D, KeyHash> m_Contacts;
    // Each collider's and rigidbody's pairs, so one going away touches only
    // its own records.
    std::unordered_map<const void*, std::unordered_set<Key, KeyHash>> m_ByOwner;
    std::vector<QueuedReport> m_Queue;
    // The queue's delivery order: each report's key beside its place in the
    // queue, sorted by key.
    std::vector<std::pair<Key, uint32_t>> m_Order;
};

CollisionListener2D& GetCollisionListener2D();
