// A save goes through a temporary file of this process's own, renamed onto
// the file: a fault keeps the old content, and nothing left at any other
// name, by an earlier crash or by another run, makes it write in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ansi_text.h"
#include "classlib/exceptions.h"
#include "classlib/file_replace.h"
#include "classlib/text_file.h"
#include "journal.h"
#include "sim/sim.h"

namespace {

constexpr DWORD kPid = 1234;
constexpr char kFolder[] = "C:\\tools";
constexpr char kFile[] = "C:\\tools\\tobrel.dat";
// The names saves of this process and of another run make.
const std::string kOwnTemporary = std::string(kFile) + ".1234.tmp";
const std::string kOtherRunsTemporary = std::string(kFile) + ".4242.tmp";
constexpr char kStale[] = "C:\\tools\\tobrel.dat.tmp";
const std::string kOld = "old 1\r\nold 2\r\n";
const std::string kNew = "new 1\r\nnew 2\r\nnew 3\r\n";

class FileSave : public ::testing::Test {
 protected:
  void SetUp() override { OldFileOnly(); }

  static void OldFileOnly() {
    sim::Reset();
    sim::SetProcessId(kPid);
    sim::PutFile(kFile, kOld);
  }

  // The folder's files other than the history file, sorted.
  static std::vector<std::string> FilesBesideIt() {
    std::vector<std::string> Files = sim::FilesIn(kFolder);
    Files.erase(std::remove(Files.begin(), Files.end(), kFile), Files.end());
    std::sort(Files.begin(), Files.end());
    return Files;
  }

  static bool WrittenInPlace() {
    return JournalCount(std::string("CreateFileA ") + kFile + " CREATE_ALWAYS") != 0;
  }
};

}  // namespace

TEST_F(FileSave, WritesItsOwnTemporaryFileAndRenamesItOntoTheFile) {
  ReplaceFileContent(kFile, Ansi(kNew));
  EXPECT_EQ(sim::FileBytes(kFile), kNew);
  EXPECT_TRUE(InJournalOrder({"CreateFileA " + kOwnTemporary + " CREATE_NEW",
                              "MoveFileExA " + kOwnTemporary + " " + kFile}));
  EXPECT_FALSE(WrittenInPlace());
  EXPECT_EQ(FilesBesideIt(), std::vector<std::string>{});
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
      // A share gone or a stick pulled out: the bytes never reached it.
      {"flush fails", [] { sim::FailNextFlush(); }, "ストリームへの書き込みエラー"},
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
      ReplaceFileContent(kFile, Ansi(kNew));
      ADD_FAILURE() << "no error";
    } catch (const EStreamError &Error) {
      EXPECT_EQ(Error.Message, c.message);
    }
    EXPECT_EQ(sim::FileBytes(kFile), kOld);
    EXPECT_EQ(FilesBesideIt(), std::vector<std::string>{});
    EXPECT_EQ(sim::OpenFileHandles(), 0);
  }
}

