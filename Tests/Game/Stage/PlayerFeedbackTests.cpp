// The player's feedback: entrance markers and key hints beside the player,
// the camera shake, the pick-up sounds and the shared one-shot sound, and
// the zombie's locate sound at its turn's volume.
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/KeyManager.h"
#include "Game/Actors/SpecialManager.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Tests/Game/Stage/SightTestSupport.h"
#include "Tests/Platform/FMOD/FMODTestSupport.h"

namespace PlayerFeedbackTests
{

namespace PlayerFeedbackScripts
{
// Records the integer parameters an animator is given.
struct RecordingAnimator : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(RecordingAnimator);
    // Holds the last value written to "AnimState". Lock() presets it to -1, so a test can tell a
    // hint that was never touched from one set back to 0.
    int32_t animState;
    int32_t calls;
    void SetInteger(System::String* name, int32_t value)
    {
        if (GameTests::Utf8(name) == "AnimState")
            animState = value;
        ++calls;
    }
};
} // namespace PlayerFeedbackScripts

using PlayerFeedbackScripts::RecordingAnimator;

NABRIX_DEFINE_CLASS(RecordingAnimator, VelmoEngine::ScriptBehaviour, "Game", "PlayerFeedbackTests",
                    "RecordingAnimator")
{
    b.Field<&RecordingAnimator::animState>("animState");
    b.Field<&RecordingAnimator::calls>("calls");
    b.Method<&RecordingAnimator::SetInteger>("SetInteger");
}

namespace
{
using namespace SightTests;
using GameActors::KeyCheck;
using GameActors::KeyManager;
using GameActors::SpecialManager;
using GameActors::SpecialState;
using GameStage::PlayerManager;
using Kind = SpecialState::EnumType;

// The fixture runs a real audio manager without a sound device and identifies clips by loudness:
// each clip holds one constant level, and the level read back from the mixer tells which one is
// playing.
class PlayerFeedbackTest : public SightTest
{
protected:
    void SetUp() override
    {
        AudioOutputRequest request;
        request.output = FMOD_OUTPUTTYPE_NOSOUND_NRT;
        request.framesPerUpdate = 1;
        // The request is in place before the base SetUp and before the audio manager wakes. The
        // non-realtime output does not run by itself, so samples come when a test asks for them
        // and the results do not depend on machine speed.
        SetAudioOutputRequest(request);
        SightTest::SetUp();
        m_Audio = Object::Produce<AudioManager>(kMemBaseObject);
        m_Audio->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Audio);
        // Waking comes last, after the manager has been reset and put in its slot.
        m_Audio->AwakeAfterLoad(0);

        Velmo::GameObject* go = MakeGameObject("Player");
        std::string error;
        source = static_cast<::AudioSource*>(AddComponent(*go, ::AudioSource::kClassID, nullptr, &error));
        source->SetPlayOnAwake(false);
        player = AddScript<PlayerManager>(*go);
        // The tiles in these tests are placed around (3, 3): (2, 3) is left, (4, 3) right, (3, 4)
        // up and (3, 2) down.
        player->get_transform()->set_position(Vector3{3, 3, 0});
        player->specialManagerList = nabrix::New<List<SpecialManager*>>();
        player->keyChecks = nabrix::New<List<KeyCheck*>>();
        // Clip i sounds at level i + 1, so the citizen clips take levels 1 to 4 and the item clip
        // takes 5. Distinct levels above 0 keep the clips apart from each other and from silence.
        player->citizenClips = nabrix::ArrayOf<VelmoEngine::AudioClip*>::New(4);
        for (int i = 0; i < 4; ++i)
            (*player->citizenClips)[i] = Clip(i + 1);
        player->getItemClip = Clip(5);
        keys = AddScript<KeyManager>(*MakeGameObject("KeyManager"));
        GameData::UserData::enableSFX = true;
    }

