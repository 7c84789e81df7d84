#include "kit/forms/widgets/Colors.h"

#include <QApplication>
#include <QWidget>

namespace forms {

namespace {

QPalette::ColorRole roleOfSystemColor(int index, QPalette::ColorGroup& group)
{
    group = QPalette::Active;
    switch (index) {
    case 0: // scroll bar
    case 15: // button face
    case 4: // menu
    case 12: // application work space
    case 1: // desktop
        return QPalette::Button;
    case 5: // window
        return QPalette::Base;
    case 6: // window frame
    case 21: // 3-D dark shadow
        return QPalette::Shadow;
    case 7: // menu text
    case 8: // window text
        return QPalette::Text;
    case 2: // active caption
    case 13: // highlight
        return QPalette::Highlight;
    case 9: // caption text
    case 14: // highlight text
        return QPalette::HighlightedText;
    case 3: // inactive caption
    case 19: // inactive caption text
        group = QPalette::Inactive;
        return index == 3 ? QPalette::Highlight : QPalette::HighlightedText;
    case 16: // button shadow
        return QPalette::Dark;
    case 17: // grey text
        group = QPalette::Disabled;
        return QPalette::Text;
    case 18: // button text
        return QPalette::ButtonText;
    case 20: // button highlight
        return QPalette::Light;
    case 22: // 3-D light
        return QPalette::Midlight;
    case 23: // info text
        return QPalette::ToolTipText;
    case 24: // info background
        return QPalette::ToolTipBase;
    default:
        return QPalette::Window;
    }
}

} // namespace

QColor colorFromNumber(int number, const QPalette& palette)
{
    if (number < 0) {
        QPalette::ColorGroup group;
        const QPalette::ColorRole role = roleOfSystemColor(number & 0xFF, group);
        return palette.color(group, role);
    }
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

QColor colorFromNumber(int number)
{
    return colorFromNumber(number, QApplication::palette());
}

int numberFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

void setBackgroundColor(QWidget* widget, const QColor& color)
{
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Base, color);
    widget->setPalette(colours);
}

} // namespace forms
