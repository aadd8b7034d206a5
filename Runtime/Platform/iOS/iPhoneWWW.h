#pragma once
// The platform download: runs the transfer through one shell web connection
// and keeps what the engine's download queries read. The shell reports to it
// through the six VelmoWWWReport functions (WWWConnectionInterface.h), on the
// main thread.
#include "Runtime/Loading/Downloads/WWW.h"

class iPhoneWWW : public WWW
{
public:
    // postLength -1 when there is no body; a POST starts only with data and
    // a length of at least 1.
    iPhoneWWW(const char* url, const uint8_t* postData, int32_t postLength, const WWWHeaders& headers,
              bool cached, int32_t version, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override { return GetData(); }
    int32_t GetSize() override;
    int32_t GetPartialSize() override { return GetSize(); }
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetError() override;
    std::string GetUrl() override;
    std::string GetResponseHeaders() override;
    bool HasDownloaded() override { return m_Done; }
    void WaitForWebStream() override;
    Type GetType() override { return kPlainDownload; }
    bool IsDownloadingDone() override { return m_Done; }

    void FeedStream(bool finished) { FeedWebStream(finished); }
    uint64_t GetExpectedLength() const;

    // The shell's reports.
    void ReportHTTPError(int32_t status, const char* statusText);
    void ReportResponse(int32_t status, int32_t expectedLength, const char* headerText);
    void ReportProgress(int32_t received, int32_t expectedLength);
    void ReportUploadProgress(int64_t totalWritten, int64_t totalExpectedToWrite);
    void ReportFailure(const char* description);
    void ReportFinished();

protected:
    ~iPhoneWWW() override;

private:
    void* m_Connection = nullptr;
    std::string m_ResponseHeaders;
    std::string m_ErrorText;
    double m_StartTime = 0;
    double m_ETA = 0;
    double m_UploadProgress = 0;
    uint64_t m_ExpectedLength = 0;
    bool m_Done = false;
    bool m_ResponseReceived = false;
};

// Downloads (WWW::Create) are made by this class from here on; part of the
// iOS layer's registration.
void InstallIPhoneWWWRequests();
