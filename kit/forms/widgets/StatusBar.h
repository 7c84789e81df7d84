#pragma once
// A status bar of fixed-width panels with text alignment; without panels it shows one text.
// A panel text wider than its panel is cut at the end with "…" and shown whole as its tool tip.
#include <QStatusBar>
#include <vector>

class QLabel;

namespace forms {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    int addPanel(int width, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    // An index outside the panels does nothing / gives "".
    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;
    // The text as the panel shows it.
    QString shownPanelText(int index) const;
    int panelWidth(int index) const;

    void setSimpleText(const QString& text);
    QString simpleText() const { return currentMessage(); }

private:
    std::vector<QLabel*> m_panels;
    std::vector<QString> m_texts;
};

} // namespace forms
