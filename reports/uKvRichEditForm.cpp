#include "reports/uKvRichEditForm.h"
#include "kit/rtf/Rtf.h"
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

TfrmRichEdit::TfrmRichEdit(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmRichEdit"));
    setWindowTitle(QStringLiteral("frmRichEdit"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RichEdit = new QTextEdit(this);
    RichEdit->setObjectName(QStringLiteral("RichEdit"));
    RichEdit->setAcceptRichText(true);
    layout->addWidget(RichEdit);
}

void TfrmRichEdit::LoadFromFile(const QString& FileName)
{
    // The file is read whole before the text changes.
    rtf::readRtfFile(FileName, RichEdit->document());
}

QByteArray TfrmRichEdit::SaveToStream() const { return rtf::writeRtf(*RichEdit->document()); }
