/*
 * Implements the built-in functions behind one table that ties each name to an id and its allowed
 * argument counts. A name is turned into an id with find(), the count is tested with
 * checkArgCount(), and call() then dispatches on the id to a private method or a conversion
 * helper. Failures in a running program leave as RuntimeError with the caller's position, and बन्द
 * leaves as ProgramExit. Printing and reading share the two streams given to the constructor, and
 * the file functions share one permission flag.
 */
#include "lang/builtins.h"

#include "lang/file_io.h"
#include "lang/index_check.h"
#include "lang/list_object.h"
#include "lang/map_object.h"
#include "lang/program_exit.h"
#include "lang/runtime_error.h"
#include "lang/utf8.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>

namespace tarvik {

namespace {

// Values start at 0, which leaves -1 free for find() to report an unknown name.
enum Id {
    Print,
    Read,
    Length,
    Append,
    Remove,
    Exit,
    Convert,
    Number,
    ToText,
    FileWrite,
    FileAppend,
    FileRead,
    FileExists,
    FileDelete,
    Exists,
};

// One callable name. Both argument limits are inclusive, and two rows may carry the same id.
struct Entry {
    const char* name;
    Id id;
    std::size_t minArgs;
    std::size_t maxArgs;
};

// खोल्नुहोस् is the short name of फाइल_पढ; अस्तित्व with one argument is
// फाइल_अस्तित्व, with two it looks for an item in a collection.
constexpr Entry kEntries[] = {
    {"लेख", Print, 0, Builtins::kMaxArgs},        {"पढ", Read, 0, 0},
    {"लम्बाइ", Length, 1, 1},     {"जोड", Append, 2, 2},
    {"हटाउ", Remove, 2, 2},      {"बन्द", Exit, 0, 1},
    {"रूपान्तर", Convert, 2, 2},  {"संख्या", Number, 1, 1},
    {"पाठ_मा", ToText, 1, 1},    {"फाइल_लेख", FileWrite, 2, 2},
    {"फाइल_थप", FileAppend, 2, 2}, {"फाइल_पढ", FileRead, 1, 1},
    {"खोल्नुहोस्", FileRead, 1, 1}, {"फाइल_अस्तित्व", FileExists, 1, 1},
    {"अस्तित्व", Exists, 1, 2}, {"फाइल_मेट", FileDelete, 1, 1},
};

// The first row with the id wins, so a wrong count for खोल्नुहोस् is reported under फाइल_पढ. An id
// without a row falls back to the first entry, लेख.
const Entry& entryOf(int id)
{
    for (const Entry& entry : kEntries) {
        if (entry.id == id)
            return entry;
    }
    return kEntries[0];
}

// Reads an optionally signed number written with ASCII or Devanagari digits.
bool parseNumber(const std::string& text, Value& result)
{
    // Collects an ASCII copy, because std::from_chars does not know Devanagari digits: "-१२.५"
    // becomes "-12.5".
    std::string ascii;
    int digits = 0;
    int points = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        const std::size_t size = utf8::decode(text, pos, c);
        // Moves on by one byte when decode() reports size 0, so the loop cannot get stuck.
        pos += size == 0 ? 1 : size;
        // Both digit ranges are consecutive, so the distance from zero carries over: '७' is 7 past
        // '०' and becomes '7'.
        if (c >= U'०' && c <= U'९')
            c = U'0' + (c - U'०');
        if (c >= U'0' && c <= U'9')
            ++digits;
        else if (c == U'.')
            ++points;
        else if (!((c == U'-' || c == U'+') && ascii.empty()))
            return false;
        // A plus sign is left out because std::from_chars rejects it, while it accepts a minus.
        if (c != U'+')
            ascii += static_cast<char>(c);
    }
    // Turns away empty text, a lone sign or point, and text such as "1.2.3".
    if (digits == 0 || points > 1)
        return false;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    // Without a point the 64-bit integer is tried first. One that does not fit, such as
    // 9223372036854775808, falls through and is read as a decimal instead.
    if (points == 0) {
        std::int64_t integer = 0;
        if (std::from_chars(first, last, integer).ec == std::errc()) {
            result = Value::integer(integer);
            return true;
        }
    }
    double decimal = 0.0;
    if (std::from_chars(first, last, decimal).ec != std::errc())
        return false;
    result = Value::decimal(decimal);
    return true;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // The second search must succeed, since the first one already found a character to keep.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Numbers pass through with their kind unchanged, so 2.5 stays a decimal. Text is trimmed before
// parsing, which makes " 42 " the integer 42.
Value toNumber(const Value& value, SourcePos pos)
{
    if (value.isNumber())
        return value;
    Value result;
    if (value.is(ValueKind::Text) && parseNumber(trimmed(value.asText()), result))
        return result;
    throw RuntimeError(pos, "'" + value.toText() + "' संख्या होइन");
}

// Cuts towards zero instead of rounding: "2.9" gives 2 and -2.9 gives -2. Booleans are handled
// before toNumber() and become 1 or 0.
Value toInteger(const Value& value, SourcePos pos)
{
    if (value.is(ValueKind::Bool))
        return Value::integer(value.asBool() ? 1 : 0);
    const Value number = toNumber(value, pos);
    if (number.is(ValueKind::Integer))
        return number;
    const double truncated = std::trunc(number.asDecimal());
    // The negated range test also catches NaN, for which both comparisons are false. The limits
    // lie just inside the 64-bit range of about 9.22e18, because casting a double beyond that
    // range is undefined behaviour.
    if (!(truncated >= -9.2e18 && truncated <= 9.2e18))
        throw RuntimeError(pos, "'" + number.toText() + "' पूर्णाङ्कमा अटाउँदैन");
    return Value::integer(static_cast<std::int64_t>(truncated));
}

// Exit codes are one byte on Linux and macOS (256 would read as 0): any code
// outside 0-255 becomes 255, so a failure never looks like success.
int exitCode(std::int64_t code)
{
    return code >= 0 && code <= 255 ? static_cast<int>(code) : 255;
}

// Run this before asList(). The function argument is only the name shown in the message.
void requireList(const Value& value, const char* function, SourcePos pos)
{
    if (!value.is(ValueKind::List))
        throw RuntimeError(pos, std::string("'") + function + "' लाई सूची चाहिन्छ, तर "
                                    + value.typeName() + " दिइयो");
}

} // namespace

// Compares whole names byte for byte. Both names of a shared function give the same id, so the
// name used in the source cannot be recovered from it.
int Builtins::find(std::string_view name)
{
    for (const Entry& entry : kEntries) {
        if (name == entry.name)
            return entry.id;
    }
    return -1;
}

std::vector<std::string_view> Builtins::names()
{
    std::vector<std::string_view> names;
    for (const Entry& entry : kEntries)
        names.emplace_back(entry.name);
    return names;
}

std::string Builtins::checkArgCount(int id, std::size_t count)
{
    const Entry& entry = entryOf(id);
    if (count >= entry.minArgs && count <= entry.maxArgs)
        return {};
    // A fixed count is shown as one number and a range as two: "2" for हटाउ, "0 देखि 1" for बन्द.
    const std::string expected = entry.minArgs == entry.maxArgs
        ? std::to_string(entry.minArgs)
        : std::to_string(entry.minArgs) + " देखि " + std::to_string(entry.maxArgs);
    return std::string("'") + entry.name + "' ले " + expected + " तर्क लिन्छ, तर "
        + std::to_string(count) + " दिइयो";
}

// Keeps references to the streams, so both must outlive this object.
Builtins::Builtins(std::istream& in, std::ostream& out, bool allowFiles)
    : in_(in), out_(out), allowFiles_(allowFiles)
{
}

// The cases index args without looking at count, so the count must already have passed
// checkArgCount() for the same id.
Value Builtins::call(int id, Value* args, std::size_t count, SourcePos pos)
{
    switch (id) {
    case Print: return print(args, count);
    case Read: return readLine();
    case Length: return length(args[0], pos);
    case Append: return append(args[0], args[1], pos);
    case Remove: return remove(args[0], args[1], pos);
    // Leaves by exception instead of returning. The argument is converted first, so one that is no
    // number raises a RuntimeError and the program does not exit with a made-up code.
    case Exit: throw ProgramExit(count == 0 ? 0 : exitCode(toInteger(args[0], pos).asInteger()));
    case Convert: return convert(args[0], args[1], pos);
    case Number: return toNumber(args[0], pos);
    case ToText: return Value::text(args[0].toText());
    case FileWrite: return writeFile(args, false, pos);
    case FileAppend: return writeFile(args, true, pos);
    case FileRead: return readFile(args[0], pos);
    case FileExists: return fileExists(args[0], pos);
    case FileDelete: return deleteFile(args[0], pos);
    // The count alone picks the meaning here, so args[1] is touched only when it was given.
    case Exists: return count == 1 ? fileExists(args[0], pos) : contains(args[0], args[1], pos);
    default: return Value();
    }
}

// The values separated by spaces, then a line feed.
Value Builtins::print(const Value* args, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out_ << ' ';
        if (args[i].is(ValueKind::Text))
            out_ << args[i].asText();
        else
            out_ << args[i].toText();
    }
    out_ << '\n';
    return Value();
}

