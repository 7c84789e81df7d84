/*
 * Keeps icons in a vector whose positions are the indexes callers hold; nothing here removes an
 * entry, so an index stays valid.
 */
#include "kit/forms/widgets/ImageList.h"

namespace forms {

ImageList::ImageList(QSize imageSize, QObject* parent) : QObject(parent), m_size(imageSize) {}

int ImageList::add(const QPixmap& picture)
{
    // The picture is fitted without padding: in a 16 x 16 list, 32 x 16 becomes 16 x 8.
    QPixmap scaled = picture.size() == m_size
                         ? picture
                         : picture.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return add(QIcon(scaled));
}

int ImageList::add(const QIcon& icon)
{
    m_icons.push_back(icon);
    emit changed();
    return count() - 1;
}

void ImageList::set(int index, const QIcon& icon)
{
    if (index < 0)
        return;
    // Setting index 4 in a list of 2 grows it to 5; entries 2 and 3 stay null icons.
    if (index >= count())
        m_icons.resize(static_cast<size_t>(index) + 1);
    m_icons[static_cast<size_t>(index)] = icon;
    emit changed();
}

QIcon ImageList::icon(int index) const
{
    return index >= 0 && index < count() ? m_icons[static_cast<size_t>(index)] : QIcon();
}

QPixmap ImageList::pixmap(int index) const
{
    const QIcon found = icon(index);
    return found.isNull() ? QPixmap() : found.pixmap(m_size);
}

} // namespace forms
