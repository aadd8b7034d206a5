#pragma once
// The seam between the engine's web request (iPhoneWWW) and the shell's web
// connection (Classes/Velmo/WWWConnection). The shell's functions are weak:
// a program without the shell links, and a request there fails at once with
// an error instead of starting. The six reports are the engine's; the shell
// calls them on the main thread, the engine request first.
#include "Platform/Foundation/NSURLConnection.h"

#include <cstdint>
#include <string>

#define VELMO_SHELL_WWW_FUNCTION __attribute__((weak))

// A connection handle: the shell's connection object, owned by the engine
// request from start to VelmoWWWDestroy.
typedef void* VelmoWWWConnection;

VELMO_SHELL_WWW_FUNCTION VelmoWWWConnection VelmoWWWStartGet(void* udata, const NSHTTPHeaderFields& headers,
                                                             const char* url);
VELMO_SHELL_WWW_FUNCTION VelmoWWWConnection VelmoWWWStartPost(void* udata, const NSHTTPHeaderFields& headers,
                                                              const char* url, const void* data,
                                                              int32_t length);
VELMO_SHELL_WWW_FUNCTION void VelmoWWWDestroy(VelmoWWWConnection connection);
VELMO_SHELL_WWW_FUNCTION const void* VelmoWWWDataBytes(VelmoWWWConnection connection);
VELMO_SHELL_WWW_FUNCTION int32_t VelmoWWWDataLength(VelmoWWWConnection connection);
VELMO_SHELL_WWW_FUNCTION std::string VelmoWWWAbsoluteURL(VelmoWWWConnection connection);
VELMO_SHELL_WWW_FUNCTION void VelmoWWWRequestAbort(VelmoWWWConnection connection);

void VelmoWWWReportHTTPError(void* udata, int32_t status, const char* statusText);
void VelmoWWWReportResponse(void* udata, int32_t status, int32_t expectedLength, const char* headerText);
void VelmoWWWReportProgress(void* udata, int32_t received, int32_t expectedLength);
void VelmoWWWReportUploadProgress(void* udata, int64_t totalWritten, int64_t totalExpectedToWrite);
void VelmoWWWReportFailure(void* udata, const char* description);
void VelmoWWWReportFinished(void* udata);
