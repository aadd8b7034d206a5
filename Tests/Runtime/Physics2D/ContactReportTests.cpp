// Contact and trigger messages: which pairs touch (the trigger matrix over
// body kinds, trigger flags, enabled state and the layer matrix), the enter,
// stay and exit sequence across shape rebuilds, disabling and sleep, and the
// delivery order by pair key.
#include "Runtime/Math/Rotation.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/StaticTriggerGrid2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScene.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <random>

namespace
{
using Messages = std::vector<std::string>;

bool Has(const Messages& messages, const std::string& text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

Messages Sorted(Messages messages)
{
    std::sort(messages.begin(), messages.end());
    return messages;
}

class ContactReportTest : public Physics2DScene
{
};

struct MatrixCase
{
    const char* name;
    BodyKind2D moverKind;
    bool moverTrigger;
    BodyKind2D tileKind;
    bool tileTrigger;
    bool tileEnabled;
    bool layerIgnored;
    // "" for no message, else the message the tile receives.
    const char* tileMessage;
};

const MatrixCase kMatrix[] = {
    {"static solid on static trigger", kStaticBody, false, kStaticBody, true, true, false, ""},
    {"kinematic solid on static trigger", kKinematicBody, false, kStaticBody, true, true, false,
     "tile:OnTriggerEnter2D:mover"},
    {"kinematic trigger on static solid", kKinematicBody, true, kStaticBody, false, true, false,
     "tile:OnTriggerEnter2D:mover"},
    {"kinematic solid on static solid", kKinematicBody, false, kStaticBody, false, true, false, ""},
    {"kinematic trigger on kinematic solid", kKinematicBody, true, kKinematicBody, false, true, false,
     "tile:OnTriggerEnter2D:mover"},
    {"kinematic solid on kinematic solid", kKinematicBody, false, kKinematicBody, false, true, false, ""},
    {"dynamic solid on static trigger", kDynamicBody, false, kStaticBody, true, true, false,
     "tile:OnTriggerEnter2D:mover"},
    {"dynamic solid on static solid", kDynamicBody, false, kStaticBody, false, true, false,
     "tile:OnCollisionEnter2D:mover"},
    {"dynamic solid on kinematic solid", kDynamicBody, false, kKinematicBody, false, true, false,
     "tile:OnCollisionEnter2D:mover"},
    {"dynamic trigger on dynamic solid", kDynamicBody, true, kDynamicBody, false, true, false,
     "tile:OnTriggerEnter2D:mover"},
    {"kinematic solid on disabled static trigger", kKinematicBody, false, kStaticBody, true, false, false,
     ""},
    {"dynamic solid on disabled static solid", kDynamicBody, false, kStaticBody, false, false, false, ""},
    {"kinematic solid on layer-ignored static trigger", kKinematicBody, false, kStaticBody, true, true, true,
     ""},
    {"dynamic solid on layer-ignored static solid", kDynamicBody, false, kStaticBody, false, true, true, ""},
};

TEST_F(ContactReportTest, TheTriggerMatrixDecidesWhichPairsReportAtTheEndOfTheStep)
{
    for (const MatrixCase& c : kMatrix)
    {
        SCOPED_TRACE(c.name);
        m_Settings->SetGravity(Vector2f(0, 0));
        Velmo::GameObject* tile =
            MakeBoxObject("tile", Vector3f(0, 0, 0), c.tileKind, Vector2f(1, 1), c.tileTrigger);
        if (!c.tileEnabled)
            tile->QueryComponent<BoxCollider2D>()->SetEnabled(false);
        if (c.layerIgnored)
        {
            tile->SetLayer(9);
            m_Settings->SetIgnoreLayerCollision(0, 9, true);
        }
        Velmo::GameObject* mover =
            MakeBoxObject("mover", Vector3f(0.25f, 0.25f, 0), c.moverKind, Vector2f(1, 1), c.moverTrigger);
        Step();
        const Messages messages = TakeMessages();
        if (c.tileMessage[0] == 0)
            EXPECT_TRUE(messages.empty()) << messages.size() << " messages, first " << messages[0];
        else
        {
            EXPECT_TRUE(Has(messages, c.tileMessage));
            // The mover's side gets the mirror message.
            std::string mirrored = c.tileMessage;
            mirrored.replace(0, 4, "mover");
            mirrored.replace(mirrored.size() - 5, 5, "tile");
            EXPECT_TRUE(Has(messages, mirrored));
            EXPECT_EQ(messages.size(), 2u) << "one message per side";
        }
        DestroyGameObject(mover);
        DestroyGameObject(tile);
        m_Settings->SetIgnoreLayerCollision(0, 9, false);
        Step();
        TakeMessages();
    }
}

// A kinematic mover over a static trigger tile, moved by its transform as
// the game moves its pieces.
TEST_F(ContactReportTest, AKinematicMoverEntersStaysAndExitsAStaticTriggerTile)
{
    MakeBoxObject("tile", Vector3f(0, 0, 0), kStaticBody, Vector2f(1, 1), true);
    Velmo::GameObject* mover =
        MakeBoxObject("mover", Vector3f(-3, 0, 0), kKinematicBody, Vector2f(0.5f, 0.5f));
    Step();
    EXPECT_TRUE(TakeMessages().empty());
    mover->GetTransform()->SetLocalPosition(Vector3f(0, 0, 0));
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"mover:OnTriggerEnter2D:tile", "tile:OnTriggerEnter2D:mover"}));
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"mover:OnTriggerStay2D:tile", "tile:OnTriggerStay2D:mover"}));
    mover->GetTransform()->SetLocalPosition(Vector3f(3, 0, 0));
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"mover:OnTriggerExit2D:tile", "tile:OnTriggerExit2D:mover"}));
    Step();
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ContactReportTest, ResizingWhileTouchingKeepsTheContactAndShrinkingAwayExitsAtTheNextStep)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    Velmo::GameObject* tile = MakeBoxObject("tile", Vector3f(0, 0, 0), kStaticBody, Vector2f(1, 1), true);
    MakeBoxObject("mover", Vector3f(0.6f, 0, 0), kKinematicBody, Vector2f(0.5f, 0.5f));
    Step();
    EXPECT_EQ(TakeMessages().size(), 2u);
    BoxCollider2D* box = tile->QueryComponent<BoxCollider2D>();
    box->SetSize(Vector2f(1.2f, 1.2f));
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"mover:OnTriggerStay2D:tile", "tile:OnTriggerStay2D:mover"}))
        << "no second enter after a rebuild";
    box->SetSize(Vector2f(0.2f, 0.2f));
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"mover:OnTriggerExit2D:tile", "tile:OnTriggerExit2D:mover"}));
}

