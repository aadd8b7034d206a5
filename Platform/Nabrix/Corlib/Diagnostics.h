#pragma once
// System.Diagnostics.StackTrace and StackFrame: the managed frames of the
// calling thread (methods entered through the invoke entry or a FrameScope),
// innermost first. Compiled code carries no file information, so frames have
// no file name and line 0.
#include "Platform/Nabrix/Metadata.h"

namespace System::Diagnostics
{
struct StackFrame : Object
{
    NABRIX_CLASS_BODY(StackFrame);
    void* method; // the method record; null for an unknown frame
    String* fileName;
    int32_t lineNumber;

    const nabrix::Method* Method() const { return static_cast<const nabrix::Method*>(method); }
    String* GetFileName() { return fileName; }
    int32_t GetFileLineNumber() { return lineNumber; }
};

struct StackTrace : Object
{
    NABRIX_CLASS_BODY(StackTrace);
    nabrix::ArrayOf<StackFrame*>* frames;

    void Ctor();
    // Skips the innermost skipFrames frames.
    void Ctor(int32_t skipFrames, bool needFileInfo);
    int32_t get_FrameCount();
    StackFrame* GetFrame(int32_t index); // null outside the range
};
} // namespace System::Diagnostics
