#pragma once
// A splitter whose handles ask a veto before they move.
#include <QSplitter>
#include <functional>

namespace forms {

class Splitter : public QSplitter {
    Q_OBJECT
public:
    explicit Splitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Handle index (1-based as QSplitter counts) and the position asked for; false refuses.
    std::function<bool(int handleIndex, int position)> onCanResize;

protected:
    QSplitterHandle* createHandle() override;
};

} // namespace forms
