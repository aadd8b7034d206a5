/*
 * Runs one download over a shell connection and turns the shell's reports into the state that the
 * queries read. The constructor starts the connection with this object as its udata, and the
 * VelmoWWWReport functions cast that pointer back and forward each report to the matching method.
 * Body bytes stay in the connection and are read from there on demand, while lengths, headers,
 * progress and error text are kept here. A finish or failure report sets the done flag and then
 * feeds the web stream a last time.
 */
#include "Runtime/Platform/iOS/iPhoneWWW.h"

#include "Runtime/Loading/WebStream/WebStreamLoader.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MonotonicTime.h"
#include "Runtime/Platform/iOS/WWWConnectionInterface.h"

#include <cstdio>

iPhoneWWW::iPhoneWWW(const char* url, const uint8_t* postData, int32_t postLength, const WWWHeaders& headers,
                     bool cached, int32_t version, uint32_t crc)
    : WWW(cached, version, crc)
{
    // Taken before the connection starts, because ReportProgress estimates the remaining time from
    // it.
    m_StartTime = GetMonotonicTime();
    NSHTTPHeaderFields fields(headers.begin(), headers.end());
    // An undefined weak function has a null address, so this is decided at run time. Marking the
    // request done lets a caller polling it see the end at once, with m_Connection left null.
    if (VelmoWWWStartGet == nullptr || VelmoWWWStartPost == nullptr)
    {
        // A program without the shell has no way to the network.
        m_Done = true;
        m_ErrorText = "Web requests are not available in this program";
        ErrorString((std::string("WWW: ") + m_ErrorText + " (" + url + ")").c_str());
        return;
    }
    // Data with a length of 0 goes out as a GET, as does a length of -1.
    if (postData != nullptr && postLength >= 1)
        m_Connection = VelmoWWWStartPost(this, fields, url, postData, postLength);
    else
        m_Connection = VelmoWWWStartGet(this, fields, url);
}

iPhoneWWW::~iPhoneWWW()
{
    // Stays null when the request never started, so there is then nothing to destroy.
    if (m_Connection != nullptr && VelmoWWWDestroy != nullptr)
        VelmoWWWDestroy(m_Connection);
}

const uint8_t* iPhoneWWW::GetData()
{
    if (m_Connection == nullptr)
        return nullptr;
    return static_cast<const uint8_t*>(VelmoWWWDataBytes(m_Connection));
}

int32_t iPhoneWWW::GetSize()
{
    return m_Connection != nullptr ? VelmoWWWDataLength(m_Connection) : 0;
}

double iPhoneWWW::GetETA()
{
    return m_Done ? 0.0 : m_ETA;
}

void iPhoneWWW::Cancel()
{
    // Leaves m_Done alone: it changes when a report arrives. A transfer that has ended is not
    // aborted.
    if (!m_Done && m_Connection != nullptr)
        VelmoWWWRequestAbort(m_Connection);
}

float iPhoneWWW::GetProgress()
{
    if (m_Done)
        return 1.0f;
    // Zero until a response gives a length, which also keeps the division defined. With 250 of
    // 1000 bytes held the result is 0.25.
    if (m_ExpectedLength == 0)
        return 0.0f;
    return static_cast<float>(GetSize()) / static_cast<float>(m_ExpectedLength);
}

float iPhoneWWW::GetUploadProgress()
{
    // A response counts as a complete upload, whatever the last upload report said.
    return m_ResponseReceived ? 1.0f : static_cast<float>(m_UploadProgress);
}

const char* iPhoneWWW::GetError()
{
    // The transfer's own error takes precedence over one from the base class.
    if (!m_ErrorText.empty())
        return m_ErrorText.c_str();
    // A transfer that ended well can still carry a failed archive (a CRC
    // mismatch, a damaged or oversized body): that is the download's error.
    return WWW::GetError();
}

std::string iPhoneWWW::GetUrl()
{
    return m_Connection != nullptr ? VelmoWWWAbsoluteURL(m_Connection) : std::string();
}

std::string iPhoneWWW::GetResponseHeaders()
{
    return m_ResponseHeaders;
}