    void TearDown() override
    {
        // These are statics that survive the scene, so the ones the tests change are put back by
        // hand before the base class takes the scene down.
        KeyManager::instance = nullptr;
        GameData::UserData::enableSFX = true;
        GameData::UserData::costumeNum = 0;
        SightTest::TearDown();
        // The default output is restored only after the base TearDown, the reverse of the order in
        // SetUp.
        SetAudioOutputRequest(AudioOutputRequest());
    }

    // A clip sounding at level / 64 for a second.
    VelmoEngine::AudioClip* Clip(int level)
    {
        // The samples are mono at 44100 Hz, all with the same value; level 5, for example, gives 5
        // / 64 = 0.078125. A flat signal reads the same wherever in the clip Playing() takes its
        // sample.
        auto* clip = Object::Produce<::AudioClip>(kMemAudio);
        clip->SetName(("clip" + std::to_string(level)).c_str());
        clip->SetFields(20, 0, false, false, 0,
                        fmodtest::MakeWav(std::vector<float>(44100, float(level) / 64.0f), 1, 44100, 16));
        clip->AwakeAfterLoad(0);
        return static_cast<VelmoEngine::AudioClip*>(GetOrCreateScriptingWrapper(clip));
    }

    // The level (in 64ths) the player's source plays now, 0 for silence.
    int Playing()
    {
        // Each call moves the output on by one stereo frame and reads its left sample: 0.09375 *
        // 64 gives 6. Rounding absorbs small mixing errors. With no one-shot on the source the
        // answer is 0, whatever the mixer returned.
        float frame[2] = {};
        m_Audio->GetFMODSystem()->advanceOutput(1, frame);
        return source->GetOneShotCount() == 0 ? 0 : int(std::lround(frame[0] * 64.0f));
    }

    // Adds an entrance or exit tile to the player's list. markerOn sets the marker's starting
    // state, so a test can start from the opposite of what it expects and see a real change.
    SpecialManager* Special(float x, float y, Kind kind, bool markerOn = false)
    {
        VelmoEngine::GameObject* go = Quad("Special", x, y);
        SpecialManager* special = Add<SpecialManager>(go);
        special->specialState = nabrix::New<SpecialState>();
        special->specialState->_type = kind;
        special->enterMesh = go->GetComponent<VelmoEngine::MeshRenderer>();
        special->enterMesh->set_enabled(markerOn);
        player->specialManagerList->Add(special);
        return special;
    }

    // Adds a lock whose enabled box means shut. The key sprite starts fully transparent and the
    // animator at -1, so both a shown hint and an untouched one can be recognised. setNum picks
    // the key: 2 goes with isGetKey2.
    KeyCheck* Lock(float x, float y, int setNum, bool shut = true)
    {
        VelmoEngine::GameObject* go = Thing("Lock", x, y);
        KeyCheck* check = Add<KeyCheck>(go);
        check->SetNum = setNum;
        check->box = Add<VelmoEngine::BoxCollider2D>(go);
        check->box->set_enabled(shut);
        check->keySprite = Add<VelmoEngine::SpriteRenderer>(go);
        check->keySprite->set_color(VelmoEngine::Color{1, 1, 1, 0});
        check->keyAnimator = Add<RecordingAnimator>(Thing("KeyAnimator", x, y));
        static_cast<RecordingAnimator*>(check->keyAnimator.Get())->animState = -1;
        player->keyChecks->Add(check);
        return check;
    }
    static int AnimState(KeyCheck* check)
    {
        return static_cast<RecordingAnimator*>(check->keyAnimator.Get())->animState;
    }
    static bool Marker(SpecialManager* s) { return s->enterMesh->get_enabled(); }

    PlayerManager* player = nullptr;
    KeyManager* keys = nullptr;
    ::AudioSource* source = nullptr;
    AudioManager* m_Audio = nullptr;
};

