#include "kit/forms/widgets/RowHeights.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace forms {

namespace {

void apply(QTableView& view)
{
    const int height = rowHeightForFont(view);
    view.verticalHeader()->setMinimumSectionSize(height);
    view.verticalHeader()->setDefaultSectionSize(height);
}

// Found again by its object name: the class has no meta-object of its own to look it up by.
const QString kWatcherName = QStringLiteral("kvRowHeightFontWatcher");

class FontWatcher : public QObject {
public:
    explicit FontWatcher(QTableView& view) : QObject(&view)
    {
        setObjectName(kWatcherName);
        view.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FontChange)
            apply(static_cast<QTableView&>(*watched));
        return false;
    }
};

} // namespace

int rowHeightForFont(const QTableView& view)
{
    return view.fontMetrics().height() + 4;
}

void sizeRowsToFont(QTableView& view)
{
    apply(view);
    if (!view.findChild<QObject*>(kWatcherName, Qt::FindDirectChildrenOnly))
        new FontWatcher(view);
}

} // namespace forms
