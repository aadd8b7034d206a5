/*
 * Captures the calling thread's managed methods once, in the constructor, as an array of
 * StackFrame objects; the other StackTrace methods only read that array. A trace is therefore a
 * snapshot that does not follow later calls.
 */
#include "Platform/Nabrix/Corlib/Diagnostics.h"

#include <vector>

using System::Diagnostics::StackFrame;
using System::Diagnostics::StackTrace;

NABRIX_DEFINE_CLASS(StackFrame, System::Object, "mscorlib", "System.Diagnostics", "StackFrame")
{
    b.Field<&StackFrame::method>("method", nabrix::kFieldAttrPrivate);
    b.Field<&StackFrame::fileName>("fileName", nabrix::kFieldAttrPrivate);
    b.Field<&StackFrame::lineNumber>("lineNumber", nabrix::kFieldAttrPrivate);
    b.Method<&StackFrame::GetFileName>("GetFileName");
    b.Method<&StackFrame::GetFileLineNumber>("GetFileLineNumber");
}

NABRIX_DEFINE_CLASS(StackTrace, System::Object, "mscorlib", "System.Diagnostics", "StackTrace")
{
    b.Field<&StackTrace::frames>("frames", nabrix::kFieldAttrPrivate);
    b.Constructor<static_cast<void (StackTrace::*)()>(&StackTrace::Ctor)>();
    b.Constructor<static_cast<void (StackTrace::*)(int32_t, bool)>(&StackTrace::Ctor)>();
    b.Method<&StackTrace::get_FrameCount>("get_FrameCount");
    b.Method<&StackTrace::GetFrame>("GetFrame");
}

void StackTrace::Ctor()
{
    Ctor(0, false);
}

void StackTrace::Ctor(int32_t skipFrames, bool /*needFileInfo: there is none to give*/)
{
    std::vector<const nabrix::Method*> methods;
    nabrix::GetManagedFrames(methods);
    // A negative count skips nothing.
    size_t skip = skipFrames > 0 ? (size_t)skipFrames : 0;
    // Without this limit the unsigned subtraction below would wrap: skipping 5 of 3 methods must
    // give an empty array.
    if (skip > methods.size())
        skip = methods.size();
    frames = nabrix::ArrayOf<StackFrame*>::New((int32_t)(methods.size() - skip));
    for (size_t i = skip; i < methods.size(); ++i)
    {
        // Only the method is filled in here; the file name and line number keep what ObjectNew
        // gave them.
        StackFrame* frame = static_cast<StackFrame*>(nabrix::ObjectNew(StackFrame::StaticClass()));
        // The field is a plain void*, so const is cast away here, and StackFrame::Method() puts it
        // back for readers.
        frame->method = const_cast<nabrix::Method*>(methods[i]);
        frames->Items()[i - skip] = frame;
    }
}

int32_t StackTrace::get_FrameCount()
{
    // An object whose constructor has not run may have no array, which counts as no frames.
    return frames ? frames->Length() : 0;
}

StackFrame* StackTrace::GetFrame(int32_t index)
{
    if (!frames || index < 0 || index >= frames->Length())
        return nullptr;
    return frames->Items()[index];
}
