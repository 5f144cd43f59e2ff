#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ansi_text.h"
#include "classlib/forms.h"
#include "hostlink/host_control.h"
#include "journal.h"
#include "picker/run_identity.h"
#include "sim/sim.h"

namespace {

class HostControl : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }

  // As a run does it, with nothing held in between; nothing when the host
  // may not be read.
  static std::optional<AnsiString> Capture() {
    if (!ActivateHost()) return std::nullopt;
    return CaptureQueryText(CaptureLockName, nullptr, nullptr);
  }
};

}  // namespace

TEST_F(HostControl, CaptureBringsTheHostForwardAndReadsItsQueryField) {
  struct Case {
    const char *name;
    void (*arrange)();  // once the host runs
  } cases[] = {
      {"host in front", [] {}},
      {"another application in front", [] { sim::StartOtherApp("Notepad", "memo"); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    sim::Host Host = sim::StartHost("red green blue");
    c.arrange();
    EXPECT_EQ(Capture(), "red green blue");
    EXPECT_EQ(HostWindow, Host.window);
    EXPECT_EQ(GetForegroundWindow(), Host.window);
    // The user sees the host's query field focused, and that is what was read.
    EXPECT_EQ(sim::FocusOf(sim::kHostThread), Host.field);
    EXPECT_EQ(TargetControl, Host.field);
    EXPECT_EQ(TargetTextEnd, 15);
    EXPECT_EQ(sim::SleptMilliseconds(), 100);
    EXPECT_EQ(sim::AttachedThreads(), 0);
  }
}

TEST_F(HostControl, TheFocusIsTakenWhileAttachedToTheHostAndTheAttachmentUndone) {
  sim::StartHost("q");
  Capture();
  EXPECT_TRUE(InJournalOrder({"AttachThreadInput 1 2 1", "GetFocus", "AttachThreadInput 1 2 0"}));
  EXPECT_EQ(sim::AttachedThreads(), 0);
}

TEST_F(HostControl, LongFieldsAreCutToTheBufferButReplacedWhole) {
  struct Case {
    const char *name;
    std::string field;
    std::string query;
    std::string replacement;
  } cases[] = {
      {"255 bytes", std::string(255, 'a'), std::string(255, 'a'), "new"},
      {"256 bytes", std::string(256, 'b'), std::string(255, 'b'), "new"},
      {"300 bytes", std::string(300, 'c'), std::string(255, 'c'), "new"},
      {"replaced by nothing", "red green", "red green", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    sim::Host Host = sim::StartHost(c.field);
    EXPECT_EQ(Capture(), Ansi(c.query));
    EXPECT_EQ(TargetTextEnd, static_cast<int>(c.field.size()) + 1);
    ReplaceTargetText(Ansi(c.replacement));
    EXPECT_EQ(sim::TextOf(Host.field), c.replacement);
  }
}

TEST_F(HostControl, NothingToReadIsNoError) {
  struct Case {
    const char *name;
    std::string field;
    bool answers;
    std::string fieldAfter;  // once "x" has replaced the target's text
  } cases[] = {
      {"empty field", "", true, "x"},
      {"field does not answer", "text", false, "text"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    sim::Host Host = sim::StartHost(c.field);
    sim::SetAnswering(Host.field, c.answers);
    EXPECT_EQ(Capture(), "");
    EXPECT_EQ(TargetControl, Host.field);
    ReplaceTargetText("x");
    EXPECT_EQ(sim::TextOf(Host.field), c.fieldAfter);
    EXPECT_EQ(sim::TextOf(Host.other), "Search");  // no other control is reached
  }
}

TEST_F(HostControl, WhatIsCapturedWhenAltKReachesNoQueryField) {
  struct Case {
    const char *name;
    HWND (*arrange)();  // the control that must be read
    std::string query;
    bool hostFound;
  } cases[] = {
      {"nothing on the desktop: no control", [] { return HWND{}; }, "", false},
      // A host that ignores Alt+K leaves the focus where it was.
      {"a host that ignores Alt+K: whatever has the focus",
       [] {
         const sim::Host Host = sim::StartHost("text");
         sim::SetHostIgnoresAltK(true);
         return Host.other;
       },
       "Search", true},
      {"no host: the foreground program's focused field",
       [] { return sim::StartOtherApp("Notepad", "some text").field; }, "some text", false},
      // A form of the program's class holds no query, whatever its caption.
      {"no host, an earlier run's form keeping the focus: nothing",
       [] {
         sim::StartOtherRun(false, "C:\\tools\\tobrel.dat", "first");
         return HWND{};
       },
       "", false},
      // A caption is all such a window gives: never a query, whatever its
      // class.
      {"no host, another program's window keeping the focus itself: nothing",
       [] {
         sim::StartOtherApp("Secret Caption", "", true);
         return HWND{};
       },
       "", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    const HWND Target = c.arrange();
    EXPECT_EQ(Capture(), Ansi(c.query));
    EXPECT_EQ(HostWindow != nullptr, c.hostFound);
    EXPECT_EQ(TargetControl, Target);
    EXPECT_EQ(TargetTextEnd, static_cast<int>(c.query.size()) + 1);
    EXPECT_EQ(sim::AttachedThreads(), 0);
  }
}

TEST_F(HostControl, OwnForegroundWindowIsReadWithoutAttaching) {
  // Attaching to one's own thread fails; the own focus is used instead.
  TForm Form(nullptr, "TestForm");
  SetForegroundWindow(Form.Handle());
  EXPECT_EQ(GetForeignFocus(), Form.Handle());
  EXPECT_EQ(sim::AttachedThreads(), 0);
}

TEST_F(HostControl, AReplacementAfterTheHostHasGoneReachesNoOtherWindow) {
  sim::StartHost("red green");
  Capture();
  sim::CloseHost();
  sim::Host Next = sim::StartHost("next host");
  ReplaceTargetText("gone");
  EXPECT_EQ(sim::TextOf(Next.field), "next host");
  EXPECT_EQ(sim::TextOf(Next.other), "Search");
}

TEST_F(HostControl, AReplacementToAHungHostGivesUpAfterItsLimit) {
  sim::Host Host = sim::StartHost("red green");
  Capture();
  const int Before = sim::SleptMilliseconds();
  sim::HostBusy(Before, sim::kForever);
  ReplaceTargetText("new");
  // One limit, for the selection: the replacement is not sent after it.
  EXPECT_EQ(sim::SleptMilliseconds() - Before, 2000);
  EXPECT_EQ(JournalCount("EM_REPLACESEL"), 0);
  EXPECT_EQ(sim::TextOf(Host.field), "red green");
}
