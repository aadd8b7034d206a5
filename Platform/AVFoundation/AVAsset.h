#pragma once
// Movies without a video decoder: an asset is a file of our own frame-
// sequence format (below), read whole and checked before use; any other
// file is an asset that is not playable. A player plays an item of an asset
// on its own clock (advanced by the main run loop's refreshes while its
// rate is not 0, or by advanceTime); an asset reader decodes the video track
// into BGRA sample buffers. Observers are plain callbacks here. Main thread.
//
// Frame-sequence file, little-endian: "VFSQ", version (uint32, 1), width,
// height (uint32, 1 to 4096 each), frame count (uint32, at most 100000),
// timescale (uint32, > 0), duration (int64, in timescale units, after the
// last frame's time), then per frame its presentation time (int64, rising,
// before the duration) and width x height x 4 bytes of BGRA pixels, rows
// top first. Nothing may follow.
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Platform/Foundation/NSURL.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct FrameSequence
{
    uint32_t width = 0, height = 0;
    int32_t timescale = 1;
    int64_t duration = 0;
    std::vector<int64_t> times;
    // Where each frame's pixels start in the bytes.
    std::vector<size_t> offsets;
};

// Checks and indexes a frame-sequence file; false with the reason otherwise.
bool ReadFrameSequence(const uint8_t* data, size_t size, FrameSequence* out, std::string* error);
// The bytes of a frame-sequence file of the given frames (BGRA, top first).
std::vector<uint8_t> WriteFrameSequence(uint32_t width, uint32_t height, int32_t timescale, int64_t duration,
                                        const std::vector<int64_t>& times,
                                        const std::vector<std::vector<uint8_t>>& frames);

enum AVKeyValueStatus
{
    AVKeyValueStatusUnknown = 0,
    AVKeyValueStatusLoading = 1,
    AVKeyValueStatusLoaded = 2,
    AVKeyValueStatusFailed = 3,
};

class AVURLAsset
{
public:
    // Null when no asset can be made from the URL (an invalid URL).
    static std::shared_ptr<AVURLAsset> URLAssetWithURL(const NSURL& url);
    const NSURL& URL() const { return m_URL; }
    // Reads the file; the completion runs on the main queue (the next turn
    // of the main run loop).
    void loadValuesAsynchronouslyForKeys(const std::vector<std::string>& keys,
                                         std::function<void()> completion);
    AVKeyValueStatus statusOfValueForKey(const std::string& key, std::string* error) const;
    bool isPlayable() const { return m_Playable; }
    bool hasVideoTrack() const { return m_Playable; }
    double naturalWidth() const { return m_Sequence.width; }
    double naturalHeight() const { return m_Sequence.height; }
    CMTime duration() const;
    const FrameSequence& sequence() const { return m_Sequence; }
    const std::vector<uint8_t>& bytes() const { return m_Bytes; }

private:
    NSURL m_URL;
    bool m_Loaded = false;
    bool m_FileRead = false;
    bool m_Playable = false;
    std::string m_Error;
    FrameSequence m_Sequence;
    std::vector<uint8_t> m_Bytes;
};

enum AVPlayerItemStatus
{
    AVPlayerItemStatusUnknown = 0,
    AVPlayerItemStatusReadyToPlay = 1,
    AVPlayerItemStatusFailed = 2,
};

class AVPlayerItem : public std::enable_shared_from_this<AVPlayerItem>
{
public:
    explicit AVPlayerItem(std::shared_ptr<AVURLAsset> asset);
    const std::shared_ptr<AVURLAsset>& asset() const { return m_Asset; }
    AVPlayerItemStatus status() const { return m_Status; }
    CMTime duration() const { return m_Asset->duration(); }
    // Status changes (observing "status"), and the end of playback.
    std::function<void(AVPlayerItemStatus)> statusObserver;
    std::function<void()> didPlayToEnd;
    // The item becomes ready (or failed) on the next turn of the run loop.
    void scheduleStatus();
    float audioVolume = 1.0f;

private:
    std::shared_ptr<AVURLAsset> m_Asset;
    AVPlayerItemStatus m_Status = AVPlayerItemStatusUnknown;
};

class AVPlayer : public NSRunLoopRefreshSource
{
public:
    explicit AVPlayer(std::shared_ptr<AVPlayerItem> item);
    ~AVPlayer() override;
    const std::shared_ptr<AVPlayerItem>& currentItem() const { return m_Item; }
    void replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item);
    // Observing "currentItem".
    std::function<void(AVPlayerItem*)> currentItemObserver;
    float rate() const { return m_Rate; }
    void setRate(float rate);
    void play() { setRate(1.0f); }
    void pause() { setRate(0.0f); }
    CMTime currentTime() const { return m_Time; }
    void seekToTime(CMTime time);
    bool allowsExternalPlayback = true;
    // Moves the clock on by seconds at the rate; the end stops it there and
    // tells the item.
    void advanceTime(double seconds);
    void refreshed(double timestamp) override;

private:
    std::shared_ptr<AVPlayerItem> m_Item;
    float m_Rate = 0.0f;
    CMTime m_Time{0, 600, kCMTimeFlags_Valid, 0};
    double m_LastRefresh = -1.0;
};

enum AVAssetReaderStatus
{
    AVAssetReaderStatusUnknown = 0,
    AVAssetReaderStatusReading = 1,
    AVAssetReaderStatusCompleted = 2,
    AVAssetReaderStatusFailed = 3,
    AVAssetReaderStatusCancelled = 4,
};

class AVAssetReaderTrackOutput
{
public:
    // The next frame at or after the reader's position, or null at the end.
    CMSampleBufferRef copyNextSampleBuffer();
    bool alwaysCopiesSampleData = true;
    OSType pixelFormatType = kCVPixelFormatType_32BGRA;

private:
    friend class AVAssetReader;
    class AVAssetReader* m_Reader = nullptr;
    size_t m_Next = 0;
};

class AVAssetReader
{
public:
    // Null with an error when the asset is not playable.
    static std::unique_ptr<AVAssetReader> assetReaderWithAsset(std::shared_ptr<AVURLAsset> asset,
                                                               std::string* error);
    CMTime timeRangeStart{0, 1, kCMTimeFlags_Valid, 0};
    CMTime timeRangeDuration{0, 1, kCMTimeFlags_Valid, 0};
    bool canAddOutput(AVAssetReaderTrackOutput* output) const;
    void addOutput(AVAssetReaderTrackOutput* output);
    bool startReading();
    void cancelReading() { m_Status = AVAssetReaderStatusCancelled; }
    AVAssetReaderStatus status() const { return m_Status; }
    const std::string& error() const { return m_Error; }

private:
    friend class AVAssetReaderTrackOutput;
    std::shared_ptr<AVURLAsset> m_Asset;
    AVAssetReaderTrackOutput* m_Output = nullptr;
    AVAssetReaderStatus m_Status = AVAssetReaderStatusUnknown;
    std::string m_Error;
};

// The shared audio session's route changes, raised by tests.
class AVAudioSession
{
public:
    static void setActive(bool active) { s_Active = active; }
    static bool isActive() { return s_Active; }
    // Observers of the route-change notification; the token removes one.
    static int addRouteChangeObserver(std::function<void()> observer);
    static void removeRouteChangeObserver(int token);
    static void raiseRouteChange();

private:
    static bool s_Active;
};
