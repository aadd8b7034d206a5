#pragma once
// VelmoEngine.StackTraceUtility: managed stack traces and exceptions as text,
// and the tidying of traces for log entries.
#include "Platform/Nabrix/Metadata.h"

namespace System::Diagnostics
{
struct StackTrace;
}

namespace VelmoEngine
{
struct StackTraceUtility : System::Object
{
    NABRIX_CLASS_BODY(StackTraceUtility);

    // Removed from the start of file names and from post-processed traces.
    static System::String* projectFolder;

    void Ctor() {}
    static void SetProjectFolder(System::String* folder);
    static nabrix::Ref<System::String> ExtractStackTrace();
    static nabrix::Ref<System::String>
    ExtractFormattedStackTrace(System::Diagnostics::StackTrace* stackTrace);
    static bool IsSystemStacktraceType(System::Object* name);
    static nabrix::Ref<System::String> ExtractStringFromException(System::Object* exception);
    static void ExtractStringFromExceptionInternal(System::Object* exceptiono, System::String*& message,
                                                   System::String*& stackTrace);
    static nabrix::Ref<System::String> PostprocessStacktrace(System::String* oldString,
                                                             bool stripEngineInternalInformation);
};
} // namespace VelmoEngine
