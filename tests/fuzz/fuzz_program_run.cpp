// A whole run on the simulated desktop: any command line, field text,
// history and choice; the run ends, leaves nothing behind, and a chosen
// entry's text is what the field receives.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../new_process.h"
#include "sim/sim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  FuzzedDataProvider Input(Data, Size);
  const std::string Parameters = Input.ConsumeRandomLengthString(64);
  std::string Field = Input.ConsumeRandomLengthString(400);
  // An edit control holds no NUL.
  Field.erase(std::remove(Field.begin(), Field.end(), '\0'), Field.end());
  const int Choice = Input.ConsumeIntegralInRange<int>(-2, 24);
  const bool Answers = Input.ConsumeBool();
  const std::string File = Input.ConsumeRemainingBytesAsString();

  NewProcess();
  sim::SetCommandLine("C:\\tools\\tobrel.exe " + Parameters);
  sim::PutFile("C:\\tools\\tobrel.dat", File);
  const sim::Host Host = sim::StartHost(Field);
  sim::SetAnswering(Host.field, Answers);
  if (Choice >= 0) sim::ChooseEntry(Choice);

  if (WinMain(nullptr, nullptr, nullptr, 0) != 0) std::abort();

  if (sim::Hung() || sim::QuitCode() != 0) std::abort();
  if (!LeftAlive().empty()) std::abort();

  std::string Want = Field;
  if (!sim::Menus().empty() && Choice >= 0) {
    const auto &Entries = sim::Menus().back().entries;
    if (Choice < static_cast<int>(Entries.size()) && Answers &&
        !(Entries[static_cast<size_t>(Choice)].flags & MF_SEPARATOR))
      Want = Entries[static_cast<size_t>(Choice)].caption;
  }
  if (sim::TextOf(Host.field) != Want) std::abort();
  return 0;
}
