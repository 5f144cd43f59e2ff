// Messages to the host's windows, each with a limit: a host that is busy
// or hung must not hold the run, and a run that ends waiting for it must
// not open its menu long after the user gave up.
#pragma once

#include "winsys.h"

// How long the host may take to handle one message.
constexpr DWORD kHostAnswerMs = 2000;

// Sends the message to Window and takes its answer in Result. False when
// Window's thread did not handle it within Limit milliseconds, or the
// window refused it or has gone.
bool SendToHost(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, LRESULT &Result,
                DWORD Limit = kHostAnswerMs);

// True when Window's thread gets to its messages within Limit.
bool HostAnswers(HWND Window, DWORD Limit = kHostAnswerMs);
