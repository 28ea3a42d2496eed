/*
 * Validates the subscripts of lists, texts and maps and builds their error messages, so that reads
 * and writes fail alike.
 */
#include "lang/index_check.h"

#include "lang/map_object.h"

#include <string>

namespace tarvik {

std::size_t checkIndex(const Value& index, std::size_t size, SourcePos pos)
{
    if (!index.is(ValueKind::Integer))
        throw RuntimeError(pos, std::string("सूचकाङ्क पूर्णाङ्क हुनुपर्छ, तर ") + index.typeName() + " दिइयो");
    const std::int64_t i = index.asInteger();
    // With size 3, indexes 0 to 2 pass; 3 and -1 throw. Negatives do not count from the end.
    if (i < 0 || static_cast<std::uint64_t>(i) >= size)
        throw RuntimeError(pos, "सूचकाङ्क " + std::to_string(i) + " सीमाबाहिर छ (लम्बाइ "
                                    + std::to_string(size) + ")");
    return static_cast<std::size_t>(i);
}

void checkMapKey(const Value& key, SourcePos pos)
{
    if (!MapObject::isKey(key))
        throw RuntimeError(pos, key.typeName() + " नक्साको कुञ्जी हुन सक्दैन");
}

RuntimeError missingKey(const Value& key, SourcePos pos)
{
    // Quotes tell the text "1" from the number 1.
    const std::string shown = key.is(ValueKind::Text) ? '"' + key.asText() + '"' : key.toText();
    return RuntimeError(pos, "कुञ्जी " + shown + " नक्सामा छैन");
}

} // namespace tarvik
