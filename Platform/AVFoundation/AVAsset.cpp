/*
 * Parses and writes frame-sequence files and builds movie assets, playback and frame reading on
 * top of them. An asset reads its file once and keeps the bytes together with an index of frame
 * times and offsets. A player moves a clock along its item, driven by run loop refreshes, and
 * never touches pixels. A reader, once given an output and started, copies frames out of the
 * asset's bytes one by one. Completions and item status arrive through the main run loop, while
 * the other observers are called directly.
 */
#include "Platform/AVFoundation/AVAsset.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace
{
const uint32_t kMaxSide = 4096;
const uint32_t kMaxFrames = 100000;
// Magic, five uint32 fields and the int64 duration: 4 + 20 + 8 = 32, so the first frame's time
// starts at byte 32.
const size_t kHeaderSize = 4 + 4 * 5 + 8;

// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters: 01
// 02 00 00 gives 1 + 2 x 256 = 513.
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Starts at the highest byte and shifts it up. The final cast keeps the bit pattern, so eight FF
// bytes give -1.
int64_t I64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return int64_t(v);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void PutI64(std::vector<uint8_t>& out, int64_t value)
{
    uint64_t v = uint64_t(value);
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
} // namespace

bool ReadFrameSequence(const uint8_t* data, size_t size, FrameSequence* out, std::string* error)
{
    auto fail = [&](const char* reason)
    {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    // The length test has to come first: the header reads below rely on all 32 bytes being there.
    if (data == nullptr || size < kHeaderSize || std::memcmp(data, "VFSQ", 4) != 0)
        return fail("not a frame sequence");
    if (U32(data + 4) != 1)
        return fail("unknown frame sequence version");
    const uint32_t width = U32(data + 8), height = U32(data + 12), count = U32(data + 16),
                   timescale = U32(data + 20);
    const int64_t duration = I64(data + 24);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return fail("frame size out of range");
    if (count > kMaxFrames)
        return fail("too many frames");
    // The value is later stored as an int32 and used as a divisor, hence both bounds.
    if (timescale == 0 || timescale > uint32_t(INT32_MAX))
        return fail("bad timescale");
    const size_t frameBytes = size_t(width) * size_t(height) * 4;
    // Sizes fit 64 bits: at most 100000 x (8 + 4096 x 4096 x 4).
    const uint64_t expected = uint64_t(kHeaderSize) + uint64_t(count) * (8 + uint64_t(frameBytes));
    // Equality rejects both truncated files and trailing bytes, and keeps the reads in the loop
    // below in bounds. Three frames of 2 x 2 need 32 + 3 x (8 + 16) = 104 bytes.
    if (expected != uint64_t(size))
        return fail("frame data does not match the header");
    FrameSequence sequence;
    sequence.width = width;
    sequence.height = height;
    sequence.timescale = int32_t(timescale);
    sequence.duration = duration;
    size_t at = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i)
    {
        const int64_t time = I64(data + at);
        // With a duration of 100, times 0, 40, 80 pass, while 0, 40, 40 or a frame at 100 fail.
        // The reader's forward scan depends on this order.
        if (time < 0 || time >= duration || (!sequence.times.empty() && time <= sequence.times.back()))
            return fail("frame times out of order");
        sequence.times.push_back(time);
        sequence.offsets.push_back(at + 8);
        at += 8 + frameBytes;
    }
    // Written only after every check has passed, so a failed call leaves the caller's sequence as
    // it was.
    if (out != nullptr)
        *out = std::move(sequence);
    return true;
}

// Checks nothing itself: each frame must hold width x height x 4 bytes and the times must rise, or
// ReadFrameSequence will refuse the result. A frame without a time gets its index, so the third is
// at 2.
std::vector<uint8_t> WriteFrameSequence(uint32_t width, uint32_t height, int32_t timescale, int64_t duration,
                                        const std::vector<int64_t>& times,
                                        const std::vector<std::vector<uint8_t>>& frames)
{
    std::vector<uint8_t> out = {'V', 'F', 'S', 'Q'};
    PutU32(out, 1);
    PutU32(out, width);
    PutU32(out, height);
    PutU32(out, uint32_t(frames.size()));
    PutU32(out, uint32_t(timescale));
    PutI64(out, duration);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        PutI64(out, i < times.size() ? times[i] : int64_t(i));
        out.insert(out.end(), frames[i].begin(), frames[i].end());
    }
    return out;
}

// ---------------------------------------------------------------- asset

std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithURL(const NSURL& url)
{
    if (!url.valid())
        return nullptr;
    std::shared_ptr<AVURLAsset> asset(new AVURLAsset());
    asset->m_URL = url;
    return asset;
}