TEST_F(PlayerFeedbackTest, EntranceMarkersLightBesideThePlayerUnlessBlocked)
{
    SpecialManager* left = Special(2, 3, Kind::Enter);
    SpecialManager* up = Special(3, 4, Kind::RoundTrip1);
    // Starts lit and lies two tiles to the right, so finding it dark proves that CheckForUI
    // switches markers off as well as on.
    SpecialManager* far = Special(5, 3, Kind::Enter, true);
    // The two exits start in opposite states; one alone would not reveal a change in the direction
    // it already had.
    SpecialManager* exitOn = Special(4, 3, Kind::Exit, true);
    SpecialManager* exitOff = Special(3, 2, Kind::Exit, false);
    player->isBlockLeft = true;
    player->CheckForUI();
    EXPECT_FALSE(Marker(left)) << "blocked side";
    EXPECT_TRUE(Marker(up));
    EXPECT_FALSE(Marker(far)) << "two tiles away: switched off";
    EXPECT_TRUE(Marker(exitOn)) << "exit tiles keep their state";
    EXPECT_FALSE(Marker(exitOff));

    player->isBlockLeft = false;
    player->CheckForUI();
    EXPECT_TRUE(Marker(left));

    player->TurnOffUI();
    EXPECT_FALSE(Marker(left));
    EXPECT_FALSE(Marker(up));
    EXPECT_TRUE(Marker(exitOn)) << "the step's start leaves exits alone";
}

TEST_F(PlayerFeedbackTest, AShutLockOnTheEntranceShowsItsKeyHintWhenTheKeyIsHeld)
{
    // The marker and the key hint exclude each other in these rows: a shut lock with its key held
    // hides the marker and shows the hint, while the other two rows show the marker and leave the
    // hint alone.
    struct Case
    {
        const char* what;
        bool shut;
        bool holdsKey;
        bool marker;
        int hint; // AnimState after CheckForUI; -1 untouched
    };
    for (const Case& c :
         {Case{"shut, key held", true, true, false, 1}, Case{"shut, no key", true, false, true, -1},
          Case{"open, key held", false, true, true, -1}})
    {
        SCOPED_TRACE(c.what);
        // The player works from these lists, so the entrance and lock of the previous row, which
        // stand on the same tile, have to be taken out.
        player->specialManagerList->Clear();
        player->keyChecks->Clear();
        SpecialManager* entrance = Special(4, 3, Kind::Enter);
        KeyCheck* lock = Lock(4, 3, 2, c.shut);
        keys->isGetKey2 = c.holdsKey;
        player->CheckForUI();
        EXPECT_EQ(Marker(entrance), c.marker);
        EXPECT_EQ(AnimState(lock), c.hint);
        if (c.hint == 1)
        {
            // Lock() made the sprite with alpha 0, so 1 here means that the hint was made visible.
            EXPECT_EQ(lock->keySprite->get_color().a, 1.0f);
        }
    }

    // Two locks on one entrance: the marker shows unless every lock there
    // is shut and opened by a held key.
    player->specialManagerList->Clear();
    player->keyChecks->Clear();
    SpecialManager* entrance = Special(3, 2, Kind::Enter);
    // On its own this lock would hide the marker, since key 1 is held. The second lock needs key
    // 3, which is not held, and the marker ends up shown.
    Lock(3, 2, 1);
    Lock(3, 2, 3);
    keys->isGetKey1 = true;
    keys->isGetKey3 = false;
    player->CheckForUI();
    EXPECT_TRUE(Marker(entrance)) << "the last lock there decides";
}

