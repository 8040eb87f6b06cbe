/*
 * Checks the file stream against real files in a temporary directory: bytes written read back
 * after reopening, creating over an existing file empties it, and failed opens and creates throw
 * separate error types.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/TempDir.h"
#include "xml/debug/Errors.h"
#include "xml/io/Streams.h"

namespace xml {
namespace {

TEST(FileStream, CreateWriteReopenRead) {
  TTempDir Dir;
  const std::string Path = Dir.File("a.bin");
  {
    TFileStream Out(Path, fmCreate);
    Out.WriteBuffer("hello", 5);
    EXPECT_EQ(Out.Size(), 5);
  }
  TFileStream In(Path, fmOpenReadShareDenyWrite);
  EXPECT_EQ(In.Size(), 5);
  char Buffer[8] = {};
  EXPECT_EQ(In.Read(Buffer, 8), 5);
  EXPECT_EQ(std::string(Buffer, 5), "hello");
  // At the end, Read returns 0 rather than throwing.
  EXPECT_EQ(In.Read(Buffer, 8), 0);
  In.SetPosition(1);
  In.ReadBuffer(Buffer, 2);
  EXPECT_EQ(std::string(Buffer, 2), "el");
  // After "el" the position is 3, so only 2 of the 8 bytes remain and ReadBuffer throws.
  EXPECT_THROW(In.ReadBuffer(Buffer, 8), EReadError);
}

TEST(FileStream, CreateEmptiesAnExistingFile) {
  TTempDir Dir;
  const std::string Path = Dir.File("b.bin");
  { TFileStream(Path, fmCreate).WriteBuffer("long content", 12); }
  { TFileStream Out(Path, fmCreate); }
  EXPECT_EQ(TFileStream(Path, fmOpenReadShareDenyWrite).Size(), 0);
}

TEST(FileStream, OpenAndCreateFailuresRaiseTheirOwnErrors) {
  TTempDir Dir;
  EXPECT_THROW(TFileStream(Dir.File("missing.xml"), fmOpenReadShareDenyWrite), EFOpenError);
  EXPECT_THROW(TFileStream(Dir.Path(), fmOpenReadShareDenyWrite), EFOpenError);
  EXPECT_THROW(TFileStream(Dir.File("no/such/dir.xml"), fmCreate), EFCreateError);
}

}  // namespace
}  // namespace xml
