// Sk2D sprites and animators against their meshes: what a sprite shows, in
// which colour, mirror and order, how a sliced sprite keeps its borders, and
// which frame a clip shows at a given game time.
#include <string>
#include <vector>

#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace Sk2DSpriteTests
{

namespace
{
using namespace Sk2D;
using WrapMode = sk2dSpriteAnimationClip::WrapMode;

// Turns a UTF-8 literal into the managed string that the sprite classes take.
String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

void PreRegisterSpriteClasses()
{
    PreRegisterEngineClass_Mesh();
    PreRegisterEngineClass_MeshFilter();
    PreRegisterEngineClass_MeshRenderer();
    PreRegisterEngineClass_Material();
    PreRegisterEngineClass_Shader();
}

class Sk2DSpriteTest : public ScriptTestFixture
{
protected:
    // Set in the constructor so that the function is in place before any SetUp runs.
    Sk2DSpriteTest() { m_PreRegisterMoreClasses = &PreRegisterSpriteClasses; }

    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        material = nabrix::New<VelmoEngine::Material>(S("Shader \"Test\" { SubShader { Pass { } } }"));
        data = AddScript<sk2dSpriteCollectionData>(*MakeGameObject("Collection"));
        // The damaged-definition warning quotes this name, so the test that looks for it depends
        // on the exact text.
        data->spriteCollectionName = S("animation_ep1_object");
        // A 64 x 32 atlas of 16 x 16 frames, 16 texels to a world unit.
        const char* names[] = {"zombie_idle_left_0",
                               "zombie_idle_left_1",
                               "zombie_idle_left_2",
                               "zombie_idle_left_3",
                               "panel",
                               "goal"};
        // Frames fill the atlas four to a row, and a sprite's id is its place in this list. Index
        // 5, "goal", gets column 1 and row 1, so its region starts at (16, 16); "panel" is id 4 at
        // (0, 16). The four idle frames have ids 0 to 3.
        for (int i = 0; i < 6; ++i)
            data->AddDefinition(S(names[i]), material, 64, 32, (i % 4) * 16, (i / 4) * 16, 16, 16, 16.0f);
    }

    // Makes a sprite of the wanted kind on its own game object. A name that is not in the
    // collection fails the test here but still returns the sprite.
    template <class T> T* Sprite(const char* sprite)
    {
        T* s = AddScript<T>(*MakeGameObject("Sprite"));
        EXPECT_TRUE(s->SetSprite(data, S(sprite)));
        return s;
    }

    // Unwraps the managed mesh to the native one, whose vertex data the helpers below read
    // directly.
    static ::Mesh* Native(VelmoEngine::Mesh* mesh)
    {
        return static_cast<::Mesh*>(ScriptingWrapperToObjectOfClass(mesh, ::Mesh::kClassID));
    }
    // Copies the positions out, so a result keeps its values when the sprite rebuilds its mesh
    // later.
    static std::vector<Vector3f> Vertices(sk2dBaseSprite* s)
    {
        ::Mesh* mesh = Native(s->mesh);
        auto it = mesh->GetVertexData().GetChannelIterator<Vector3f>(kVertexChannelVertex);
        std::vector<Vector3f> out;
        for (uint32_t i = 0; i < mesh->GetVertexCount(); ++i)
            out.push_back(it[i]);
        return out;
    }
    static ColorRGBA32 FirstColor(sk2dBaseSprite* s)
    {
        return Native(s->mesh)->GetVertexData().GetChannelIterator<ColorRGBA32>(kVertexChannelColor)[0];
    }

    VelmoEngine::Material* material = nullptr;
    sk2dSpriteCollectionData* data = nullptr;
};

TEST_F(Sk2DSpriteTest, ASpriteShowsItsNamedRegionTintedMirroredAndOrdered)
{
    sk2dSprite* sprite = Sprite<sk2dSprite>("goal");
    EXPECT_EQ(sprite->get_spriteId(), 5);
    std::vector<Vector3f> quad = Vertices(sprite);
    ASSERT_EQ(quad.size(), 4u);
    // Sixteen texels at 16 to a unit make a quad one unit wide, centred on the origin. Corner 0 is
    // the lower left and corner 2 the upper right.
    EXPECT_EQ(quad[0], Vector3f(-0.5f, -0.5f, 0.0f));
    EXPECT_EQ(quad[2], Vector3f(0.5f, 0.5f, 0.0f));
    // uv of the region (16, 16)..(32, 32) of the 64 x 32 atlas
    auto uv = Native(sprite->mesh)->GetVertexData().GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
    // 16 / 64 = 0.25 and 16 / 32 = 0.5; the opposite corner is 32 / 64 = 0.5 and 32 / 32 = 1.
    EXPECT_EQ(uv[0], Vector2f(0.25f, 0.5f));
    EXPECT_EQ(uv[2], Vector2f(0.5f, 1.0f));

    sprite->set_color(VelmoEngine::Color{1.0f, 0.5f, 0.0f, 0.25f});
    // Channels are rounded to bytes, not cut off: 0.5 * 255 = 127.5 becomes 128, and 0.25 * 255 =
    // 63.75 becomes 64.
    const ColorRGBA32 c = FirstColor(sprite);
    EXPECT_EQ(int(c.r), 255);
    EXPECT_EQ(int(c.g), 128);
    EXPECT_EQ(int(c.b), 0);
    EXPECT_EQ(int(c.a), 64);

    sprite->set_FlipX(true);
    // Mirroring moves corner 0 to the right edge instead of renumbering the corners.
    EXPECT_EQ(Vertices(sprite)[0].x, 0.5f);
    EXPECT_TRUE(sprite->get_FlipX());
    sprite->set_FlipX(false);
    EXPECT_EQ(Vertices(sprite)[0].x, -0.5f);

    sprite->set_SortingOrder(7);
    auto* renderer = sprite->get_gameObject()->GetComponent<VelmoEngine::MeshRenderer>().Get();
    // The order must reach the mesh renderer as well as being reported by the sprite.
    EXPECT_EQ(renderer->get_sortingOrder(), 7);
    EXPECT_EQ(sprite->get_SortingOrder(), 7);
    // Compares pointers: the renderer shares the collection's material and does not hold a copy.
    EXPECT_EQ(renderer->get_sharedMaterial().Get(), material);
}

TEST_F(Sk2DSpriteTest, AMissingNameOrCollectionWarnsAndKeepsTheSprite)
{
    // Starts from id 4, not 0, so that keeping the sprite can be told from falling back to the
    // first one.
    sk2dSprite* sprite = Sprite<sk2dSprite>("panel");
    LogCapture log;
    EXPECT_FALSE(sprite->SetSprite(data, S("no_such_sprite")));
    EXPECT_TRUE(log.Contains("has no sprite \"no_such_sprite\"")) << log.Text();
    EXPECT_FALSE(sprite->SetSprite(nullptr, S("panel")));
    EXPECT_TRUE(log.Contains("no sprite collection")) << log.Text();
    // The overload that takes an id; the collection has ids 0 to 5.
    sprite->SetSprite(data, 99);
    EXPECT_TRUE(log.Contains("sprite 99 is not in the collection")) << log.Text();
    EXPECT_EQ(sprite->get_spriteId(), 4);
    EXPECT_EQ(sprite->get_Collection(), data);
    EXPECT_EQ(data->GetSpriteIdByName(S("Panel")), -1); // names are exact
}

// A definition of a damaged collection (the reader has named what is
// wrong) is refused with a warning and never throws, for every kind of
// sprite and when a loaded sprite builds itself.
TEST_F(Sk2DSpriteTest, ADamagedDefinitionIsRefusedWithAWarningAndNeverThrows)
{
    struct Case
    {
        const char* name;
        int32_t positions, uvs; // -1: missing
    } cases[] = {{"no corners", -1, 4},
                 {"two corners", 2, 4},
                 {"no texture coordinates", 4, -1},
                 {"three texture coordinates", 4, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both sprites are made while the definitions are still whole, so each has something to
        // keep when "goal" is refused.
        sk2dSprite* sprite = Sprite<sk2dSprite>("panel");
        sk2dSlicedSprite* sliced = Sprite<sk2dSlicedSprite>("panel");
        // This is the collection's own definition and not a copy, so damage done here is seen by
        // both sprites and lasts until it is undone.
        sk2dSpriteDefinition* goal = (*data->spriteDefinitions)[5];
        goal->positions = c.positions < 0 ? nullptr : nabrix::ArrayOf<Vector3>::New(c.positions);
        goal->uvs = c.uvs < 0 ? nullptr : nabrix::ArrayOf<Vector2>::New(c.uvs);
        LogCapture log;
        EXPECT_FALSE(sprite->SetSprite(data, S("goal")));
        EXPECT_FALSE(sliced->SetSprite(data, S("goal")));
        // One match is enough for this check, so it does not tell which of the two sprites gave
        // the warning. The return values above cover each of them.
        EXPECT_TRUE(log.Contains("sprite 5 of the collection \"animation_ep1_object\" is damaged"))
            << log.Text();
        EXPECT_EQ(sprite->get_spriteId(), 4) << "the sprite keeps what it showed";
        // A sprite loaded pointing at it builds nothing.
        sprite->_spriteId = 5;
        // The id was written straight into the field, so Build meets the damaged definition
        // without SetSprite having refused it first.
        sprite->Build();
        EXPECT_EQ(sprite->get_CurrentSprite(), nullptr);
        // Put right for the next case.
        goal->positions = nabrix::ArrayOf<Vector3>::New(4);
        // The new arrays have the right length but zeroed values. That is enough here, because the
        // next case shows "panel" and replaces these arrays again.
        goal->uvs = nabrix::ArrayOf<Vector2>::New(4);
    }
}

TEST_F(Sk2DSpriteTest, ASlicedSpriteKeepsItsBordersAtEverySize)
{
    sk2dSlicedSprite* panel = Sprite<sk2dSlicedSprite>("panel");
    panel->SetBorder(0.25f, 0.25f, 0.25f, 0.25f); // 4 texels of 16 each side
    // Sizes are in texels, 16 to a unit, and each border is 4 / 16 = 0.25 units. A width of 64
    // spans -2 to 2, with the inner columns at -1.75 and 1.75. A width of 4 spans 0.25 units, less
    // than the 0.5 both borders want, so each gets 0.125 and they meet at 0.
    struct Case
    {
        float w, h;
        std::vector<float> xs; // the four column positions
    } cases[] = {
        {16, 16, {-0.5f, -0.25f, 0.25f, 0.5f}},
        {64, 32, {-2.0f, -1.75f, 1.75f, 2.0f}},
        {4, 16, {-0.125f, 0.0f, 0.0f, 0.125f}}, // narrower than both borders: they share the width
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.w);
        panel->set_dimensions(VelmoEngine::Vector2{c.w, c.h});
        std::vector<Vector3f> v = Vertices(panel);
        // Nine slices need a grid of four by four vertices. The first four make one row from left
        // to right.
        ASSERT_EQ(v.size(), 16u);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(v[size_t(i)].x, c.xs[size_t(i)]) << i;
        // The last vertex is the top right corner, at half the height in units: 32 texels give 32
        // / 16 / 2 = 1.
        EXPECT_FLOAT_EQ(v[15].y, c.h / 32.0f);
    }
}

class Sk2DAnimatorTest : public Sk2DSpriteTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, because the frames added below are taken from its
        // collection.
        Sk2DSpriteTest::SetUp();
        library = AddScript<sk2dSpriteAnimation>(*MakeGameObject("Library"));
        clip = nabrix::New<sk2dSpriteAnimationClip>();
        clip->name = S("zombie_idle_left");
        clip->fps = 10.0f;
        // Frame i shows the sprite with id i, which lets the tests compare sprite ids directly
        // with frame numbers.
        for (int i = 0; i < 4; ++i)
            clip->AddFrame(data, S(("zombie_idle_left_" + std::to_string(i)).c_str()));
        library->AddClip(clip);
    }

    // Puts the animator on the same object as a plain sprite, which Shown later finds through its
    // base class. Nothing plays until the test calls Play.
    sk2dSpriteAnimator* Animator()
    {
        Velmo::GameObject* go = MakeGameObject("Zombie");
        AddScript<sk2dSprite>(*go);
        auto* animator = AddScript<sk2dSpriteAnimator>(*go);
        animator->set_Library(library);
        return animator;
    }
    static int Shown(sk2dSpriteAnimator* a)
    {
        return a->get_gameObject()->GetComponent<sk2dBaseSprite>()->get_spriteId();
    }

    sk2dSpriteAnimation* library = nullptr;
    sk2dSpriteAnimationClip* clip = nullptr;
};