TEST_F(ContactReportTest, DisablingATriggerOrItsGameObjectWhileInsideSendsNoExit)
{
    for (bool wholeObject : {false, true})
    {
        SCOPED_TRACE(wholeObject ? "game object" : "collider");
        Velmo::GameObject* tile = MakeBoxObject("tile", Vector3f(0, 0, 0), kStaticBody, Vector2f(1, 1), true);
        Velmo::GameObject* mover = MakeBoxObject("mover", Vector3f(0, 0, 0), kKinematicBody);
        Step();
        EXPECT_EQ(TakeMessages().size(), 2u);
        if (wholeObject)
            tile->SetActive(false);
        else
            tile->QueryComponent<BoxCollider2D>()->SetEnabled(false);
        Step(2);
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_EQ(GetCollisionListener2D().GetRecordCount(), 0u);
        DestroyGameObject(mover);
        DestroyGameObject(tile);
    }
}

TEST_F(ContactReportTest, SleepingPairsStopStayingButABodyAsleepOnTheGroundKeepsStaying)
{
    // A box resting on a static floor falls asleep and keeps its stays.
    MakeBoxObject("floor", Vector3f(0, -0.5f, 0), kStaticBody, Vector2f(10, 1));
    Velmo::GameObject* box = MakeBoxObject("box", Vector3f(0, 0.5f, 0), kDynamicBody);
    Step(120);
    ASSERT_FALSE(box->QueryComponent<Rigidbody2D>()->GetBody()->IsAwake()) << "the box fell asleep";
    TakeMessages();
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"box:OnCollisionStay2D:floor", "floor:OnCollisionStay2D:box"}));

    // Two boxes asleep on each other: their own pair stays silent.
    Velmo::GameObject* top = MakeBoxObject("top", Vector3f(0, 1.5f, 0), kDynamicBody);
    Step(150);
    ASSERT_FALSE(top->QueryComponent<Rigidbody2D>()->GetBody()->IsAwake());
    TakeMessages();
    Step();
    const Messages messages = TakeMessages();
    EXPECT_FALSE(Has(messages, "top:OnCollisionStay2D:box"));
    EXPECT_TRUE(Has(messages, "box:OnCollisionStay2D:floor"));
}

TEST_F(ContactReportTest, ATriggerOnTheRigidBodysGameObjectHearsEachMessageOnce)
{
    MakeBoxObject("tile", Vector3f(0, 0, 0), kStaticBody, Vector2f(1, 1), true);
    MakeBoxObject("mover", Vector3f(0, 0, 0), kKinematicBody, Vector2f(1, 1), true);
    Step();
    // Both are triggers on one side each; a static trigger and a kinematic
    // trigger pair as well.
    EXPECT_EQ(TakeMessages(), (Messages{"mover:OnTriggerEnter2D:tile", "tile:OnTriggerEnter2D:mover"}));
}

// Pairs entered in any order are delivered in the order of the colliders'
// instance identifiers, so a scene gives the same messages in the same
// order every time it runs.
TEST_F(ContactReportTest, ReportsAreDeliveredInPairKeyOrderWhateverOrderThePairsBegan)
{
    std::vector<Velmo::GameObject*> tiles;
    for (int i = 0; i < 6; i++)
        tiles.push_back(MakeBoxObject(("tile" + std::to_string(i)).c_str(), Vector3f((float)i * 2, 0, 0),
                                      kStaticBody, Vector2f(1, 1), true));
    std::vector<Velmo::GameObject*> movers;
    for (int i = 0; i < 6; i++)
        movers.push_back(MakeBoxObject(("mover" + std::to_string(i)).c_str(), Vector3f(100, 0, 0),
                                       kKinematicBody, Vector2f(0.5f, 0.5f)));
    // Movers reach their tiles in reverse order of creation, across steps,
    // then all leave at once.
    for (int i = 5; i >= 0; i--)
    {
        movers[(size_t)i]->GetTransform()->SetLocalPosition(Vector3f((float)(5 - i) * 2, 0, 0));
        Step();
    }
    TakeMessages();
    Step();
    const Messages stays = TakeMessages();
    ASSERT_EQ(stays.size(), 12u);
    // Run-time identifiers count down, so each mover's identifier is below
    // its tile's: the pair key starts with the mover, and the last mover made
    // (on the first tile) comes first.
    for (size_t i = 0; i < 6; i++)
    {
        const std::string mover = "mover" + std::to_string(5 - i);
        EXPECT_EQ(stays[2 * i], mover + ":OnTriggerStay2D:tile" + std::to_string(i));
        EXPECT_EQ(stays[2 * i + 1], "tile" + std::to_string(i) + ":OnTriggerStay2D:" + mover);
    }
}

