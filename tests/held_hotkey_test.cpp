// Started from a hotkey the user still holds: the run waits for the keys
// to be let go before it presses Alt+K, which the host would otherwise
// take as another combination, and gives up, touching nothing, when they
// stay down.
#include <string>
#include <vector>

#include "program_run.h"

namespace {

constexpr int kReleasedBeforeStart = 0;
constexpr int kLetGoDuringTheWait = 50;
constexpr int kHeldPastTheLimit = 1500;

}  // namespace

TEST_F(ProgramRun, AltKWaitsUntilTheHotkeyIsLetGo) {
  struct Case {
    const char *name;
    std::vector<BYTE> keys;
  } cases[] = {
      {"Ctrl+Alt", {VK_LCONTROL, VK_LMENU}},
      {"Ctrl+Shift", {VK_RCONTROL, VK_LSHIFT}},
      {"Shift+Alt", {VK_RSHIFT, VK_RMENU}},
      {"left Windows key", {VK_LWIN}},
      {"right Windows key", {VK_RWIN}},
      // Hotkeys of one modifier, such as Shift+F1: the host would take the
      // K as Shift+Alt+K or Ctrl+Alt+K and leave its focus where it was.
      {"Shift alone", {VK_LSHIFT}},
      {"right Ctrl alone", {VK_RCONTROL}},
  };
  for (const Case &c : cases) {
    for (int releaseAt : {kReleasedBeforeStart, kLetGoDuringTheWait, kHeldPastTheLimit}) {
      SCOPED_TRACE(std::string(c.name) + " let go at " + std::to_string(releaseAt) + " ms");
      NewProcess();
      sim::PutFile(kHistoryFile, "h1\r\n");
      const sim::Host Host = sim::StartHost("red green");
      for (BYTE vk : c.keys) sim::HoldKey(vk, releaseAt);
      sim::ChooseEntry(0);
      EXPECT_EQ(Run("1 1"), 0);

      EXPECT_EQ(sim::TextOf(Host.other), "Search");
      EXPECT_FALSE(AnyWindowShown());
      EXPECT_FALSE(sim::Hung());
      if (releaseAt == kHeldPastTheLimit) {
        // Nothing pressed, nothing read, nothing written.
        EXPECT_EQ(JournalCount("keybd_event"), 0);
        EXPECT_TRUE(sim::Menus().empty());
        EXPECT_EQ(sim::TextOf(Host.field), "red green");
        EXPECT_EQ(History(), "h1\r\n");
        EXPECT_EQ(sim::SleptMilliseconds(), 1000);
        EXPECT_EQ(sim::Beeps(), std::vector<UINT>{MB_ICONWARNING});
      } else {
        EXPECT_EQ(ShownCaptions(), (Lines{"red", "green", "-", "red green", "h1"}));
        EXPECT_EQ(sim::TextOf(Host.field), "red");
        EXPECT_EQ(History(), "red green\r\nh1\r\n");
        // Pressed within a poll of the release, and no later.
        EXPECT_EQ(sim::SleptMilliseconds(), 100 + releaseAt);
        EXPECT_TRUE(sim::KeysDown().empty());
        EXPECT_TRUE(sim::Beeps().empty());
      }
    }
  }
}
