/*
 * Keeps two vectors that are inverses of each other: m_documents gives the document at each row,
 * and m_rows gives the row of each document. Every change reorders m_documents and then calls
 * updateRows over the rows that moved, so that m_rows[m_documents[r]] == r holds again.
 */
#include "CardOrder.h"

#include <algorithm>

void CardOrder::append(int count)
{
    // New documents get the numbers following size(), and each starts on the row of its own
    // number.
    const int first = size();
    m_documents.reserve(size_t(first + count));
    m_rows.reserve(size_t(first + count));
    for (int document = first; document < first + count; ++document) {
        m_documents.push_back(document);
        m_rows.push_back(document);
    }
}

void CardOrder::mergeLast(int count, const Less& less)
{
    if (count <= 0)
        return;
    const auto middle = m_documents.end() - count;
    std::sort(middle, m_documents.end(), less);
    // The cards before the new ones keep their rows until the first new one goes among them.
    const auto first = std::upper_bound(m_documents.begin(), middle, *middle, less);
    std::inplace_merge(first, middle, m_documents.end(), less);
    // For example, with old cards [0,2,4] and new ones sorted to [1,3], the upper bound of 1 is
    // row 1. Rows 1 to 4 are rewritten and row 0 is left as it was.
    updateRows(int(first - m_documents.begin()), size() - 1);
}

void CardOrder::sort(const Less& less)
{
    std::sort(m_documents.begin(), m_documents.end(), less);
    updateRows(0, size() - 1);
}

int CardOrder::rowFor(int document, const Less& less) const
{
    const int from = rowOf(document);
    const auto before = [&](int other, int) {
        return less(other, document);
    };
    // The card's own row is left out of both searches, since its key changed. The comparator
    // ignores the value passed and compares each card with the moved document.
    const auto head = std::lower_bound(m_documents.begin(), m_documents.begin() + from, 0, before);
    if (head != m_documents.begin() + from)
        return int(head - m_documents.begin());
    const auto tail =
        std::lower_bound(m_documents.begin() + from + 1, m_documents.end(), 0, before);
    // The minus one accounts for the card leaving its row. In [d,e,f], if d moves past f, the
    // search ends at 3 and the card takes row 2.
    return int(tail - m_documents.begin()) - 1;
}

void CardOrder::move(int from, int to)
{
    const auto at = m_documents.begin();
    if (from < to)
        std::rotate(at + from, at + from + 1, at + to + 1);
    else if (to < from)
        std::rotate(at + to, at + from, at + from + 1);
    updateRows(std::min(from, to), std::max(from, to));
}

void CardOrder::clear()
{
    // Assigning new vectors also gives back their capacity.
    m_documents = std::vector<int>();
    m_rows = std::vector<int>();
}

void CardOrder::updateRows(int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_rows[size_t(m_documents[size_t(row)])] = row;
}
