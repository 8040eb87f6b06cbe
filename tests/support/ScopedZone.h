#pragma once
// Sets the TZ variable for the life of the object, then puts back what was there, so that a
// test runs in a zone of its choosing rather than the machine's. POSIX only: Windows takes its
// zone from the system.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace xml::test {

class TScopedZone {
 public:
  explicit TScopedZone(const char* AZone) {
    if (const char* Old = std::getenv("TZ")) FOld = Old;
    setenv("TZ", AZone, 1);
    tzset();
  }
  ~TScopedZone() {
    if (FOld)
      setenv("TZ", FOld->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TScopedZone(const TScopedZone&) = delete;
  TScopedZone& operator=(const TScopedZone&) = delete;

 private:
  std::optional<std::string> FOld;
};

}  // namespace xml::test
