#pragma once
// A collapsible strip docked at one edge of its window: a narrow arrow button along the edge
// facing the window's middle and a panel holding the bar's content. A click on the button
// hides the panel and shrinks the bar to the button alone; a second click shows it again at
// the size it had at the last layout.
#include <QFrame>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <functional>

class QToolButton;

class TKvSideBar : public QFrame {
public:
    // The bar's own docking in its window; it decides where the button goes.
    enum class TAlign { None, Top, Bottom, Left, Right, Client };

    explicit TKvSideBar(QWidget* parent = nullptr);
    ~TKvSideBar() override;

    QToolButton* BarControlButton = nullptr;
    QFrame* BarPanel = nullptr;

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign Align);
    // Width of the button docked left or right, its height docked top or bottom (default 7).
    int BarControlSize() const { return m_barControlSize; }
    void SetBarControlSize(int Size);
    // The button's hints while the panel is shown and while it is hidden; applied at the
    // next layout.
    const QString& BarShowingHint() const { return m_showingHint; }
    void SetBarShowingHint(const QString& Hint) { m_showingHint = Hint; }
    const QString& BarHiddenHint() const { return m_hiddenHint; }
    void SetBarHiddenHint(const QString& Hint) { m_hiddenHint = Hint; }
    // The panel is hidden.
    bool Minimized() const;
    std::function<void(QObject* Sender)> OnMinimize;
    std::function<void(QObject* Sender)> OnMaximize;

    // The name of the arrow glyph shown on the button ("BMPRIGHT", ...).
    const QString& GlyphName() const { return m_glyphName; }
    // The panel's size taken at the last layout.
    QSize RememberedPanelSize() const { return {m_panelWidth, m_panelHeight}; }

    // Lays the bar out (the frame's resize event).
    virtual void FrameResize();
    // Collapses or expands the bar.
    void BarControlButtonClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Edge { Top, Bottom, Left, Right };
    // Sets the bar's extent across its edge; inside a splitter the neighbour gives or takes
    // the difference.
    void setExtent(int extent);

    TAlign m_align = TAlign::None;
    Edge m_buttonEdge = Edge::Left;
    int m_barControlSize = 7;
    QString m_showingHint;
    QString m_hiddenHint;
    int m_panelWidth = 0;
    int m_panelHeight = 0;
    QHash<QString, QPixmap> m_glyphs;   // the four arrows, loaded at the first layout
    QString m_glyphName;
};
