#pragma once
// Actions with the platform's extras: two-part hint, the hint shown as tool tip, image index,
// category, tag, exclusive group number, and execute and update handlers.
#include <QAction>
#include <functional>

namespace forms {

class ImageList;

class Action : public QAction {
    Q_OBJECT
public:
    explicit Action(QObject* parent = nullptr);
    Action(const QString& caption, QObject* parent);
    ~Action() override;

    // "short|long": the short part is the tool tip, the long part the status text; a hint
    // without "|" is both.
    QString hint() const { return m_hint; }
    void setHint(const QString& hint);
    // The tool-tip text when it differs from the hint's short part.
    void setShownHint(const QString& text);

    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    // The icon comes from the image list at the image index.
    void setImageList(const ImageList* images);

    QString category() const { return m_category; }
    void setCategory(const QString& category) { m_category = category; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Actions of one parent with the same group number above 0 are mutually exclusive.
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int group);

    // Runs when the action is triggered (after the checked state changed).
    std::function<void()> onExecute;
    // Sets the enabled/checked state; run by the action updater.
    std::function<void(Action&)> onUpdate;
    // May change the tool-tip text or return false to show none.
    std::function<bool(QString& hint)> onHint;

    void runUpdate();

    // Every live action, for the updater.
    static const std::vector<Action*>& allActions();

private:
    void applyIcon();

    QString m_hint;
    int m_imageIndex = -1;
    const ImageList* m_images = nullptr;
    QString m_category;
    int m_tag = 0;
    int m_groupIndex = 0;
    QMetaObject::Connection m_imagesChanged;
};

} // namespace forms