void AVURLAsset::loadValuesAsynchronouslyForKeys(const std::vector<std::string>&,
                                                 std::function<void()> completion)
{
    // The file is read at most once, by the first call. Later calls keep that outcome, good or
    // bad, but still get their completion.
    if (!m_Loaded)
    {
        m_Loaded = true;
        if (m_URL.isFileURL())
        {
            std::ifstream in(m_URL.path(), std::ios::binary);
            if (in)
            {
                m_FileRead = true;
                m_Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                // The stored offsets point into m_Bytes, so the two must stay together. On failure
                // m_Sequence keeps its defaults and the natural size reads 0 x 0.
                m_Playable = ReadFrameSequence(m_Bytes.data(), m_Bytes.size(), &m_Sequence, &m_Error);
                if (!m_Playable)
                    m_Bytes.clear();
            }
            else
                m_Error = "The file could not be opened.";
        }
        else
            m_Error = "Only files can be loaded.";
    }
    NSRunLoop::mainRunLoop()->performAfterDelay(std::move(completion), 0.0);
}

AVKeyValueStatus AVURLAsset::statusOfValueForKey(const std::string& key, std::string* error) const
{
    if (!m_Loaded)
        return AVKeyValueStatusUnknown;
    // An unreadable file fails "tracks"; a readable one of another format
    // loads but is not playable.
    if (key == "tracks" && !m_FileRead)
    {
        if (error != nullptr)
            *error = m_Error;
        return AVKeyValueStatusFailed;
    }
    return AVKeyValueStatusLoaded;
}

CMTime AVURLAsset::duration() const
{
    // The flags are 0 too, so this is a time without the valid flag, not a movie of length zero.
    if (!m_Playable)
        return CMTime{0, 0, 0, 0};
    return CMTimeMake(m_Sequence.duration, m_Sequence.timescale);
}

// ---------------------------------------------------------------- item and player

AVPlayerItem::AVPlayerItem(std::shared_ptr<AVURLAsset> asset) : m_Asset(std::move(asset)) {}

void AVPlayerItem::scheduleStatus()
{
    // The weak pointer lets the item die before the callback runs. The item must already be owned
    // by a shared_ptr, otherwise the lock fails and the status stays unknown.
    std::weak_ptr<AVPlayerItem> weak = weak_from_this();
    NSRunLoop::mainRunLoop()->performAfterDelay(
        [weak]
        {
            std::shared_ptr<AVPlayerItem> item = weak.lock();
            if (item == nullptr)
                return;
            item->m_Status =
                item->m_Asset->isPlayable() ? AVPlayerItemStatusReadyToPlay : AVPlayerItemStatusFailed;
            if (item->statusObserver)
                item->statusObserver(item->m_Status);
        },
        0.0);
}

AVPlayer::AVPlayer(std::shared_ptr<AVPlayerItem> item) : m_Item(std::move(item))
{
    // The run loop is handed a plain pointer, which is why the destructor has to take it back.
    NSRunLoop::mainRunLoop()->addRefreshSource(this, NSRunLoopCommonModes);
}

AVPlayer::~AVPlayer()
{
    NSRunLoop::mainRunLoop()->removeRefreshSource(this);
}

// The clock returns to 0 but the rate stays, so a playing player goes straight on with the new
// item. A null item is allowed, and the observer then receives null.
void AVPlayer::replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item)
{
    m_Item = std::move(item);
    m_Time = CMTimeMake(0, 600);
    if (currentItemObserver)
        currentItemObserver(m_Item.get());
}

void AVPlayer::setRate(float rate)
{
    m_Rate = rate;
    // Forgets the last refresh so that a pause is not counted as played time. Paused at 10 s and
    // resumed at 15 s, the first refresh only sets a new starting point.
    m_LastRefresh = -1.0;
}

namespace
{
// The player's clock in 1/600 s. A movie's duration comes from its file and
// may be near any limit: the time is kept between 0 and what an int64 of
// 1/600 s holds (NaN counts as 0), so the conversion never overflows.
CMTime PlayerTime(double seconds)
{
    // The added half makes the truncating cast round to nearest: 1.004 s gives 602.9, hence 602
    // units.
    const double units = seconds * 600.0 + 0.5;
    // Written as a negation because comparisons with NaN are false, which sends NaN down this
    // branch.
    if (!(units > 0.0))
        return CMTimeMake(0, 600);
    return CMTimeMake(units < 9.2e18 ? int64_t(units) : int64_t(9.2e18), 600);
}
} // namespace

// The target is not held to the item's duration; playing on from beyond the end makes advanceTime
// bring the clock back to it.
void AVPlayer::seekToTime(CMTime time)
{
    m_Time = PlayerTime(CMTimeGetSeconds(time));
}

void AVPlayer::advanceTime(double seconds)
{
    if (m_Rate == 0.0f || m_Item == nullptr || seconds <= 0)
        return;
    // Half a second at rate 2 moves the clock by one second.
    double now = CMTimeGetSeconds(m_Time) + seconds * m_Rate;
    const double end = CMTimeGetSeconds(m_Item->duration());
    bool ended = false;
    // Without a positive duration there is no end to reach, and the clock simply runs on.
    if (end > 0 && now >= end)
    {
        now = end;
        ended = true;
    }
    m_Time = PlayerTime(now);
    if (ended)
    {
        // The rate is cleared before the callback, so a handler that calls play to loop the movie
        // is not undone afterwards.
        m_Rate = 0.0f;
        if (m_Item->didPlayToEnd)
            m_Item->didPlayToEnd();
    }
}

