#pragma once

#include "lang/source_pos.h"
#include "lang/value.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// The functions every program can call without defining them: printing,
// input, lists, conversions and files.
class Builtins {
public:
    static constexpr std::size_t kMaxArgs = 8;

    // Id of the built-in with this name, or -1.
    static int find(std::string_view name);
    // Every built-in's name, short names included.
    static std::vector<std::string_view> names();
    // Empty when `count` arguments are fine, else the error message.
    static std::string checkArgCount(int id, std::size_t count);

    Builtins(std::istream& in, std::ostream& out, bool allowFiles);

    Value call(int id, Value* args, std::size_t count, SourcePos pos);

private:
    Value print(const Value* args, std::size_t count);
    Value readLine();
    Value length(const Value& value, SourcePos pos);
    Value append(const Value& list, const Value& item, SourcePos pos);
    Value remove(const Value& list, const Value& index, SourcePos pos);
    Value contains(const Value& collection, const Value& item, SourcePos pos);
    Value convert(const Value& value, const Value& type, SourcePos pos);
    Value writeFile(const Value* args, bool appendMode, SourcePos pos);
    Value readFile(const Value& path, SourcePos pos);
    Value fileExists(const Value& path, SourcePos pos);
    Value deleteFile(const Value& path, SourcePos pos);
    const std::string& pathArgument(const Value& path, SourcePos pos) const;

    std::istream& in_;
    std::ostream& out_;
    bool allowFiles_;
};

} // namespace tarvik
