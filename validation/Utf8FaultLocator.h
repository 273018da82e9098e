#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Finds where a UTF-8 file first breaks its encoding. Xerces decodes a document in blocks ahead
// of its scanner, so it reports a malformed byte sequence at the place the scanner had reached
// (often the end of the XML declaration), not where the bytes are.
class Utf8FaultLocator
{
public:
    struct Position
    {
        uint64_t line = 0;
        uint64_t column = 0;
    };

    // True when the parser's message is one of its UTF-8 decoding faults.
    static bool isDecodingFault(const QString& message);
    // The line and column (1-based; the column in characters) of the first malformed sequence,
    // or nothing when the file cannot be read or is sound.
    static std::optional<Position> firstFault(const QString& path);
};
