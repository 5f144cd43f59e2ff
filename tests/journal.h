// The simulated desktop's journal, for the few behaviours where the order
// or the number of calls is itself the behaviour. Everything else is read
// from the desktop's state.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "sim/sim.h"

// Lines starting with these prefixes stand in the journal in this order,
// each after the one before.
inline ::testing::AssertionResult InJournalOrder(std::initializer_list<std::string> Prefixes) {
  const std::vector<std::string> &Entries = sim::Journal();
  std::size_t At = 0;
  for (const std::string &Prefix : Prefixes) {
    while (At < Entries.size() && Entries[At].compare(0, Prefix.size(), Prefix) != 0) ++At;
    if (At == Entries.size()) {
      ::testing::AssertionResult Failure = ::testing::AssertionFailure();
      Failure << "no \"" << Prefix << "\" where expected in the journal:";
      for (const std::string &Line : Entries) Failure << "\n  " << Line;
      return Failure;
    }
    ++At;
  }
  return ::testing::AssertionSuccess();
}

// How many journal lines start with Prefix.
inline int JournalCount(const std::string &Prefix) {
  int Count = 0;
  for (const std::string &Line : sim::Journal())
    Count += Line.compare(0, Prefix.size(), Prefix) == 0;
  return Count;
}
