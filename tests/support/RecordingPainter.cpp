/*
 * Appends each op to the list that the per-kind views read.
 */
#include "support/RecordingPainter.h"

namespace vesk::test {

void RecordingPainter::paint(const PaintOp& op)
{
    ops.push_back(op);
}

}  // namespace vesk::test
