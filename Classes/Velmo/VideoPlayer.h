#pragma once
// VideoPlayer: plays a movie into a view or into textures. In texture mode
// an asset reader decodes the video track beside the playing player, and
// curFrameTexture returns the texture of the frame that matches the player's
// current time (CMVideoSampling). Readiness and the movie's end go to the
// delegate; errors are printed. Main thread.
#include "Classes/Velmo/CMVideoSampling.h"
#include "Platform/AVFoundation/AVAsset.h"

#include <cstdint>
#include <memory>

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
};

// The view whose layer shows a player.
class VideoPlayerView
{
public:
    ~VideoPlayerView() { player = nullptr; }
    AVPlayer* player = nullptr;
};

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    static bool CanPlayToTexture(const NSURL& url) { return url.isFileURL(); }

    VideoPlayerDelegate* delegate = nullptr;

    bool loadVideo(const NSURL& url);
    bool playToView(VideoPlayerView* view) { return _play(view); }
    bool playToTexture() { return _play(nullptr); }
    bool isPlaying() const { return _playerReady && _player != nullptr && _player->rate() != 0.0f; }
    void pause();
    void resume();
    void rewind() { seekToTimestamp(kCMTimeZero); }
    void seekTo(float seconds);
    void seekToTimestamp(CMTime time);
    uintptr_t curFrameTexture();
    bool setAudioVolume(float volume);
    bool readyToPlay() const { return _playerReady; }
    double videoWidth() const { return _videoWidth; }
    double videoHeight() const { return _videoHeight; }
    CMTime duration() const { return _duration; }
    float durationSeconds() const;
    void unloadPlayer();
    AVPlayer* player() const { return _player.get(); }
    // The presentation time of the frame last turned into a texture.
    CMTime lastFrameTimestamp() const { return _lastFrameTimestamp; }
    // The process-wide flag: a route change was seen (never cleared).
    static bool audioRouteChangedSeen();

private:
    bool _play(VideoPlayerView* view);
    void prepareAsset(const std::shared_ptr<AVURLAsset>& asset);
    void prepareReader();
    void cleanupAssetReader();
    void cleanupCVTextureCache();
    void cleanupPlayer();
    void readinessCheck();
    void reportError(const std::string& error, const char* category);
    void reportErrorWithString(const char* text, const char* category);

    std::shared_ptr<AVPlayerItem> _playerItem;
    std::unique_ptr<AVPlayer> _player;
    std::unique_ptr<AVAssetReader> _reader;
    std::unique_ptr<AVAssetReaderTrackOutput> _videoOut;
    CMSampleBufferRef _cmSampleBuffer = nullptr;
    CMVideoSampling _videoSampling{};
    bool _samplingInitialized = false;
    CMTime _duration{0, 0, 0, 0};
    CMTime _curTime{0, 0, 0, 0};
    CMTime _curFrameTimestamp{0, 0, 0, 0};
    CMTime _lastFrameTimestamp{0, 0, 0, 0};
    double _videoWidth = 0, _videoHeight = 0;
    bool _playerReady = false;
    bool _assetReady = false;
    bool _itemReady = false;
    int _routeObserver = 0;
    // Cleared by the destructor so a pending load completion does nothing.
    std::shared_ptr<bool> _alive;
};
