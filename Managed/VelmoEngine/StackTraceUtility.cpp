/*
 * Turns stack traces and exceptions into the text that scripts and logs show. One path walks live
 * frames and writes a line for each method, another joins an exception chain to the current stack,
 * and a third tidies trace text that already exists. The work is done on UTF-16 std strings, with
 * managed strings made only for results and arguments. The formatter and the tidying pass share
 * projectFolder, so SetProjectFolder has to run before them for paths to come out shortened.
 */
#include "Managed/VelmoEngine/StackTraceUtility.h"

#include <string>
#include <vector>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/Diagnostics.h"

using System::Object;
using System::String;
using VelmoEngine::StackTraceUtility;

// Text cut from file paths. It is null until the class constructor sets the empty string; both
// mean no folder, since ToText turns null into empty text.
String* StackTraceUtility::projectFolder = nullptr;

NABRIX_DEFINE_CLASS(StackTraceUtility, System::Object, "VelmoEngine", "VelmoEngine", "StackTraceUtility")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.StaticField("projectFolder", &StackTraceUtility::projectFolder, nabrix::kFieldAttrPrivate);
    b.ClassConstructor([] { StackTraceUtility::projectFolder = nabrix::StringEmpty(); });
    b.Constructor<&StackTraceUtility::Ctor>();
    b.Method<&StackTraceUtility::SetProjectFolder>("SetProjectFolder");
    b.Method<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace");
    b.Method<&StackTraceUtility::ExtractFormattedStackTrace>("ExtractFormattedStackTrace");
    b.Method<&StackTraceUtility::IsSystemStacktraceType>("IsSystemStacktraceType");
    b.Method<&StackTraceUtility::ExtractStringFromException>("ExtractStringFromException");
    b.Method<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal");
    b.Method<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace");
}

