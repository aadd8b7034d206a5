// The step's trigger and contact reports: the touching pairs read from
// Bullet's manifolds, compared with the last step's, and the contact streams
// the reports carry.
#include "Platform/PhysX/NxSceneImpl.h"

#include <algorithm>
#include <cstring>

namespace
{
// Turns Bullet's persistent manifolds into enter, stay and leave events. Once per step,
// collectPairs gathers the touching pairs into fresh maps, walks them in key order against the
// maps kept from the step before, queues an event for each difference that the flags ask for, and
// then keeps the new maps for the next comparison. Those maps and the queued events hold raw shape
// and actor pointers, so forget has to purge an object from them before it dies. Contact details
// travel as a flat array of 32-bit words, whose layout the writer, forget and
// NxContactStreamIterator must agree on.
typedef std::map<PairKey, std::pair<NxShape*, NxShape*>> TriggerPairs;
typedef std::map<PairKey, ActorPairRecord> ContactPairs;

// The kit's shape a manifold point of a Bullet object stands for.
NxShape* ShapeOfPoint(const btCollisionObject* object, const ObjectTag* tag, int index)
{
    // A trigger's object stands for one shape, so the child index is ignored. Any other tagged
    // object must hold a compound, as the cast below relies on it.
    if (tag->trigger)
    {
        return tag->trigger;
    }
    auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    // The index comes from the manifold point and is checked before it selects a child; for null
    // the caller skips that point and goes on with the others.
    if (index < 0 || index >= compound->getNumChildShapes())
    {
        return nullptr;
    }
    return ShapeOf(compound->getChildShape(index));
}

// This step's touching pairs from Bullet's manifolds: trigger pairs by
// (trigger, other) and contact pairs by (first actor, second actor), each
// with its points.
void ReadTouchingPairs(NxScene& scene, SceneDispatcher& dispatcher, TriggerPairs& triggers,
                       ContactPairs& contacts)
{
    btScalar skin = scene.getPhysicsSDK().getParameter(NX_SKIN_WIDTH);
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i)
    {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Bullet can keep a manifold for a pair that is near but not touching, so an empty one is
        // no touch.
        if (m->getNumContacts() == 0)
        {
            continue;
        }
        ObjectTag* t0 = TagOf(m->getBody0());
        ObjectTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1)
        {
            continue;
        }
        // Pairs whose groups ask for no report are never reported: not
        // recording them keeps the step's cost off every quiet pair.
        if (!t0->trigger && !t1->trigger &&
            (scene.getActorGroupPairFlags(t0->actor->getGroup(), t1->actor->getGroup()) &
             (NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_END_TOUCH | NX_NOTIFY_ON_TOUCH)) == 0)
        {
            continue;
        }
        for (int p = 0; p < m->getNumContacts(); ++p)
        {
            const btManifoldPoint& pt = m->getContactPoint(p);
            NxShape* s0 = ShapeOfPoint(m->getBody0(), t0, pt.m_index0);
            NxShape* s1 = ShapeOfPoint(m->getBody1(), t1, pt.m_index1);
            if (!s0 || !s1)
            {
                continue;
            }
            if (t0->trigger || t1->trigger)
            {
                // A trigger counts only real overlap or exact touch; the skin allowance used for
                // contacts further down doesn't apply.
                if (pt.getDistance() > 0)
                {
                    continue;
                }
                NxShape* trig = t0->trigger ? s0 : s1;
                NxShape* other = t0->trigger ? s1 : s0;
                // However many points or manifolds a pair has, they land on one key, so a pair
                // gives at most one trigger event per step.
                triggers[{trig->getCreationSequence(), other->getCreationSequence()}] = {trig, other};
                continue;
            }
            // The widest of the three skins decides. With a scene skin of 0.01 and shape skins of
            // 0.02 and 0.005, a point 0.015 apart is kept and one 0.03 apart is dropped.
            if (pt.getDistance() > std::max(skin, std::max(s0->getSkinWidth(), s1->getSkinWidth())))
            {
                continue;
            }
            // Bodies may sit in a manifold in either order, so the older actor is put first. With
            // sequences 7 and 3, swap is true and the key is {3, 7}. Without a fixed order, a
            // lasting pair could look like one that ended and another that began.
            bool swap = t0->actor->getCreationSequence() > t1->actor->getCreationSequence();
            NxActor* a0 = swap ? t1->actor : t0->actor;
            NxActor* a1 = swap ? t0->actor : t1->actor;
            NxShape* first = swap ? s1 : s0;
            NxShape* second = swap ? s0 : s1;
            // Created by the first point that passes the tests above, so an actor pair without an
            // accepted point leaves no record. Later points and manifolds of the same actors add
            // to it.
            ActorPairRecord& rec = contacts[{a0->getCreationSequence(), a1->getCreationSequence()}];
            rec.actors[0] = a0;
            rec.actors[1] = a1;
            // The shape key follows the actor order, not the shapes' own sequence, so shapes[0]
            // belongs to actors[0].
            ShapePairRecord& sp =
                rec.shapePairs[{first->getCreationSequence(), second->getCreationSequence()}];
            sp.shapes[0] = first;
            sp.shapes[1] = second;
            // Bullet's normal points from body 1 towards body 0; reports give it
            // from the second actor towards the first.
            btScalar sign = swap ? -1 : 1;
            // The position is midway between the two surfaces. Normal and friction impulse both
            // turn with the sign, so they describe the same side after a swap.
            PointRecord point;
            point.position = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            point.normal = pt.m_normalWorldOnB * sign;
            point.separation = pt.getDistance();
            point.normalImpulse = point.normal * pt.getAppliedImpulse();
            point.frictionImpulse = (pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                                     pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2) *
                                    sign;
            sp.points.push_back(point);
        }
    }
}

