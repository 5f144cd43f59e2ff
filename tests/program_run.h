// Runs the whole program, from its entry, on a fresh simulated desktop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classlib/application.h"
#include "journal.h"
#include "sim/sim.h"

constexpr char kProgram[] = "C:\\tools\\tobrel.exe";
constexpr char kHistoryFile[] = "C:\\tools\\tobrel.dat";

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override { NewProcess(); }

  // The one reset between runs: a fresh desktop, and the application as a
  // newly started process finds it.
  static void NewProcess() {
    sim::Reset();
    Application->ShowMainForm = true;
  }

  // Starts the program with these command-line parameters and returns its
  // exit code once it has ended, having checked that it left no menu,
  // font, window, screen device context, file, mutex or process handle
  // alive, no mutex held and no input attachment.
  static int Run(const std::string &Parameters = "") {
    sim::SetCommandLine(std::string(kProgram) + (Parameters.empty() ? "" : " " + Parameters));
    const int ExitCode = WinMain(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(sim::LiveMenus(), 0) << "menus left alive";
    EXPECT_EQ(sim::LiveFonts(), 0) << "fonts left alive";
    EXPECT_EQ(sim::LiveWindows(), 0) << "windows left alive";
    EXPECT_EQ(sim::LiveScreenDCs(), 0) << "screen device contexts left alive";
    EXPECT_EQ(sim::OpenFileHandles(), 0) << "file handles left open";
    EXPECT_EQ(sim::LiveKernelObjects(), 0) << "mutex or process handles left open";
    EXPECT_EQ(sim::MutexesHeld(), 0) << "mutexes left held";
    EXPECT_EQ(sim::AttachedThreads(), 0) << "input attachments left in force";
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

  // True when a window of the program was ever on the screen.
  static bool AnyWindowShown() {
    const std::vector<sim::ProgramWindow> Windows = sim::ProgramWindows();
    return std::any_of(Windows.begin(), Windows.end(),
                       [](const sim::ProgramWindow &Window) { return Window.everShown; });
  }
};

using Lines = std::vector<std::string>;
