// What each backend does around a case: the world made fresh before it,
// and under Wine what it left (peers, windows, classes, files) undone after.
#pragma once

#include <string>

namespace conformance {

// `name` is the case's, told if it hangs.
void StartCase(const std::string &name);
void EndCase();

}  // namespace conformance
