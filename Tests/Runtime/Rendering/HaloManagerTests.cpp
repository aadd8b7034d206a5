// The halo manager: handles, the fade by view depth, layers, the cap on
// halos per camera, and lights registering their halos.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/HaloManager.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Checks halos at two levels: the static vertex builder, fed with hand-made records, and the
// manager's list of records as lights and direct calls change it. The fixture puts a manager and
// render settings into their global slots, which is how a light reaches them without being passed
// either. This struct is the tests' view of the vertices the builder writes into a plain buffer,
// so its field order and size must match the builder's output.
struct Vertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};
// 12 bytes of position, 4 of colour and 8 of texture coordinates, with no padding between them.
static_assert(sizeof(Vertex) == 24, "the chunk's layout");

class HaloTests : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        m_Manager = Object::Produce<HaloManager>(kMemBaseObjectId);
        SetManagerInSlot(kHaloManagerSlot, m_Manager);
        m_Settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
        m_Settings->Reset();
        SetManagerInSlot(kRenderSettingsSlot, m_Settings);
    }
    // The slots are emptied before the objects are deleted, so neither slot is left pointing at a
    // deleted manager while the engine cleans up.
    void TearDown() override
    {
        SetManagerInSlot(kHaloManagerSlot, nullptr);
        SetManagerInSlot(kRenderSettingsSlot, nullptr);
        Object::Delete(m_Manager);
        Object::Delete(m_Settings);
        CleanupEngine();
    }

    // One halo seen by a camera at the origin looking down -z.
    static std::vector<Vertex> Build(const std::vector<HaloRecord>& halos, uint32_t mask, int* written)
    {
        // The spare vertex keeps the buffer from being empty when there are no halos.
        std::vector<Vertex> out(halos.size() * HaloManager::kVerticesPerHalo + 1);
        // With an identity view a halo's world position is its view position, so its z can be used
        // directly as the depth under test.
        Matrix4x4f view;
        view.SetIdentity();
        *written = HaloManager::BuildHaloVertices(halos, view, mask, out.data());
        // Cut down to the halos really written, so callers that loop over the result never see
        // untouched vertices; none written gives an empty vector.
        out.resize(size_t(*written) * HaloManager::kVerticesPerHalo);
        return out;
    }

    HaloManager* m_Manager = nullptr;
    RenderSettings* m_Settings = nullptr;
};

TEST_F(HaloTests, HandlesFollowTheLastRecord)
{
    EXPECT_EQ(m_Manager->AddHalo(), 1);
    EXPECT_EQ(m_Manager->AddHalo(), 2);
    EXPECT_EQ(m_Manager->AddHalo(), 3);
    m_Manager->DeleteHalo(3);
    // Handle 3 is given out again, as the last record left is 2. Deleting from the middle, as with
    // 2 below, keeps the order of the others.
    EXPECT_EQ(m_Manager->AddHalo(), 3);
    m_Manager->DeleteHalo(2);
    ASSERT_EQ(m_Manager->GetHalos().size(), 2u);
    EXPECT_EQ(m_Manager->GetHalos()[0].handle, 1);
    EXPECT_EQ(m_Manager->GetHalos()[1].handle, 3);
    // Unknown handles change nothing.
    m_Manager->DeleteHalo(9);
    m_Manager->UpdateHalo(9, ColorRGBA32(1, 2, 3, 4), 2, Vector3f(1, 1, 1), 5);
    EXPECT_EQ(m_Manager->GetHalos().size(), 2u);
    // Record 1 still has its starting values, such as alpha 255 rather than the 4 passed above.
    EXPECT_EQ(m_Manager->GetHalos()[0].size, 1.0f);
    EXPECT_EQ(m_Manager->GetHalos()[0].layers, 1u);
    EXPECT_EQ(m_Manager->GetHalos()[0].color.a, 255);
}

