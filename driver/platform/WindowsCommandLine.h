#pragma once
// Windows command-line conventions, used where a POSIX system stands in for Windows: one text
// holds all arguments, blanks separate them and double quotes group them.
#include <string>
#include <vector>

namespace taskhelper {

// Quotes AArgument as Windows programs expect, so that SplitWindowsCommandLine gives it back.
// Quotes only an argument that needs it (empty, or holding white space or a double quote).
std::u16string QuoteWindowsArgument(const std::u16string& AArgument);
// Always quotes, as the task tool's parameter lines write a template's path.
std::u16string AlwaysQuotedWindowsArgument(const std::u16string& AArgument);

// Splits a parameter line into arguments by the rules of the Windows C runtime: blanks and tabs
// separate, double quotes group, backslashes are literal unless they precede a double quote.
std::vector<std::u16string> SplitWindowsCommandLine(const std::u16string& ALine);

}  // namespace taskhelper
