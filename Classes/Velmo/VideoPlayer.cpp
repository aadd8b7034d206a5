/*
 * Loads a movie, plays it through an AVPlayer and, in texture mode, decodes the same asset a
 * second time to supply frames as textures. loadVideo loads the asset's keys asynchronously, then
 * prepareAsset builds the item and its observers; readiness needs both the item's status and the
 * player's current item, which readinessCheck joins. _play then either gives the player to a view
 * or opens a reader, and curFrameTexture pulls samples from that reader to follow the player's
 * clock. The observers capture this, so cleanupPlayer detaches them before it drops player and
 * item.
 */
#include "Classes/Velmo/VideoPlayer.h"

#include "Classes/ShellFlags.h"

#include <cstdio>

namespace
{
bool g_AudioRouteChanged = false;
const CMTime kZero = {0, 1, kCMTimeFlags_Valid, 0};
} // namespace

bool VideoPlayer::audioRouteChangedSeen()
{
    return g_AudioRouteChanged;
}

VideoPlayer::VideoPlayer() : _alive(std::make_shared<bool>(true))
{
    // The members start without the valid flag; kZero is a valid time, so later comparisons work
    // on real numbers.
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = kZero;
}

VideoPlayer::~VideoPlayer()
{
    *_alive = false;
    unloadPlayer();
}

void VideoPlayer::reportError(const std::string& error, const char* category)
{
    std::printf("[%s]Error: %s\n", category, error.c_str());
    std::printf("%s\n", error.c_str());
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category)
{
    std::printf("[%s]Error: %s\n", category, text);
}

// True means only that loading has begun; later failures are printed, and success is reported
// through onPlayerReady.
bool VideoPlayer::loadVideo(const NSURL& url)
{
    std::shared_ptr<AVURLAsset> asset = AVURLAsset::URLAssetWithURL(url);
    if (asset == nullptr)
        return false;
    // The callback holds this as a plain pointer, so it first checks the flag: lock fails once the
    // player is gone. The captured asset stays alive until its keys are loaded.
    std::weak_ptr<bool> alive = _alive;
    asset->loadValuesAsynchronouslyForKeys({"tracks", "playable"},
                                           [this, alive, asset]
                                           {
                                               if (auto flag = alive.lock(); flag && *flag)
                                                   prepareAsset(asset);
                                           });
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<AVURLAsset>& asset)
{
    // A failed key returns before the current item is touched, so a movie loaded earlier stays in
    // place.
    for (const char* key : {"tracks", "playable"})
    {
        std::string error;
        if (asset->statusOfValueForKey(key, &error) == AVKeyValueStatusFailed)
        {
            reportError(error, "prepareAsset");
            return;
        }
    }
    if (!asset->isPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    // The player may still hold the old item until it is replaced below; without its observers it
    // can no longer report readiness or an end for the new movie.
    if (_playerItem != nullptr)
    {
        _playerItem->statusObserver = nullptr;
        _playerItem->didPlayToEnd = nullptr;
    }
    _playerItem = std::make_shared<AVPlayerItem>(asset);
    // The observer captures a plain pointer, because a shared one stored inside the item would
    // keep the item alive forever.
    AVPlayerItem* item = _playerItem.get();
    _playerItem->statusObserver = [this, item](AVPlayerItemStatus status)
    {
        if (status == AVPlayerItemStatusFailed)
            reportError("The item failed.", "prepareAsset");
        else if (status == AVPlayerItemStatusReadyToPlay)
        {
            if (item->asset()->hasVideoTrack())
            {
                _videoWidth = item->asset()->naturalWidth();
                _videoHeight = item->asset()->naturalHeight();
            }
            _duration = item->duration();
            _assetReady = true;
            readinessCheck();
        }
    };
    _playerItem->didPlayToEnd = [this]
    {
        if (delegate != nullptr)
            delegate->onPlayerDidFinishPlayingVideo();
    };
    // Scheduled after both observers are attached, so the status finds a receiver.
    _playerItem->scheduleStatus();
    // The player is made once and reused by later loads, so its observer and the route observer
    // are registered once too.
    if (_player == nullptr)
    {
        _player.reset(new AVPlayer(_playerItem));
        _player->currentItemObserver = [this](AVPlayerItem* current)
        {
            if (current != nullptr)
            {
                _itemReady = true;
                readinessCheck();
            }
        };
        _player->allowsExternalPlayback = false;
        if (g_ShellFlags.systemAtLeast6_0)
        {
            AVAudioSession::setActive(true);
            _routeObserver = AVAudioSession::addRouteChangeObserver([] { g_AudioRouteChanged = true; });
        }
        // The initial value of the observation.
        _player->currentItemObserver(_player->currentItem().get());
    }
    // A player created just above already has this item and is only rewound; a reused one takes
    // the new item.
    if (_player->currentItem() != _playerItem)
        _player->replaceCurrentItemWithPlayerItem(_playerItem);
    else
        _player->seekToTime(kZero);
}

void VideoPlayer::readinessCheck()
{
    // The two flags may be set in either order; _playerReady limits the delegate to one call until
    // unloadPlayer clears it.
    if (_itemReady && _assetReady && !_playerReady)
    {
        // Set before the delegate is told, so that it can start playback from within
        // onPlayerReady.
        _playerReady = true;
        if (delegate != nullptr)
            delegate->onPlayerReady();
    }
}

// A null view selects texture mode. If the reader can't be set up, the error is printed and the
// player starts anyway.
bool VideoPlayer::_play(VideoPlayerView* view)
{
    if (!_playerReady)
        return false;
    if (view != nullptr)
        view->player = _player.get();
    else
        prepareReader();
    _curFrameTimestamp = _lastFrameTimestamp = kZero;
    _player->play();
    return true;
}

void VideoPlayer::pause()
{
    if (_playerReady && isPlaying())
        _player->pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && _player->rate() == 0.0f)
        _player->play();
}

