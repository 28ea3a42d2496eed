#pragma once

// A piece of a document's text, from its start offset to its end offset.
struct TextRange
{
    int start = -1;
    int end = -1;
    friend bool operator==(TextRange, TextRange) = default;
};
