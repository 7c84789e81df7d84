#include "kit/rtf/Indents.h"
#include <QTextBlockFormat>

namespace rtf {

ParaIndents fromBlockFormat(const QTextBlockFormat& format)
{
    ParaIndents indents;
    indents.left = -format.textIndent() / unitsPerPoint;
    indents.first = format.leftMargin() / unitsPerPoint - indents.left;
    indents.right = format.rightMargin() / unitsPerPoint;
    return indents;
}

void toBlockFormat(const ParaIndents& indents, QTextBlockFormat& format)
{
    format.setLeftMargin((indents.first + indents.left) * unitsPerPoint);
    format.setTextIndent(-indents.left * unitsPerPoint);
    format.setRightMargin(indents.right * unitsPerPoint);
}

} // namespace rtf
