// The frames' font: the preferred family, or the fixed-width family whose
// line spacing lets the rows fit, measured with Qt's own font metrics.

#include "window/frames_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

namespace {

constexpr char kPreferredFamily[] = "DejaVu Sans Mono";

double lineSpacing(const QFont& font)
{
    return QFontMetricsF(font).lineSpacing();
}

QFont atSize(const QString& family, int pointSize)
{
    QFont font(family);
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(pointSize);
    return font;
}

}  // namespace

QFont framesFont(int pointSize, int rows, double height)
{
    const auto fits = [&](const QFont& font) { return lineSpacing(font) * rows <= height; };
    const QStringList families = QFontDatabase::families();
    if (families.contains(kPreferredFamily))
        return atSize(kPreferredFamily, pointSize);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(pointSize);
    if (fits(font))
        return font;
    for (const QString& family : families) {
        if (!QFontDatabase::isFixedPitch(family) || QFontDatabase::isPrivateFamily(family))
            continue;
        const QFont other = atSize(family, pointSize);
        // (a family that fontconfig answers with another font is not there)
        if (QFontInfo(other).family() == family && lineSpacing(other) < lineSpacing(font))
            font = other;
    }
    return font;
}