// Walks the last step's pairs and this step's in key order: a pair only in
// the last is gone, one only in this step is new, one in both stays.
template <class Map, class Gone, class New, class Stays>
void ComparePairs(const Map& last, Map& now, Gone gone, New added, Stays stays)
{
    // Both maps are sorted by the same key, so one pass is enough. With last {A, B} and now {B,
    // C}, A is gone, B stays and C is added. A staying pair hands over this step's record, which
    // has the fresh points; a gone pair has only the old one.
    auto a = last.begin();
    auto b = now.begin();
    while (a != last.end() || b != now.end())
    {
        if (b == now.end() || (a != last.end() && a->first < b->first))
        {
            gone(a->second);
            ++a;
        }
        else if (a == last.end() || b->first < a->first)
        {
            added(b->second);
            ++b;
        }
        else
        {
            stays(b->second);
            ++a;
            ++b;
        }
    }
}

// A contact report's stream: per shape pair its point count, the two
// shapes, the patch flags and each point as a patch of its own (normal,
// position, separation); none for a pair that stopped touching.
void WriteContactStream(const ActorPairRecord* rec, NxU32 events, std::vector<NxU32>& s, btVector3& normalSum,
                        btVector3& frictionSum)
{
    // Copies the float's bits unchanged into a word; the iterator copies them back the same way.
    auto putFloat = [&s](float f)
    {
        NxU32 u;
        std::memcpy(&u, &f, 4);
        s.push_back(u);
    };
    // A pointer always takes two words, low half first, so the layout is the same for 32-bit and
    // 64-bit pointers. Readers must join the halves in this order.
    auto putPointer = [&s](const void* p)
    {
        uint64_t v = (uint64_t)(uintptr_t)p;
        s.push_back((NxU32)v);
        s.push_back((NxU32)(v >> 32));
    };
    // The stream must arrive empty, because the test below reads word 0 as the pair count just
    // pushed. A pair with two points takes 1 + 6 + 2 * 8 = 23 words in all.
    s.push_back(rec && !(events == NX_NOTIFY_ON_END_TOUCH) ? (NxU32)rec->shapePairs.size() : 0);
    if (!s[0])
    {
        return;
    }
    for (auto& [key, sp] : rec->shapePairs)
    {
        s.push_back((NxU32)sp.points.size());
        putPointer(sp.shapes[0]);
        putPointer(sp.shapes[1]);
        s.push_back(NX_SF_HAS_POINTS_ELEMENTS);
        for (const PointRecord& p : sp.points)
        {
            putFloat(p.normal.x());
            putFloat(p.normal.y());
            putFloat(p.normal.z());
            // The patch's point count: each point is written as its own patch, which is why the
            // point count above also serves as the patch count.
            s.push_back(1);
            putFloat(p.position.x());
            putFloat(p.position.y());
            putFloat(p.position.z());
            putFloat(p.separation);
            normalSum += p.normalImpulse;
            frictionSum += p.frictionImpulse;
        }
    }
}
} // namespace

