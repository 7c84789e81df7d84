/*
 * Supplies handles that ask onCanResize before a drag takes effect. QSplitter calls createHandle()
 * for its handles, and each one swallows the mouse events that the callback refuses.
 */
#include "kit/forms/widgets/Splitter.h"

#include <QMouseEvent>
#include <QSplitterHandle>

namespace forms {

namespace {

class VetoHandle : public QSplitterHandle {
public:
    VetoHandle(Qt::Orientation orientation, Splitter* parent) : QSplitterHandle(orientation, parent) {}

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Moves without the left button are not drags, so they pass without asking.
        if ((event->buttons() & Qt::LeftButton) && refused(*event))
            return;
        QSplitterHandle::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release is asked too, because without opaque resizing QSplitter moves the handle
        // only then.
        if (event->button() == Qt::LeftButton && refused(*event))
            return;
        QSplitterHandle::mouseReleaseEvent(event);
    }

private:
    bool refused(const QMouseEvent& event) const
    {
        auto* owner = static_cast<Splitter*>(splitter());
        if (!owner->onCanResize)
            return false;
        const QPoint at = owner->mapFromGlobal(event.globalPosition().toPoint());
        // The pointer's place in the splitter along the drag axis: at (120, 40) a horizontal
        // splitter asks for 120, a vertical one for 40.
        const int position = orientation() == Qt::Horizontal ? at.x() : at.y();
        return !owner->onCanResize(owner->indexOf(const_cast<VetoHandle*>(this)), position);
    }
};

} // namespace

Splitter::Splitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

QSplitterHandle* Splitter::createHandle()
{
    return new VetoHandle(orientation(), this);
}

} // namespace forms