// A line of standard input without its line break; the empty text once the
// input has ended.
Value Builtins::readLine()
{
    // print() does not flush, so a prompt could still sit in the buffer while the program waits
    // for input.
    out_.flush();
    std::string line;
    if (!std::getline(in_, line))
        return Value::text("");
    // std::getline removes only the line feed, so a line ending in CR LF still carries its CR.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return Value::text(utf8::sanitize(std::move(line)));
}

Value Builtins::length(const Value& value, SourcePos pos)
{
    // The size of the string would count bytes, and a single Devanagari letter such as क takes
    // three of them in UTF-8.
    if (value.is(ValueKind::Text))
        return Value::integer(static_cast<std::int64_t>(utf8::length(value.asText())));
    if (value.is(ValueKind::List))
        return Value::integer(static_cast<std::int64_t>(value.asList().items.size()));
    if (value.is(ValueKind::Map))
        return Value::integer(static_cast<std::int64_t>(value.asMap().entries().size()));
    throw RuntimeError(pos, std::string("'लम्बाइ' लाई पाठ, सूची वा नक्सा चाहिन्छ, तर ") + value.typeName()
                                + " दिइयो");
}

// Whether a map has the key, a list the item, or a text the smaller text.
Value Builtins::contains(const Value& collection, const Value& item, SourcePos pos)
{
    // isKey() comes first, so an item that cannot be a key gives false without reaching the map's
    // find().
    if (collection.is(ValueKind::Map))
        return Value::boolean(MapObject::isKey(item) && collection.asMap().find(item));
    if (collection.is(ValueKind::List)) {
        for (const Value& element : collection.asList().items) {
            if (element.equals(item))
                return Value::boolean(true);
        }
        return Value::boolean(false);
    }
    // Searching bytes is enough for valid UTF-8, where one character never matches inside another.
    // An empty item is found in every text.
    if (collection.is(ValueKind::Text) && item.is(ValueKind::Text))
        return Value::boolean(collection.asText().find(item.asText()) != std::string::npos);
    throw RuntimeError(pos, "'अस्तित्व' ले " + collection.typeName() + " भित्र " + item.typeName()
                                + " खोज्न सक्दैन");
}

