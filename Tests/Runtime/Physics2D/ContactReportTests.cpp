// Contact and trigger messages: which pairs touch (the trigger matrix over
// body kinds, trigger flags, enabled state and the layer matrix), the enter,
// stay and exit sequence across shape rebuilds, disabling and sleep, and the
// delivery order by pair key.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScene.h"

#include <box2d/b2_body.h>

#include <algorithm>

namespace
{
using Messages = std::vector<std::string>;

bool Has(const Messages& messages, const std::string& text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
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
} // namespace