// Many overlapping colliders: destroying some of them, or a rigidbody under
// one, drops exactly their pairs; the others go on staying.
TEST_F(ContactReportTest, DestroyingSomeOfManyOverlappingCollidersDropsOnlyTheirPairs)
{
    std::vector<Velmo::GameObject*> pieces;
    for (int i = 0; i < 6; i++)
        pieces.push_back(MakeBoxObject(("p" + std::to_string(i)).c_str(), Vector3f(0, 0, 0), kKinematicBody,
                                       Vector2f(1, 1), true));
    Step();
    TakeMessages();
    ASSERT_EQ(GetCollisionListener2D().GetRecordCount(), 15u) << "every pair of six";

    DestroyGameObject(pieces[1]);
    DestroyGameObject(pieces[4]);
    EXPECT_EQ(GetCollisionListener2D().GetRecordCount(), 6u) << "the four left pair among themselves";
    Step();
    Messages messages = TakeMessages();
    EXPECT_EQ(messages.size(), 12u);
    for (const std::string& m : messages)
    {
        SCOPED_TRACE(m);
        EXPECT_EQ(m.find("p1"), std::string::npos);
        EXPECT_EQ(m.find("p4"), std::string::npos);
        EXPECT_NE(m.find("OnTriggerStay2D"), std::string::npos);
    }

    // A rigidbody going away takes its pairs with it; its collider pairs
    // again, and later goes away cleanly.
    DestroyObjectWithChecks(pieces[0]->QueryComponent<Rigidbody2D>());
    Step(2);
    TakeMessages();
    DestroyGameObject(pieces[0]);
    DestroyGameObject(pieces[2]);
    Step();
    EXPECT_EQ(Sorted(TakeMessages()), (Messages{"p3:OnTriggerStay2D:p5", "p5:OnTriggerStay2D:p3"}));
    EXPECT_EQ(GetCollisionListener2D().GetRecordCount(), 1u);
    DestroyGameObject(pieces[3]);
    DestroyGameObject(pieces[5]);
    Step();
    TakeMessages();

    // A few fixtures gone between passes are looked for among the pairs, more
    // through an index of the pairs by fixture: 20 of 24 going away in one
    // go pass from the first way to the second. The four kept are the first
    // made, then the last, so that the ones going away are met both as the
    // first and as the second fixture of the pairs that stay.
    for (const bool keepFirst : {true, false})
    {
        SCOPED_TRACE(keepFirst ? "the first four kept" : "the last four kept");
        pieces.clear();
        for (int i = 0; i < 24; i++)
            pieces.push_back(MakeBoxObject(("q" + std::to_string(i)).c_str(), Vector3f(0, 0, 0),
                                           kKinematicBody, Vector2f(1, 1), true));
        Step();
        TakeMessages();
        ASSERT_EQ(GetCollisionListener2D().GetRecordCount(), 276u) << "every pair of 24";
        const int kept = keepFirst ? 0 : 20;
        for (int i = 0; i < 24; i++)
            if (i < kept || i >= kept + 4)
                DestroyGameObject(pieces[(size_t)i]);
        EXPECT_EQ(GetCollisionListener2D().GetRecordCount(), 6u);
        EXPECT_EQ(GetPhysics2DManager()->GetTriggerPairCount(), 6u);
        Step();
        messages = TakeMessages();
        EXPECT_EQ(messages.size(), 12u);
        for (const std::string& m : messages)
        {
            SCOPED_TRACE(m);
            EXPECT_NE(m.find("OnTriggerStay2D"), std::string::npos);
            for (const std::string& name : {m.substr(0, m.find(':')), m.substr(m.rfind(':') + 1)})
            {
                const int index = std::stoi(name.substr(1));
                EXPECT_TRUE(index >= kept && index < kept + 4) << "only the four kept";
            }
        }
        for (int i = kept; i < kept + 4; i++)
            DestroyGameObject(pieces[(size_t)i]);
        Step();
        TakeMessages();
    }
}

