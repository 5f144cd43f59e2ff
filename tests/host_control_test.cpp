#include <gtest/gtest.h>

#include <algorithm>

#include "hostlink/host_control.h"
#include "sim/sim.h"

namespace {

class HostControl : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
};

}  // namespace

TEST_F(HostControl, CaptureActivatesTheHostPressesAltKAndReadsTheField) {
  sim::Host Host = sim::StartHost("red green blue");
  EXPECT_EQ(CaptureQueryText(), "red green blue");
  EXPECT_EQ(HostWindow, Host.window);
  EXPECT_EQ(TargetControl, Host.field);
  EXPECT_EQ(TargetTextEnd, 15);

  const char *steps[] = {"FindWindowA VQWindow", "SetForegroundWindow host", "BringWindowToTop host",
                         "keybd_event 12 down",  "keybd_event 4B down",      "keybd_event 4B up",
                         "keybd_event 12 up",    "Sleep 100",                "AttachThreadInput",
                         "GetFocus",             "AttachThreadInput",        "SendMessageA WM_GETTEXTLENGTH",
                         "SendMessageA WM_GETTEXT 15"};
  int At = -1;
  for (const char *step : steps) {
    SCOPED_TRACE(step);
    auto &J = sim::Journal();
    auto Next = std::find_if(J.begin() + (At + 1), J.end(),
                             [&](const std::string &Line) { return Line.rfind(step, 0) == 0; });
    ASSERT_NE(Next, J.end());
    At = static_cast<int>(Next - J.begin());
  }
  EXPECT_EQ(sim::AttachedThreads(), 0);
  EXPECT_EQ(sim::SleptMilliseconds(), 100);
}

TEST_F(HostControl, LongFieldsAreCutToTheBufferButReplacedWhole) {
  struct Case {
    const char *name;
    std::string field;
    std::string query;
  } cases[] = {
      {"255 bytes", std::string(255, 'a'), std::string(255, 'a')},
      {"256 bytes", std::string(256, 'b'), std::string(255, 'b')},
      {"300 bytes", std::string(300, 'c'), std::string(300, 'c').substr(0, 255)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    sim::Host Host = sim::StartHost(c.field);
    EXPECT_EQ(CaptureQueryText(), c.query);
    EXPECT_EQ(TargetTextEnd, static_cast<int>(c.field.size()) + 1);
    ReplaceTargetText("new");
    EXPECT_EQ(sim::TextOf(Host.field), "new");
  }
}

TEST_F(HostControl, NothingToReadIsNoError) {
  struct Case {
    const char *name;
    void (*arrange)();
  } cases[] = {
      {"empty field", [] { sim::StartHost(""); }},
      {"field does not answer", [] { sim::SetAnswering(sim::StartHost("text").field, false); }},
      {"no host and nothing in the foreground", [] {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    c.arrange();
    EXPECT_EQ(CaptureQueryText(), "");
    EXPECT_EQ(sim::AttachedThreads(), 0);
    ReplaceTargetText("x");  // must not reach any other control
  }
}

TEST_F(HostControl, WhateverHasTheFocusIsRead) {
  // A host that ignores Alt+K leaves the focus where it was.
  sim::Host Host = sim::StartHost("text");
  sim::SetHostIgnoresAltK(true);
  EXPECT_EQ(CaptureQueryText(), sim::TextOf(Host.other));
  EXPECT_EQ(TargetControl, Host.other);
}

TEST_F(HostControl, WithoutAHostTheForegroundProgramsFocusedFieldIsUsed) {
  sim::Host Other = sim::StartOtherApp("Notepad", "some text");
  EXPECT_EQ(CaptureQueryText(), "some text");
  EXPECT_EQ(HostWindow, nullptr);
  EXPECT_EQ(TargetControl, Other.field);
  EXPECT_EQ(sim::AttachedThreads(), 0);
}

TEST_F(HostControl, OwnForegroundWindowIsReadWithoutAttaching) {
  // Attaching to one's own thread fails; the own focus is used instead.
  EXPECT_EQ(GetForeignFocus(), sim::FocusOf(sim::kProgramThread));
  EXPECT_EQ(sim::AttachedThreads(), 0);
}

TEST_F(HostControl, ReplacementSelectsPastTheCapturedEnd) {
  sim::Host Host = sim::StartHost("red green");
  CaptureQueryText();
  ReplaceTargetText("");
  EXPECT_NE(sim::Find("EM_SETSEL 0 10"), -1);
  EXPECT_EQ(sim::TextOf(Host.field), "");

  sim::CloseHost();
  ReplaceTargetText("gone");  // the host has gone: no effect, no error
}
