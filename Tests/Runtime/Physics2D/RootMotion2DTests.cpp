// Root motion on a dynamic 2D body with the frame's time running: the
// animation's step over the frame becomes the body's velocity (step / frame
// length) along the body's own horizontal, whatever way its transform is
// turned; along its own vertical the body keeps its fall as far as the
// gravity weight says and takes the animation's for the rest.
#include "Runtime/Objects/AnimatorMoveData.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScene.h"

#include <box2d/b2_body.h>

#include <cmath>
#include <memory>

namespace
{
double g_Clock = 0;
double Clock()
{
    return g_Clock;
}

class RootMotion2DTest : public Physics2DScene
{
};

TEST_F(RootMotion2DTest, TheFramesStepBecomesTheVelocityAlongTheBodysOwnHorizontal)
{
    const float half = std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        double frame;      // the frame's length
        Quaternionf turn;  // the transform's rotation
        Vector3f delta;    // the animation's step over the frame (world)
        float weight;      // the gravity weight
        Vector2f fall;     // the body's own velocity before (world)
        Vector2f expected; // its velocity after (world)
    };
    const Case cases[] = {
        {"upright, its own fall", 1.0 / 30, Quaternionf::Identity(), {0.1f, 0.05f, 0}, 1, {0, -3}, {3, -3}},
        {"upright, the animation's rise",
         1.0 / 30,
         Quaternionf::Identity(),
         {0.1f, 0.05f, 0},
         0,
         {0, -3},
         {3, 1.5f}},
        {"upright, half of each",
         1.0 / 30,
         Quaternionf::Identity(),
         {0.1f, 0.05f, 0},
         0.5f,
         {0, -3},
         {3, -0.75f}},
        {"a shorter frame", 1.0 / 60, Quaternionf::Identity(), {0.1f, 0, 0}, 1, {0, -1}, {6, -1}},
        {"going back", 1.0 / 30, Quaternionf::Identity(), {-0.05f, 0, 0}, 1, {4, 0}, {-1.5f, 0}},
        // A quarter turn about z: its horizontal is the world's y, its
        // vertical the world's -x (it falls towards +x).
        {"turned a quarter", 1.0 / 30, Quaternionf(0, 0, half, half), {0, 0.1f, 0}, 1, {2, 0}, {2, 3}},
        {"turned, the animation's vertical",
         1.0 / 30,
         Quaternionf(0, 0, half, half),
         {-0.05f, 0.1f, 0},
         0,
         {2, 0},
         {-1.5f, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Clock = 0;
        auto time = std::make_unique<TimeManager>(&Clock);
        // Past the start-up frames: from here each frame is c.frame long.
        for (int i = 0; i < 4; ++i)
        {
            g_Clock += c.frame;
            time->Update();
        }
        ASSERT_NEAR(time->GetDeltaTime(), c.frame, 1e-6);
        Velmo::GameObject* go = MakeObject("walker", Vector3f(0, 0, 0));
        go->GetTransform()->SetRotation(c.turn);
        Rigidbody2D* rb = AddBody(go, kDynamicBody);
        AddBox(go, Vector2f(1, 1));
        rb->GetBody()->SetLinearVelocity(b2Vec2(c.fall.x, c.fall.y));
        OnAnimatorMoveData move{c.delta, c.turn, c.weight, false};
        MessageData data;
        data.SetData<OnAnimatorMoveData*>(&move, kMessageParameterAnimatorMove);
        go->SendMessage(kOnAnimatorMoveBuiltin, data);
        EXPECT_TRUE(move.handled);
        const b2Vec2 v = rb->GetBody()->GetLinearVelocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
        EXPECT_TRUE(rb->GetBody()->IsAwake());
        DestroyGameObject(go);
    }
}
} // namespace
