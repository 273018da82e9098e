#pragma once

#include <functional>
#include <vector>

// Which document each card of the results shows. The documents keep the places they arrived
// at; the cards are a permutation of them. The order given is total (equal keys are told apart
// by the order of arrival), so a card moves only when its own key or the order does.
class CardOrder
{
public:
    // True when document a goes before document b.
    using Less = std::function<bool(int a, int b)>;

    int size() const { return int(m_documents.size()); }
    int documentAt(int row) const { return m_documents[size_t(row)]; }
    int rowOf(int document) const { return m_rows[size_t(document)]; }

    // Documents size() … size() + count - 1 as the last cards, in the order they arrived.
    void append(int count);
    // Puts the last count cards among the others, which are in order already.
    void mergeLast(int count, const Less& less);
    void sort(const Less& less);
    // The row a card would take among the others, which are in order, now that its key changed.
    int rowFor(int document, const Less& less) const;
    void move(int from, int to);
    void clear();

private:
    void updateRows(int first, int last);

    std::vector<int> m_documents; // by row
    std::vector<int> m_rows;      // by document
};