TEST_F(PlayerFeedbackTest, KeyHintsGoToTheFourNeighboursOnly)
{
    // Key 1 opens every lock here but one, so the locks that stay untouched do so for their own
    // reason: diagonal position, distance, another key or an open box.
    keys->isGetKey1 = true;
    KeyCheck* right = Lock(4, 3, 1);
    KeyCheck* down = Lock(3, 2, 1);
    KeyCheck* diagonal = Lock(4, 4, 1);
    KeyCheck* far = Lock(1, 3, 1);
    KeyCheck* otherKey = Lock(2, 3, 2);
    KeyCheck* open = Lock(3, 4, 1, false);
    player->isBlockRight = true; // block flags do not matter here
    player->CheckForUI();
    EXPECT_EQ(AnimState(right), 1);
    EXPECT_EQ(AnimState(down), 1);
    EXPECT_EQ(AnimState(diagonal), -1);
    EXPECT_EQ(AnimState(far), -1);
    EXPECT_EQ(AnimState(otherKey), -1) << "a key the player lacks changes nothing";
    EXPECT_EQ(AnimState(open), -1) << "an open lock changes nothing";

    player->TurnOffUI();
    // Switching off is wider than switching on: the diagonal lock, which never had a hint, also
    // gets 0, while the open one keeps its -1.
    EXPECT_EQ(AnimState(right), 0);
    EXPECT_EQ(AnimState(diagonal), 0);
    EXPECT_EQ(AnimState(open), -1);

    // A lock drawn without a key prompt is passed over, not a script error
    // that would stop the player's step.
    KeyCheck* bare = Lock(2, 3, 1);
    bare->keyAnimator = nullptr;
    bare->keySprite = nullptr;
    // Raised gives the name of the script exception, or an empty string if there was none.
    EXPECT_EQ(Raised([&] { player->CheckForUI(); }), "");
    EXPECT_EQ(Raised([&] { player->TurnOffUI(); }), "");

    // The missing prompt above is tolerated, but a missing key manager is not: with locks in the
    // list, CheckForUI raises.
    KeyManager::instance = nullptr;
    EXPECT_EQ(Raised([&] { player->CheckForUI(); }), "NullReferenceException");
}

