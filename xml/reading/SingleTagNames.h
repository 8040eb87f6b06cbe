#pragma once
// The names of elements that a repairing parse found to be left open (written like "<br>" with
// no end tag). The parse records them as it repairs mismatched end tags; when it is done, the
// document moves the content of such elements out behind them.
#include <cstdint>
#include <set>
#include <string_view>

#include "xml/text/Encodings.h"
#include "xml/text/Types.h"

namespace xml {

class TSingleTagNames {
 public:
  // Adds AName unless it is present already; letter case does not tell names apart.
  void Add(std::string_view AName) { FNames.emplace(AName); }
  bool Contains(std::string_view AName) const { return FNames.find(AName) != FNames.end(); }
  int32_t Count() const { return static_cast<int32_t>(FNames.size()); }

 private:
  struct TCaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const {
      return xmlUtf8CompareText(A, B) < 0;
    }
  };
  std::set<Utf8String, TCaseInsensitiveLess> FNames;
};

}  // namespace xml
