// Failures that the programs keep from the user (a copy, a delete, a settings write, a shortcut
// save that did not happen) are still told to a debugger: one line through OutputDebugStringW,
// "JX: <operation> failed: <path or key> (error <n>)". Nothing is shown, and no file is written
// unless the run keeps a log; a support engineer sees the lines in a debugger or with Wine's +seh
// (warn+seh) channel, which carries the debugger output under the Wine here (+debugstr shows
// none). A run started with "/log <file>" also appends them to that file (run_log.h).
#pragma once
#include <functional>
#include <string>

namespace jx {

// Traces the failure with the calling thread's last Windows error.
void TraceFailure(const char* operation, const std::string& target);
// Traces the failure with the given Windows error or status.
void TraceFailure(const char* operation, const std::string& target, unsigned long error);

// Replaces the debugger output with the sink, which then gets each line as it would be written,
// end of line included (null: the debugger again). Tests read the lines through it.
using TraceSink = std::function<void(const std::string& line)>;
void SetTraceSink(TraceSink sink);

}  // namespace jx
