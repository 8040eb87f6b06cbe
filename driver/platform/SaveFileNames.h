#pragma once
// The name a save gives the new file it writes beside the file it replaces, before it swaps it in
// (xml/io/FileReplace_*.cpp): the file's own name, ".~", the saving process's number, "-" and a
// counter. A process ended during a save leaves such a file behind.
#include <cstdint>
#include <string_view>

namespace taskhelper {

// Whether ASuffix, what follows a file's name in the name of a file beside it, is ".~PID-N";
// APid is set to PID.
template <typename TChar>
bool IsSaveFileSuffix(std::basic_string_view<TChar> ASuffix, uint32_t& APid) {
  if (ASuffix.size() < 5 || ASuffix[0] != TChar('.') || ASuffix[1] != TChar('~')) return false;
  const std::basic_string_view<TChar> Rest = ASuffix.substr(2);
  const size_t Dash = Rest.find(TChar('-'));
  if (Dash == 0 || Dash == Rest.npos || Dash > 9 || Dash + 1 == Rest.size()) return false;
  for (size_t I = 0; I < Rest.size(); ++I)
    if (I != Dash && (Rest[I] < TChar('0') || Rest[I] > TChar('9'))) return false;
  APid = 0;
  for (const TChar C : Rest.substr(0, Dash))
    APid = APid * 10 + static_cast<uint32_t>(C - TChar('0'));
  return APid > 0;
}

}  // namespace taskhelper