// A stage-like scene: a kinematic piece walks tile by tile over a row of
// trigger tiles among dynamic boxes; run twice it gives identical messages.
TEST_F(ContactReportTest, AStageLikeSceneRunTwiceGivesIdenticalMessagesInIdenticalOrder)
{
    std::vector<Messages> runs;
    for (int run = 0; run < 2; run++)
    {
        std::vector<Velmo::GameObject*> made;
        made.push_back(MakeBoxObject("floor", Vector3f(0, -1, 0), kStaticBody, Vector2f(40, 1)));
        for (int i = 0; i < 8; i++)
            made.push_back(MakeBoxObject(("tile" + std::to_string(i)).c_str(), Vector3f((float)i, 0, 0),
                                         kStaticBody, Vector2f(0.9f, 0.9f), true));
        for (int i = 0; i < 3; i++)
            made.push_back(MakeBoxObject(("crate" + std::to_string(i)).c_str(),
                                         Vector3f((float)i * 3 + 0.5f, 2 + (float)i, 0), kDynamicBody,
                                         Vector2f(0.5f, 0.5f)));
        Velmo::GameObject* piece =
            MakeBoxObject("piece", Vector3f(0, 0, 0), kKinematicBody, Vector2f(0.5f, 0.5f));
        made.push_back(piece);
        Messages all;
        for (int move = 0; move < 8; move++)
        {
            piece->GetTransform()->SetLocalPosition(Vector3f((float)move, 0, 0));
            for (int s = 0; s < 5; s++)
            {
                Step();
                Messages step = TakeMessages();
                all.insert(all.end(), step.begin(), step.end());
                all.push_back("--");
            }
        }
        runs.push_back(all);
        for (Velmo::GameObject* go : made)
            DestroyGameObject(go);
        Step();
        TakeMessages();
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_TRUE(Has(runs[0], "tile7:OnTriggerEnter2D:piece"));
    EXPECT_TRUE(Has(runs[0], "piece:OnTriggerExit2D:tile6"));
}

// A layer change refilters every piece of a polygon collider, so the whole
// collider stops touching a layer it may no longer touch.
TEST_F(ContactReportTest, ALayerChangeRefiltersEveryPieceOfAPolygonCollider)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    Velmo::GameObject* wall = MakeObject("wall", Vector3f(0, 0, 0));
    std::string error;
    auto* polygon =
        static_cast<PolygonCollider2D*>(AddComponent(*wall, PolygonCollider2D::kClassID, nullptr, &error));
    ASSERT_NE(polygon, nullptr) << error;
    // An L shape: two or more pieces, each overlapped by the long box below.
    const std::vector<Vector2f> l = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    polygon->SetPoints(l.data(), l.size());
    ASSERT_GE(polygon->GetFixtures().size(), 2u);
    MakeBoxObject("box", Vector3f(2, 0.5f, 0), kDynamicBody, Vector2f(3.9f, 0.8f));
    Step();
    EXPECT_TRUE(Has(TakeMessages(), "wall:OnCollisionEnter2D:box"));
    m_Settings->SetIgnoreLayerCollision(0, 9, true);
    wall->SetLayer(9);
    Step();
    EXPECT_TRUE(Has(TakeMessages(), "wall:OnCollisionExit2D:box"));
    Step();
    EXPECT_TRUE(TakeMessages().empty());
}

// Trigger pairs follow a layer moved between steps and the matrix changed
// between steps, whether the tile is found through the static grid or
// through the world's tree (a kinematic tile), each piece of a polygon
// tile included: the pair ends at the next step and begins again when the
// layers meet once more.
TEST_F(ContactReportTest, ATriggerPairFollowsLayerAndMatrixChangesBetweenSteps)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    const struct
    {
        const char* name;
        BodyKind2D tileKind;
        bool polygon;
        bool moveLayer; // else the matrix changes
    } cases[] = {
        {"static tile moved to an ignored layer", kStaticBody, false, true},
        {"kinematic tile moved to an ignored layer", kKinematicBody, false, true},
        {"static polygon tile moved to an ignored layer", kStaticBody, true, true},
        {"static tile whose layer the matrix stops meeting", kStaticBody, false, false},
        {"kinematic tile whose layer the matrix stops meeting", kKinematicBody, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* tile = nullptr;
        if (c.polygon)
        {
            tile = MakeObject("tile", Vector3f(0, 0, 0));
            std::string error;
            auto* polygon = static_cast<PolygonCollider2D*>(
                AddComponent(*tile, PolygonCollider2D::kClassID, nullptr, &error));
            ASSERT_NE(polygon, nullptr) << error;
            const std::vector<Vector2f> l = {{-1, -1}, {3, -1}, {3, 0}, {0, 0}, {0, 3}, {-1, 3}};
            polygon->SetPoints(l.data(), l.size());
            polygon->SetIsTrigger(true);
            ASSERT_GE(polygon->GetFixtures().size(), 2u);
        }
        else
            tile = MakeBoxObject("tile", Vector3f(0, 0, 0), c.tileKind, Vector2f(1, 1), true);
        if (!c.moveLayer)
            tile->SetLayer(9);
        Velmo::GameObject* mover =
            MakeBoxObject("mover", Vector3f(0.25f, 0.25f, 0), kKinematicBody, Vector2f(1, 1), true);
        Step();
        EXPECT_TRUE(Has(TakeMessages(), "tile:OnTriggerEnter2D:mover"));
        m_Settings->SetIgnoreLayerCollision(0, 9, true);
        if (c.moveLayer)
            tile->SetLayer(9);
        Step();
        EXPECT_TRUE(Has(TakeMessages(), "tile:OnTriggerExit2D:mover"));
        Step();
        EXPECT_TRUE(TakeMessages().empty());
        if (c.moveLayer)
            tile->SetLayer(0);
        else
            m_Settings->SetIgnoreLayerCollision(0, 9, false);
        Step();
        EXPECT_TRUE(Has(TakeMessages(), "tile:OnTriggerEnter2D:mover"));
        DestroyGameObject(mover);
        DestroyGameObject(tile);
        m_Settings->SetIgnoreLayerCollision(0, 9, false);
        Step();
        TakeMessages();
    }
}

