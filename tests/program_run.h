// Runs the whole program, from its entry, on a fresh simulated desktop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "journal.h"
#include "lines.h"
#include "new_process.h"
#include "sim/sim.h"

constexpr char kProgram[] = "C:\\tools\\tobrel.exe";
constexpr char kHistoryFile[] = "C:\\tools\\tobrel.dat";

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override { NewProcess(); }

  static void NewProcess() { ::NewProcess(); }

  // Starts the program with these command-line parameters and returns its
  // exit code once it has ended, having checked that it left nothing alive.
  static int Run(const std::string &Parameters = "") {
    sim::SetCommandLine(std::string(kProgram) + (Parameters.empty() ? "" : " " + Parameters));
    const int ExitCode = WinMain(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(LeftAlive(), "");
    return ExitCode;
  }

  static std::vector<std::string> ShownCaptions() {
    std::vector<std::string> Captions;
    if (sim::Menus().empty()) return Captions;
    for (const sim::MenuEntry &Entry : sim::Menus().back().entries)
      Captions.push_back(Entry.caption);
    return Captions;
  }

  static std::string History() { return sim::FileBytes(kHistoryFile).value_or("<none>"); }

  // The windows of the program that were ever on the screen.
  static std::vector<sim::ProgramWindow> ShownWindows() {
    std::vector<sim::ProgramWindow> Shown;
    for (const sim::ProgramWindow &Window : sim::ProgramWindows())
      if (Window.everShown) Shown.push_back(Window);
    return Shown;
  }
  static bool AnyWindowShown() { return !ShownWindows().empty(); }
};
