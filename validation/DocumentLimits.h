#pragma once

#include <QString>

#include <cstddef>

// Limits every reader of a document holds to, so that the schema check, the business rules and
// the references refuse the same documents, in the same words.
namespace DocumentLimits {

// Levels of nesting of elements: libxml2's own limit, which the schema check shares. Real
// modules nest a few dozen levels.
inline constexpr std::size_t maxDepth = 256;

inline QString depthExceeded()
{
    return QStringLiteral("Вложенность элементов глубже %1 уровней; документ дальше не читается")
        .arg(maxDepth);
}

} // namespace DocumentLimits