Value Builtins::append(const Value& list, const Value& item, SourcePos pos)
{
    requireList(list, "जोड", pos);
    // The const covers only the Value: asList() still gives access to the list itself, which is
    // changed in place.
    list.asList().items.push_back(item);
    return Value();
}

Value Builtins::remove(const Value& list, const Value& index, SourcePos pos)
{
    // The second argument is a key for a map, but a position and not an item for a list. Both
    // branches return what was taken out, and both raise an error when there is nothing at that
    // place.
    if (list.is(ValueKind::Map)) {
        checkMapKey(index, pos);
        Value removed;
        if (!list.asMap().remove(index, removed))
            throw missingKey(index, pos);
        return removed;
    }
    requireList(list, "हटाउ", pos);
    auto& items = list.asList().items;
    const auto at = items.begin() + static_cast<std::ptrdiff_t>(checkIndex(index, items.size(), pos));
    // Has to be moved out before erase(), which destroys the slot or overwrites it with the next
    // item.
    Value removed = std::move(*at);
    items.erase(at);
    return removed;
}

Value Builtins::convert(const Value& value, const Value& type, SourcePos pos)
{
    const std::string target = type.is(ValueKind::Text) ? type.asText() : type.toText();
    if (target == "पूर्णाङ्क")
        return toInteger(value, pos);
    if (target == "दशमलव")
        return Value::decimal(toNumber(value, pos).toDouble());
    if (target == "पाठ")
        return Value::text(value.toText());
    if (target == "सत्यअसत्य")
        return Value::boolean(value.truthy());
    throw RuntimeError(pos, "'" + target + "' मा रूपान्तर गर्न मिल्दैन: \"पूर्णाङ्क\", \"दशमलव\", "
                            "\"पाठ\" वा \"सत्यअसत्य\" दिनुहोस्");
}

