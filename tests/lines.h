// Lines of text in order: of a file, a menu or a list, as tests compare them.
#pragma once

#include <string>
#include <vector>

using Lines = std::vector<std::string>;