TEST_F(PlayerFeedbackTest, TheShakeEndsExactlyWhereTheCameraStood)
{
    // A fixed seed repeats the same offsets on each run, so the check that the camera moved cannot
    // pass one time and fail the next.
    SeedScriptingRandom(7);
    // The camera starts away from the origin, so a shake that ended at zero instead of the
    // starting point would be caught.
    VelmoEngine::GameObject* camera = Thing("Camera", 1.25f, 2.5f, -10);
    player->cameraTr = camera->get_transform();
    player->StartCoroutine(player->Vibrate());
    bool moved = false;
    for (int i = 0; i < 20; ++i)
    {
        // The position is read before each frame, giving twenty samples over 0.4 seconds. Both
        // axes must stay within 0.1 of the start, with 1e-6 for float rounding, and z must not
        // change at all.
        const Vector3 at = camera->get_transform()->get_position();
        EXPECT_LE(std::fabs(at.x - 1.25f), 0.1f + 1e-6f);
        EXPECT_LE(std::fabs(at.y - 2.5f), 0.1f + 1e-6f);
        EXPECT_EQ(at.z, -10.0f);
        moved = moved || at.x != 1.25f;
        RunFrame(0.02);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(camera->get_transform()->get_position(), (Vector3{1.25f, 2.5f, -10}));
}

TEST_F(PlayerFeedbackTest, PickUpSoundsByKindArtKeyAndCostume)
{
    using SFX = PlayerManager::SFXType;
    struct Case
    {
        SFX type;
        const char* artKey;
        int costume;
        int level; // 1-4 citizen clips 0-3, 5 the item clip, 0 silence
    };
    // Costume 2 turns the first citizen's sound, and costume 3 the third's, into clip 3 (level 4);
    // the second citizen keeps its own under costume 3. "citizen3_citizen1" gives level 1, so the
    // leading "citizen3" does not decide. An unknown citizen and a key are silent, and the
    // remaining kinds, even the undefined value 7, play the item clip.
    const std::vector<Case> cases = {
        {SFX::CITIZEN, "ep1_citizen1", 1, 1},
        {SFX::CITIZEN, "ep1_citizen1", 2, 4},
        {SFX::CITIZEN, "citizen3_citizen1", 1, 1},
        {SFX::CITIZEN, "ep1_citizen2", 3, 2},
        {SFX::CITIZEN, "ep1_citizen3", 3, 4},
        {SFX::CITIZEN, "ep1_citizen3", 1, 3},
        {SFX::CITIZEN, "ep1_girl", 1, 0},
        {SFX::KEY, "ep1_citizen1", 1, 0},
        {SFX::ARTICLE, "", 0, 5},
        {SFX::COLLECTION, nullptr, 0, 5},
        {static_cast<SFX>(7), nullptr, 0, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + (c.artKey ? c.artKey : "null"));
        // The clips last a second and a row advances only 0.02 seconds, so the previous row's
        // sound would still be playing and spoil the rows that expect silence.
        source->Stop(true);
        GameData::UserData::costumeNum = c.costume;
        player->PlaySFXClips(c.type, c.artKey ? S(c.artKey) : nullptr);
        RunFrame(0.02);
        EXPECT_EQ(Playing(), c.level);
    }
    // The art key is needed for citizens only: the collection row above passes null as well and
    // still plays its clip.
    EXPECT_EQ(Raised([&] { player->PlaySFXClips(SFX::CITIZEN, nullptr); }), "NullReferenceException");
}

TEST_F(PlayerFeedbackTest, OneShotsWaitTheirDelayAndRespectTheSoundSwitch)
{
    VelmoEngine::AudioClip* clip = Clip(6);
    player->StartCoroutine(player->CoPlayOneShot(clip, 0.5f));
    // Twenty frames make 0.4 seconds, short of the 0.5 second delay; the six frames after the
    // first check bring it to 0.52.
    RunFrames(20, 0.02);
    EXPECT_EQ(Playing(), 0) << "still waiting";
    RunFrames(6, 0.02);
    EXPECT_EQ(Playing(), 6);

    // The first one-shot has most of its second left and would be heard in the silent checks
    // below.
    source->Stop(true);
    GameData::UserData::enableSFX = false;
    player->StartCoroutine(player->CoPlayOneShot(clip, 0.5f));
    RunFrames(30, 0.02);
    EXPECT_EQ(Playing(), 0) << "sound effects off";

    // Switching sounds off during the delay silences the sound.
    GameData::UserData::enableSFX = true;
    player->StartCoroutine(player->CoPlayOneShot(clip, 0.5f));
    // Five frames, 0.1 seconds, leave the coroutine inside its delay when the switch goes off;
    // thirty more carry it well past 0.5. Silence then shows that the switch is read after the
    // wait and not just at the start.
    RunFrames(5, 0.02);
    GameData::UserData::enableSFX = false;
    RunFrames(30, 0.02);
    EXPECT_EQ(Playing(), 0);
}

TEST_F(PlayerFeedbackTest, LaterLocateSoundsOfATurnPlaySofter)
{
    GameData::UserData::enableSFX = true;
    GameStage::GlobalSightManager* sights = GlobalSights(player->get_gameObject(), 9);
    std::vector<float> volumes;
    for (int i = 0; i < 3; ++i)
    {
        ZombieManager* zombie = Zombie(6, 3);
        // Every zombie has its own source, so its volume can be read without the next zombie
        // changing it.
        Velmo::GameObject* sourceObject = MakeGameObject("ZombieSource");
        std::string error;
        auto* zs = static_cast<::AudioSource*>(
            AddComponent(*sourceObject, ::AudioSource::kClassID, nullptr, &error));
        zs->SetPlayOnAwake(false);
        zombie->audioSource = static_cast<VelmoEngine::AudioSource*>(GetOrCreateScriptingWrapper(zs));
        zombie->locateSound = Clip(8);
        // The zombies are reported one after another to the same manager, with no new turn between
        // them, so its count keeps growing.
        sights->SetGlobalSight(zombie);
        RunFrame(0.02);
        volumes.push_back(zombie->audioSource->get_volume());
        EXPECT_EQ(zs->GetOneShotCount(), 1u);
    }
    // Even the first sound plays at half volume because its own zombie is already counted. The
    // second halves that, and the third stays at 0.25 instead of dropping further.
    EXPECT_EQ(volumes, (std::vector<float>{0.5f, 0.25f, 0.25f}))
        << "the count already includes the zombie itself when its sound plays";
}
} // namespace
} // namespace PlayerFeedbackTests
