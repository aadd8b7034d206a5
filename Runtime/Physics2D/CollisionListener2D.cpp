/*
 * Keeps one record per touching pair of colliders and turns the records into script messages.
 * Solid contacts arrive through BeginContact and EndContact and trigger pairs through BeginPair
 * and EndPair; both paths meet in Begin and End, which count touching fixtures and set the state,
 * while PreSolve adds the contact geometry. ReportContacts then copies records into m_Queue,
 * advances their states and delivers the copies. m_Contacts and m_ByOwner must change together,
 * since the index is used to find records by owner. Calls that drop a collider or rigidbody also
 * mark the queued copies, because a script may cause them during delivery.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

namespace
{
CollisionListener2D g_Listener;

bool IsLive(Collider2D* collider)
{
    Velmo::GameObject* go = collider->GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy() && collider->GetEnabled();
}

Vector2f Cross(float w, const b2Vec2& r)
{
    // Velocity that a spin w gives to a point at arm r: w = 2 and r = (3, 0) give (0, 6).
    return Vector2f(-w * r.y, w * r.x);
}
} // namespace

CollisionListener2D& GetCollisionListener2D()
{
    return g_Listener;
}

CollisionListener2D::Key CollisionListener2D::MakeKey(Collider2D* a, Collider2D* b, bool& swapped)
{
    // The smaller identifier goes first, so both argument orders find the same record. Identifiers
    // 7 and 3 give the key (3, 7) with swapped true, which tells the caller to exchange its A and
    // B.
    swapped = b->GetInstanceID() < a->GetInstanceID();
    return swapped ? Key{b->GetInstanceID(), a->GetInstanceID()}
                   : Key{a->GetInstanceID(), b->GetInstanceID()};
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    // Counting sensor contacts here as well as in BeginPair would raise the touch count twice for
    // one touch.
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
        return;
    Begin(contact->GetFixtureA(), contact->GetFixtureB());
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
        return;
    End(contact->GetFixtureA(), contact->GetFixtureB());
}

void CollisionListener2D::BeginPair(b2Fixture* a, b2Fixture* b)
{
    Begin(a, b);
}

void CollisionListener2D::EndPair(b2Fixture* a, b2Fixture* b)
{
    End(a, b);
}

void CollisionListener2D::Begin(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    Collider2D* a = ColliderOfFixture(fixtureA);
    Collider2D* b = ColliderOfFixture(fixtureB);
    // Fixtures without a collider, and two pieces of the same collider, make no pair.
    if (a == nullptr || b == nullptr || a == b)
        return;
    bool swapped = false;
    const Key key = MakeKey(a, b, swapped);
    // From here A is the collider with the smaller identifier, as in the key. The fixtures stay
    // unswapped, which is harmless because they are used below only to ask whether either is a
    // sensor.
    if (swapped)
        std::swap(a, b);
    auto found = m_Contacts.find(key);
    ContactRecord2D* record = nullptr;
    int state = kContactEntered;
    bool reported = false;
    if (found != m_Contacts.end())
    {
        record = &found->second;
        if (record->state == kContactEntered || record->state == kContactStaying)
        {
            // Another pair of pieces touches. If two pieces touch, the count is 2; the first
            // separation lowers it to 1 and the pair goes on, and the second ends it.
            record->touchCount++;
            return;
        }
        // A pair whose end is not reported yet and that begins again in the
        // same step (another piece of a collider took over the touch) has
        // never stopped touching: it stays.
        if (record->state == kContactRebuilding || record->state == kContactExited)
        {
            state = kContactStaying;
            // Carried over so that End still knows whether scripts have heard of the pair and are
            // owed an exit.
            reported = record->reported;
        }
        // The pair may have changed rigidbodies since.
        Unindex(key, *record);
    }
    else
        record = &m_Contacts[key];
    *record = ContactRecord2D();
    record->touchCount = 1;
    // May be null, as for a collider on the ground body; null owners are left out of the index
    // below.
    record->rigidbodyA = a->GetAttachedRigidbody();
    record->rigidbodyB = b->GetAttachedRigidbody();
    record->colliderA = a;
    record->colliderB = b;
    record->isTrigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    record->state = state;
    record->reported = reported;
    for (const void* owner :
         {(const void*)a, (const void*)b, (const void*)record->rigidbodyA, (const void*)record->rigidbodyB})
        if (owner != nullptr)
            m_ByOwner[owner].insert(key);
}

void CollisionListener2D::End(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    Collider2D* a = ColliderOfFixture(fixtureA);
    Collider2D* b = ColliderOfFixture(fixtureB);
    if (a == nullptr || b == nullptr || a == b)
        return;
    bool swapped = false;
    auto found = m_Contacts.find(MakeKey(a, b, swapped));
    if (found == m_Contacts.end())
        return;
    ContactRecord2D& record = found->second;
    // Other pieces still touch, so the pair as a whole has not ended.
    if (--record.touchCount > 0)
        return;
    if (IsLive(a) && IsLive(b))
    {
        // DestroyFixtures sets these states before it removes fixtures, and the end that this
        // causes must not overwrite them.
        if (record.state == kContactDead || record.state == kContactRebuilding)
            return;
        // A pair that began and ended between two reports is erased, so scripts get neither an
        // enter nor an exit for it.
        if (record.reported)
            record.state = kContactExited;
        else
            Erase(found);
    }
    else
        record.state = kContactDead;
}

// Copies the contact's geometry into the pair's record. When several fixtures of a pair touch, the
// contact handled last sets the values.
void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    Collider2D* a = ColliderOfFixture(fixtureA);
    Collider2D* b = ColliderOfFixture(fixtureB);
    if (a == nullptr || b == nullptr || a == b)
        return;
    bool swapped = false;
    auto found = m_Contacts.find(MakeKey(a, b, swapped));
    if (found == m_Contacts.end())
        return;
    ContactRecord2D& record = found->second;
    // An exited or dead record keeps the geometry of its last touch.
    if (record.state != kContactEntered && record.state != kContactStaying &&
        record.state != kContactRebuilding)
        return;
    if (swapped)
    {
        // Bodies must match the record's A and B for the velocities below. The manifold still
        // follows Box2D's order, hence the separate sign.
        std::swap(fixtureA, fixtureB);
        std::swap(a, b);
    }
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const int count = contact->GetManifold()->pointCount;
    // Readers must stop at this count: entries of points and separations beyond it carry no
    // contact data.
    record.pointCount = count;
    // Box2D's normal points from its fixture A to its fixture B.
    const float sign = swapped ? -1.0f : 1.0f;
    // If Box2D's fixture A belongs to identifier 7 and B to 3, a normal of (0, 1) is stored as (0,
    // -1), from the record's A toward its B.
    record.normal = Vector2f(manifold.normal.x * sign, manifold.normal.y * sign);
    for (int i = 0; i < 2; i++)
    {
        record.points[i] = Vector2f(manifold.points[i].x, manifold.points[i].y);
        record.separations[i] = manifold.separations[i];
    }
    if (count > 0)
    {
        const b2Vec2 p = manifold.points[0];
        b2Body* bodyA = fixtureA->GetBody();
        b2Body* bodyB = fixtureB->GetBody();
        // Box2D calls PreSolve before it solves the contact, so these are velocities from before
        // the collision response. The spin about the centre of mass is added to get the velocity
        // at the contact point itself.
        const Vector2f velocityA = Vector2f(bodyA->GetLinearVelocity().x, bodyA->GetLinearVelocity().y) +
                                   Cross(bodyA->GetAngularVelocity(), p - bodyA->GetWorldCenter());
        const Vector2f velocityB = Vector2f(bodyB->GetLinearVelocity().x, bodyB->GetLinearVelocity().y) +
                                   Cross(bodyB->GetAngularVelocity(), p - bodyB->GetWorldCenter());
        // With A moving at (1, 0) and B at (-2, 0), the result is (-3, 0).
        record.relativeVelocity = velocityB - velocityA;
    }
}

void CollisionListener2D::ReportContacts()
{
    // This walk only queues copies. Messages are sent after it, because a script may destroy
    // colliders and so erase records, which would break the iteration.
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
    {
        ContactRecord2D& record = it->second;
        switch (record.state)
        {
        case kContactDead:
            // Erased without a message.
            it = Erase(it);
            continue;
        case kContactEntered:
            record.reported = true;
            // Copied before the state changes, so the queued report still says entered while the
            // record is already staying for the next call.
            m_Queue.push_back({it->first, record});
            record.state = kContactStaying;
            break;
        case kContactStaying:
        {
            record.reported = true;
            const bool bothAsleep =
                record.rigidbodyA != nullptr && record.rigidbodyB != nullptr &&
                record.rigidbodyA->GetBody() != nullptr && record.rigidbodyB->GetBody() != nullptr &&
                !record.rigidbodyA->GetBody()->IsAwake() && !record.rigidbodyB->GetBody()->IsAwake();
            // Stay messages pause while both bodies sleep. A collider without a rigidbody makes
            // this false, so a sleeping body resting on static ground still gets them.
            if (!bothAsleep)
                m_Queue.push_back({it->first, record});
            break;
        }
        case kContactRebuilding:
            // The fixtures were rebuilt but the touch did not come back before this report, so the
            // pair has ended. The state is set before copying so that Deliver picks the exit
            // message.
            record.state = kContactExited;
            m_Queue.push_back({it->first, record});
            it = Erase(it);
            continue;
        case kContactExited:
            m_Queue.push_back({it->first, record});
            // Erase destroys the record, so it has to follow the copy.
            it = Erase(it);
            continue;
        default:
            break;
        }
        ++it;
    }
    // The map's walk follows the hash: deliver in pair-key order instead.
    m_Order.resize(m_Queue.size());
    // Sorting small key and index pairs avoids moving whole records. A key occurs once in the map,
    // so the order has no ties.
    for (size_t i = 0; i < m_Queue.size(); i++)
        m_Order[i] = {m_Queue[i].key, (uint32_t)i};
    std::sort(m_Order.begin(), m_Order.end(),
              [](const std::pair<Key, uint32_t>& x, const std::pair<Key, uint32_t>& y)
              { return x.first < y.first; });
    // Deliver works on a reference into m_Queue, so the queue must not grow or shrink during this
    // loop; its entries may be marked in place.
    for (const auto& entry : m_Order)
        Deliver(m_Queue[entry.second]);
    // The storage is kept for the next step.
    m_Queue.clear();
}

void CollisionListener2D::Deliver(QueuedReport& report)
{
    ContactRecord2D& record = report.record;
    // The message is chosen once, so a state change made by one receiver does not alter what the
    // remaining ones are sent.
    const ScriptMessageId* message;
    if (record.isTrigger)
        message = record.state == kContactEntered  ? &kOnTriggerEnter2D
                  : record.state == kContactExited ? &kOnTriggerExit2D
                                                   : &kOnTriggerStay2D;
    else
        message = record.state == kContactEntered  ? &kOnCollisionEnter2D
                  : record.state == kContactExited ? &kOnCollisionExit2D
                                                   : &kOnCollisionStay2D;
    Physics2DSettings* settings = GetPhysics2DSettings();
    const bool stops = settings != nullptr && settings->GetChangeStopsCallbacks();

    // Up to four receivers, side A before side B. A collider on the same game object as its
    // rigidbody is removed below, so that the object is not addressed twice.
    Velmo::Component* targets[4] = {record.rigidbodyA, record.colliderA, record.rigidbodyB, record.colliderB};
    if (record.rigidbodyA != nullptr &&
        record.rigidbodyA->GetGameObjectPtr() == record.colliderA->GetGameObjectPtr())
        targets[1] = nullptr;
    if (record.rigidbodyB != nullptr &&
        record.rigidbodyB->GetGameObjectPtr() == record.colliderB->GetGameObjectPtr())
        targets[3] = nullptr;
    for (int i = 0; i < 4; i++)
    {
        if (targets[i] == nullptr)
            continue;
        const bool sideA = i < 2;
        MessageData data;
        // A trigger message carries the other side's collider. A collision message carries the
        // record itself, shared by all receivers, so seenFromA has to be set again before each
        // send.
        if (record.isTrigger)
            data.SetData<Object*>(sideA ? record.colliderB : record.colliderA, Collider2D::kClassID);
        else
        {
            record.seenFromA = sideA;
            data.SetData<const ContactRecord2D*>(&record, kMessageParameterCollision2D);
        }
        targets[i]->SendMessage(*message, data);
        // A receiver that destroys fixtures or removes a body of this pair marks this queued copy
        // dead, and the settings decide whether the remaining receivers are skipped.
        if (stops && (record.state == kContactDead || record.state == kContactRebuilding))
            return;
    }
}

void CollisionListener2D::SetColliderContactsState(Collider2D* collider, int state)
{
    auto owned = m_ByOwner.find(collider);
    if (owned != m_ByOwner.end())
        for (const Key& key : owned->second)
        {
            // Indexed keys have a record in m_Contacts, so the lookup is used without a test. Dead
            // is final here: a later rebuilding mark does not revive the record. Changing states
            // leaves the sets untouched, so the walk stays valid.
            ContactRecord2D& record = m_Contacts.find(key)->second;
            if (record.state != kContactDead)
                record.state = state;
        }
    // Queued copies become dead whatever state was asked for.
    for (QueuedReport& report : m_Queue)
        if (report.record.colliderA == collider || report.record.colliderB == collider)
            report.record.state = kContactDead;
}

void CollisionListener2D::RemoveColliderContacts(Collider2D* collider)
{
    EraseOwned(collider);
    for (QueuedReport& report : m_Queue)
        if (report.record.colliderA == collider || report.record.colliderB == collider)
            report.record.state = kContactDead;
}

void CollisionListener2D::RemoveRigidbodyContacts(Rigidbody2D* rigidbody)
{
    // Drops the pairs whose record names this rigidbody; the colliders' other pairs stay.
    EraseOwned(rigidbody);
    for (QueuedReport& report : m_Queue)
        if (report.record.rigidbodyA == rigidbody || report.record.rigidbodyB == rigidbody)
            report.record.state = kContactDead;
}

CollisionListener2D::RecordIterator CollisionListener2D::Erase(RecordIterator record)
{
    // Must come first, as the key and the record live in the map entry that is erased next. The
    // returned iterator lets ReportContacts continue its walk.
    Unindex(record->first, record->second);
    return m_Contacts.erase(record);
}

// Needs the owners the record was indexed under, so Begin calls it before overwriting the record;
// otherwise the old rigidbodies would keep the key.
void CollisionListener2D::Unindex(const Key& key, const ContactRecord2D& r)
{
    for (const void* owner : {(const void*)r.colliderA, (const void*)r.colliderB, (const void*)r.rigidbodyA,
                              (const void*)r.rigidbodyB})
    {
        if (owner == nullptr)
            continue;
        auto owned = m_ByOwner.find(owner);
        if (owned == m_ByOwner.end())
            continue;
        owned->second.erase(key);
        // Empty sets are removed so that the index holds no entry for owners without pairs.
        if (owned->second.empty())
            m_ByOwner.erase(owned);
    }
}

void CollisionListener2D::EraseOwned(const void* owner)
{
    auto owned = m_ByOwner.find(owner);
    if (owned == m_ByOwner.end())
        return;
    // Erase takes the key out of this set too: walk a copy.
    std::vector<Key> keys(owned->second.begin(), owned->second.end());
    for (const Key& key : keys)
    {
        auto found = m_Contacts.find(key);
        if (found != m_Contacts.end())
            Erase(found);
    }
}

void CollisionListener2D::Clear()
{
    // No exit messages are sent. m_Order can stay, since it holds keys and positions and is
    // refilled at the next report.
    m_Contacts.clear();
    m_ByOwner.clear();
    m_Queue.clear();
}

const ContactRecord2D* CollisionListener2D::FindRecord(Collider2D* a, Collider2D* b) const
{
    bool swapped = false;
    auto found = m_Contacts.find(MakeKey(a, b, swapped));
    // The arguments may come in either order, but A and B in the record follow the identifiers.
    // The pointer is valid until the record is erased.
    return found != m_Contacts.end() ? &found->second : nullptr;
}