void NxScene::Impl::collectPairs(NxScene& scene)
{
    TriggerPairs triggers;
    ContactPairs contacts;
    ReadTouchingPairs(scene, dispatcher, triggers, contacts);

    triggerEvents.clear();
    contactEvents.clear();
    auto addTrigger = [this](NxTriggerFlag status)
    {
        // The returned callback queues an event only if the trigger shape has the flag for this
        // status, so a trigger can ask for enter without leave.
        return [this, status](const std::pair<NxShape*, NxShape*>& pair)
        {
            if (pair.first->getFlags() & status)
            {
                triggerEvents.push_back({pair.first, pair.second, status});
            }
        };
    };
    // For a pair that is gone this reads shapes remembered from the last step, which is why forget
    // must drop dying shapes from triggerPairs.
    ComparePairs(triggerPairs, triggers, addTrigger(NX_TRIGGER_ON_LEAVE), addTrigger(NX_TRIGGER_ON_ENTER),
                 addTrigger(NX_TRIGGER_ON_STAY));

    const btScalar dt = lastStep;
    auto addContact = [this, dt, &scene](NxU32 event)
    {
        return [this, dt, &scene, event](const ActorPairRecord& rec)
        {
            // Each callback carries a single event bit, so the result is either that bit or zero,
            // and the equality test for the end of touch below is exact.
            const NxU32 events =
                event & scene.getActorGroupPairFlags(rec.actors[0]->getGroup(), rec.actors[1]->getGroup());
            if (!events)
            {
                return;
            }
            ContactEvent ev;
            ev.events = events;
            ev.pair.actors[0] = rec.actors[0];
            ev.pair.actors[1] = rec.actors[1];
            btVector3 normalSum(0, 0, 0), frictionSum(0, 0, 0);
            WriteContactStream(events == NX_NOTIFY_ON_END_TOUCH ? nullptr : &rec, events, ev.stream,
                               normalSum, frictionSum);
            // Impulse over time gives force: a summed impulse of 0.5 over a step of 0.02 is a
            // force of 25. A zero step skips the division.
            if (dt > 0)
            {
                ev.pair.sumNormalForce = FromBt(normalSum / dt);
                ev.pair.sumFrictionForce = FromBt(frictionSum / dt);
            }
            contactEvents.push_back(std::move(ev));
        };
    };
    ComparePairs(contactPairs, contacts, addContact(NX_NOTIFY_ON_END_TOUCH),
                 addContact(NX_NOTIFY_ON_START_TOUCH), addContact(NX_NOTIFY_ON_TOUCH));
    // Replaced only after both comparisons, which still need the last step's pairs. The events
    // hold their own copies of pointers and streams, so they don't depend on the old maps.
    triggerPairs = std::move(triggers);
    contactPairs = std::move(contacts);
}

// Removes a shape, or an actor when shape is null, from the remembered pairs and the queued
// events. Matching by actor asks the stored shapes for their actor, so call it while those shapes
// still exist.
void NxScene::Impl::forget(NxShape* shape, NxActor* actor)
{
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();)
    {
        bool hit = shape
                       ? (it->second.first == shape || it->second.second == shape)
                       : (&it->second.first->getActor() == actor || &it->second.second->getActor() == actor);
        it = hit ? triggerPairs.erase(it) : std::next(it);
    }
    for (auto it = contactPairs.begin(); it != contactPairs.end();)
    {
        ActorPairRecord& rec = it->second;
        if (actor && (rec.actors[0] == actor || rec.actors[1] == actor))
        {
            it = contactPairs.erase(it);
            continue;
        }
        // Only the shape's entries go. The actor pair stays even with none left, so the next step
        // can still see the actors as touching on or parted.
        if (shape)
        {
            for (auto sp = rec.shapePairs.begin(); sp != rec.shapePairs.end();)
            {
                bool hit = sp->second.shapes[0] == shape || sp->second.shapes[1] == shape;
                sp = hit ? rec.shapePairs.erase(sp) : std::next(sp);
            }
        }
        ++it;
    }
    // Reports not yet delivered (perhaps being delivered now) lose the object:
    // they are blanked, not erased, so delivery can go on by index.
    for (TriggerEvent& e : triggerEvents)
    {
        // An event blanked earlier has a null trigger and must be skipped before getActor is
        // called on it.
        if (e.trigger && (shape ? (e.trigger == shape || e.other == shape)
                                : (&e.trigger->getActor() == actor || &e.other->getActor() == actor)))
        {
            e.trigger = nullptr;
            e.other = nullptr;
        }
    }
    if (actor)
    {
        for (ContactEvent& e : contactEvents)
        {
            if (e.pair.actors[0] == actor || e.pair.actors[1] == actor)
            {
                e.pair.actors[0] = nullptr;
                e.pair.actors[1] = nullptr;
            }
        }
    }
    else if (shape)
    {
        // A pending contact stream names the shape: mark it deleted there.
        for (ContactEvent& e : contactEvents)
        {
            if (e.stream.empty())
            {
                continue;
            }
            // Word 0 is the pair count, so the first pair's header starts at 1. A stream for an
            // ended touch has count 0 and the loop doesn't run.
            size_t i = 1;
            for (NxU32 pair = 0; pair < e.stream[0]; ++pair)
            {
                NxU32 points = e.stream[i];
                for (int side = 0; side < 2; ++side)
                {
                    // Side 0 lies in words i + 1 and i + 2, side 1 in i + 3 and i + 4, and the
                    // flags in i + 5. Zeroing both halves makes the iterator return null for that
                    // shape, while the flag tells which side was deleted.
                    uint64_t v =
                        (uint64_t)e.stream[i + 1 + side * 2] | ((uint64_t)e.stream[i + 2 + side * 2] << 32);
                    if ((NxShape*)(uintptr_t)v == shape)
                    {
                        e.stream[i + 1 + side * 2] = 0;
                        e.stream[i + 2 + side * 2] = 0;
                        e.stream[i + 5] |= side == 0 ? NX_SF_DELETED_SHAPE_0 : NX_SF_DELETED_SHAPE_1;
                    }
                }
                // Six header words plus eight per point: after a first pair with two points, i
                // goes from 1 to 23.
                i += 6 + points * 8;
            }
        }
    }
}

