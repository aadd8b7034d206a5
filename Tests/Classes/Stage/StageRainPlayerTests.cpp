// The stage's rain in the whole player: on a rainy roll of the weather the
// rain's particles fall through the camera's view, where they are drawn.
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace StageRainPlayerTests
{

namespace
{
using namespace StageReplay;

struct Rain
{
    bool sampled = false;
    size_t particles = 0, inView = 0;
};
Rain g_Rain;
int g_Updates = 0;

// The rain's particles once it has fallen for a while: how many, and how
// many of them inside the camera's view.
void Watch()
{
    if (g_Rain.sampled || ++g_Updates < 240)
        return;
    g_Rain.sampled = true;
    std::vector<Object*> systems;
    Object::FindObjectsOfType(ParticleSystem::kClassID, &systems);
    VelmoEngine::Camera* camera = VelmoEngine::Camera::get_main().Get();
    const VelmoEngine::Vector3 eye = camera->get_transform()->get_position();
    const float halfHeight = camera->get_orthographicSize();
    const float halfWidth = halfHeight * camera->get_pixelWidth() / camera->get_pixelHeight();
    for (Object* o : systems)
    {
        auto* system = static_cast<ParticleSystem*>(o);
        if (std::strcmp(system->GetGameObject().GetName(), "Rain") != 0)
            continue;
        const ParticleArrays& particles = system->GetParticles();
        // The rain moves with its transform: its particles are in its space.
        Transform& transform = *system->GetGameObject().QueryComponent<Transform>();
        for (size_t i = 0; i < particles.Count(); ++i)
        {
            const Vector3f p = transform.TransformPoint(particles.position[i]);
            ++g_Rain.particles;
            if (p.x >= eye.x - halfWidth && p.x <= eye.x + halfWidth && p.y >= eye.y - halfHeight &&
                p.y <= eye.y + halfHeight && p.z > eye.z)
                ++g_Rain.inView;
        }
    }
}

class StageRainPlayerTest : public StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Rain = Rain{};
        g_Updates = 0;
        g_Watch = &Watch;
    }
};

TEST_F(StageRainPlayerTest, TheRainFallsThroughTheCamerasView)
{
    LogCapture log;
    Run(5, "", 260, log);
    ASSERT_TRUE(g_Rain.sampled) << log.Text();
    ASSERT_GT(g_Rain.particles, 100u) << "the seeded weather roll rains on stage 5";
    EXPECT_GT(g_Rain.inView * 2, g_Rain.particles) << g_Rain.inView << " of " << g_Rain.particles;
}
} // namespace
} // namespace StageRainPlayerTests