TEST_F(HaloTests, ColourFadesWithViewDepth)
{
    struct Case
    {
        float depth;
        bool drawn;
        // At depth 3 the byte 200 becomes 200 x 129 / 256 = 100 after integer division. At depth 2
        // the factor 1 turns each byte into 0, yet the halo is still written; just nearer, at 1.9,
        // it is dropped.
        int factor; // each byte x factor / 256; 256 = unchanged
    };
    const Case cases[] = {
        {-3, true, 129}, {-4, true, 256}, {-9, true, 256}, {-2, true, 1}, {-1.9f, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        HaloRecord halo;
        halo.position = Vector3f(0.5f, 0.25f, c.depth);
        halo.size = 2;
        halo.color = ColorRGBA32(200, 100, 255, 255);
        int written = 0;
        const std::vector<Vertex> v = Build({halo}, 1, &written);
        ASSERT_EQ(written, c.drawn ? 1 : 0);
        if (!c.drawn)
            continue;
        // Alpha is left out of the comparisons made with this.
        const auto expect = [&](int byte) { return c.factor == 256 ? byte : byte * c.factor / 256; };
        for (const Vertex& vertex : v)
        {
            EXPECT_EQ(vertex.r, expect(200));
            EXPECT_EQ(vertex.g, expect(100));
            EXPECT_EQ(vertex.b, expect(255));
        }
        // Centre pushed towards the camera, rims at the halo's depth.
        EXPECT_FLOAT_EQ(v[0].z, c.depth + 0.333f * 2);
        // The size is the distance from the centre to the rim and not the full width: 0.5 - 2
        // gives -1.5.
        EXPECT_FLOAT_EQ(v[2].x, 0.5f - 2);
        EXPECT_FLOAT_EQ(v[2].z, c.depth);
        EXPECT_FLOAT_EQ(v[4].y, 0.25f - 2);
        EXPECT_EQ(v[12].u, 1.0f);
        EXPECT_EQ(v[12].v, 1.0f);
        EXPECT_EQ(v[20].x, v[0].x);
    }
}

TEST_F(HaloTests, LayersAndTheCapDecideWhatIsWritten)
{
    HaloRecord halo;
    halo.position = Vector3f(0, 0, -10);
    halo.layers = 4;
    int written = 0;
    // Layers are bit masks: 4 & 1 is 0, so nothing is written, while 4 & 5 shares bit 2 and lets
    // the halo through.
    Build({halo}, 1, &written);
    EXPECT_EQ(written, 0);
    Build({halo}, 4 | 1, &written);
    EXPECT_EQ(written, 1);
    // One more than the cap. All copies match the mask and lie beyond the fade, so the cap alone
    // accounts for the missing one.
    std::vector<HaloRecord> many(3121, halo);
    Build(many, 4, &written);
    EXPECT_EQ(written, 3120);
}

TEST_F(HaloTests, LightsRegisterTheirHalos)
{
    Velmo::GameObject* go = MakeTestGameObject("lamp", true);
    go->GetTransform()->SetLocalPosition(Vector3f(1, 2, 3));
    auto* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
    light->SetColor(ColorRGBAf(1, 0.5f, 0, 1));
    light->SetRange(4);
    // 0 stands for no halo, which is why the manager's handles start at 1.
    EXPECT_EQ(light->GetHaloHandle(), 0);
    light->SetDrawHalo(true);
    // An assertion that stops the test, because the next line takes the first record.
    ASSERT_EQ(m_Manager->GetHalos().size(), 1u);
    const HaloRecord& halo = m_Manager->GetHalos()[0];
    EXPECT_EQ(light->GetHaloHandle(), halo.handle);
    // Halo strength 0.5: colour x 0.5, size 0.5 x range.
    EXPECT_EQ(halo.color.r, 128);
    // 0.5 x 0.5 x 255 is 63.75, which rounds to 64; red is 127.5 and rounds to 128.
    EXPECT_EQ(halo.color.g, 64);
    EXPECT_EQ(halo.color.b, 0);
    EXPECT_FLOAT_EQ(halo.size, 2.0f);
    EXPECT_EQ(halo.position, Vector3f(1, 2, 3));
    EXPECT_EQ(halo.layers, 1u);
    // It follows the light, and goes with it.
    go->GetTransform()->SetLocalPosition(Vector3f(0, 0, 7));
    // The list is fetched anew after each change instead of using the reference from above, which
    // a removal would leave dangling.
    EXPECT_EQ(m_Manager->GetHalos()[0].position, Vector3f(0, 0, 7));
    light->SetEnabled(false);
    EXPECT_TRUE(m_Manager->GetHalos().empty());
    EXPECT_EQ(light->GetHaloHandle(), 0);
    // The wish to draw a halo survives disabling, so enabling the light registers one again
    // without another SetDrawHalo call.
    light->SetEnabled(true);
    EXPECT_EQ(m_Manager->GetHalos().size(), 1u);
    light->SetDrawHalo(false);
    EXPECT_TRUE(m_Manager->GetHalos().empty());
}
} // namespace