// A collider of two pieces whose touch on a trigger passes from one piece
// to the other within one step never stopped touching it: it stays, moved
// by its transform or by its own velocity.
TEST_F(ContactReportTest, APairWhoseTouchPassesBetweenPiecesInOneStepStays)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    for (bool simulated : {false, true})
    {
        SCOPED_TRACE(simulated ? "by velocity" : "by teleport");
        Velmo::GameObject* tile =
            MakeBoxObject("tile", Vector3f(0, 0, 0), kStaticBody, Vector2f(0.2f, 0.2f), true);
        Velmo::GameObject* mover = MakeObject("mover", Vector3f(0.5f, 0, 0));
        Rigidbody2D* body = AddBody(mover, simulated ? kDynamicBody : kKinematicBody);
        std::string error;
        auto* polygon = static_cast<PolygonCollider2D*>(
            AddComponent(*mover, PolygonCollider2D::kClassID, nullptr, &error));
        ASSERT_NE(polygon, nullptr) << error;
        // Two squares 0.4 wide, centred 1 apart: at x 0.5 the left one
        // covers the tile, at x -0.5 the right one does.
        polygon->SetPaths({{{-0.7f, -0.2f}, {-0.3f, -0.2f}, {-0.3f, 0.2f}, {-0.7f, 0.2f}},
                           {{0.3f, -0.2f}, {0.7f, -0.2f}, {0.7f, 0.2f}, {0.3f, 0.2f}}});
        ASSERT_EQ(polygon->GetFixtures().size(), 2u);
        Step();
        EXPECT_EQ(Sorted(TakeMessages()),
                  (Messages{"mover:OnTriggerEnter2D:tile", "tile:OnTriggerEnter2D:mover"}));
        if (simulated)
            body->GetBody()->SetLinearVelocity(b2Vec2(-1.0f / 0.02f, 0));
        else
            mover->GetTransform()->SetLocalPosition(Vector3f(-0.5f, 0, 0));
        Step();
        if (simulated)
        {
            EXPECT_NEAR(body->GetBody()->GetPosition().x, -0.5f, 1e-4f);
            body->GetBody()->SetLinearVelocity(b2Vec2(0, 0));
        }
        EXPECT_EQ(Sorted(TakeMessages()),
                  (Messages{"mover:OnTriggerStay2D:tile", "tile:OnTriggerStay2D:mover"}));
        Step();
        EXPECT_EQ(Sorted(TakeMessages()),
                  (Messages{"mover:OnTriggerStay2D:tile", "tile:OnTriggerStay2D:mover"}));
        mover->GetTransform()->SetLocalPosition(Vector3f(5, 0, 0));
        Step();
        EXPECT_EQ(Sorted(TakeMessages()),
                  (Messages{"mover:OnTriggerExit2D:tile", "tile:OnTriggerExit2D:mover"}));
        DestroyGameObject(mover);
        DestroyGameObject(tile);
        Step();
        TakeMessages();
    }
}

// Static trigger tiles are looked up in a grid built from the world's static
// fixtures: a tile added, moved or removed between steps must be found
// where it is now, and one that spans many cells must pair once.
TEST_F(ContactReportTest, StaticTriggerTilesAddedMovedAndRemovedBetweenStepsPairWhereTheyAreNow)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    for (int x = 0; x < 6; x++)
        MakeBoxObject("floor", Vector3f((float)x * 2 + 10, 0, 0), kStaticBody, Vector2f(1, 1), true);
    MakeBoxObject("mover", Vector3f(0, 0, 0), kKinematicBody, Vector2f(0.5f, 0.5f));
    Step();
    EXPECT_TRUE(TakeMessages().empty());

    Velmo::GameObject* tile = MakeBoxObject("tile", Vector3f(0.5f, 0, 0), kStaticBody, Vector2f(1, 1), true);
    Step();
    EXPECT_EQ(Sorted(TakeMessages()),
              (Messages{"mover:OnTriggerEnter2D:tile", "tile:OnTriggerEnter2D:mover"}));
    tile->GetTransform()->SetLocalPosition(Vector3f(-5, 0, 0));
    Step();
    EXPECT_EQ(Sorted(TakeMessages()), (Messages{"mover:OnTriggerExit2D:tile", "tile:OnTriggerExit2D:mover"}));
    tile->GetTransform()->SetLocalPosition(Vector3f(0, -0.5f, 0));
    Step();
    EXPECT_EQ(Sorted(TakeMessages()),
              (Messages{"mover:OnTriggerEnter2D:tile", "tile:OnTriggerEnter2D:mover"}));
    DestroyGameObject(tile);
    Step(2);
    EXPECT_TRUE(TakeMessages().empty()) << "the removed tile left no pair behind";

    // Forty times the width of the other tiles: it lies in many cells.
    MakeBoxObject("wide", Vector3f(0, 0, 0), kStaticBody, Vector2f(40, 1), true);
    Step();
    EXPECT_EQ(Sorted(TakeMessages()),
              (Messages{"mover:OnTriggerEnter2D:wide", "wide:OnTriggerEnter2D:mover"}));
    EXPECT_EQ(GetPhysics2DManager()->GetTriggerPairCount(), 1u);
}