void iPhoneWWW::WaitForWebStream()
{
    // Only a transfer that has ended has queued its last byte: the decode
    // thread then ends by itself.
    if (WebStreamLoader* loader = GetWebStream())
    {
        if (HasDownloaded())
            loader->WaitForDecode();
    }
}

uint64_t iPhoneWWW::GetExpectedLength() const
{
    // Falls back to the web stream's total while the response has given no length, or gave 0.
    return m_ExpectedLength != 0 ? m_ExpectedLength : GetWebStreamTotalSize();
}

void iPhoneWWW::ReportHTTPError(int32_t status, const char* statusText)
{
    m_Done = true;
    char number[16];
    // Keeps at most eight characters and the terminator. Status 404 with "Not Found" gives "404:
    // Not Found".
    std::snprintf(number, 9, "%d: ", status);
    m_ErrorText = std::string(number) + (statusText != nullptr ? statusText : "");
}

void iPhoneWWW::ReportResponse(int32_t, int32_t expectedLength, const char* headerText)
{
    m_ResponseReceived = true;
    m_ExpectedLength = static_cast<uint32_t>(expectedLength);
    if (headerText != nullptr)
        m_ResponseHeaders = headerText;
}

void iPhoneWWW::ReportProgress(int32_t received, int32_t expectedLength)
{
    // The estimate is refreshed first, then the stream is offered the bytes so far; false says
    // that more may follow.
    m_ETA = EstimateDownloadTime(received, expectedLength, m_StartTime);
    FeedStream(false);
}

void iPhoneWWW::ReportUploadProgress(int64_t totalWritten, int64_t totalExpectedToWrite)
{
    const uint32_t expected = static_cast<uint32_t>(totalExpectedToWrite);
    // Nothing to send counts as all of it sent.
    m_UploadProgress =
        expected != 0 ? static_cast<float>(static_cast<uint32_t>(totalWritten)) / static_cast<float>(expected)
                      : 1.0f;
}

void iPhoneWWW::ReportFailure(const char* description)
{
    // The done flag and the text are set before the last feed, so anything it runs already sees
    // the failed state. The stream is told that no more bytes will come, just as after a success.
    m_Done = true;
    m_ErrorText = description != nullptr ? description : "";
    FeedStream(true);
}

void iPhoneWWW::ReportFinished()
{
    m_Done = true;
    FeedStream(true);
}

void VelmoWWWReportHTTPError(void* udata, int32_t status, const char* statusText)
{
    // udata must be the iPhoneWWW pointer given at the start, still alive; a void pointer has to
    // be cast back to that same type.
    static_cast<iPhoneWWW*>(udata)->ReportHTTPError(status, statusText);
}

void VelmoWWWReportResponse(void* udata, int32_t status, int32_t expectedLength, const char* headerText)
{
    static_cast<iPhoneWWW*>(udata)->ReportResponse(status, expectedLength, headerText);
}

void VelmoWWWReportProgress(void* udata, int32_t received, int32_t expectedLength)
{
    static_cast<iPhoneWWW*>(udata)->ReportProgress(received, expectedLength);
}

void VelmoWWWReportUploadProgress(void* udata, int64_t totalWritten, int64_t totalExpectedToWrite)
{
    static_cast<iPhoneWWW*>(udata)->ReportUploadProgress(totalWritten, totalExpectedToWrite);
}

void VelmoWWWReportFailure(void* udata, const char* description)
{
    static_cast<iPhoneWWW*>(udata)->ReportFailure(description);
}

void VelmoWWWReportFinished(void* udata)
{
    static_cast<iPhoneWWW*>(udata)->ReportFinished();
}

namespace
{
WWW* MakeRequest(const char* url, const uint8_t* postData, int32_t postLength, const WWWHeaders& headers,
                 bool cached, int32_t version, uint32_t crc)
{
    return new iPhoneWWW(url, postData, postLength, headers, cached, version, crc);
}
} // namespace

void InstallIPhoneWWWRequests()
{
    WWW::SetRequestFactory(&MakeRequest);
}
