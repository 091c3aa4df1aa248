#pragma once

#include "platform/view/Painter.h"

#include <string>
#include <vector>

namespace vesk::test {

// Keeps every call, in order, so that tests can check what was drawn where.
class RecordingPainter final : public Painter {
public:
    struct Fill {
        Rect rect;
        Color color;
    };
    struct Text {
        std::string text;
        Point origin;
        Font font;
        Color color;
    };
    struct Ellipse {
        Rect rect;
        double lineWidth;
        Color color;
    };

    void fillRect(const Rect& rect, const Color& color) override { fills.push_back({rect, color}); }
    void drawText(std::string_view text, const Point& origin, const Font& font, const Color& color) override
    {
        texts.push_back({std::string(text), origin, font, color});
    }
    void strokeEllipse(const Rect& rect, double lineWidth, const Color& color) override
    {
        ellipses.push_back({rect, lineWidth, color});
    }

    std::vector<Fill> fills;
    std::vector<Text> texts;
    std::vector<Ellipse> ellipses;
};

}  // namespace vesk::test
