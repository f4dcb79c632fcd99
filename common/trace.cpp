/*
 * Each failure becomes one line, which goes to the sink if one is set, otherwise to the debugger,
 * and in both cases to the run log.
 */
#include "trace.h"

#include "run_log.h"
#include "wide.h"

#include <windows.h>

namespace jx {

namespace {
TraceSink& Sink() {
    static TraceSink sink;
    return sink;
}
}  // namespace

void TraceFailure(const char* operation, const std::string& target) { TraceFailure(operation, target, GetLastError()); }

void TraceFailure(const char* operation, const std::string& target, unsigned long error) {
    const DWORD kept = GetLastError();  // callers may still look at it
    const std::string line =
        std::string("JX: ") + operation + " failed: " + target + " (error " + std::to_string(error) + ")\n";
    if (Sink()) Sink()(line);
    else OutputDebugStringW(Utf8ToWide(line, BadUtf8::Replace)->c_str());
    WriteToRunLog(line);
    // Restored last, because the output calls above may themselves change the thread's last error.
    SetLastError(kept);
}

void SetTraceSink(TraceSink sink) { Sink() = std::move(sink); }

}  // namespace jx
