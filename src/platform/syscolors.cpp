/*
 * Maps colour values to QColor, looking system colours up in the application's palette at each
 * call, so a changed palette shows at the next call.
 */
#include "syscolors.h"

#include <QApplication>
#include <QPalette>

namespace {
QPalette::ColorRole RoleOfSystemColor(int index) {
    switch (index) {
    case 5:
        return QPalette::Base; // window background
    case 8:
        return QPalette::WindowText; // window text
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 15:
        return QPalette::Button; // button face
    case 16:
        return QPalette::Mid; // button shadow
    case 18:
        return QPalette::ButtonText;
    case 20:
        return QPalette::Light; // button highlight
    case 21:
        return QPalette::Dark;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    // Indexes without a role of their own, such as 0, get the window colour.
    default:
        return QPalette::Window;
    }
}
} // namespace

QColor ColorToQColor(TColor color) {
    // The Active group is used whether or not the window being painted has the focus.
    if (IsSystemColor(color))
        return QApplication::palette().color(QPalette::Active,
                                             RoleOfSystemColor(SystemColorIndex(color)));
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}
