// Scripts reach particle systems through VelmoEngine.ParticleSystem: play,
// stop, clear and alive with and without child systems, the child walk,
// destroyed and empty wrappers, inactive objects, and calls made while the
// frame's particle jobs are still pending.
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ParticleSystem.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/Core/IRaycast.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using ManagedSystem = VelmoEngine::ParticleSystem;

namespace ParticleScripts
{
// Clears (or asks) its target from LateUpdate, while the frame's particle
// jobs may still be pending.
struct LateCaller : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LateCaller);
    nabrix::Ref<ManagedSystem> target;
    // Lets a test tell that LateUpdate ran at all, since an empty system alone would not show it.
    int32_t calls;
    bool alive;
    void LateUpdate()
    {
        ++calls;
        // The question comes after the clearing, so a true answer can only mean that the system is
        // still playing, not that particles are left.
        target->Clear(false);
        alive = target->IsAlive(false);
    }
};

// Notes every "OnParticleCollision" as "receiver<-argument".
std::vector<std::string> g_Collisions;
// All recorders write to the one global list, so it keeps the order of messages across different
// objects. A test has to clear it before use.
struct CollisionRecorder : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CollisionRecorder);
    void OnParticleCollision(VelmoEngine::GameObject* other)
    {
        // Reads the name through the managed property and turns the managed string into UTF-8 for
        // the comparison.
        auto name = [](VelmoEngine::Object* o) {
            return ScriptingStringToUtf8(
                reinterpret_cast<ScriptingStringPtr>(nabrix::Checked(o)->get_name().Get()));
        };
        g_Collisions.push_back(name(get_gameObject().Get()) + "<-" + name(other));
    }
};
} // namespace ParticleScripts

// Makes the class known to the scripting runtime under these names. A field or method that is not
// listed here cannot be found by name, and LateUpdate is called by its name.
NABRIX_DEFINE_CLASS(ParticleScripts::LateCaller, VelmoEngine::ScriptBehaviour, "Game", "", "LateCaller")
{
    using S = ParticleScripts::LateCaller;
    b.Field<&S::target>("target");
    b.Field<&S::calls>("calls");
    b.Field<&S::alive>("alive");
    b.Method<&S::LateUpdate>("LateUpdate");
}

NABRIX_DEFINE_CLASS(ParticleScripts::CollisionRecorder, VelmoEngine::ScriptBehaviour, "Game", "",
                    "CollisionRecorder")
{
    b.Method<&ParticleScripts::CollisionRecorder::OnParticleCollision>("OnParticleCollision");
}

namespace
{
// A floor at y = 0 standing in for the physics module: x < 0 belongs to
// collider left, the rest to collider right.
class FloorCaster : public IRaycast
{
public:
    // Writes one result for each segment that crosses the floor, packed at the front of results,
    // and returns how many there are. The caller matches a hit to its segment by index, not by
    // position in the array.
    int BatchRaycast(const BatchedRaycast* segments, int count, BatchedRaycastResult* results, uint32_t,
                     bool) override
    {
        int n = 0;
        for (int i = 0; i < count; ++i)
        {
            const Vector3f& a = segments[i].from;
            const Vector3f& b = segments[i].to;
            // Only downward crossings count: the start must be above the floor and the end on or
            // below it. This also keeps the division below from having a zero divisor.
            if (!(a.y > 0.0f && b.y <= 0.0f))
                continue;
            // The share of the segment travelled before the floor: from y = 0.01 to y = -0.04 it
            // is 0.01 / 0.05 = 0.2.
            const float t = a.y / (a.y - b.y);
            BatchedRaycastResult& r = results[n++];
            r.index = i;
            r.hit.point = a + (b - a) * t;
            r.hit.normal = Vector3f(0, 1, 0);
            r.hit.colliderID = r.hit.point.x < 0.0f ? left : right;
            r.hit.bodyID = r.hit.colliderID;
        }
        return n;
    }
    bool Raycast(const Ray&, uint32_t, RaycastHitRecord&, float) override { return false; }
    // Collider identifiers reported for the two halves of the floor, set by the test.
    int32_t left = 0, right = 0;
};

void PreRegisterParticles()
{
    PreRegisterEngineClass_ParticleSystem();
    PreRegisterEngineClass_ParticleSystemRenderer();
}

// Runs the call and returns the class name of the managed exception it raised, or "nothing".
// Exceptions of other kinds pass through and fail the test.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        return static_cast<System::Exception*>(e.Get())->klass->name;
    }
    return "nothing";
}

