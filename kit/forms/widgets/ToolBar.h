#pragma once
// A flat tool bar of 27 x 26 buttons whose pictures come from an image list by the actions'
// image indexes; drop-down buttons pop their menu on a click.
#include <QToolBar>

class QMenu;
class QToolButton;

namespace forms {

class ImageList;

class ToolBar : public QToolBar {
    Q_OBJECT
public:
    static constexpr QSize buttonSize{27, 26};

    explicit ToolBar(const QString& objectName, QWidget* parent = nullptr);

    // Icons of forms::Action buttons come from this list (the actions are bound to it).
    void setImageList(const ImageList* images);
    const ImageList* imageList() const { return m_images; }

    QToolButton* addActionButton(QAction* action, const QString& buttonName = QString());
    // A button with a caption whose click pops the menu.
    QToolButton* addDropDownButton(const QString& buttonName, const QString& caption, QMenu* menu,
                                   int imageIndex = -1);
    QToolButton* button(const QString& buttonName) const;
    // A hint of the button's own that its action's tool tip never replaces.
    static void setButtonHint(QToolButton* button, const QString& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* shapeButton(QAction* action, const QString& buttonName);

    const ImageList* m_images = nullptr;
};

} // namespace forms