// A null stream acts as one with no pairs, and the cursor is then never read.
NxContactStreamIterator::NxContactStreamIterator(const NxU32* stream)
    : m_Cursor(stream ? stream + 1 : nullptr), m_NumPairs(stream ? stream[0] : 0), m_PairsLeft(m_NumPairs)
{
}

// Call this before reading shapes or patches, then goNextPatch and goNextPoint inside it. The
// cursor moves only by reading, so whatever the caller left unread must be consumed first, or the
// next header would be taken from the middle of a patch.
bool NxContactStreamIterator::goNextPair()
{
    // Skip what is left of the current pair.
    while (goNextPatch())
    {
        while (goNextPoint())
        {
        }
    }
    if (m_PairsLeft == 0)
    {
        return false;
    }
    --m_PairsLeft;
    m_NumPatches = m_Cursor[0];
    for (int side = 0; side < 2; ++side)
    {
        uint64_t v = (uint64_t)m_Cursor[1 + side * 2] | ((uint64_t)m_Cursor[2 + side * 2] << 32);
        m_Shapes[side] = (NxShape*)(uintptr_t)v;
    }
    m_Flags = m_Cursor[5];
    // Steps over the header to the first patch. No point is available until goNextPatch has read a
    // patch's count.
    m_Cursor += 6;
    m_PatchesLeft = m_NumPatches;
    m_PointsLeft = 0;
    return true;
}

bool NxContactStreamIterator::goNextPatch()
{
    // Unread points of the current patch lie before the next patch's normal, so they are passed
    // over first.
    while (goNextPoint())
    {
    }
    if (m_PatchesLeft == 0)
    {
        return false;
    }
    --m_PatchesLeft;
    std::memcpy(&m_Normal.x, m_Cursor + 0, 4);
    std::memcpy(&m_Normal.y, m_Cursor + 1, 4);
    std::memcpy(&m_Normal.z, m_Cursor + 2, 4);
    // Taken from the stream rather than assumed to be one, so a patch with several points under
    // one normal reads correctly too.
    m_NumPoints = m_Cursor[3];
    m_Cursor += 4;
    m_PointsLeft = m_NumPoints;
    return true;
}

bool NxContactStreamIterator::goNextPoint()
{
    // At the end of the patch the last point and separation stay as they were, so use them only
    // after a true result.
    if (m_PointsLeft == 0)
    {
        return false;
    }
    --m_PointsLeft;
    std::memcpy(&m_Point.x, m_Cursor + 0, 4);
    std::memcpy(&m_Point.y, m_Cursor + 1, 4);
    std::memcpy(&m_Point.z, m_Cursor + 2, 4);
    std::memcpy(&m_Separation, m_Cursor + 3, 4);
    m_Cursor += 4;
    return true;
}
