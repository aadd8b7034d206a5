#pragma once
// The one list of the engine's native classes. The player pre-registers every
// class of it at start-up (InitializeEngine), before the class registry is
// filled; tests that want the whole engine do the same.
//
// An entry is X(Id): Id names the class's pre-registration stub
// PreRegisterEngineClass_<Id>, defined next to the class with
// VELMO_CLASS_PREREGISTRATION, which hands the class's callbacks to
// PreRegisterClass. Adding a class is one line here plus its stub. Base
// classes that only exist as bases (Object, GlobalGameManager) are
// registered by their derived classes' registration.
#define VELMO_ENGINE_CLASSES(X)                                                                              \
    X(GameObject)                                                                                            \
    X(QualitySettings)                                                                                       \
    X(TextAsset)                                                                                             \
    X(Behaviour)                                                                                             \
    X(ScriptBehaviour)                                                                                       \
    X(Component)                                                                                             \
    X(Transform)                                                                                             \
    X(LevelGameManager)                                                                                      \
    X(GameManager)                                                                                           \
    X(EditorExtension)                                                                                       \
    X(ScriptAsset)                                                                                           \
    X(NamedObject)                                                                                           \
    X(TimeManager)                                                                                           \
    X(TagManager)                                                                                            \
    X(DelayedCallManager)                                                                                    \
    X(ScriptRuntimeManager)                                                                                  \
    X(PlayerSettings)                                                                                        \
    X(BuildSettings)                                                                                         \
    X(Texture2D)                                                                                             \
    X(RenderTexture)                                                                                         \
    X(Cubemap)                                                                                               \
    X(Texture3D)                                                                                             \
    X(Mesh)                                                                                                  \
    X(Renderer)                                                                                              \
    X(MeshFilter)                                                                                            \
    X(MeshRenderer)                                                                                          \
    X(SkinnedMeshRenderer)                                                                                   \
    X(Material)                                                                                              \
    X(Shader)                                                                                                \
    X(ScriptMapper)                                                                                          \
    X(ResourceManager)                                                                                       \
    X(AssetBundle)                                                                                           \
    X(InputManager)                                                                                          \
    X(Camera)                                                                                                \
    X(RenderSettings)                                                                                        \
    X(LightmapSettings)                                                                                      \
    X(GraphicsSettings)                                                                                      \
    X(Skybox)                                                                                                \
    X(Sprite)                                                                                                \
    X(SpriteRenderer)                                                                                        \
    X(LineRenderer)                                                                                          \
    X(ParticleSystem)                                                                                        \
    X(ParticleSystemRenderer)                                                                                \
    X(Light)                                                                                                 \
    X(HaloManager)                                                                                           \
    X(FlareLayer)                                                                                            \
    X(FlareDefinition)                                                                                       \
    X(SceneSettings)                                                                                         \
    X(OcclusionPortal)                                                                                       \
    X(Font)                                                                                                  \
    X(GUIElement)                                                                                            \
    X(GUIText)                                                                                               \
    X(GUILayer)                                                                                              \
    X(CanvasRenderer)                                                                                        \
    X(CanvasGroup)                                                                                           \
    X(RectTransform)                                                                                         \
    X(Canvas)                                                                                                \
    X(Physics2DSettings)                                                                                     \
    X(Rigidbody2D)                                                                                           \
    X(Collider2D)                                                                                            \
    X(CircleCollider2D)                                                                                      \
    X(PolygonCollider2D)                                                                                     \
    X(PolygonColliderBase2D)                                                                                 \
    X(BoxCollider2D)                                                                                         \
    X(EdgeCollider2D)                                                                                        \
    X(Joint2D)                                                                                               \
    X(AnchoredJoint2D)                                                                                       \
    X(SpringJoint2D)                                                                                         \
    X(DistanceJoint2D)                                                                                       \
    X(HingeJoint2D)                                                                                          \
    X(SliderJoint2D)                                                                                         \
    X(WheelJoint2D)                                                                                          \
    X(PhysicsMaterial2D)                                                                                     \
    X(NavMeshLayers)                                                                                         \
    X(NavMesh)                                                                                               \
    X(NavMeshAgent)                                                                                          \
    X(NavMeshSettings)                                                                                       \
    X(OffMeshLink)                                                                                           \
    X(NavMeshObstacle)                                                                                       \
    X(Motion)                                                                                                \
    X(AnimationClip)                                                                                         \
    X(Animation)                                                                                             \
    X(AudioManager)                                                                                          \
    X(AudioBehaviour)                                                                                        \
    X(AudioListener)                                                                                         \
    X(AudioSource)                                                                                           \
    X(AudioClip)                                                                                             \
    X(AudioFilter)                                                                                           \
    X(AudioChorusFilter)                                                                                     \
    X(AudioDistortionFilter)                                                                                 \
    X(AudioEchoFilter)                                                                                       \
    X(AudioHighPassFilter)                                                                                   \
    X(AudioLowPassFilter)                                                                                    \
    X(AudioReverbFilter)                                                                                     \
    X(AudioReverbZone)                                                                                       \
    X(WebCamTexture)                                                                                         \
    X(PhysicsManager)                                                                                        \
    X(PhysicMaterial)                                                                                        \
    X(RuntimeAnimatorController)                                                                             \
    X(AnimatorController)                                                                                    \
    X(AnimatorOverrideController)                                                                            \
    X(Animator)                                                                                              \
    X(Avatar)                                                                                                \
    X(Rigidbody)                                                                                             \
    X(Collider)                                                                                              \
    X(BoxCollider)                                                                                           \
    X(SphereCollider)                                                                                        \
    X(CapsuleCollider)                                                                                       \
    X(MeshCollider)                                                                                          \
    X(RaycastCollider)                                                                                       \
    X(Joint)                                                                                                 \
    X(FixedJoint)                                                                                            \
    X(SpringJoint)                                                                                           \
    X(HingeJoint)                                                                                            \
    X(CharacterJoint)                                                                                        \
    X(ConfigurableJoint)                                                                                     \
    X(CharacterController)                                                                                   \
    X(WheelCollider)                                                                                         \
    X(ConstantForce)                                                                                         \
    X(Cloth)                                                                                                 \
    X(InteractiveCloth)                                                                                      \
    X(ClothRenderer)                                                                                         \
    X(SkinnedCloth)                                                                                          \
    X(TerrainData)                                                                                           \
    X(TerrainCollider)                                                                                       \
    X(Tree)

#define VELMO_DECLARE_CLASS_PREREGISTRATION(Id) void PreRegisterEngineClass_##Id();
VELMO_ENGINE_CLASSES(VELMO_DECLARE_CLASS_PREREGISTRATION)
#undef VELMO_DECLARE_CLASS_PREREGISTRATION

// Defines the stub of a listed class (in the class's .cpp, global scope):
//     VELMO_CLASS_PREREGISTRATION(GameObject,
//     Velmo::GameObject::PreRegister(&Velmo::GameObject::InitializeClass))
#define VELMO_CLASS_PREREGISTRATION(Id, ...)                                                                 \
    void PreRegisterEngineClass_##Id()                                                                       \
    {                                                                                                        \
        __VA_ARGS__;                                                                                         \
    }

// Pre-registers every class of the list, in list order. The registry then
// registers them in class-identifier order (Object::RegisterAllClasses).
void PreRegisterBuildClasses();

// Classes a program adds to the list's (PreRegisterBuildClasses calls it
// after the list): null in the player; the content build and tests that
// load procedural materials install PreRegisterProceduralClasses.
void SetExtraClassPreRegistration(void (*preRegister)());
