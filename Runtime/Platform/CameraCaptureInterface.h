#pragma once
// The shell's camera capture as the engine's camera texture reaches it. The
// functions are weak (see AppShellInterface.h): without the shell there are
// no cameras. A capture handle is the engine's from VelmoInitCameraCapture
// to VelmoStopCameraCapture. Main thread; frames arrive on the main queue.
#include <cstdint>

#define VELMO_CAMERA_FUNCTION __attribute__((weak))

// Calls the callback once per video capture device, in the platform's order.
VELMO_CAMERA_FUNCTION void VelmoEnumVideoCaptureDevices(void* context,
                                                        void (*callback)(void* context, const char* name,
                                                                         bool frontFacing));
// A capture of the device at that index, or null when it cannot be set up.
VELMO_CAMERA_FUNCTION void* VelmoInitCameraCapture(int32_t deviceIndex, int32_t width, int32_t height,
                                                   int32_t fps, void* userData);
VELMO_CAMERA_FUNCTION void VelmoStartCameraCapture(void* capture);
VELMO_CAMERA_FUNCTION void VelmoPauseCameraCapture(void* capture);
// Stops and releases the capture.
VELMO_CAMERA_FUNCTION void VelmoStopCameraCapture(void* capture);
// The last frame's size (0 x 0 before the first).
VELMO_CAMERA_FUNCTION void VelmoCameraCaptureExtents(void* capture, uint32_t* width, uint32_t* height);
// Copies the last frame, bottom row first, as width x height BGRA pixels.
VELMO_CAMERA_FUNCTION void VelmoCameraCaptureReadToMemory(void* capture, void* destination, int32_t width,
                                                          int32_t height);
VELMO_CAMERA_FUNCTION int VelmoCameraCaptureVideoRotationDeg(void* capture);
VELMO_CAMERA_FUNCTION bool VelmoCameraCaptureIsFlipped(void* capture);
VELMO_CAMERA_FUNCTION bool IsCVTextureCacheSupported();

// The engine's side: a frame of a capture arrived, as a native texture.
void CameraFrameArrived(uintptr_t nativeTexture, void* userData);
