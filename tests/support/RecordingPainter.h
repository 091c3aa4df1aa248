#pragma once

#include "platform/view/Painter.h"
#include "support/PaintOpsOfKind.h"

#include <vector>

namespace vesk::test {

// Keeps every call, in order, so that tests can check what was drawn where.
class RecordingPainter final : public Painter {
public:
    using Fill = FillOp;
    using Text = TextOp;
    using Ellipse = EllipseOp;

    RecordingPainter() = default;
    // A copy's views of each kind read its own ops.
    RecordingPainter(const RecordingPainter& other)
        : Painter(other)
        , ops(other.ops)
    {}
    RecordingPainter& operator=(const RecordingPainter& other)
    {
        ops = other.ops;
        return *this;
    }

    void paint(const PaintOp& op) override;

    std::vector<PaintOp> ops;
    PaintOpsOfKind<FillOp> fills {ops};
    PaintOpsOfKind<TextOp> texts {ops};
    PaintOpsOfKind<EllipseOp> ellipses {ops};
};

}  // namespace vesk::test
