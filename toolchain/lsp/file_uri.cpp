/*
 * Turns a `file:` URI into a local path, and a URI into the key under which a document is looked
 * up. toPath cuts off the query, fragment and host while the text is still encoded and decodes the
 * pieces afterwards, so an escaped "%2F" or "%23" is not taken for a separator. key builds on
 * toPath, so spellings that decode to one path share a key.
 */
#include "lsp/file_uri.h"

namespace tarvik {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "%XX" becomes its byte; a "%" without two hex digits stays as it is.
std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the "%", so "%4" at the end of the text is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// `prefix` must be in lower case: only the letters of `text` are folded before the comparison.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> FileUri::toPath(std::string_view uri)
{
    if (!startsWithNoCase(uri, "file:"))
        return std::nullopt;
    std::string_view rest = uri.substr(5);
    // An unencoded "?" or "#" starts the query or fragment, never the path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string host;
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        host = std::string(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (startsWithNoCase(host, "localhost") && host.size() == 9)
            host.clear();
    }
    // Decoding must come before the drive test: "/c%3A/x" becomes "/c:/x", then "c:/x" and at last
    // "C:/x".
    std::string path = percentDecoded(rest);
    if (!host.empty())
        return "//" + percentDecoded(host) + path;
    // "/C:/x" is the Windows path "C:/x".
    if (path.size() >= 3 && path[0] == '/' && isLetter(path[1]) && path[2] == ':'
        && (path.size() == 3 || path[3] == '/')) {
        path.erase(0, 1);
        if (path[0] >= 'a' && path[0] <= 'z')
            path[0] = static_cast<char>(path[0] - 'a' + 'A');
    }
    return path;
}

std::string FileUri::key(std::string_view uri)
{
    if (const auto path = toPath(uri))
        return "file:" + *path;
    return std::string(uri);
}

} // namespace tarvik