void VideoPlayer::seekTo(float seconds)
{
    // Whole seconds; a script's NaN, negative or huge value stays in range.
    const int64_t whole = !(seconds > 0.0f) ? 0 : seconds < 9.2e18f ? int64_t(seconds) : int64_t(9.2e18);
    // With a timescale of 1 the value counts seconds: 7.9 becomes 7. NaN fails the > test above
    // and so becomes 0.
    seekToTimestamp(CMTimeMake(whole, 1));
}

void VideoPlayer::seekToTimestamp(CMTime time)
{
    if (_player != nullptr)
        _player->seekToTime(time);
    // curFrameTexture compares against these, so they follow the seek. After a jump ahead to 10 s
    // it reads past the earlier frames until one lies beyond the player's time.
    _curFrameTimestamp = _lastFrameTimestamp = time;
}

void VideoPlayer::cleanupAssetReader()
{
    if (_reader != nullptr)
        _reader->cancelReading();
    // The reader was given a plain pointer to the output, so the reader goes first.
    _reader.reset();
    _videoOut.reset();
}

void VideoPlayer::cleanupCVTextureCache()
{
    // CFRelease must not be given null. The pointer and the flag are cleared here, so repeated
    // calls do nothing more.
    if (_cmSampleBuffer != nullptr)
        CFRelease(_cmSampleBuffer);
    _cmSampleBuffer = nullptr;
    if (_samplingInitialized)
        CMVideoSampling_Uninitialize(&_videoSampling);
    _samplingInitialized = false;
}

void VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return;
    // An AVAssetReader can't be restarted after it ends or is cancelled, so each play in texture
    // mode makes a new one.
    cleanupAssetReader();
    const std::shared_ptr<AVURLAsset>& asset = _playerItem->asset();
    // AVAssetReader reads local files only; a streamed movie can still play in a view.
    if (!asset->URL().isFileURL())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return;
    }
    std::string error;
    _reader = AVAssetReader::assetReaderWithAsset(asset, &error);
    if (_reader == nullptr)
    {
        reportError(error, "prepareReader");
        return;
    }
    _reader->timeRangeStart = kZero;
    _reader->timeRangeDuration = _duration;
    _videoOut.reset(new AVAssetReaderTrackOutput());
    _videoOut->pixelFormatType = kCVPixelFormatType_32BGRA;
    _videoOut->alwaysCopiesSampleData = false;
    if (!_reader->canAddOutput(_videoOut.get()))
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return;
    }
    _reader->addOutput(_videoOut.get());
    if (_reader->startReading())
    {
        // The sample and sampler of an earlier play are released before the sampler is initialised
        // again.
        cleanupCVTextureCache();
        CMVideoSampling_Initialize(&_videoSampling);
        _samplingInitialized = true;
    }
    else
        reportError(_reader->error(), "prepareReader");
}

uintptr_t VideoPlayer::curFrameTexture()
{
    if (_reader == nullptr)
        return 0;
    // The last texture is the answer whenever no newer frame is due.
    uintptr_t result = _samplingInitialized ? CMVideoSampling_LastSampledTexture(&_videoSampling) : 0;
    const CMTime now = _player != nullptr ? _player->currentTime() : kZero;
    if (g_AudioRouteChanged && _player != nullptr && _player->rate() == 0.0f)
        _player->setRate(1.0f);
    if (CMTimeCompare(now, _curTime) == 0 || _reader->status() != AVAssetReaderStatusReading)
        return result;
    _curTime = now;
    // Reads until a frame lies past the current time. With frames at 0, 0.033 and 0.067 s and the
    // clock at 0.05 s, it stops at 0.067; a call at 0.06 s then reads nothing and returns the same
    // texture.
    while (_reader->status() == AVAssetReaderStatusReading)
    {
        if (CMTimeCompare(_curFrameTimestamp, _curTime) > 0)
            break;
        if (_cmSampleBuffer != nullptr)
            CFRelease(_cmSampleBuffer);
        _cmSampleBuffer = _videoOut->copyNextSampleBuffer();
        // No sample means the track has ended or reading failed. The sampler is released, so later
        // calls return 0 as well.
        if (_cmSampleBuffer == nullptr)
        {
            cleanupCVTextureCache();
            return 0;
        }
        _curFrameTimestamp = CMSampleBufferGetPresentationTimeStamp(_cmSampleBuffer);
    }
    if (CMTimeCompare(_lastFrameTimestamp, _curFrameTimestamp) >= 0)
        return result;
    _lastFrameTimestamp = _curFrameTimestamp;
    uint64_t width = 0, height = 0;
    result = CMVideoSampling_SampleBuffer(&_videoSampling, _cmSampleBuffer, &width, &height);
    // The size of the decoded frame replaces the track's natural size.
    _videoWidth = double(width);
    _videoHeight = double(height);
    return result;
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!_playerReady)
        return false;
    // The movies here carry no audio tracks: the volume is kept on the item.
    _playerItem->audioVolume = volume;
    return true;
}

float VideoPlayer::durationSeconds() const
{
    // CMTimeGetSeconds gives NaN for an invalid time, so 0 is returned instead.
    if (!(_duration.flags & kCMTimeFlags_Valid))
        return 0.0f;
    return float(CMTimeGetSeconds(_duration));
}

void VideoPlayer::cleanupPlayer()
{
    if (_player != nullptr)
    {
        // Removal is tied to the same system check as registration; 0 means no observer is
        // registered.
        if (g_ShellFlags.systemAtLeast6_0 && _routeObserver != 0)
            AVAudioSession::removeRouteChangeObserver(_routeObserver);
        _routeObserver = 0;
        _player->currentItemObserver = nullptr;
        _player->pause();
        _player.reset();
    }
    if (_playerItem != nullptr)
    {
        _playerItem->statusObserver = nullptr;
        _playerItem->didPlayToEnd = nullptr;
        _playerItem.reset();
    }
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    _videoWidth = _videoHeight = 0;
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = kZero;
    // With all three cleared, the next loaded movie can reach onPlayerReady again.
    _playerReady = _assetReady = _itemReady = false;
}
