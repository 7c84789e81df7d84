#pragma once
// The texts of a window's data-aware edits against their columns: each edit bound to a text
// column takes the column's length, and before a window posts, a text longer than its column
// or holding a character outside code page 1251 is refused with a message that names the
// field by its caption.
#include <QString>
#include <optional>

class QWidget;

struct TKvFieldTextProblem {
    QWidget* Control = nullptr;
    QString Message;
};

// The message for a text of the field named Caption that code page 1251 cannot hold, or
// longer than MaxLength characters (0: no limit); none when the text can be stored.
std::optional<QString> KvFieldTextMessage(const QString& Caption, const QString& Text, int MaxLength = 0);
// The caption of a control: the text of the label whose buddy it is, without its accelerator
// mark and colon; empty when no label names it.
QString KvControlCaption(QWidget& Control);

// Every bound edit under Root whose field is a text column of a known length may hold no
// more characters than that. Call once the data sets are open.
void KvLimitFieldLengths(QWidget& Root);
// The problem of one bound edit's or memo's text, or none.
std::optional<TKvFieldTextProblem> KvCheckFieldText(QWidget& Control);
// The first problem among the bound edits and memos under Root, in the order they were made.
std::optional<TKvFieldTextProblem> KvCheckFieldTexts(QWidget& Root);
// Shows the problem (caption "Внимание!"), brings its page of a tab widget forward and gives
// the control the focus.
void KvShowFieldTextProblem(const TKvFieldTextProblem& Problem, QWidget* Parent);