// A scheduler whose only worker is held busy: particle jobs submitted
// meanwhile run only when a thread waits for them.
class HeldScheduler
{
public:
    HeldScheduler() : m_Scheduler(1, 4, 0)
    {
        // Submitted in the constructor's body, when the two flags that Hold uses have already been
        // initialised.
        m_Group = m_Scheduler.BeginGroup(1);
        m_Scheduler.SubmitJob(m_Group, &HeldScheduler::Hold, this, nullptr);
        // Waits until the worker is really inside Hold. Otherwise it could still be free when the
        // first particle job arrives and run that job at once.
        while (!m_Held.load())
            std::this_thread::yield();
        ::ParticleSystem::SetJobSchedulerOverride(&m_Scheduler);
    }
    // The order matters. Pending particle jobs are finished first, by this thread, as the worker
    // is still held. Then the override is removed so that no new job reaches a scheduler about to
    // go away, and only then is the worker let go.
    ~HeldScheduler()
    {
        ::ParticleSystem::SyncJobs();
        ::ParticleSystem::SetJobSchedulerOverride(nullptr);
        m_Released = true;
        // Hold reads this object's flags, so it must have returned before the members are
        // destroyed.
        m_Scheduler.WaitForGroup(m_Group);
    }

private:
    // Runs on the worker thread: reports that it has started, then occupies the thread until the
    // destructor sets m_Released.
    static void* Hold(void* data)
    {
        auto* self = static_cast<HeldScheduler*>(data);
        self->m_Held = true;
        while (!self->m_Released.load())
            std::this_thread::yield();
        return nullptr;
    }
    JobScheduler m_Scheduler;
    JobGroupID m_Group = kNoJobGroup;
    // Written on one thread and read on the other, hence atomic.
    std::atomic<bool> m_Held{false};
    std::atomic<bool> m_Released{false};
};

// Runs scripts against particle systems with the player's own frame steps. Systems made here emit
// a single burst and nothing else, so the particle counts in the tests are exact.
class ParticleScriptTest : public ScriptTestFixture
{
protected:
    // Set in the constructor because the base SetUp, which runs later, needs to know the extra
    // classes.
    ParticleScriptTest() { m_PreRegisterMoreClasses = &PreRegisterParticles; }
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // The player's particle steps around LateUpdate.
        GetPlayerServices().beginParticleUpdate = [] { ::ParticleSystem::BeginUpdateAll(); };
        GetPlayerServices().endParticleUpdate = [] { ::ParticleSystem::EndUpdateAll(); };
    }
    // Jobs still running could touch systems that the base class is about to destroy, so they are
    // finished first.
    void TearDown() override
    {
        ::ParticleSystem::SyncJobs();
        ScriptTestFixture::TearDown();
    }

    // A stopped, empty system on a new object under parent (if any); bursts
    // of burst particles at the start of its cycle, living lifetime seconds.
    ::ParticleSystem* MakeSystem(const char* name, Velmo::GameObject* parent, int burst = 5,
                                 float lifetime = 10.0f)
    {
        Velmo::GameObject* go = MakeGameObject(name);
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent->GetTransform());
        auto* system =
            static_cast<::ParticleSystem*>(AddComponent(*go, ::ParticleSystem::kClassID, nullptr, nullptr));
        // No continuous emission and no looping: the burst at time 0 is the only source of
        // particles, and it comes once after each Play from the start.
        system->GetEmissionModule().rate.SetScalar(0.0f);
        system->GetEmissionModule().burstCount = 1;
        system->GetEmissionModule().burstCounts[0] = uint16_t(burst);
        system->GetEmissionModule().burstTimes[0] = 0.0f;
        system->GetInitialModule().startLifetime.SetScalar(lifetime);
        system->GetMainSettings().looping = false;
        // Leaves the system idle and empty, so a test decides when it starts.
        system->Stop();
        system->Clear(false);
        return system;
    }
    // Gives back the same wrapper on each call for the same system, which lets tests compare
    // wrappers by pointer.
    static ManagedSystem* Managed(::ParticleSystem* system)
    {
        return static_cast<ManagedSystem*>(GetOrCreateScriptingWrapper(system));
    }
    static Velmo::GameObject* ObjectOf(::ParticleSystem* system) { return system->GetGameObjectPtr(); }
};

