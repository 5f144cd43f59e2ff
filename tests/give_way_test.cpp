// A later run's request, taken at each place docs/overlapping-runs.md
// lists: a run asked before its menu never opens one, and never presses
// Alt+K once its turn to capture has come; one asked in its menu closes it
// as Escape would; one showing its error stays.
#include <climits>
#include <functional>
#include <optional>

#include "program_run.h"

TEST_F(ProgramRun, ALaterRunsRequestIsTakenAtEachPlace) {
  struct Case {
    const char *place;
    std::function<void()> arrange;
    int keys;  // keybd_event calls: Alt+K is four
    size_t menus;
    std::optional<LRESULT> answer;  // to a request sent to its run window
    bool formShown;
    std::string file;
    int sleptBelowMs = INT_MAX;
  } cases[] = {
      // Started by the keys repeating, the later run asks through the
      // register: this one has no window before Alt+K. It stops waiting
      // once asked, so the later run need not wait for it.
      {"the key wait, by its entry",
       [] {
         sim::PutFile(kHistoryFile, "h1\r\n");
         sim::HoldKey(VK_LCONTROL, 500);
         sim::HoldKey(VK_LMENU, 500);
         sim::LaterRunAsks(true);
       },
       0, 0, std::nullopt, false, "h1\r\n", 500},
      // Runs of a burst wait in turn for their captures: asked meanwhile,
      // it gives way as its turn comes, or the later run would wait for
      // each of their captures in turn.
      {"its turn to capture, by its entry",
       [] {
         sim::PutFile(kHistoryFile, "h1\r\n");
         sim::AnotherRunCaptures(true, 300);
         sim::LaterRunAsks(true);
       },
       0, 0, std::nullopt, false, "h1\r\n"},
      // Looking for the others and taking one's own entry go together, or
      // two runs started at once both miss each other.
      {"the start-up lock, a later run started together",
       [] {
         sim::PutFile(kHistoryFile, "h1\r\n");
         sim::LaterRunStartsTogether();
       },
       0, 0, std::nullopt, false, "h1\r\n"},
      // It never presses Alt+K, which would reach the later run's host.
      {"before it has a window, posted",
       [] { sim::LaterRunPostsItsRequest(sim::Posted::kBeforeItHasAWindow); }, 0, 0, std::nullopt,
       false, "<none>"},
      // Its menu would take the foreground from the later run's capture.
      {"just before its menu, posted",
       [] { sim::LaterRunPostsItsRequest(sim::Posted::kBeforeItsMenu); }, 4, 0, std::nullopt, false,
       "red green\r\n"},
      // The entry the user was about to choose is not chosen; the history
      // is saved all the same.
      {"its menu, posted", [] { sim::LaterRunPostsItsRequest(sim::Posted::kInItsMenu); }, 4, 1,
       std::nullopt, false, "red green\r\n"},
      {"its menu, sent to its run window", [] { sim::LaterRunAsks(); }, 4, 1, TRUE, false,
       "red green\r\n"},
      {"its menu, the shortcut key that started it pressed again",
       [] {
         constexpr WORD kCtrlAltQ = 0x0651;  // HOTKEYF_CONTROL | HOTKEYF_ALT, 'Q'
         sim::PutFile(kHistoryFile, "h1\r\n");
         sim::StartedByShortcutKey(kCtrlAltQ);
         sim::ShortcutKeyPressedInTheMenu();
       },
       4, 1, TRUE, false, "red green\r\nh1\r\n"},
      {"its error box, sent: it stays",
       [] {
         sim::PutDirectory(kHistoryFile);
         sim::LaterRunAsks();
       },
       4, 0, FALSE, true, "<none>"},
      // Its box comes before Alt+K, where it has made no window yet: it
      // answers from one all the same, and the later run need not wait.
      {"its error box before the capture, sent: it stays",
       [] {
         sim::HostRunsAsAdministrator();
         sim::LaterRunAsks();
       },
       0, 0, FALSE, true, "<none>"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.place);
    NewProcess();
    sim::Host Host = sim::StartHost("red green");
    sim::ChooseEntry(1);
    c.arrange();
    EXPECT_EQ(Run("1 1"), 0);
    EXPECT_TRUE(sim::LaterRunAsked());
    EXPECT_EQ(JournalCount("keybd_event"), c.keys);
    EXPECT_EQ(sim::Menus().size(), c.menus);
    EXPECT_EQ(sim::LaterRunAnswer(), c.answer);
    EXPECT_EQ(AnyWindowShown(), c.formShown);
    EXPECT_EQ(sim::TextOf(Host.field), "red green");
    EXPECT_EQ(History(), c.file);
    EXPECT_TRUE(sim::Beeps().empty());  // the later run does the work
    EXPECT_LT(sim::SleptMilliseconds(), c.sleptBelowMs);
  }
}