// The trigger pass keeps each pair's overlap answer while both bodies rest.
// A thin mover lies inside the box of a round trigger tile but outside the
// circle; each change turns that answer without moving the pair's boxes
// apart: the tile's shape rebuilt at the same body pose (Box2D hands the
// freed fixture's address to the new one), the mover moved or turned by
// its transform (which rebuilds its fixtures) or by its body alone. The
// answer must follow each change both ways, and a pair at rest keeps
// staying.
TEST_F(ContactReportTest, AResolvedPairIsTestedAgainWhenAShapeIsRebuiltOrABodyMovesOrTurns)
{
    struct Case
    {
        const char* name;
        void (*change)(Velmo::GameObject* tile, Velmo::GameObject* mover, bool in);
    };
    const Case cases[] = {
        {"the tile's circle grows over the mover and back",
         [](Velmo::GameObject* tile, Velmo::GameObject*, bool in)
         { tile->QueryComponent<CircleCollider2D>()->SetRadius(in ? 1.3f : 1.0f); }},
        {"the mover moves in and back",
         [](Velmo::GameObject*, Velmo::GameObject* mover, bool in) {
             mover->GetTransform()->SetLocalPosition(in ? Vector3f(0.75f, 0.75f, 0)
                                                        : Vector3f(0.9f, 0.9f, 0));
         }},
        {"the mover turns its end in and back",
         [](Velmo::GameObject*, Velmo::GameObject* mover, bool in) {
             mover->GetTransform()->SetLocalRotation(
                 EulerToQuaternion(Vector3f(0, 0, in ? 0.78539816f : 0.0f)));
         }},
        // Poses Box2D reaches itself keep the fixtures: only the poses tell.
        {"the mover's body is carried in and back",
         [](Velmo::GameObject*, Velmo::GameObject* mover, bool in)
         {
             b2Body* body = mover->QueryComponent<Rigidbody2D>()->GetBody();
             body->SetTransform(in ? b2Vec2(0.75f, 0.75f) : b2Vec2(0.9f, 0.9f), 0);
         }},
        {"the mover's body turns its end in and back",
         [](Velmo::GameObject*, Velmo::GameObject* mover, bool in)
         {
             b2Body* body = mover->QueryComponent<Rigidbody2D>()->GetBody();
             body->SetTransform(b2Vec2(0.9f, 0.9f), in ? 0.78539816f : 0.0f);
         }},
    };
    const Messages enter{"mover:OnTriggerEnter2D:tile", "tile:OnTriggerEnter2D:mover"};
    const Messages stay{"mover:OnTriggerStay2D:tile", "tile:OnTriggerStay2D:mover"};
    const Messages exit{"mover:OnTriggerExit2D:tile", "tile:OnTriggerExit2D:mover"};
    m_Settings->SetGravity(Vector2f(0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* tile = MakeObject("tile", Vector3f(0, 0, 0));
        std::string error;
        auto* circle =
            static_cast<CircleCollider2D*>(AddComponent(*tile, CircleCollider2D::kClassID, nullptr, &error));
        ASSERT_NE(circle, nullptr) << error;
        circle->SetRadius(1.0f);
        circle->SetIsTrigger(true);
        Velmo::GameObject* mover =
            MakeBoxObject("mover", Vector3f(0.9f, 0.9f, 0), kKinematicBody, Vector2f(0.6f, 0.05f));
        Step(2);
        EXPECT_TRUE(TakeMessages().empty());
        c.change(tile, mover, true);
        Step();
        EXPECT_EQ(Sorted(TakeMessages()), enter);
        for (int i = 0; i < 3; i++)
        {
            Step();
            EXPECT_EQ(Sorted(TakeMessages()), stay) << "at rest, step " << i;
        }
        c.change(tile, mover, false);
        Step();
        EXPECT_EQ(Sorted(TakeMessages()), exit);
        Step();
        EXPECT_TRUE(TakeMessages().empty());
        DestroyGameObject(mover);
        DestroyGameObject(tile);
        Step();
        TakeMessages();
    }
}

// The fixtures gone between two passes are remembered up to a bound; past
// it every kept answer goes. A shape rebuilt before more than a thousand
// other fixtures come and go is still tested again.
TEST_F(ContactReportTest, AShapeRebuiltBeforeManyFixturesComeAndGoIsTestedAgain)
{
    m_Settings->SetGravity(Vector2f(0, 0));
    Velmo::GameObject* tile = MakeObject("tile", Vector3f(0, 0, 0));
    std::string error;
    auto* circle =
        static_cast<CircleCollider2D*>(AddComponent(*tile, CircleCollider2D::kClassID, nullptr, &error));
    ASSERT_NE(circle, nullptr) << error;
    circle->SetRadius(1.0f);
    circle->SetIsTrigger(true);
    MakeBoxObject("mover", Vector3f(0.9f, 0.9f, 0), kKinematicBody, Vector2f(0.6f, 0.05f));
    Step(2);
    EXPECT_TRUE(TakeMessages().empty());
    circle->SetRadius(1.3f);
    for (int i = 0; i < 1100; i++)
        DestroyGameObject(MakeBoxObject("passing", Vector3f(50, 0, 0), kStaticBody));
    Step();
    EXPECT_EQ(Sorted(TakeMessages()),
              (Messages{"mover:OnTriggerEnter2D:tile", "tile:OnTriggerEnter2D:mover"}));
}

// The grid against a plain search over the same fixtures: every query box
// gets exactly the fixtures whose boxes it overlaps, each once, also for
// fixtures far from the rest, boxes spanning many cells and queries
// outside the grid.
TEST(StaticTriggerGridTest, QueriesFindExactlyTheOverlappingFixturesOnce)
{
    b2World world(b2Vec2(0, 0));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    struct Tile
    {
        float x, y, halfW, halfH;
    };
    std::vector<Tile> tiles;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 10; x++)
            tiles.push_back({(float)x + 0.5f, (float)y + 0.5f, 0.45f, 0.45f});
    tiles.push_back({5, 4, 6, 0.25f});     // across the whole row
    tiles.push_back({3, 3, 0.05f, 0.05f}); // much smaller than a cell
    tiles.push_back({5000, -3000, 1, 1});  // far from the rest
    std::vector<b2Fixture*> fixtures;
    for (const Tile& t : tiles)
    {
        b2PolygonShape shape;
        shape.SetAsBox(t.halfW, t.halfH, b2Vec2(t.x, t.y), 0);
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = true;
        fixtures.push_back(ground->CreateFixture(&def));
    }
    // A solid fixture is not a trigger: never indexed.
    b2PolygonShape solid;
    solid.SetAsBox(1, 1, b2Vec2(2, 2), 0);
    ground->CreateFixture(&solid, 0);

    StaticTriggerGrid2D grid;
    grid.Rebuild(world);
    ASSERT_EQ(grid.GetFixtureCount(), tiles.size());

    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(-3.0f, 14.0f), size(0.0f, 3.0f);
    std::vector<StaticTriggerGrid2D::Box> queries = {{4999.5f, -3000.5f, 5000.5f, -2999.5f},
                                                     {-100, -100, -50, -50},
                                                     {-1e6f, -1e6f, 1e6f, 1e6f},
                                                     {3, 3, 3, 3},
                                                     {1, 0, 1, 0}};
    for (int i = 0; i < 300; i++)
    {
        const float x = position(random), y = position(random);
        queries.push_back({x, y, x + size(random), y + size(random)});
    }
    for (const StaticTriggerGrid2D::Box& q : queries)
    {
        std::vector<b2Fixture*> found;
        grid.Query(q, [&](b2Fixture* f) { found.push_back(f); });
        std::vector<b2Fixture*> expected;
        for (b2Fixture* f : fixtures)
        {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, ground->GetTransform(), 0);
            b2AABB query;
            query.lowerBound.Set(q.minX, q.minY);
            query.upperBound.Set(q.maxX, q.maxY);
            if (b2TestOverlap(box, query))
                expected.push_back(f);
        }
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << "query " << q.minX << "," << q.minY << " to " << q.maxX << ","
                                   << q.maxY;
    }
}
} // namespace

