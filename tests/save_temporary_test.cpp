// The save's temporary file is this run's own: nothing left at any other
// name, by an earlier crash or by another run, makes it write in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "classlib/file_replace.h"
#include "journal.h"
#include "sim/sim.h"

namespace {

constexpr char kFolder[] = "C:\\tools";
constexpr char kFile[] = "C:\\tools\\tobrel.dat";
// A plain name without a process id. The tests put things here to show that the save does not
// depend on it.
constexpr char kStale[] = "C:\\tools\\tobrel.dat.tmp";
const std::string kOld = "old\r\n";
const std::string kNew = "new 1\r\nnew 2\r\n";

// The temporary file a save of process `Id` creates (0: the program's
// usual id), seen in the journal of one save.
std::string TemporaryNameOf(DWORD Id = 0) {
  // Starts from an empty simulation, so a caller must ask for names before it arranges its own
  // files.
  sim::Reset();
  if (Id != 0) sim::SetProcessId(Id);
  ReplaceFileContent(kFile, kNew);
  const std::string Prefix = std::string("CreateFileA ") + kFolder;
  for (const std::string &Line : sim::Journal()) {
    const std::string Suffix = " CREATE_NEW";
    // The line must be longer than the suffix before compare subtracts the lengths, or the
    // unsigned difference would wrap around.
    if (Line.rfind(Prefix, 0) == 0 && Line.size() > Suffix.size() &&
        Line.compare(Line.size() - Suffix.size(), Suffix.size(), Suffix) == 0)
      return Line.substr(12, Line.size() - 12 - Suffix.size());
  }
  // An empty result means that the save created no new file in the folder.
  return "";
}

// Opening the history file itself with CREATE_ALWAYS is the mark of a save that did not go through
// a temporary file.
bool WrittenInPlace() {
  return std::find(sim::Journal().begin(), sim::Journal().end(),
                   std::string("CreateFileA ") + kFile + " CREATE_ALWAYS") != sim::Journal().end();
}

}  // namespace

TEST(SaveTemporary, WhatLiesAtOtherNamesIsPassedOver) {
  // Both names are learned before the loop, because each lookup resets the simulation and runs a
  // save of its own.
  const std::string Own = TemporaryNameOf();
  const std::string OtherRuns = TemporaryNameOf(4242);
  ASSERT_FALSE(Own.empty());
  ASSERT_NE(Own, kStale);
  ASSERT_NE(OtherRuns, Own);

  struct Case {
    const char *name;
    std::function<void()> arrange;
    // Leftovers that the save cannot or must not remove; a case with an empty list expects the
    // leftover files to be cleaned up.
    std::vector<std::string> leftOver;  // besides the history file
  } cases[] = {
      {"a stale read-only tobrel.dat.tmp",
       [] {
         sim::PutFile(kStale, "stale\r\n");
         sim::SetReadOnly(kStale, true);
       },
       {kStale}},
      {"a folder named tobrel.dat.tmp", [] { sim::PutDirectory(kStale); }, {}},
      {"a read-only leftover at this run's own name",
       [&] {
         sim::PutFile(Own, "stale\r\n");
         sim::SetReadOnly(Own, true);
       },
       {Own}},
      {"a folder at this run's own name", [&] { sim::PutDirectory(Own); }, {}},
      {"another run in the middle of its save",
       [&] { sim::HoldOpen(OtherRuns, GENERIC_WRITE, 0); },
       {OtherRuns}},
      {"an earlier run's leftover, cut mid-write", [&] { sim::PutFile(OtherRuns, "ne"); }, {}},
      {"every name of this run's process id taken by leftovers",
       [&] {
         sim::PutFile(Own, "stale\r\n");
         // Together with Own this takes 16 names, the plain one and the suffixes -1 to -15, and
         // the save must still find a way that is not in place.
         for (int i = 1; i < 16; i++)
           sim::PutFile(
               std::string(kFile) + "." + std::to_string(1001) + "-" + std::to_string(i) + ".tmp",
               "stale\r\n");
       },
       {}},
      {"names that only look alike",
       [] {
         // None of these has the form of a temporary name: backup is no process id, 12- lacks the
         // number after its dash, and other.dat is another file. They must survive the clean-up.
         sim::PutFile("C:\\tools\\tobrel.dat.backup.tmp", "mine");
         sim::PutFile("C:\\tools\\tobrel.dat.12-.tmp", "mine");
         sim::PutFile("C:\\tools\\other.dat.1234.tmp", "mine");
       },
       {"C:\\tools\\tobrel.dat.backup.tmp", "C:\\tools\\tobrel.dat.12-.tmp",
        "C:\\tools\\other.dat.1234.tmp"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    sim::PutFile(kFile, kOld);
    c.arrange();
    ReplaceFileContent(kFile, kNew);
    EXPECT_EQ(sim::FileBytes(kFile), kNew);
    EXPECT_FALSE(WrittenInPlace());
    // A moved file keeps its read-only flag, so reusing a read-only leftover would show up here.
    EXPECT_EQ(GetFileAttributesA(kFile) & FILE_ATTRIBUTE_READONLY, 0u);
    std::vector<std::string> Files = sim::FilesIn(kFolder), Want = c.leftOver;
    Want.push_back(kFile);
    // Both lists are sorted so that the order in which the folder is listed does not matter.
    std::sort(Files.begin(), Files.end());
    std::sort(Want.begin(), Want.end());
    EXPECT_EQ(Files, Want);
    EXPECT_EQ(sim::OpenFileHandles(), 0);
  }
}

TEST(SaveTemporary, ALinkedFileKeepsItsLinkAndItsTargetIsReplacedBesideIt) {
  sim::Reset();
  const std::string Target = "D:\\data\\history.dat";
  sim::PutFile(Target, kOld);
  sim::PutLink(kFile, Target);
  ReplaceFileContent(kFile, kNew);
  EXPECT_TRUE(sim::IsLink(kFile));
  EXPECT_EQ(sim::FileBytes(Target), kNew);
  EXPECT_EQ(sim::FilesIn("D:\\data"), std::vector<std::string>{Target});
  // The temporary file lies in the target's folder on D:, not beside the link on C:, so the move
  // stays within one volume and replaces the target, not the link.
  EXPECT_TRUE(InJournalOrder({"MoveFileExA " + Target + ".1001.tmp " + Target}));
  EXPECT_EQ(sim::OpenFileHandles(), 0);
}

TEST(SaveTemporary, OnlyAFolderThatTakesNoNewFileIsWrittenInPlace) {
  sim::Reset();
  sim::PutFile(kFile, kOld);
  // With no new file possible in the folder, writing over the old file is the one way left to
  // save.
  sim::DenyCreate(kFolder);
  ReplaceFileContent(kFile, kNew);
  EXPECT_EQ(sim::FileBytes(kFile), kNew);
  EXPECT_TRUE(WrittenInPlace());
}