// The four file functions all get their path here, so the permission check runs before they touch
// the disk. The result refers to the text inside the argument and must not outlive it.
const std::string& Builtins::pathArgument(const Value& path, SourcePos pos) const
{
    if (!allowFiles_)
        throw RuntimeError(pos, "यहाँ फाइल प्रयोग गर्ने अनुमति छैन");
    if (!path.is(ValueKind::Text))
        throw RuntimeError(pos, std::string("फाइलको मार्ग पाठ हुनुपर्छ, तर ") + path.typeName() + " दिइयो");
    return path.asText();
}

Value Builtins::writeFile(const Value* args, bool appendMode, SourcePos pos)
{
    const std::string& path = pathArgument(args[0], pos);
    // Binary mode keeps line feeds as they are, where Windows would otherwise write CR LF.
    std::ofstream file(pathFromUtf8(path), std::ios::binary | (appendMode ? std::ios::app : std::ios::trunc));
    const std::string text = args[1].toText();
    if (!file || !file.write(text.data(), static_cast<std::streamsize>(text.size())))
        throw RuntimeError(pos, "'" + path + "' फाइलमा लेख्न सकिएन");
    return Value();
}

Value Builtins::readFile(const Value& path, SourcePos pos)
{
    const std::string& name = pathArgument(path, pos);
    std::string content;
    if (!readWholeFile(pathFromUtf8(name), content))
        throw RuntimeError(pos, "'" + name + "' फाइल पढ्न सकिएन");
    return Value::text(utf8::sanitize(std::move(content)));
}

Value Builtins::fileExists(const Value& path, SourcePos pos)
{
    std::error_code error;
    // With an error_code the check answers false on failure instead of throwing. A directory is
    // not a regular file and gives false too.
    return Value::boolean(std::filesystem::is_regular_file(pathFromUtf8(pathArgument(path, pos)), error));
}

Value Builtins::deleteFile(const Value& path, SourcePos pos)
{
    std::error_code error;
    // False covers both a file that was not there and a removal the system refused, so neither
    // stops the program.
    return Value::boolean(std::filesystem::remove(pathFromUtf8(pathArgument(path, pos)), error));
}

} // namespace tarvik