namespace
{
using Text = std::u16string;

// Null gives empty text, so callers can pass missing messages, traces and namespaces without a
// check.
Text ToText(const String* s)
{
    return s ? Text(s->chars, (size_t)s->length) : Text();
}

Text ToText(const char* utf8)
{
    return ToText(nabrix::StringNewUtf8(utf8 ? utf8 : ""));
}

String* ToManaged(const Text& text)
{
    return nabrix::StringNewUtf16(text.data(), (int32_t)text.size());
}

// Needs no length test: compare clamps to the end of s, so a text shorter than the prefix simply
// compares unequal.
bool StartsWith(const Text& s, const Text& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The size test must come first, because the subtraction would wrap around for a text shorter than
// the suffix.
bool EndsWith(const Text& s, const Text& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Contains(const Text& s, const Text& part)
{
    return s.find(part) != Text::npos;
}

// Covers the Unicode blanks as well as ASCII ones, tab through carriage return included, so Trim
// also removes the \r left when \r\n text is split at \n.
bool IsWhiteSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

Text Trim(const Text& s)
{
    size_t begin = 0, end = s.size();
    while (begin < end && IsWhiteSpace(s[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

void ReplaceAll(Text& s, const Text& from, const Text& to)
{
    // An empty search text matches at every position, and with an empty replacement the loop would
    // never advance. This also makes an unset project folder harmless.
    if (from.empty())
        return;
    // The search resumes after the inserted text, so a replacement that contains the search text
    // is not replaced again.
    for (size_t at = s.find(from); at != Text::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Keeps empty parts and returns at least one: "a\nb\n" gives "a", "b" and "", and empty text gives
// a single empty part.
std::vector<Text> Split(const Text& s, char16_t separator)
{
    std::vector<Text> parts;
    size_t start = 0;
    for (size_t at = s.find(separator); at != Text::npos; at = s.find(separator, start))
    {
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

// Compares prefixes with the dot included, so "System.Int32" matches and "SystemInfo" does not.
bool IsSystemType(const Text& name)
{
    static const char16_t* const kPrefixes[] = {u"VelmoEditor.",    u"VelmoEngine.",
                                                u"System.",         u"VelmoScript.Lang.",
                                                u"VelmoLang.Lang.", u"VelmoEngine.SetupCoroutine"};
    for (const char16_t* prefix : kPrefixes)
        if (StartsWith(name, prefix))
            return true;
    return false;
}

// The short name of a type, as System.Type.Name gives it ("Int32", "Int32&").
Text TypeName(const nabrix::Type* type)
{
    if (!type || !type->klass)
        return Text();
    Text name = ToText(type->klass->name);
    if (type->byRef)
        name += u'&';
    return name;
}

// Captures the stack as seen by the caller of self. Pass the method that is calling this function,
// since its frame is the one left out.
System::Diagnostics::StackTrace* CurrentStackTrace(const nabrix::Method* self)
{
    // Compiled code records a frame for every method entered through the
    // invoke entry; a direct call from C++ records none, so the caller's own
    // frame is added when it is missing and then skipped like any other.
    std::vector<const nabrix::Method*> frames;
    nabrix::GetManagedFrames(frames);
    bool ownFrameRecorded = !frames.empty() && frames[0] == self;
    auto* trace = static_cast<System::Diagnostics::StackTrace*>(
        nabrix::ObjectNew(System::Diagnostics::StackTrace::StaticClass()));
    // Both branches skip one frame. That is correct only when self is on top, so the other branch
    // pushes it first; without that, the skip would swallow the real caller.
    if (ownFrameRecorded)
        trace->Ctor(1, true);
    else
    {
        // The scope has to stay open while Ctor captures the frames, and it ends with this block.
        nabrix::FrameScope own(self);
        trace->Ctor(1, true);
    }
    return trace;
}

// Called through the virtual slot, so an exception class that overrides Message supplies its own
// text.
String* ExceptionMessage(System::Exception* e)
{
    return nabrix::CallVirtual<&System::Exception::get_Message>(e);
}

String* ExceptionStackTrace(System::Exception* e)
{
    return nabrix::CallVirtual<&System::Exception::get_StackTrace>(e);
}
} // namespace

void StackTraceUtility::SetProjectFolder(String* folder)
{
    projectFolder = folder;
}

nabrix::Ref<String> StackTraceUtility::ExtractStackTrace()
{
    System::Diagnostics::StackTrace* trace =
        CurrentStackTrace(nabrix::MethodOf<&StackTraceUtility::ExtractStackTrace>::method);
    return ExtractFormattedStackTrace(trace);
}

// Writes one line per frame, such as "Game.Player:Hit(Int32, String) (at Player.cs:12)". Null
// raises a null reference, and frames without a method or class are left out.
nabrix::Ref<String> StackTraceUtility::ExtractFormattedStackTrace(System::Diagnostics::StackTrace* stackTrace)
{
    if (stackTrace == nullptr)
        nabrix::RaiseNullReference();
    Text text;
    text.reserve(255);
    const Text folder = ToText(projectFolder);
    for (int32_t i = 0; i < stackTrace->get_FrameCount(); ++i)
    {
        System::Diagnostics::StackFrame* frame = stackTrace->GetFrame(i);
        const nabrix::Method* method = frame ? frame->Method() : nullptr;
        if (!method || !method->klass)
            continue;
        const nabrix::Class* type = method->klass;
        Text nameSpace = ToText(type->nameSpace);
        if (!nameSpace.empty())
            text += nameSpace + u".";
        text += ToText(type->name);
        text += u":";
        text += ToText(method->name);
        text += u"(";
        for (size_t p = 0; p < method->params.size(); ++p)
        {
            if (p)
                text += u", ";
            text += TypeName(method->params[p]);
        }
        text += u")";
        String* file = frame->GetFileName();
        if (file != nullptr)
        {
            // Frames of the Debug class keep their method name but get no file location.
            bool isDebug = nameSpace == u"VelmoEngine" && ToText(type->name) == u"Debug";
            if (!isDebug)
            {
                Text path = ToText(file);
                // Removed only at the start of the path, and exactly as stored: folder "/p/" turns
                // "/p/a.cs" into "a.cs", while "/p" would leave "/a.cs".
                if (!folder.empty() && StartsWith(path, folder))
                    path = path.substr(folder.size());
                text += u" (at " + path + u":" + ToText(std::to_string(frame->GetFileLineNumber()).c_str()) +
                        u")";
            }
        }
        text += u"\n";
    }
    return ToManaged(text);
}

bool StackTraceUtility::IsSystemStacktraceType(Object* name)
{
    String* text = nabrix::Cast<String>(name);
    if (text == nullptr)
        nabrix::RaiseNullReference();
    return IsSystemType(ToText(text));
}

// Joins the two texts of the internal method with a line break, message first.
nabrix::Ref<String> StackTraceUtility::ExtractStringFromException(Object* exception)
{
    String* message = nullptr;
    String* stackTrace = nullptr;
    ExtractStringFromExceptionInternal(exception, message, stackTrace);
    return ToManaged(ToText(message) + u"\n" + ToText(stackTrace));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(Object* exceptiono, String*& message,
                                                           String*& stackTrace)
{
    if (exceptiono == nullptr)
        nabrix::Throw<System::ArgumentException>(
            nabrix::StringNewUtf8("ExtractStringFromExceptionInternal called with null exception"));
    auto* exception = nabrix::As<System::Exception>(exceptiono);
    // Null was rejected above, so a null here means the object is of another type.
    if (exception == nullptr)
        nabrix::Throw<System::ArgumentException>(
            nabrix::StringNewUtf8("ExtractStringFromExceptionInternal called with an exceptoin that was not "
                                  "of type System.Exception"));

    Text text;
    Text trace;
    Text messageText;
    // Walks from the outer exception inwards and puts each deeper trace in front. For A caused by
    // B the result is B's trace, then "Rethrow as A: ...", then A's trace.
    for (System::Exception* e = exception; e != nullptr; e = e->get_InnerException())
    {
        Text own = ToText(ExceptionStackTrace(e));
        trace = trace.empty() ? own : own + u"\n" + trace;
        Text line = ToText(e->klass->name);
        Text eMessage = ToText(ExceptionMessage(e));
        // A blank message leaves the class name alone, without a dangling colon.
        if (!Trim(eMessage).empty())
            line += u": " + eMessage;
        // Overwritten on each pass, so the message that remains is that of the innermost
        // exception, the root cause.
        messageText = line;
        if (e->get_InnerException() != nullptr)
            trace = u"Rethrow as " + line + u"\n" + trace;
    }
    System::Diagnostics::StackTrace* current =
        CurrentStackTrace(nabrix::MethodOf<&StackTraceUtility::ExtractStringFromExceptionInternal>::method);
    message = ToManaged(messageText);
    // An exception's trace covers only the frames it passed through, so the current stack is added
    // to show how this point was reached.
    stackTrace = ToManaged(trace + u"\n" + ToText(ExtractFormattedStackTrace(current)));
}

// Cleans trace text line by line, and ends every kept line with a line break. Null gives an empty
// string. With strip set, runs of system frames and bracketed lines are dropped as well.
nabrix::Ref<String> StackTraceUtility::PostprocessStacktrace(String* oldString, bool strip)
{
    if (oldString == nullptr)
        return nabrix::StringEmpty();
    std::vector<Text> lines = Split(ToText(oldString), u'\n');
    // All lines are trimmed before the main loop, because it looks ahead to the next line and must
    // see it without its indent.
    for (Text& line : lines)
        line = Trim(line);
    const Text folder = ToText(projectFolder);

    Text result;
    result.reserve((size_t)oldString->length);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        Text line = lines[i];
        if (line.empty() || StartsWith(line, u"\n") || StartsWith(line, u"in (unmanaged)"))
            continue;
        if (strip)
        {
            // Ends the whole result here; this line and everything below it are dropped.
            if (StartsWith(line, u"VelmoEditor.EditorGUIUtility:RenderGameViewCameras"))
                break;
            // In a run of system lines only the last is kept, as the entry point the user's code
            // called, and it loses its " (at" location. The final line of the text has no
            // successor and is left as it is.
            if (i + 1 < lines.size() && IsSystemType(line))
            {
                if (IsSystemType(lines[i + 1]))
                    continue;
                size_t at = line.find(u" (at");
                if (at != Text::npos)
                    line = line.substr(0, at);
            }
        }
        if (Contains(line, u"(wrapper managed-to-native)") || Contains(line, u"(wrapper delegate-invoke)") ||
            Contains(line, u"at <0x00000> <unknown method>"))
            continue;
        if (strip && StartsWith(line, u"[") && EndsWith(line, u"]"))
            continue;

        if (StartsWith(line, u"at "))
            line = line.substr(3);
        // Taking out the offset leaves the blanks on both sides of it: "Foo.Bar () [0x00000] in
        // /p/a.cs:12" becomes "Foo.Bar ()  in /p/a.cs:12". The two-space searches below depend on
        // that.
        size_t open = line.find(u"[0x");
        if (open != Text::npos)
        {
            size_t close = line.find(u']', open);
            if (close != Text::npos)
                line.erase(open, close - open + 1);
        }
        // Must run before the location is rewritten, or an unknown file would end up as an "(at
        // ...)" suffix.
        ReplaceAll(line, u"  in <filename unknown>:0", u"");
        // Done before backslashes are turned, so the folder has to use the same separators as the
        // incoming text.
        ReplaceAll(line, folder, u"");
        ReplaceAll(line, u"\\", u"/");
        size_t in = line.rfind(u"  in ");
        if (in != Text::npos)
        {
            // Five is the length of "  in ". With folder "/p/", "Foo.Bar ()  in a.cs:12" becomes
            // "Foo.Bar () (at a.cs:12)", the form ExtractFormattedStackTrace writes.
            line.replace(in, 5, u" (at ");
            line += u")";
        }
        result += line;
        result += u"\n";
    }
    return ToManaged(result);
}
