#pragma once
// A capture session over a stand-in device: an input for the device, a video
// data output with its sample-buffer delegate, and the session's preset.
// While it runs, the session delivers one frame per refresh of the main run
// loop (the main queue): a BGRA test pattern of the preset's size that moves
// a little with every frame. Main thread.
#include "Platform/AVFoundation/AVCaptureDevice.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/Foundation/NSRunLoop.h"

#include <cstdint>
#include <string>

class AVCaptureOutput;
struct AVCaptureConnection;

class AVCaptureVideoDataOutputSampleBufferDelegate
{
public:
    virtual ~AVCaptureVideoDataOutputSampleBufferDelegate() = default;
    virtual void captureOutputDidOutputSampleBuffer(AVCaptureOutput* output, CMSampleBufferRef sampleBuffer,
                                                    AVCaptureConnection* connection) = 0;
};

class AVCaptureDeviceInput
{
public:
    // Null without a device.
    static AVCaptureDeviceInput* deviceInputWithDevice(AVCaptureDevice* device);
    AVCaptureDevice* device() const { return m_Device; }

private:
    AVCaptureDevice* m_Device = nullptr;
};

class AVCaptureOutput
{
public:
    virtual ~AVCaptureOutput() = default;
};

class AVCaptureVideoDataOutput : public AVCaptureOutput
{
public:
    bool alwaysDiscardsLateVideoFrames = false;
    CMTime minFrameDuration{0, 0, 0, 0};
    OSType pixelFormatType = 0;
    // The queue is always the main one here.
    void setSampleBufferDelegate(AVCaptureVideoDataOutputSampleBufferDelegate* delegate)
    {
        m_Delegate = delegate;
    }
    AVCaptureVideoDataOutputSampleBufferDelegate* sampleBufferDelegate() const { return m_Delegate; }

private:
    AVCaptureVideoDataOutputSampleBufferDelegate* m_Delegate = nullptr;
};

class AVCaptureSession : public NSRunLoopRefreshSource
{
public:
    AVCaptureSession() = default;
    ~AVCaptureSession() override;
    AVCaptureSession(const AVCaptureSession&) = delete;
    AVCaptureSession& operator=(const AVCaptureSession&) = delete;

    bool canAddInput(AVCaptureDeviceInput* input) const { return input != nullptr && m_Input == nullptr; }
    void addInput(AVCaptureDeviceInput* input);
    void removeInput(AVCaptureDeviceInput* input);
    bool canAddOutput(AVCaptureVideoDataOutput* output) const
    {
        return output != nullptr && m_Output == nullptr;
    }
    void addOutput(AVCaptureVideoDataOutput* output);
    void removeOutput(AVCaptureVideoDataOutput* output);
    // A preset the input's device supports (High always).
    bool canSetSessionPreset(const std::string& preset) const;
    void setSessionPreset(const std::string& preset) { m_Preset = preset; }
    const std::string& sessionPreset() const { return m_Preset; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_Running; }

    // The frame size of a preset (High is 1280 x 720).
    static void frameSizeOfPreset(const std::string& preset, size_t* width, size_t* height);
    // The test pattern of frame n, BGRA rows top first: four quadrants (red,
    // green, blue, white from top left), shifted right by 8 pixels a frame.
    static void fillTestPattern(CVPixelBufferRef buffer, uint64_t frame);
    // Delivers the next frame to the output's delegate now.
    void deliverFrame();
    uint64_t framesDelivered() const { return m_Frame; }

    void refreshed(double timestamp) override;

private:
    AVCaptureDeviceInput* m_Input = nullptr;
    AVCaptureVideoDataOutput* m_Output = nullptr;
    std::string m_Preset = AVCaptureSessionPresetHigh;
    bool m_Running = false;
    uint64_t m_Frame = 0;
};
