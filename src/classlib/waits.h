// Waits bounded by the clock (GetTickCount), not by turns of a loop: a
// loaded machine's sleeps last longer than asked.
#pragma once

#include "winsys.h"

// How often a condition is looked at again.
constexpr DWORD kPollMs = 10;

// Looks at Done every kPollMs until it holds or LimitMs have passed; true
// when it held. Retry, when given, runs before each pause: it asks again
// for what Done waits to see.
template <class Condition, class Action>
bool WaitUntil(DWORD LimitMs, Condition Done, Action Retry) {
  const DWORD Start = GetTickCount();
  while (!Done()) {
    if (GetTickCount() - Start >= LimitMs) return false;
    Retry();
    Sleep(kPollMs);
  }
  return true;
}

template <class Condition>
bool WaitUntil(DWORD LimitMs, Condition Done) {
  return WaitUntil(LimitMs, Done, [] {});
}

// Tries Attempt again, after pauses that double from kPollMs, while it
// fails with an error Momentary accepts, until LimitMs have passed in all.
// True once it succeeded; GetLastError then tells the last failure.
template <class Action, class Refusal>
bool TryFor(DWORD LimitMs, Action Attempt, Refusal Momentary) {
  const DWORD Start = GetTickCount();
  DWORD Pause = kPollMs;
  while (!Attempt()) {
    const DWORD Spent = GetTickCount() - Start;
    if (Spent >= LimitMs || !Momentary(GetLastError())) return false;
    Sleep(Pause < LimitMs - Spent ? Pause : LimitMs - Spent);
    Pause *= 2;
  }
  return true;
}