TEST_F(Sk2DAnimatorTest, ClipsShowTheirFrameForTheGameTimeInEveryWrapMode)
{
    // LoopSection plays through once and then repeats from loopStart, here frames 2 and 3.
    // PingPong does not double its end frames, so four frames repeat after 2 * 4 - 2 = 6 steps.
    struct Case
    {
        WrapMode mode;
        int loopStart;
        std::vector<int> frames; // after 0, 0.1, ... 0.9 seconds (10 frames a second)
    } cases[] = {
        {WrapMode::Loop, 0, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
        {WrapMode::LoopSection, 2, {0, 1, 2, 3, 2, 3, 2, 3, 2, 3}},
        {WrapMode::Once, 0, {0, 1, 2, 3, 3, 3, 3, 3, 3, 3}},
        {WrapMode::PingPong, 0, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3}},
        {WrapMode::Single, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        // The clip is shared by the whole fixture, so the mode is set before a fresh animator
        // plays it.
        clip->wrapMode = c.mode;
        clip->loopStart = c.loopStart;
        sk2dSpriteAnimator* animator = Animator();
        animator->Play(S("zombie_idle_left"));
        EXPECT_EQ(animator->get_CurrentClip(), clip);
        std::vector<int> seen;
        for (int step = 0; step < 10; ++step)
        {
            // Read before advancing, so the first entry is the frame Play itself put up.
            seen.push_back(Shown(animator));
            // The small extra keeps float rounding from leaving the time just short of a frame
            // boundary. Nine steps add up to 0.9009 s, still inside the tenth frame.
            animator->UpdateAnimation(0.1f + 1e-4f);
        }
        EXPECT_EQ(seen, c.frames);
        // Ten steps go well past the clip's 0.4 s, which stops Once. Single stays on one frame and
        // still counts as playing.
        EXPECT_EQ(animator->get_Playing(), c.mode != WrapMode::Once);
    }
}

TEST_F(Sk2DAnimatorTest, ASharedClipSetToSingleFreezesEveryAnimatorOnItsFirstFrame)
{
    sk2dSpriteAnimator* a = Animator();
    sk2dSpriteAnimator* b = Animator();
    a->Play(S("zombie_idle_left"));
    b->Play(S("zombie_idle_left"));
    EXPECT_EQ(a->get_CurrentClip(), b->get_CurrentClip());
    RunFrames(3, 0.1);
    // The clip has to be past frame 0 by now, or the zeros expected below would prove nothing.
    EXPECT_NE(Shown(a), 0);
    // Written through b, yet it reaches a as well, since both animators hold the same clip object
    // and read its mode while playing.
    b->get_CurrentClip()->wrapMode = WrapMode::Single;
    // About 0.64 s have passed after these frames. Looping would show frame 6 % 4 = 2, so a 0 can
    // come only from the changed mode.
    RunFrames(5, 0.1);
    EXPECT_EQ(Shown(a), 0);
    EXPECT_EQ(Shown(b), 0);
}

TEST_F(Sk2DAnimatorTest, FramesFollowGameTime)
{
    sk2dSpriteAnimator* animator = Animator();
    animator->Play(S("zombie_idle_left"));
    RunFrames(2, 0.02); // 0.04 s: still the first frame
    EXPECT_EQ(Shown(animator), 0);
    RunFrames(2, 0.15);
    EXPECT_EQ(Shown(animator), 3); // 0.34 s at 10 frames a second
}

TEST_F(Sk2DAnimatorTest, OneUpdateManagerAdvancesTheEnabledAnimatorsOnly)
{
    sk2dSpriteAnimator* running = Animator();
    sk2dSpriteAnimator* paused = Animator();
    running->Play(S("zombie_idle_left"));
    paused->Play(S("zombie_idle_left"));
    // The test creates no manager itself; it must be there once animators exist, and the next line
    // goes through it.
    ASSERT_NE(sk2dUpdateManager::instance.Get(), nullptr);
    EXPECT_EQ(sk2dUpdateManager::instance->animators->get_Count(), 2);
    // Disabled after Play, so the animator has a clip and would advance if it were still being
    // updated.
    paused->set_enabled(false);
    RunFrames(4, 0.15); // the first two frames of a test step 0.02 s: 0.34 s in all
    EXPECT_EQ(Shown(running), 3);
    EXPECT_EQ(Shown(paused), 0);
    // A disabled animator leaves the manager's list and is not merely skipped in it.
    EXPECT_EQ(sk2dUpdateManager::instance->animators->get_Count(), 1);
}

TEST_F(Sk2DAnimatorTest, AMissingLibraryOrClipWarnsAndChangesNothing)
{
    sk2dSpriteAnimator* animator = Animator();
    animator->Play(S("zombie_idle_left"));
    LogCapture log;
    animator->Play(S("zombie_walk_up"));
    EXPECT_TRUE(log.Contains("no clip \"zombie_walk_up\"")) << log.Text();
    // A failed Play leaves the running clip in place and does not clear it.
    EXPECT_EQ(animator->get_CurrentClip(), clip);
    animator->set_Library(nullptr);
    animator->Play(S("zombie_idle_left"));
    EXPECT_TRUE(log.Contains("no library")) << log.Text();
    EXPECT_EQ(library->GetClipByName(S("nothing")), nullptr);
    EXPECT_FALSE(clip->AddFrame(data, S("missing_frame")));
    // The refused frame was not appended, not even as an empty one.
    EXPECT_EQ(clip->get_Length(), 4);
}

TEST_F(Sk2DAnimatorTest, AnAnimatedSpritePlaysFromItsOwnLibrary)
{
    // Created inactive so that anim is set before the script wakes on SetActive.
    Velmo::GameObject* go = MakeGameObject("Animated", false);
    auto* sprite = AddScript<sk2dAnimatedSprite>(*go);
    sprite->anim = library;
    go->SetActive(true);
    sprite->Play(S("zombie_idle_left"));
    // The test adds no animator; the sprite supplies its own, playing from the library given in
    // anim.
    EXPECT_EQ(sprite->get_Animator()->get_CurrentClip(), clip);
    EXPECT_EQ(sprite->get_spriteId(), 0);
    sprite->get_Animator()->UpdateAnimation(0.25f);
    // 0.25 s at 10 frames a second is 2.5, which shows frame 2.
    EXPECT_EQ(sprite->get_spriteId(), 2);
}
} // namespace
} // namespace Sk2DSpriteTests