// Trigger pairs where neither side hears a trigger message are never made:
// a side hears when its collider's game object or its rigid body's has a
// receiver. The sides that hear get the same enter, stay and exit as ever.
class TriggerHearingTest : public Physics2DScene
{
protected:
    // A game object without a recorder unless it hears.
    Velmo::GameObject* Make(const char* name, const Vector3f& position, BodyKind2D kind, bool trigger,
                            bool hears)
    {
        Velmo::GameObject* go =
            hears ? MakeObject(name, position) : CreateGameObject(name, "Transform", nullptr);
        go->GetTransform()->SetLocalPosition(position);
        if (kind != kNoBody)
            AddBody(go, kind);
        AddBox(go, Vector2f(1, 1), trigger);
        return go;
    }
};

TEST_F(TriggerHearingTest, OnlyPairsWithASideThatHearsAreMadeAndTheyReportAsEver)
{
    struct Side
    {
        BodyKind2D kind;
        bool trigger;
        bool hears;
    };
    const struct Case
    {
        const char* what;
        Side mover, still;
    } cases[] = {
        {"kinematic trigger on kinematic trigger, both hear",
         {kKinematicBody, true, true},
         {kKinematicBody, true, true}},
        {"kinematic trigger on kinematic trigger, mover hears",
         {kKinematicBody, true, true},
         {kKinematicBody, true, false}},
        {"kinematic trigger on kinematic trigger, still hears",
         {kKinematicBody, true, false},
         {kKinematicBody, true, true}},
        {"kinematic trigger on kinematic trigger, none hears",
         {kKinematicBody, true, false},
         {kKinematicBody, true, false}},
        {"kinematic on static trigger, tile hears",
         {kKinematicBody, false, false},
         {kStaticBody, true, true}},
        {"kinematic on static trigger, mover hears",
         {kKinematicBody, false, true},
         {kStaticBody, true, false}},
        {"kinematic on static trigger, none hears",
         {kKinematicBody, false, false},
         {kStaticBody, true, false}},
        {"kinematic trigger on static solid, solid hears",
         {kKinematicBody, true, false},
         {kStaticBody, false, true}},
        {"kinematic trigger on static solid, mover hears",
         {kKinematicBody, true, true},
         {kStaticBody, false, false}},
        {"kinematic trigger on static solid, none hears",
         {kKinematicBody, true, false},
         {kStaticBody, false, false}},
        {"kinematic solid on kinematic trigger, trigger hears",
         {kKinematicBody, false, false},
         {kKinematicBody, true, true}},
        {"kinematic trigger on kinematic solid, solid hears",
         {kKinematicBody, true, false},
         {kKinematicBody, false, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Velmo::GameObject* mover =
            Make("mover", Vector3f(-3, 0, 0), c.mover.kind, c.mover.trigger, c.mover.hears);
        Velmo::GameObject* still =
            Make("still", Vector3f(0, 0, 0), c.still.kind, c.still.trigger, c.still.hears);
        auto expect = [&](const char* message)
        {
            // The still side was made later: its smaller identifier leads.
            Messages expected;
            if (c.still.hears)
                expected.push_back(std::string("still:") + message + ":mover");
            if (c.mover.hears)
                expected.push_back(std::string("mover:") + message + ":still");
            return expected;
        };
        Step();
        EXPECT_TRUE(TakeMessages().empty());
        mover->GetTransform()->SetLocalPosition(Vector3f(0.2f, 0, 0));
        Step();
        EXPECT_EQ(TakeMessages(), expect("OnTriggerEnter2D"));
        EXPECT_EQ(GetCollisionListener2D().GetRecordCount(), c.mover.hears || c.still.hears ? 1u : 0u);
        Step();
        EXPECT_EQ(TakeMessages(), expect("OnTriggerStay2D"));
        mover->GetTransform()->SetLocalPosition(Vector3f(3, 0, 0));
        Step();
        EXPECT_EQ(TakeMessages(), expect("OnTriggerExit2D"));
        Step();
        EXPECT_TRUE(TakeMessages().empty());
        DestroyGameObject(mover);
        DestroyGameObject(still);
        Step();
        TakeMessages();
    }
}

// A watcher's sight tile is a child collider on the zombie's kinematic body:
// the body's game object hears for it.
TEST_F(TriggerHearingTest, AChildColliderHearsThroughItsRigidBodysGameObject)
{
    Velmo::GameObject* zombie = Make("zombie", Vector3f(0, 0, 0), kKinematicBody, true, true);
    Velmo::GameObject* sight = CreateGameObject("sight", "Transform", nullptr);
    sight->GetTransform()->SetParent(zombie->GetTransform());
    sight->GetTransform()->SetLocalPosition(Vector3f(3, 0, 0));
    AddBox(sight, Vector2f(1, 1), true);
    Make("player", Vector3f(3, 0, 0), kKinematicBody, true, false);
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"zombie:OnTriggerEnter2D:player"}));
    // A quiet trigger on the ground, over a quiet mover, hears nothing until
    // it is moved under the zombie's body: then it hears through it.
    Velmo::GameObject* stray = Make("stray", Vector3f(6, 0, 0), kNoBody, true, false);
    Make("walker", Vector3f(6, 0, 0), kKinematicBody, true, false);
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"zombie:OnTriggerStay2D:player"}));
    stray->GetTransform()->SetParent(zombie->GetTransform());
    stray->GetTransform()->SetLocalPosition(Vector3f(6, 0, 0));
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"zombie:OnTriggerEnter2D:walker", "zombie:OnTriggerStay2D:player"}));
}