void AVPlayer::refreshed(double timestamp)
{
    if (m_Rate == 0.0f)
        return;
    if (m_LastRefresh >= 0.0 && timestamp > m_LastRefresh)
        advanceTime(timestamp - m_LastRefresh);
    m_LastRefresh = timestamp;
}

// ---------------------------------------------------------------- reader

std::unique_ptr<AVAssetReader> AVAssetReader::assetReaderWithAsset(std::shared_ptr<AVURLAsset> asset,
                                                                   std::string* error)
{
    if (asset == nullptr || !asset->isPlayable())
    {
        if (error != nullptr)
            *error = "Cannot Open";
        return nullptr;
    }
    std::unique_ptr<AVAssetReader> reader(new AVAssetReader());
    reader->m_Asset = std::move(asset);
    return reader;
}

// A reader takes a single output, and only before reading has started.
bool AVAssetReader::canAddOutput(AVAssetReaderTrackOutput* output) const
{
    return output != nullptr && m_Output == nullptr && m_Status == AVAssetReaderStatusUnknown;
}

void AVAssetReader::addOutput(AVAssetReaderTrackOutput* output)
{
    if (!canAddOutput(output))
        return;
    // The two hold plain pointers to each other and neither owns the other, so both must stay
    // alive while frames are being read.
    m_Output = output;
    output->m_Reader = this;
    output->m_Next = 0;
}

bool AVAssetReader::startReading()
{
    // Starting twice is an error as well: it turns a reader that is already reading into a failed
    // one.
    if (m_Status != AVAssetReaderStatusUnknown || m_Output == nullptr)
    {
        m_Error = "Cannot start reading";
        m_Status = AVAssetReaderStatusFailed;
        return false;
    }
    m_Status = AVAssetReaderStatusReading;
    return true;
}

CMSampleBufferRef AVAssetReaderTrackOutput::copyNextSampleBuffer()
{
    if (m_Reader == nullptr || m_Reader->m_Status != AVAssetReaderStatusReading)
        return nullptr;
    const FrameSequence& sequence = m_Reader->m_Asset->sequence();
    const double start = CMTimeGetSeconds(m_Reader->timeRangeStart);
    const double end = start + CMTimeGetSeconds(m_Reader->timeRangeDuration);
    // The range includes its start and excludes its end. With timescale 10 and frames at 0, 4 and
    // 8, a start of 0.4 s and a duration of 0.4 s yield only frame 4. The default duration of 0
    // yields none, so the range must be set first.
    while (m_Next < sequence.times.size() && double(sequence.times[m_Next]) / sequence.timescale < start)
        ++m_Next;
    if (m_Next >= sequence.times.size() || double(sequence.times[m_Next]) / sequence.timescale >= end)
    {
        m_Reader->m_Status = AVAssetReaderStatusCompleted;
        return nullptr;
    }
    CVPixelBufferRef buffer = nullptr;
    // Here the status stays at reading and m_Next does not move, so null alone does not prove the
    // end; the reader's status does.
    if (CVPixelBufferCreate(nullptr, sequence.width, sequence.height, kCVPixelFormatType_32BGRA, nullptr,
                            &buffer) != kCVReturnSuccess)
        return nullptr;
    const std::vector<uint8_t>& bytes = m_Reader->m_Asset->bytes();
    // The length is taken from the buffer, which therefore has to hold rows of width x 4 bytes
    // without padding, as the file does.
    std::memcpy(buffer->bytes.data(), bytes.data() + sequence.offsets[m_Next], buffer->bytes.size());
    CMSampleBufferRef sample =
        CMSampleBufferCreateForImageBuffer(buffer, CMTimeMake(sequence.times[m_Next], sequence.timescale));
    // Drops this function's own reference; the sample keeps the buffer alive and passes to the
    // caller, who releases it.
    CVBufferRelease(buffer);
    ++m_Next;
    return sample;
}

// ---------------------------------------------------------------- audio session

bool AVAudioSession::s_Active = false;

namespace
{
// Built on first use, so it exists even if an observer is added during static initialization.
std::map<int, std::function<void()>>& RouteObservers()
{
    static std::map<int, std::function<void()>> observers;
    return observers;
}
// Tokens count up from 1 and are not reused after removal, so 0 can stand for no observer.
int g_NextToken = 1;
} // namespace

int AVAudioSession::addRouteChangeObserver(std::function<void()> observer)
{
    RouteObservers()[g_NextToken] = std::move(observer);
    return g_NextToken++;
}

void AVAudioSession::removeRouteChangeObserver(int token)
{
    RouteObservers().erase(token);
}

void AVAudioSession::raiseRouteChange()
{
    // Iterates over a copy so that observers may add or remove entries while being called. One
    // removed during the round is still called in it, and the order is that of registration.
    std::map<int, std::function<void()>> observers = RouteObservers();
    for (auto& entry : observers)
        entry.second();
}
