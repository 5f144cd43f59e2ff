// Runs the whole program, from its entry, on a fresh simulated desktop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim.h"

constexpr char kProgram[] = "C:\\tools\\tobrel.exe";
constexpr char kHistoryFile[] = "C:\\tools\\tobrel.dat";

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }

  // Starts the program with these command-line parameters and returns its
  // exit code once it has ended.
  int Run(const std::string &Parameters = "") {
    sim::SetCommandLine(std::string(kProgram) + (Parameters.empty() ? "" : " " + Parameters));
    return WinMain(nullptr, nullptr, nullptr, 0);
  }

  static std::vector<std::string> ShownCaptions() {
    std::vector<std::string> Captions;
    if (sim::Menus().empty()) return Captions;
    for (const sim::MenuEntry &Entry : sim::Menus().back().entries)
      Captions.push_back(Entry.caption);
    return Captions;
  }

  static std::string History() { return sim::FileBytes(kHistoryFile).value_or("<none>"); }

  // True when the journal holds a line starting with `First` before one
  // starting with `Then`.
  static bool Before(const std::string &First, const std::string &Then) {
    int A = sim::Find(First);
    int B = sim::Find(Then);
    return A >= 0 && B >= 0 && A < B;
  }
};

using Lines = std::vector<std::string>;
