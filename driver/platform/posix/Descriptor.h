#pragma once
// A file descriptor owned by one object, closed when it goes.
#include <unistd.h>

namespace taskhelper {

class TDescriptor {
 public:
  explicit TDescriptor(int AFd = -1) : FFd(AFd) {}
  ~TDescriptor() { Reset(); }
  TDescriptor(TDescriptor&& AOther) noexcept : FFd(AOther.Release()) {}
  TDescriptor& operator=(TDescriptor&& AOther) noexcept {
    if (this != &AOther) Reset(AOther.Release());
    return *this;
  }

  int Get() const { return FFd; }
  // Gives the descriptor up to the caller, who closes it.
  int Release() {
    const int Fd = FFd;
    FFd = -1;
    return Fd;
  }
  void Reset(int AFd = -1) {
    if (FFd >= 0) ::close(FFd);
    FFd = AFd;
  }

 private:
  int FFd;
};

}  // namespace taskhelper
