#pragma once
// An indexed list of pictures of one fixed size, bound by tool bars, menus, actions and lists.
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <vector>

namespace forms {

class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QSize imageSize, QObject* parent = nullptr);

    QSize imageSize() const { return m_size; }
    int count() const { return static_cast<int>(m_icons.size()); }

    // Appends and returns the new index; the picture is scaled to the list's size.
    int add(const QPixmap& picture);
    int add(const QIcon& icon);
    // Replaces the picture at index, growing the list with empty pictures when needed.
    void set(int index, const QIcon& icon);

    // A null icon for an index outside the list.
    QIcon icon(int index) const;
    QPixmap pixmap(int index) const;

signals:
    void changed();

private:
    QSize m_size;
    std::vector<QIcon> m_icons;
};

} // namespace forms