// Thousands of pieces on one cell, none hearing, over a tile that hears:
// only the tile's pairs are made, and each piece enters the tile once.
TEST_F(TriggerHearingTest, APileOfQuietPiecesOnOneCellMakesOnlyTheTilesPairs)
{
    Make("tile", Vector3f(0, 0, 0), kStaticBody, true, true);
    constexpr int kPieces = 600;
    for (int i = 0; i < kPieces; i++)
        Make("piece", Vector3f(0, 0, 0), kKinematicBody, true, false);
    Step();
    const Messages heard = TakeMessages();
    EXPECT_EQ(heard.size(), (size_t)kPieces);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "tile:OnTriggerEnter2D:piece"), kPieces);
    EXPECT_EQ(GetPhysics2DManager()->GetTriggerPairCount(), (size_t)kPieces);
    EXPECT_EQ(GetCollisionListener2D().GetRecordCount(), (size_t)kPieces);
    Step();
    EXPECT_EQ(TakeMessages().size(), (size_t)kPieces);
}

// A side that starts hearing while inside is told as the pair begins for
// it (enter, then stay); one that stops hearing is told nothing more.
TEST_F(TriggerHearingTest, AHearerAddedInsideEntersAndOneRemovedHearsNoMore)
{
    Velmo::GameObject* mover = Make("mover", Vector3f(0, 0, 0), kKinematicBody, true, false);
    Make("still", Vector3f(0, 0, 0), kKinematicBody, true, false);
    Step();
    EXPECT_EQ(GetCollisionListener2D().GetRecordCount(), 0u);
    std::string error;
    Velmo::Component* recorder = AddComponent(*mover, ContactRecorder2D::kClassID, nullptr, &error);
    ASSERT_NE(recorder, nullptr) << error;
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"mover:OnTriggerEnter2D:still"}));
    Step();
    EXPECT_EQ(TakeMessages(), (Messages{"mover:OnTriggerStay2D:still"}));
    DestroyObjectWithChecks(recorder);
    Step();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(GetCollisionListener2D().GetRecordCount(), 0u);
}

namespace
{
// Whether a fixture hears is kept in the fixture with the epoch it was found
// in; the epochs come round after 32,767 moves of the handlers' stamp. A
// tile asked once, given a hearer, and asked again exactly a round later
// (one of these counts lands there) must be asked afresh, not answered from
// the number it kept.
TEST_F(TriggerHearingTest, AKeptAnswerIsAskedAgainWhenTheEpochsComeRound)
{
    Physics2DManager* manager = GetPhysics2DManager();
    Velmo::GameObject* mover = Make("mover", Vector3f(5, 0, 0), kKinematicBody, true, false);
    b2Fixture* moverFixture = mover->QueryComponent<BoxCollider2D>()->GetFixtures().front();
    for (int moves = 32760; moves <= 32775; moves++)
    {
        SCOPED_TRACE(moves);
        Velmo::GameObject* tile = Make("tile", Vector3f(0, 0, 0), kStaticBody, true, false);
        b2Fixture* tileFixture = tile->QueryComponent<BoxCollider2D>()->GetFixtures().front();
        EXPECT_FALSE(manager->HearsTriggers(tileFixture));
        std::string error;
        ASSERT_NE(AddComponent(*tile, ContactRecorder2D::kClassID, nullptr, &error), nullptr) << error;
        for (int i = 0; i < moves; i++)
        {
            BumpMessageHandlersStamp();
            manager->HearsTriggers(moverFixture);
        }
        EXPECT_TRUE(manager->HearsTriggers(tileFixture));
        DestroyGameObject(tile);
    }
}
} // namespace
