#pragma once
// One row of the layer side bar: the layer's caption (a click makes the layer current) and a
// button that shows or hides the layer.
#include <QFrame>
#include <QPixmap>
#include <QString>
#include <functional>

class QLabel;
class QToolButton;
class TKvLayerSideBar;

namespace gis {
class Map;
}

class TKvLayerControlFrame : public QFrame {
public:
    static constexpr int RowWidth = 163;
    static constexpr int RowHeight = 25;

    explicit TKvLayerControlFrame(QWidget* parent = nullptr);
    ~TKvLayerControlFrame() override;

    QLabel* lName = nullptr;
    QToolButton* Button = nullptr;

    // Stores the bar, the map and the names; the label shows the caption; the row becomes
    // current when the map's current layer has this name; the button follows the layer.
    void Bind(TKvLayerSideBar* SideBar, gis::Map* GIS, const QString& Caption, const QString& LayerName);
    void SetVisibleGlyph(const QPixmap& Bitmap);
    void SetInvisibleGlyph(const QPixmap& Bitmap);
    // Current: red bold caption, and the map's current layer becomes this layer.
    void SetCurrent(bool Value);
    bool Current() const { return m_current; }
    // The glyph and hint of the layer's visibility; nothing when the map lacks the layer.
    void UpdateButton();

    const QString& LayerName() const { return m_layerName; }
    const QString& Caption() const { return m_caption; }
    const QPixmap& VisibleGlyph() const { return m_visibleGlyph; }
    const QPixmap& InvisibleGlyph() const { return m_invisibleGlyph; }

    // Runs after a click on the name made the row current; set by the side bar.
    std::function<void(TKvLayerControlFrame* Sender)> OnClick;

    void ButtonClick();
    void lNameClick();
    void FrameResize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TKvLayerSideBar* m_sideBar = nullptr;
    gis::Map* m_gis = nullptr;
    QString m_layerName;
    QString m_caption;
    QPixmap m_visibleGlyph;
    QPixmap m_invisibleGlyph;
    bool m_current = false;
};
