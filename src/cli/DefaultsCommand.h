#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vesk {

// `vesk defaults read [KEY]`, `write KEY -bool|-int|-float|-string VALUE`, `delete KEY`,
// each with an optional `--suite NAME`. Returns the exit status.
int runDefaultsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace vesk
