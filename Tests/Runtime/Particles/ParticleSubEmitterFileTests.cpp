// Sub-emitter references read from a real serialized file: a chain that
// leads back to its first system (A -> B -> A) and a system that is its own
// sub-emitter load, resolve to the loaded systems and run.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Tests/Runtime/Particles/ParticleTestFixture.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/LevelFileWriter.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
// Saves systems that refer to each other as sub-emitters, destroys them, loads them back and
// checks that the references lead to the loaded copies. SetUp prepares a temporary folder and the
// persistent manager that reads from it, and WriteAndReload makes the round trip and files the new
// systems by name in m_Loaded. The test must continue with those, because the pointers it started
// with are dead by then. Frames are run last, to show that a cycle neither hangs nor dies out.
constexpr const char* kFileName = "subemitters.level";

class ParticleSubEmitterFileTest : public ParticleTestFixture
{
protected:
    void SetUp() override
    {
        ParticleTestFixture::SetUp();
        std::string pattern = TestTemporaryPath("velmo-subemitters-XXXXXX");
        // mkdtemp writes the real name over the X characters, so the string holds the folder's
        // path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        // The reload names the file without a folder, so the base folder has to be the one the
        // file is written to.
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // Update jobs still use the systems, so they must finish before the objects are deleted.
        ParticleSystem::SyncJobs();
        GetPersistentManager().ActivateAllQueuedObjects();
        DeleteAllObjectsAndSceneFolder(m_Folder);
        ParticleTestFixture::TearDown();
    }

    // Looping, two particles of lifetime seconds a cycle, named name.
    ParticleSystem* System(const char* name, float lifetime)
    {
        ParticleSystem* system = NewSystem(name);
        system->GetEmissionModule().rate.SetScalar(0.0f);
        system->GetEmissionModule().burstCount = 1;
        system->GetEmissionModule().burstCounts[0] = 2;
        system->GetInitialModule().startLifetime.SetScalar(lifetime);
        system->GetInitialModule().startSpeed.SetScalar(0.0f);
        system->GetShapeModule().enabled = false;
        system->GetMainSettings().looping = true;
        // A cycle of 0.5 seconds outlasts the lifetimes of 0.2 and 0.3 used below, so a burst's
        // particles die before the next cycle.
        system->GetMainSettings().lengthInSec = 0.5f;
        system->GetSubModule().enabled = true;
        return system;
    }

    // Writes the game objects with all their components, destroys them and
    // loads everything back from the file as a level's objects.
    void WriteAndReload(const std::vector<Velmo::GameObject*>& gameObjects)
    {
        std::vector<Object*> objects;
        for (Velmo::GameObject* go : gameObjects)
        {
            objects.push_back(go);
            for (int i = 0; i < go->GetComponentCount(); ++i)
                objects.push_back(go->GetComponentAtIndex(i));
        }
        ASSERT_TRUE(WriteObjectsToFile(m_Folder + "/" + kFileName, objects));
        // With the originals gone, a reference can resolve only to an object loaded from the file.
        for (Velmo::GameObject* go : gameObjects)
            DestroyObjectWithChecks(go);

        PersistentManager& persistent = GetPersistentManager();
        std::vector<int32_t> locals;
        persistent.Lock();
        SerializedFile* file = persistent.GetSerializedFile(kFileName);
        if (file != nullptr)
            file->GetLoadableObjectIDs(locals);
        // Unlocking comes before the assertion, which returns on failure and would leave the
        // manager locked. A file that was not found leaves the list empty and fails that
        // assertion.
        persistent.Unlock();
        ASSERT_EQ(locals.size(), objects.size());
        std::vector<InstanceID> loaded;
        for (int32_t local : locals)
            loaded.push_back(persistent.InstanceIDFromPathAndLocalID(kFileName, local));
        // Every object is loaded in a pass of its own before any is activated, so in a cycle both
        // ends exist when the first system wakes up.
        for (InstanceID id : loaded)
            ASSERT_NE(InstanceIDToObject(id), nullptr);
        for (InstanceID id : loaded)
            Object::SetIsPersistent(Object::FindLoadedObject(id), false);
        for (InstanceID id : loaded)
        {
            auto* go = ObjectCast<Velmo::GameObject>(Object::FindLoadedObject(id));
            if (go != nullptr && go->IsActive())
            {
                // The object was loaded with its active state already set, so it is switched off
                // first to make the activation take place.
                go->Deactivate(kNormalDeactivate);
                go->Activate();
            }
            // Names are the keys, so systems written together need different ones, or a later one
            // replaces an earlier one.
            if (auto* system = ObjectCast<ParticleSystem>(Object::FindLoadedObject(id)))
                m_Loaded[system->GetName()] = system;
        }
    }

    static void Run(float seconds)
    {
        // The small margin absorbs rounding in the summed steps: 1 second gives 20 frames, not a
        // 21st.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f)
            Frame(0.05f);
    }

    std::string m_Folder;
    std::map<std::string, ParticleSystem*> m_Loaded;
};

TEST_F(ParticleSubEmitterFileTest, ACycleAndASelfReferenceLoadFromAFileAndRun)
{
    ParticleSystem* a = System("A", 0.2f);
    ParticleSystem* b = System("B", 0.3f);
    ParticleSystem* self = System("Self", 0.2f);
    a->GetMainSettings().prewarm = true;
    a->GetSubModule().subEmitters[4] = b->GetInstanceID(); // death
    b->GetSubModule().subEmitters[4] = a->GetInstanceID(); // death
    self->GetSubModule().subEmitters[4] = self->GetInstanceID();
    WriteAndReload({a->GetGameObjectPtr(), b->GetGameObjectPtr(), self->GetGameObjectPtr()});
    // An assertion that fails inside the helper ends only the helper, so this check also stops the
    // test when the reload broke off early.
    ASSERT_EQ(m_Loaded.size(), 3u);
    a = m_Loaded["A"];
    b = m_Loaded["B"];
    self = m_Loaded["Self"];

    EXPECT_EQ(a->GetSubEmitters(SubModule::kDeath), (std::vector<ParticleSystem*>{b}));
    EXPECT_EQ(b->GetSubEmitters(SubModule::kDeath), (std::vector<ParticleSystem*>{a}));
    EXPECT_EQ(self->GetSubEmitters(SubModule::kDeath), (std::vector<ParticleSystem*>{self}));
    // Starting from A's lifetime of 0.2, B adds 0.3, and the way back to A adds nothing: 0.5.
    EXPECT_NEAR(a->LongestSubEmitterChain(0.2f), 0.5f, 1e-5f) << "each system of the cycle counted once";
    // The system is already counted when it meets itself, so the value passed in comes back
    // unchanged.
    EXPECT_FLOAT_EQ(self->LongestSubEmitterChain(0.2f), 0.2f);

    // Each is the other's sub-emitter, so neither emits on its own: the
    // prewarm's particles die into the other system, whose deaths come
    // back, two for each.
    Restart(*a);
    Restart(*self);
    Run(1.0f);
    // The particles pass back and forth, so at a given frame either system may be empty; only the
    // sum has to stay above zero.
    EXPECT_GT(a->GetParticles().Count() + b->GetParticles().Count(), 0u) << "the cycle keeps bursting";
    EXPECT_TRUE(a->IsAlive());
    EXPECT_TRUE(self->IsAlive());
}
} // namespace
