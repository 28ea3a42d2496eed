#pragma once

#include <filesystem>
#include <string>

namespace tarvik {

// A path from UTF-8 text (on Windows std::string paths would be read in the
// ANSI code page instead).
std::filesystem::path pathFromUtf8(const std::string& utf8Path);

// Reads a whole regular file; false when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& content);

} // namespace tarvik
