/*
 * Filters a vector of paint op variants down to one alternative without copying. The view keeps a
 * reference to the vector, and its iterators step over elements that hold another alternative.
 * Nothing is cached: size, indexing and back walk the vector again on each call, so ops appended
 * later are seen. The vector must outlive the view, and growing it can invalidate iterators and
 * references already handed out.
 */
#pragma once

#include "platform/view/Painter.h"

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <variant>
#include <vector>

namespace vesk::test {

// The ops of one kind in a display list, in the order they were drawn, read where they lie.
template<typename Op>
class PaintOpsOfKind {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Op;
        using difference_type = std::ptrdiff_t;
        using pointer = const Op*;
        using reference = const Op&;

        Iterator() = default;
        Iterator(std::vector<PaintOp>::const_iterator at, std::vector<PaintOp>::const_iterator end)
            : m_at(at)
            , m_end(end)
        {
            // With a text op wanted from fill, text, fill, begin moves from index 0 to 1 here, and
            // the next increment runs to the end.
            skipOtherKinds();
        }

        const Op& operator*() const { return std::get<Op>(*m_at); }
        const Op* operator->() const { return &**this; }
        Iterator& operator++()
        {
            ++m_at;
            skipOtherKinds();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_at == b.m_at; }

    private:
        void skipOtherKinds()
        {
            // The end test must come first, because the end position cannot be dereferenced.
            while (m_at != m_end && !std::holds_alternative<Op>(*m_at))
                ++m_at;
        }

        std::vector<PaintOp>::const_iterator m_at;
        std::vector<PaintOp>::const_iterator m_end;
    };

    explicit PaintOpsOfKind(const std::vector<PaintOp>& ops)
        : m_ops(ops)
    {}

    [[nodiscard]] Iterator begin() const { return {m_ops.begin(), m_ops.end()}; }
    [[nodiscard]] Iterator end() const { return {m_ops.end(), m_ops.end()}; }
    [[nodiscard]] std::size_t size() const { return static_cast<std::size_t>(std::distance(begin(), end())); }
    [[nodiscard]] bool empty() const { return begin() == end(); }
    // Checked, so that a test that miscounted fails instead of reading past the end.
    [[nodiscard]] const Op& operator[](std::size_t index) const
    {
        if (index >= size())
            throw std::out_of_range("no such paint op");
        return *std::next(begin(), static_cast<std::ptrdiff_t>(index));
    }
    [[nodiscard]] const Op& front() const { return (*this)[0]; }
    // On an empty view size() - 1 wraps to the largest size_t, so the checked indexing throws.
    [[nodiscard]] const Op& back() const { return (*this)[size() - 1]; }

private:
    const std::vector<PaintOp>& m_ops;
};

}  // namespace vesk::test