// A scanner, indexer or sync client opens a file just written for a
// moment: the save waits for it, about a second at most, and for nothing
// else.
TEST_F(FileSave, AFileHeldUpForAMomentIsReplacedOnceLetGo) {
  struct Case {
    const char *name;
    std::function<void()> inject;
    bool saved;
    int waitsAtLeastMs, waitsAtMostMs;
  } cases[] = {
      {"held without sharing delete for 300 ms",
       [] { sim::HoldOpen(kFile, GENERIC_READ, FILE_SHARE_READ, 300); }, true, 300, 700},
      {"held for good", [] { sim::HoldOpen(kFile, GENERIC_READ, FILE_SHARE_READ); }, false, 1000,
       1000},
      {"a new file refused for 300 ms",
       [] { sim::DenyCreate(kFolder, ERROR_SHARING_VIOLATION, 300); }, true, 300, 700},
      {"read-only", [] { sim::SetReadOnly(kFile, true); }, false, 0, 0},
      {"no right to create", [] { sim::DenyCreate(kFolder); }, true, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OldFileOnly();
    c.inject();
    bool Saved = true;
    try {
      ReplaceFileContent(kFile, Ansi(kNew));
    } catch (const EStreamError &) {
      Saved = false;
    }
    EXPECT_EQ(Saved, c.saved);
    EXPECT_EQ(sim::FileBytes(kFile), c.saved ? kNew : kOld);
    EXPECT_GE(sim::SleptMilliseconds(), c.waitsAtLeastMs);
    EXPECT_LE(sim::SleptMilliseconds(), c.waitsAtMostMs);
    EXPECT_EQ(FilesBesideIt(), std::vector<std::string>{});
  }
}

TEST_F(FileSave, WhatLiesAtOtherNamesIsPassedOver) {
  struct Case {
    const char *name;
    std::function<void()> arrange;
    std::vector<std::string> leftOver;  // sorted
  } cases[] = {
      {"a stale read-only tobrel.dat.tmp",
       [] {
         sim::PutFile(kStale, "stale\r\n");
         sim::SetReadOnly(kStale, true);
       },
       {kStale}},
      {"a folder named tobrel.dat.tmp", [] { sim::PutDirectory(kStale); }, {}},
      {"a read-only leftover at this run's own name",
       [] {
         sim::PutFile(kOwnTemporary, "stale\r\n");
         sim::SetReadOnly(kOwnTemporary, true);
       },
       {kOwnTemporary}},
      {"a folder at this run's own name", [] { sim::PutDirectory(kOwnTemporary); }, {}},
      {"another run in the middle of its save",
       [] { sim::HoldOpen(kOtherRunsTemporary, GENERIC_WRITE, 0); },
       {kOtherRunsTemporary}},
      {"an earlier run's leftover, cut mid-write",
       [] { sim::PutFile(kOtherRunsTemporary, "ne"); },
       {}},
      {"every name of this run's process id taken by leftovers",
       [] {
         sim::PutFile(kOwnTemporary, "stale\r\n");
         for (int i = 1; i < 16; i++)
           sim::PutFile(std::string(kFile) + ".1234-" + std::to_string(i) + ".tmp", "stale\r\n");
       },
       {}},
      {"names that only look alike",
       [] {
         sim::PutFile("C:\\tools\\tobrel.dat.backup.tmp", "mine");
         sim::PutFile("C:\\tools\\tobrel.dat.12-.tmp", "mine");
         sim::PutFile("C:\\tools\\other.dat.1234.tmp", "mine");
       },
       {"C:\\tools\\other.dat.1234.tmp", "C:\\tools\\tobrel.dat.12-.tmp",
        "C:\\tools\\tobrel.dat.backup.tmp"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OldFileOnly();
    c.arrange();
    ReplaceFileContent(kFile, Ansi(kNew));
    EXPECT_EQ(sim::FileBytes(kFile), kNew);
    EXPECT_FALSE(WrittenInPlace());
    EXPECT_EQ(GetFileAttributesA(kFile) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(FilesBesideIt(), c.leftOver);
    EXPECT_EQ(sim::OpenFileHandles(), 0);
  }
}

// An exe renamed 表示.exe keeps 表示.dat, and its leftovers are told by
// that whole name, though 表's trail byte is "\".
TEST_F(FileSave, AnEarlierRunsLeftoverIsRemovedWhateverCharactersItsNameHas) {
  const std::string File = "C:\\tools\\表示.dat";
  sim::PutFile(File, kOld);
  sim::PutFile(File + ".4242.tmp", "ne");
  ReplaceFileContent(Ansi(File), Ansi(kNew));
  EXPECT_EQ(sim::FileBytes(File), kNew);
  EXPECT_EQ(FilesBesideIt(), std::vector<std::string>{File});
}

TEST_F(FileSave, ALinkedFileKeepsItsLinkAndItsTargetIsReplacedBesideIt) {
  const std::string Target = "D:\\data\\history.dat";
  sim::PutFile(Target, kOld);
  sim::PutLink(kFile, Target);
  ReplaceFileContent(kFile, Ansi(kNew));
  EXPECT_TRUE(sim::IsLink(kFile));
  EXPECT_EQ(sim::FileBytes(Target), kNew);
  EXPECT_EQ(sim::FilesIn("D:\\data"), std::vector<std::string>{Target});
  EXPECT_TRUE(InJournalOrder({"MoveFileExA " + Target + ".1234.tmp " + Target}));
  EXPECT_EQ(sim::OpenFileHandles(), 0);
}

// Only there: anything else that stops the temporary file keeps the file.
TEST_F(FileSave, AFolderThatTakesNoNewFileIsWrittenInPlace) {
  struct Case {
    const char *system;
    DWORD error;  // creating the temporary file fails with it
  } cases[] = {
      {"Windows: access denied", ERROR_ACCESS_DENIED},
      {"Wine: file not found", ERROR_FILE_NOT_FOUND},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.system);
    OldFileOnly();
    sim::DenyCreate(kFolder, c.error);
    EXPECT_NO_THROW(ReplaceFileContent(kFile, Ansi(kNew)));
    EXPECT_EQ(sim::FileBytes(kFile), kNew);
    EXPECT_TRUE(WrittenInPlace());
    EXPECT_EQ(FilesBesideIt(), std::vector<std::string>{});

    sim::SetReadOnly(kFile, true);
    EXPECT_THROW(ReplaceFileContent(kFile, Ansi(kOld)), EFCreateError);
    EXPECT_EQ(sim::FileBytes(kFile), kNew);
  }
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
