/*
 * Entry on POSIX: wraps argv in the platform and returns the helper's exit code.
 */
#include "driver/Driver.h"
#include "driver/platform/posix/PosixPlatform.h"

int main(int argc, char** argv) {
  taskhelper::TPosixPlatform Platform(argc, argv);
  return taskhelper::RunTaskHelper(Platform);
}
