#pragma once

#include <filesystem>
#include <string>

namespace vesk::test {

// Where the rendering tests leave the pictures they drew, for people to look at: NAME.png in
// build/test-output/look, whose folder is made on the way.
inline std::string lookPicturePath(const std::string& name)
{
    const std::filesystem::path folder = std::string(VESK_TEST_OUTPUT_DIR) + "/look";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

}  // namespace vesk::test
