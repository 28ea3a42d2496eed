/*
 * Converts UTF-8 text to native paths and loads whole files into memory.
 */
#include "lang/file_io.h"

#include <fstream>
#include <iterator>

namespace tarvik {

std::filesystem::path pathFromUtf8(const std::string& utf8Path)
{
    return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

bool readWholeFile(const std::filesystem::path& path, std::string& content)
{
    std::error_code error;
    // Directories are refused first, since some platforms open them as streams; the error_code
    // overload keeps this test from throwing.
    if (std::filesystem::is_directory(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    try {
        content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return false;
    }
    return !file.bad();
}

} // namespace tarvik
