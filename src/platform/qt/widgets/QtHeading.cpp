#include "platform/qt/widgets/QtHeading.h"

namespace vesk {

QtHeading::QtHeading(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    // The text is set only now: its change event would have Qt make the accessible interface of
    // a plain label, and the window's factory gives a heading only to a whole QtHeading.
    setText(text);
    setAccessibleName(text);
    // The accents of capitals ("MÉTÉO", "NÄYTTÖ") reach above the font's ascent, where a label
    // as high as its font would cut them off.
    setContentsMargins(0, accentRoom, 0, 0);
}

}  // namespace vesk
