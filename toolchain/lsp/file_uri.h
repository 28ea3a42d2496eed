#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

// `file:` URIs as editors send them: percent-encoded or not ("नमुना%20प्रोजेक्ट"
// and "नमुना प्रोजेक्ट" alike), with a Windows drive letter ("file:///C:/…",
// "file:///c%3A/…") or a UNC host ("file://server/share/…").
class FileUri {
public:
    // The local path in UTF-8 with "/" separators ("C:/x/y.tvk" for a drive
    // letter, "//server/share/y.tvk" for a host); nothing for other schemes.
    static std::optional<std::string> toPath(std::string_view uri);
    // What identifies the document: the same for every spelling of one file
    // URI (the drive letter's case included), else the URI itself.
    static std::string key(std::string_view uri);
};

} // namespace tarvik
