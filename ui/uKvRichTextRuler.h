#pragma once
// The rich-text editor's ruler: tick marks, a line across, and three indent markers (first
// line, other lines, right edge) that the operator drags. Positions follow the editor's
// geometry: 4/3 pixels per point of indent and a gutter of 6 pixels.
#include "kit/rtf/Indents.h"
#include <QFrame>
#include <functional>

class QLabel;

class TKvRichTextRuler : public QFrame {
    Q_OBJECT
public:
    static constexpr double PixelsPerPoint = 4.0 / 3.0;
    static constexpr int Gutter = 6;

    explicit TKvRichTextRuler(QWidget* parent = nullptr);

    // Places the markers for a paragraph's indents.
    void ShowIndents(const rtf::ParaIndents& Indents);

    // The indents the markers stand for after a drag; the first-line marker changes first and
    // left (other lines keep their place), the left marker left, the right marker right.
    std::function<void(const rtf::ParaIndents& Indents)> OnIndentsDragged;

    QLabel* FirstInd = nullptr;
    QLabel* LeftInd = nullptr;
    QLabel* RightInd = nullptr;
    QFrame* Bevel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Released(QLabel* Marker);

    rtf::ParaIndents m_indents;
    QLabel* m_dragging = nullptr;
    int m_dragOfs = 0;
};
