// What the Windows file stream promises beyond the portable ones: the sharing of an open file,
// and names that cannot stand for a file.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"
#include "xml/debug/Errors.h"
#include "xml/io/Streams.h"

namespace xml {
namespace {

TEST(FileStreamWin32, AReadFileMayBeReadByOthersButNotRewritten) {
  TTempDir Dir;
  const std::string Path = Dir.File("shared.xml");
  { TFileStream(Path, fmCreate).WriteBuffer("abc", 3); }
  TFileStream Reader(Path, fmOpenReadShareDenyWrite);
  EXPECT_EQ(TFileStream(Path, fmOpenReadShareDenyWrite).Size(), 3);
  try {
    TFileStream Writer(Path, fmCreate);
    ADD_FAILURE() << "a file being read was emptied";
  } catch (const EFCreateError& Error) {
    // The system says why, after the file's name.
    const std::string Message = Error.what();
    const std::string Head = "Cannot create file \"" + Path + "\". ";
    EXPECT_EQ(Message.substr(0, Head.size()), Head);
    EXPECT_GT(Message.size(), Head.size());
  }
  char Buffer[3];
  Reader.ReadBuffer(Buffer, 3);
  EXPECT_EQ(std::string(Buffer, 3), "abc");
}

TEST(FileStreamWin32, NamesThatAreNoFileNamesFailCleanly) {
  TTempDir Dir;
  const std::string Cases[] = {
      Dir.Path() + "\\bad\xC3(.xml",                   // not UTF-8
      Dir.Path() + std::string("\\cut\0off.xml", 12),  // a NUL would shorten the name
  };
  for (const std::string& Name : Cases) {
    EXPECT_THROW(TFileStream(Name, fmOpenReadShareDenyWrite), EFOpenError);
    EXPECT_THROW(TFileStream(Name, fmCreate), EFCreateError);
  }
  // The shortened name must not have been created instead.
  EXPECT_THROW(TFileStream(Dir.File("cut"), fmOpenReadShareDenyWrite), EFOpenError);
}

TEST(FileStreamWin32, SetSizeCutsAndGrowsTheFile) {
  TTempDir Dir;
  TFileStream File(Dir.File("sized.bin"), fmCreate);
  File.WriteBuffer("0123456789", 10);
  File.SetSize(4);
  EXPECT_EQ(File.Size(), 4);
  EXPECT_EQ(File.Position(), 4);
  File.SetSize(8);
  EXPECT_EQ(File.Size(), 8);
  EXPECT_EQ(File.Position(), 4);
  EXPECT_THROW(File.SetSize(-1), EWriteError);
}

}  // namespace
}  // namespace xml
