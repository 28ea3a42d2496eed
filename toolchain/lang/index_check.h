#pragma once

#include "lang/runtime_error.h"
#include "lang/source_pos.h"
#include "lang/value.h"

#include <cstddef>

namespace tarvik {

// The position `index` names in a list or text of `size` items; throws a
// RuntimeError at `pos` when it is not an integer or out of range.
std::size_t checkIndex(const Value& index, std::size_t size, SourcePos pos);

// Throws a RuntimeError at `pos` unless `key` can be a map key.
void checkMapKey(const Value& key, SourcePos pos);

// A RuntimeError saying that a map has no entry for `key`.
RuntimeError missingKey(const Value& key, SourcePos pos);

} // namespace tarvik