TEST_F(ParticleScriptTest, PlayStopAndClearWithAndWithoutChildren)
{
    ::ParticleSystem* root = MakeSystem("root", nullptr);
    ::ParticleSystem* a = MakeSystem("a", ObjectOf(root));
    ::ParticleSystem* b = MakeSystem("b", ObjectOf(root));

    // Passing false limits the call to the system itself; without an argument the children are
    // included. Play, Clear and Stop are each tried both ways, the narrow call first, so the
    // children's unchanged state can be seen.
    Managed(root)->Play(false);
    EXPECT_TRUE(root->IsPlaying());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    Managed(root)->Play();
    EXPECT_TRUE(a->IsPlaying() && b->IsPlaying());
    EXPECT_TRUE(Managed(b)->get_isPlaying());

    // Gives the started systems time to emit their bursts, so there is something to clear.
    RunFrames(2);
    EXPECT_EQ(a->GetParticles().Count(), 5u);
    Managed(root)->Clear(false);
    EXPECT_EQ(root->GetParticles().Count(), 0u);
    EXPECT_EQ(a->GetParticles().Count(), 5u);
    Managed(root)->Clear();
    EXPECT_EQ(a->GetParticles().Count(), 0u);
    EXPECT_EQ(b->GetParticles().Count(), 0u);

    Managed(root)->Stop(false);
    EXPECT_TRUE(root->GetState().stopEmitting);
    EXPECT_FALSE(a->GetState().stopEmitting);
    Managed(root)->Stop();
    EXPECT_TRUE(a->GetState().stopEmitting && b->GetState().stopEmitting);

    // The emission rate goes to the system's emission module.
    Managed(a)->set_emissionRate(12.5f);
    EXPECT_FLOAT_EQ(a->GetEmissionModule().rate.scalar, 12.5f);
}

TEST_F(ParticleScriptTest, ChildWalkIsDepthFirstAndStopsAtObjectsWithoutASystem)
{
    ::ParticleSystem* root = MakeSystem("root", nullptr);
    // A system without children still lists itself.
    EXPECT_EQ(ManagedSystem::GetParticleSystems(Managed(root))->Length(), 1);

    ::ParticleSystem* a = MakeSystem("a", ObjectOf(root));
    ::ParticleSystem* a1 = MakeSystem("a1", ObjectOf(a));
    // An object without a system between root and hidden. The walk ends there, so hidden is not
    // reached even though it has a system.
    Velmo::GameObject* plain = MakeGameObject("plain");
    plain->GetTransform()->SetParent(ObjectOf(root)->GetTransform());
    ::ParticleSystem* hidden = MakeSystem("hidden", plain);
    ::ParticleSystem* b = MakeSystem("b", ObjectOf(root));

    auto systems = ManagedSystem::GetParticleSystems(Managed(root));
    // Four, not five: root, a, a1 and b. a1 comes before b because a's own children are visited
    // before its next sibling.
    ASSERT_EQ(systems->Length(), 4);
    EXPECT_EQ((*systems)[0], Managed(root));
    EXPECT_EQ((*systems)[1], Managed(a));
    EXPECT_EQ((*systems)[2], Managed(a1));
    EXPECT_EQ((*systems)[3], Managed(b));
    Managed(root)->Play();
    EXPECT_FALSE(hidden->IsPlaying()) << "a grandchild under an object without a system is left out";
    // The public walk answers null with null, while the recursive helper raises on it.
    EXPECT_EQ(ManagedSystem::GetParticleSystems(nullptr), nullptr);
    EXPECT_EQ(Raised([] { ManagedSystem::GetDirectParticleSystemChildrenRecursive(nullptr, nullptr); }),
              "NullReferenceException");
}

