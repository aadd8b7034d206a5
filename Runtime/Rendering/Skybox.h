#pragma once
// The skybox: a material drawn around a camera as a cube at infinity, either
// six-sided (six passes, one face each) or single-pass (the cube once per
// pass with the position as a 3-component texture coordinate, as cube-map
// shaders take it). A camera's own Skybox component overrides the render
// settings' skybox material.
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"

class Camera;
class Material;

class Skybox : public Behaviour
{
    VELMO_DECLARE_OBJECT(Skybox, 45, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Skybox(MemoryLabel label, ObjectCreationMode mode);
    ~Skybox() override = default;

    void Reset() override;
    // A skybox is looked up through its camera's game object: no manager.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    // The material reference resolved, or null.
    Material* GetMaterial() const;
    void SetMaterial(Material* material);

private:
    PPtr<Material> m_CustomSkybox;
};

// Draws the material around the camera (nothing for null); the device's
// world, view and projection matrices are restored afterwards.
void DrawSkybox(Material* material, Camera& camera);
// The skybox material of the camera: its enabled Skybox component's
// material when it has one, else the render settings' skybox material.
Material* GetCameraSkyboxMaterial(Camera& camera);
// The camera-side call: draws the camera's skybox when it clears with the
// skybox and has a skybox material.
void RenderCameraSkybox(Camera& camera);
