#pragma once
// Camera capture for the engine's camera texture (the functions of
// Runtime/Platform/CameraCaptureInterface.h): a capture session for one
// video device with a preset and a frame-rate range picked from what the
// script asked for, every frame turned into a texture (CMVideoSampling) and
// handed to the engine on the main thread.
#include "Classes/Velmo/CMVideoSampling.h"
#include "Platform/AVFoundation/AVCaptureSession.h"
#include "Runtime/Platform/CameraCaptureInterface.h"

#include <cstdint>
#include <string>

class CameraCaptureController : public AVCaptureVideoDataOutputSampleBufferDelegate
{
public:
    CameraCaptureController() = default;
    ~CameraCaptureController() override;

    bool initCapture(AVCaptureDevice* device, int width, int height, float fps);
    void start();
    void pause();
    void stop();
    // Only the width counts: the nearest preset the session can take (a
    // tie keeps the earlier), else "Cannot pick capture preset" and High.
    std::string pickPresetFromWidth(int width, int height);
    // The range nearest to fps (the first of equals), or null.
    const AVFrameRateRange* pickFrameRateRange(float fps);

    void captureOutputDidOutputSampleBuffer(AVCaptureOutput* output, CMSampleBufferRef sampleBuffer,
                                            AVCaptureConnection* connection) override;

    AVCaptureDevice* captureDevice() const { return _captureDevice; }
    AVCaptureSession* captureSession() const { return _captureSession; }
    AVCaptureVideoDataOutput* captureOutput() const { return _captureOutput; }

    AVCaptureDevice* _captureDevice = nullptr;
    AVCaptureSession* _captureSession = nullptr;
    AVCaptureDeviceInput* _captureInput = nullptr;
    AVCaptureVideoDataOutput* _captureOutput = nullptr;
    CMVideoSampling _cmVideoSampling{};
    void* _userData = nullptr;
    uint64_t _width = 0;
    uint64_t _height = 0;
    bool _samplingInitialized = false;
};
