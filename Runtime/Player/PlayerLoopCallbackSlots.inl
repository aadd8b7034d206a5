// The player loop's module callbacks, each declared once:
//   VELMO_PLAYER_LOOP_CALLBACK(registration, slot, function type)
// The list makes the PlayerLoopCallbacks struct (PlayerLoop.h) and the
// start-up check's rows (PlayerSlotsCheck.cpp), like the service slots
// (PlayerServiceSlots.inl). No include guard: read once per use.
VELMO_PLAYER_LOOP_CALLBACK(Animation, AnimatorFixedUpdate1, void())
VELMO_PLAYER_LOOP_CALLBACK(Animation, AnimatorFixedUpdate2, void())
VELMO_PLAYER_LOOP_CALLBACK(Animation, AnimatorUpdate1, void())
VELMO_PLAYER_LOOP_CALLBACK(Animation, AnimatorUpdate2, void())
// Updates the legacy animations of the list chosen by the time manager's
// in-fixed-step state; called in each fixed step and once in the frame.
VELMO_PLAYER_LOOP_CALLBACK(Animation, LegacyAnimationUpdate, void())
VELMO_PLAYER_LOOP_CALLBACK(Physics, PhysicsResetInterpolatedPoses, void())
VELMO_PLAYER_LOOP_CALLBACK(Physics, PhysicsFixedUpdate, void())
VELMO_PLAYER_LOOP_CALLBACK(Physics, PhysicsInterpolate, void())
VELMO_PLAYER_LOOP_CALLBACK(Physics, PhysicsZeroTimeScaleUpdate, void())
VELMO_PLAYER_LOOP_CALLBACK(Physics, ClothUpdate, void())
VELMO_PLAYER_LOOP_CALLBACK(Physics2D, Physics2DFixedUpdate, void())
VELMO_PLAYER_LOOP_CALLBACK(Physics2D, Physics2DInterpolate, void())
VELMO_PLAYER_LOOP_CALLBACK(Navigation, NavMeshUpdate, void())
VELMO_PLAYER_LOOP_CALLBACK(UI, CanvasBeginFrame, void())
VELMO_PLAYER_LOOP_CALLBACK(UI, CanvasPrepareCameraCanvases, void())
VELMO_PLAYER_LOOP_CALLBACK(UI, CanvasSendWillRender, void())
VELMO_PLAYER_LOOP_CALLBACK(UI, CanvasUpdateWorldCanvases, void())
VELMO_PLAYER_LOOP_CALLBACK(UI, CanvasUpdateCameraCanvases, void())
VELMO_PLAYER_LOOP_CALLBACK(UI, CanvasRenderOverlays, void())
// A script-driven camera render: world canvases and the camera's own
// canvases submitted to that camera alone.
VELMO_PLAYER_LOOP_CALLBACK(UI, CanvasRenderForCamera, void(Camera* camera))
