/*
 * Joins one input and one output and, while running, pushes synthetic frames to the output's
 * delegate. startRunning registers the session with the main run loop, whose refreshed calls lead
 * to deliverFrame; that sizes a buffer from the preset, paints it, wraps it in a timed sample and
 * calls the delegate synchronously. Inputs, outputs and delegates are held as raw pointers and not
 * deleted here, so they must outlive their use by the session.
 */
#include "Platform/AVFoundation/AVCaptureSession.h"

#include <cstring>

AVCaptureDeviceInput* AVCaptureDeviceInput::deviceInputWithDevice(AVCaptureDevice* device)
{
    if (device == nullptr)
        return nullptr;
    AVCaptureDeviceInput* input = new AVCaptureDeviceInput();
    input->m_Device = device;
    return input;
}

AVCaptureSession::~AVCaptureSession()
{
    // Unregisters the session, since the run loop would otherwise keep a pointer to a destroyed
    // object.
    stopRunning();
}

void AVCaptureSession::addInput(AVCaptureDeviceInput* input)
{
    // A second input is silently ignored until the first is removed; callers can ask canAddInput
    // beforehand.
    if (canAddInput(input))
        m_Input = input;
}

void AVCaptureSession::removeInput(AVCaptureDeviceInput* input)
{
    if (m_Input == input)
        m_Input = nullptr;
}

void AVCaptureSession::addOutput(AVCaptureVideoDataOutput* output)
{
    if (canAddOutput(output))
        m_Output = output;
}

void AVCaptureSession::removeOutput(AVCaptureVideoDataOutput* output)
{
    if (m_Output == output)
        m_Output = nullptr;
}

bool AVCaptureSession::canSetSessionPreset(const std::string& preset) const
{
    if (m_Input == nullptr)
        return preset == AVCaptureSessionPresetHigh;
    return m_Input->device()->supportsPreset(preset);
}

void AVCaptureSession::startRunning()
{
    if (m_Running)
        return;
    // The frame counter is not reset, so numbering and timestamps continue after a stop and
    // restart.
    m_Running = true;
    NSRunLoop::mainRunLoop()->addRefreshSource(this, NSRunLoopCommonModes);
}

void AVCaptureSession::stopRunning()
{
    if (!m_Running)
        return;
    m_Running = false;
    NSRunLoop::mainRunLoop()->removeRefreshSource(this);
}

void AVCaptureSession::frameSizeOfPreset(const std::string& preset, size_t* width, size_t* height)
{
    // These defaults serve High and 1280x720, and also any preset string not matched below.
    size_t w = 1280, h = 720;
    if (preset == AVCaptureSessionPreset352x288)
        w = 352, h = 288;
    else if (preset == AVCaptureSessionPreset640x480)
        w = 640, h = 480;
    else if (preset == AVCaptureSessionPreset1920x1080)
        w = 1920, h = 1080;
    *width = w;
    *height = h;
}

void AVCaptureSession::fillTestPattern(CVPixelBufferRef buffer, uint64_t frame)
{
    CVPixelBufferLockBaseAddress(buffer, 0);
    uint8_t* base = static_cast<uint8_t*>(CVPixelBufferGetBaseAddress(buffer));
    const size_t width = CVPixelBufferGetWidth(buffer), height = CVPixelBufferGetHeight(buffer);
    const size_t stride = CVPixelBufferGetBytesPerRow(buffer);
    // B, G, R, A of the quadrants: red, green / blue, white.
    const uint8_t colours[4][4] = {
        {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    const size_t shift = size_t((frame * 8) % width);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
        {
            // Adding width before subtracting keeps the unsigned value from wrapping below zero.
            // With width 640 and shift 8, x = 0 gives u = 632, in the right half, so the top row
            // starts green and red begins at x = 8.
            size_t u = (x + width - shift) % width;
            int quadrant = (y >= height / 2 ? 2 : 0) + (u >= width / 2 ? 1 : 0);
            // Rows are addressed by stride because a row may be padded beyond width * 4 bytes.
            std::memcpy(base + y * stride + x * 4, colours[quadrant], 4);
        }
    CVPixelBufferUnlockBaseAddress(buffer, 0);
}

void AVCaptureSession::deliverFrame()
{
    // Leaving here does not advance the counter, so refreshes without an input, output or delegate
    // leave no gap in the frame numbers.
    if (!m_Running || m_Input == nullptr || m_Output == nullptr ||
        m_Output->sampleBufferDelegate() == nullptr)
        return;
    size_t width = 0, height = 0;
    frameSizeOfPreset(m_Preset, &width, &height);
    CVPixelBufferRef buffer = nullptr;
    if (CVPixelBufferCreate(nullptr, width, height, kCVPixelFormatType_32BGRA, nullptr, &buffer) !=
        kCVReturnSuccess)
        return;
    fillTestPattern(buffer, m_Frame);
    CMSampleBufferRef sample = CMSampleBufferCreateForImageBuffer(buffer, CMTimeMake(int64_t(m_Frame), 30));
    // Drops this function's own reference before the delegate runs; from here the pixels depend on
    // the sample's hold on the buffer.
    CVBufferRelease(buffer);
    // Counted before the callback, so framesDelivered already includes this frame when the
    // delegate asks. The sample keeps the old number: frame 45 is stamped 45/30 = 1.5 s.
    ++m_Frame;
    m_Output->sampleBufferDelegate()->captureOutputDidOutputSampleBuffer(m_Output, sample, nullptr);
    // The sample is released as soon as the delegate returns, so a delegate that keeps it longer
    // must retain it.
    CFRelease(sample);
}

void AVCaptureSession::refreshed(double)
{
    deliverFrame();
}
