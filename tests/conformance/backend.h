// What each backend does around a case: the world made fresh before it,
// and under Wine what it left (peers, windows, classes, files) undone after.
#pragma once

namespace conformance {

void StartCase();
void EndCase();

}  // namespace conformance
