#include <gtest/gtest.h>

#include <functional>

#include "classlib/exceptions.h"
#include "classlib/file_replace.h"
#include "classlib/text_file.h"
#include "sim/sim.h"

namespace {

constexpr char kFolder[] = "C:\\tools";
constexpr char kFile[] = "C:\\tools\\tobrel.dat";
const std::string kOld = "old 1\r\nold 2\r\n";
const std::string kNew = "new 1\r\nnew 2\r\nnew 3\r\n";

class FileSave : public ::testing::Test {
 protected:
  void SetUp() override { OldFileOnly(); }

  static void OldFileOnly() {
    sim::Reset();
    sim::PutFile(kFile, kOld);
  }
};

}  // namespace

TEST_F(FileSave, ReplacesTheContentAndLeavesNoTemporaryFile) {
  ReplaceFileContent(kFile, kNew);
  EXPECT_EQ(sim::FileBytes(kFile), kNew);
  EXPECT_EQ(sim::FilesIn(kFolder), std::vector<std::string>{kFile});
  EXPECT_EQ(sim::OpenFileHandles(), 0);
}

TEST_F(FileSave, CreatesAMissingFile) {
  ReplaceFileContent("C:\\tools\\other.dat", "x\r\n");
  EXPECT_EQ(sim::FileBytes("C:\\tools\\other.dat"), "x\r\n");
}

TEST_F(FileSave, AFaultKeepsTheOldContent) {
  struct Case {
    const char *fault;
    std::function<void()> inject;
    std::string message;
  } cases[] = {
      {"read-only", [] { sim::SetReadOnly(kFile, true); },
       "ファイル C:\\tools\\tobrel.dat を作成できません"},
      {"held open by another program",
       [] { sim::HoldOpen(kFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE); },
       "ファイル C:\\tools\\tobrel.dat を作成できません"},
      {"disk full part-way", [] { sim::SetDiskFree(8); }, "ストリームへの書き込みエラー"},
      {"disk already full", [] { sim::SetDiskFree(0); }, "ストリームへの書き込みエラー"},
      // Not a folder without the right to create: a rewrite in place
      // would cut the file short.
      {"disk too full for a new file", [] { sim::DenyCreate(kFolder, ERROR_DISK_FULL); },
       "ファイル C:\\tools\\tobrel.dat を作成できません"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fault);
    OldFileOnly();
    c.inject();
    try {
      ReplaceFileContent(kFile, kNew);
      ADD_FAILURE() << "no error";
    } catch (const EStreamError &Error) {
      EXPECT_EQ(Error.Message, c.message);
    }
    EXPECT_EQ(sim::FileBytes(kFile), kOld);
    EXPECT_EQ(sim::FilesIn(kFolder), std::vector<std::string>{kFile});
    EXPECT_EQ(sim::OpenFileHandles(), 0);
  }
}

TEST_F(FileSave, AFolderThatTakesNoNewFileIsWrittenInPlace) {
  sim::DenyCreate(kFolder);
  ReplaceFileContent(kFile, kNew);
  EXPECT_EQ(sim::FileBytes(kFile), kNew);

  sim::SetReadOnly(kFile, true);
  EXPECT_THROW(ReplaceFileContent(kFile, kOld), EFCreateError);
  EXPECT_EQ(sim::FileBytes(kFile), kNew);
}

TEST(EmptyTextFile, RewriteReportsTheSystemError) {
  struct Case {
    const char *setting;
    std::function<void()> inject;
    const char *message;
  } cases[] = {
      {"no right to create in the folder", [] { sim::DenyCreate("C:\\tools"); },
       "ファイルへのアクセスが拒否されました"},
      {"a directory in the way", [] { sim::PutDirectory("C:\\tools\\tobrel.dat"); },
       "ファイルへのアクセスが拒否されました"},
      {"held open, sharing nothing",
       [] {
         sim::PutFile("C:\\tools\\tobrel.dat", "a");
         sim::HoldOpen("C:\\tools\\tobrel.dat", GENERIC_READ, 0);
       },
       "I/O エラー 32"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting);
    sim::Reset();
    c.inject();
    TextFile F;
    AssignFile(F, "C:\\tools\\tobrel.dat");
    try {
      Rewrite(F);
      CloseFile(F);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError &Error) {
      EXPECT_EQ(Error.Message, c.message);
    }
  }
}
