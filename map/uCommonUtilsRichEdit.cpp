// The one routine of uCommonUtils over a widget; kept apart so the map model links no widgets.
#include "map/uCommonUtils.h"
#include "kit/rtf/Rtf.h"
#include <QTextEdit>

void RichEditReplaceAll(QTextEdit& Edit, const QString& FindText, const QString& ReplaceText)
{
    rtf::replaceAll(*Edit.document(), FindText, ReplaceText, Qt::CaseInsensitive);
}

void RichEditReplaceAllAtOnce(QTextEdit& Edit, const std::vector<std::pair<QString, QString>>& Replacements)
{
    std::vector<rtf::Replacement> replacements;
    replacements.reserve(Replacements.size());
    for (const auto& [find, replace] : Replacements)
        replacements.push_back({find, replace});
    rtf::replaceAllAtOnce(*Edit.document(), replacements, Qt::CaseInsensitive);
}