TEST_F(ParticleScriptTest, AliveWithChildrenWhileAnyChildHasParticles)
{
    ::ParticleSystem* root = MakeSystem("root", nullptr, 3, 0.1f);
    ::ParticleSystem* child = MakeSystem("child", ObjectOf(root), 3, 5.0f);
    // A system that is still playing counts as alive even without particles, so the root's cycle
    // is cut to 0.1 s as well as its particles' life.
    root->GetMainSettings().lengthInSec = 0.1f;
    Managed(root)->Play();
    RunFrames(3);
    EXPECT_TRUE(Managed(root)->IsAlive(false));
    RunFrames(10); // the root's particles have died, the child's live on
    EXPECT_FALSE(Managed(root)->IsAlive(false));
    EXPECT_TRUE(Managed(root)->IsAlive());
    EXPECT_TRUE(Managed(root)->IsAlive(true));
    // Both calls are needed: particles that remain and a system that still plays would each keep
    // the child alive, and through it the root.
    Managed(child)->Clear();
    Managed(child)->Stop();
    RunFrames(1);
    EXPECT_FALSE(Managed(root)->IsAlive());
}

TEST_F(ParticleScriptTest, DestroyedAndEmptyWrappersRaiseNullReference)
{
    ::ParticleSystem* root = MakeSystem("root", nullptr);
    ManagedSystem* wrapper = Managed(root);
    // Destroys the native side only; the managed wrapper remains and no longer has a system behind
    // it.
    DestroyObjectWithChecks(ObjectOf(root));
    EXPECT_EQ(Raised([&] { wrapper->Play(); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { wrapper->Play(false); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { wrapper->IsAlive(); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { wrapper->Clear(true); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { (void)wrapper->get_isPlaying(); }), "NullReferenceException");

    // A wrapper with identifier 0 raises without waiting for pending jobs.
    ::ParticleSystem* other = MakeSystem("other", nullptr);
    other->Play(true);
    // Created after Play and before the update starts, so the job with other's burst is queued
    // behind the held worker.
    HeldScheduler held;
    ::ParticleSystem::BeginUpdateAll(0.05f);
    // Made directly and never tied to a native system, so its identifier is 0.
    ManagedSystem* empty = nabrix::New<ManagedSystem>();
    EXPECT_EQ(Raised([&] { (void)empty->get_isPlaying(); }), "NullReferenceException");
    // Waiting for the jobs would have run the burst and left 5 particles here. The same 5 appear
    // below, once the update is completed.
    EXPECT_EQ(other->GetParticles().Count(), 0u) << "the pending job has not run";
    ::ParticleSystem::EndUpdateAll();
    EXPECT_EQ(other->GetParticles().Count(), 5u);
}

TEST_F(ParticleScriptTest, PlayOnAnInactiveObjectLeavesItStopped)
{
    ::ParticleSystem* root = MakeSystem("root", nullptr);
    // Deactivated before Play, so the call itself has to notice that the object is inactive.
    ObjectOf(root)->SetActive(false);
    Managed(root)->Play(false);
    EXPECT_FALSE(root->IsPlaying());
    EXPECT_FALSE(Managed(root)->get_isPlaying());
}

TEST_F(ParticleScriptTest, LateUpdateCallsWaitForThePendingJobs)
{
    ::ParticleSystem* system = MakeSystem("fx", nullptr, 7);
    auto* caller = AddScript<ParticleScripts::LateCaller>(*MakeGameObject("caller"));
    caller->target = Managed(system);
    system->Play(true);
    // Must be in place before the frame begins, and it lasts to the end of the test, so it is
    // taken down before the fixture.
    HeldScheduler held;
    // The job of this frame is still pending in LateUpdate: Clear waits for
    // it (it emits the burst) and then empties the system; without the wait
    // the burst would arrive after the Clear.
    RunFrame(0.05);
    // Shows that the script really ran; a count of zero particles means little without it.
    EXPECT_EQ(caller->calls, 1);
    EXPECT_EQ(system->GetParticles().Count(), 0u);
    EXPECT_TRUE(caller->alive) << "still playing";
}
} // namespace

namespace
{
TEST_F(ParticleScriptTest, CollisionMessagesReachBothObjectsOncePerOtherObjectInOrder)
{
    // The list is global and would still hold messages from an earlier test.
    ParticleScripts::g_Collisions.clear();
    FloorCaster caster;
    SetIRaycast(&caster);
    ::ParticleSystem* system = MakeSystem("fx", nullptr);
    // Only the five particles placed by hand may hit the floor.
    system->GetEmissionModule().enabled = false;
    CollisionModule& collision = system->GetCollisionModule();
    collision.enabled = true;
    collision.type = 1;
    collision.collisionMessages = true;
    system->GetMainSettings().moveWithTransform = false;
    Velmo::GameObject* left = MakeGameObject("left");
    Velmo::GameObject* right = MakeGameObject("right");
    // The right collider has the lower identifier here, so it comes first.
    caster.left = std::max(left->GetTransform()->GetInstanceID(), right->GetTransform()->GetInstanceID());
    // The lower identifier always goes to the side with x >= 0. Which object owns it depends on
    // how identifiers were handed out, so rightFirst picks the expected list to match.
    caster.right = std::min(left->GetTransform()->GetInstanceID(), right->GetTransform()->GetInstanceID());
    const bool rightFirst = caster.right == right->GetTransform()->GetInstanceID();
    for (Velmo::GameObject* go : {ObjectOf(system), left, right})
        AddScript<ParticleScripts::CollisionRecorder>(*go);
    system->Play(true);
    ParticleArrays& p = system->GetParticles();
    // Two particles hit the left half and three the right, yet each pair of objects is reported
    // once. The left hits come first in the array, so the expected order can only come from the
    // identifiers.
    const float xs[] = {-1.0f, -0.5f, 0.5f, 1.0f, 1.5f};
    p.Resize(5);
    for (size_t i = 0; i < 5; ++i)
    {
        // At 1 unit a second, a step of 0.05 s takes each particle from y = 0.01 to -0.04, through
        // the floor within this single frame.
        p.position[i] = Vector3f(xs[i], 0.01f, 0);
        p.velocity[i] = Vector3f(0, -1, 0);
        p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.startLifetime[i] = p.lifetime[i] = 10.0f;
        p.randomSeed[i] = uint32_t(i);
        p.size[i] = 1.0f;
        p.rotation[i] = 0.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
    }
    RunFrame(0.05);
    // For each collider the particle system's object hears first and the collider's object second.
    const std::vector<std::string> first = {"fx<-right", "right<-fx", "fx<-left", "left<-fx"};
    const std::vector<std::string> second = {"fx<-left", "left<-fx", "fx<-right", "right<-fx"};
    EXPECT_EQ(ParticleScripts::g_Collisions, rightFirst ? first : second);
    // The caster is a local variable, so the engine must let go of it before the test returns.
    SetIRaycast(nullptr);
}
} // namespace
