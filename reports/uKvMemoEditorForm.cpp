#include "reports/uKvMemoEditorForm.h"
#include "reports/uKvParams.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/SafeFile.h"
#include "kit/forms/core/Text.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/StatusBar.h"
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// A larger file is no template and is not loaded.
constexpr qint64 kLargestText = 16 * 1024 * 1024;

// The edit control with the focus, which the standard edit commands act on.
struct FocusedEdit {
    QPlainTextEdit* memo = nullptr;
    QLineEdit* line = nullptr;

    // The form's focused control, also while another window is active (the edit commands
    // act on the form they belong to).
    explicit FocusedEdit(const QWidget* Form)
    {
        QWidget* w = Form->focusWidget();
        memo = qobject_cast<QPlainTextEdit*>(w);
        line = memo ? nullptr : qobject_cast<QLineEdit*>(w);
    }
    bool exists() const { return memo || line; }
    bool editable() const { return memo ? !memo->isReadOnly() : line && !line->isReadOnly(); }
    bool hasSelection() const
    {
        return memo ? memo->textCursor().hasSelection() : line && line->hasSelectedText();
    }
    bool hasText() const { return memo ? !memo->document()->isEmpty() : line && !line->text().isEmpty(); }
    bool canUndo() const
    {
        return memo ? memo->document()->isUndoAvailable() && editable() : line && line->isUndoAvailable();
    }
};

bool clipboardHasText()
{
    const QClipboard* clipboard = QApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

QString textOfLines(const QString& Text)
{
    QString text = forms::splitLines(Text).join(QLatin1Char('\n'));
    if (Text.endsWith(QLatin1Char('\n')) || Text.endsWith(QLatin1Char('\r')))
        text += QLatin1Char('\n');
    return text;
}

QString templateOpenError(const QString& Path)
{
    return QStringLiteral("Невозможно открыть файл-шаблон %1!").arg(Path);
}

} // namespace

TKvMemoEditorForm::TKvMemoEditorForm(QWidget* parent) : TKvAppForm(parent)
{
    setObjectName(QStringLiteral("KvMemoEditorForm"));
    resize(466, 349);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(Memo);
    StatusBar = new forms::StatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);
    ActionList = new forms::ActionList(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    CreateActions();
    CreateMenus();
    Memo->setFocus();
}

TKvMemoEditorForm::~TKvMemoEditorForm() = default;

void TKvMemoEditorForm::CreateActions()
{
    const auto make = [this](const char* name, const QString& caption, const QString& hint, const QKeySequence& keys) {
        forms::Action* a = ActionList->create(QString::fromLatin1(name), caption);
        a->setHint(hint);
        a->setShortcut(keys);
        addAction(a);
        return a;
    };
    const QString edit = QStringLiteral("Edit");
    Cut = make("Cut", QStringLiteral("Вырезать"), QStringLiteral("Вырезать|Вырезать текст и поместить его в буфер обмена"),
        QKeySequence(Qt::CTRL | Qt::Key_X));
    Cut->onExecute = [this] {
        const FocusedEdit e(this);
        e.memo ? e.memo->cut() : e.line ? e.line->cut() : void();
    };
    Cut->onUpdate = [this](forms::Action& a) {
        const FocusedEdit e(this);
        a.setEnabled(e.hasSelection() && e.editable());
    };
    Copy = make("Copy", QStringLiteral("Копировать"), QStringLiteral("Копировать|Скопировать текст в буфер обмена"),
        QKeySequence(Qt::CTRL | Qt::Key_C));
    Copy->onExecute = [this] {
        const FocusedEdit e(this);
        e.memo ? e.memo->copy() : e.line ? e.line->copy() : void();
    };
    Copy->onUpdate = [this](forms::Action& a) { a.setEnabled(FocusedEdit(this).hasSelection()); };
    Paste = make("Paste", QStringLiteral("Вставить"), QStringLiteral("Вставить|Вставить текст из буфера обмена"),
        QKeySequence(Qt::CTRL | Qt::Key_V));
    Paste->onExecute = [this] {
        const FocusedEdit e(this);
        e.memo ? e.memo->paste() : e.line ? e.line->paste() : void();
    };
    Paste->onUpdate = [this](forms::Action& a) { a.setEnabled(FocusedEdit(this).editable() && clipboardHasText()); };
    SelectAll = make("SelectAll", QStringLiteral("Выделить все"), QStringLiteral("Выделить все"),
        QKeySequence(Qt::CTRL | Qt::Key_A));
    SelectAll->onExecute = [this] {
        const FocusedEdit e(this);
        e.memo ? e.memo->selectAll() : e.line ? e.line->selectAll() : void();
    };
    SelectAll->onUpdate = [this](forms::Action& a) { a.setEnabled(FocusedEdit(this).hasText()); };
    Undo = make("Undo", QStringLiteral("Отменить"), QStringLiteral("Отменить|Отменить последнее действие"),
        QKeySequence(Qt::CTRL | Qt::Key_Z));
    Undo->onExecute = [this] {
        const FocusedEdit e(this);
        e.memo ? e.memo->undo() : e.line ? e.line->undo() : void();
    };
    Undo->onUpdate = [this](forms::Action& a) { a.setEnabled(FocusedEdit(this).canUndo()); };
    Delete = make("Delete", QStringLiteral("Удалить"), QStringLiteral("Удалить|Удалить выделенный текчт"),
        QKeySequence(Qt::Key_Delete));
    Delete->onExecute = [this] {
        const FocusedEdit e(this);
        if (e.memo)
            e.memo->textCursor().removeSelectedText();
        else if (e.line && e.line->hasSelectedText())
            e.line->del();
    };
    Delete->onUpdate = [this](forms::Action& a) {
        const FocusedEdit e(this);
        a.setEnabled(e.hasSelection() && e.editable());
    };
    for (forms::Action* a : {Cut, Copy, Paste, SelectAll, Undo, Delete})
        a->setCategory(edit);

    acLoad = make("acLoad", QStringLiteral("Загрузить"), QStringLiteral("Загрузить|Загрузить текст из файла"), {});
    acLoad->onExecute = [this] { LoadFromFileDialog(); };
    acExit = make("acExit", QStringLiteral("Выход"), QStringLiteral("Выход|Закрыть редактор"), {});
    acExit->onExecute = [this] { close(); };
}

void TKvMemoEditorForm::CreateMenus()
{
    QMenuBar* bar = menuBar();
    miText = bar->addMenu(QStringLiteral("Текст"));
    miText->addAction(acLoad);
    miText->addSeparator();
    miText->addAction(acExit);
    miEdit = bar->addMenu(QStringLiteral("Правка"));
    miEdit->addAction(Undo);
    miEdit->addSeparator();
    miEdit->addAction(Cut);
    miEdit->addAction(Copy);
    miEdit->addAction(Paste);
    miEdit->addSeparator();
    miEdit->addAction(SelectAll);
    miEdit->addAction(Delete);
    miCustom = bar->addMenu(QStringLiteral("Дополнительно"));
    miCustom->setObjectName(QStringLiteral("miCustom"));

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(Copy);
    PopupMenu->addAction(Cut);
    PopupMenu->addAction(Delete);
    PopupMenu->addSeparator();
    PopupMenu->addAction(SelectAll);
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ActionList->updateAll();
        PopupMenu->popup(Memo->viewport()->mapToGlobal(at));
    });
}

bool TKvMemoEditorForm::LoadFile(const QString& FileName)
{
    QFile file(FileName);
    if (QFileInfo(FileName).isDir() || !file.open(QIODevice::ReadOnly) || file.size() > kLargestText)
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    Memo->setPlainText(textOfLines(forms::fromCp1251(bytes)));
    return true;
}

void TKvMemoEditorForm::LoadFromFileDialog()
{
    forms::FileDialog::Request request;
    request.kind = forms::FileDialog::Kind::Open;
    request.filter = QStringLiteral("Текстовые файлы|*.txt");
    request.defaultExtension = QStringLiteral("txt");
    request.owner = this;
    const std::optional<QString> name = forms::FileDialog::getOpenFileName(request);
    if (!name)
        return;
    const QString remembered = Memo->toPlainText();
    if (LoadFile(*name))
        return;
    forms::MessageBox::show(QStringLiteral("Невозможно загрузить текст из файла %1").arg(*name),
        QStringLiteral("Ошибка!"), forms::MessageBox::Icon::Error, forms::MessageBox::Buttons::Ok,
        forms::MessageBox::Result::Default, this);
    if (Memo->toPlainText() != remembered)
        Memo->setPlainText(remembered);
}

void TKvMemoEditorForm::AddParamsMenu()
{
    QMenu* insert = miCustom->addMenu(QStringLiteral("Вставить параметр"));
    const auto add = [this, insert](const TKvParam& param) {
        forms::Action* a = ActionList->create(QStringLiteral("acParam_") + param.name(), param.caption());
        const QString caption = param.caption();
        a->onExecute = [this, caption] { InsertParam(caption); };
        insert->addAction(a);
    };
    for (const TKvParam& param : CommonParams)
        add(param);
    insert->addSeparator();
    for (const TKvParam& param : LotParams)
        add(param);
}

void TKvMemoEditorForm::InsertParam(const QString& Caption)
{
    TKvParamKind kind = pkCommon;
    const int index = FindParamByCaption(Caption, kind);
    if (index < 0)
        return;
    const TKvParam& param = kind == pkCommon ? CommonParams[std::size_t(index)] : LotParams[std::size_t(index)];
    QTextCursor cursor = Memo->textCursor();
    cursor.beginEditBlock();
    cursor.insertText(ParamPlaceholder(param.name()));
    cursor.endEditBlock();
    Memo->setTextCursor(cursor);
}

void TKvMemoEditorForm::closeEvent(QCloseEvent* event)
{
    const forms::MessageBox::Result answer = forms::MessageBox::show(QStringLiteral("Сохранить изменения?"),
        QStringLiteral("Внимание!"), forms::MessageBox::Icon::Question, forms::MessageBox::Buttons::YesNoCancel,
        forms::MessageBox::Result::Default, this);
    if (answer == forms::MessageBox::Result::Yes) {
        // A text the file cannot hold is refused here, while the editor still holds it.
        const QString text = Memo->toPlainText();
        if (const std::optional<qsizetype> bad = forms::firstNonCp1251(text)) {
            const QString shown = text.at(*bad).isHighSurrogate() ? text.mid(*bad, 2) : QString(text.at(*bad));
            forms::MessageBox::show(QStringLiteral("Текст содержит символ «%1», которого нет в кодировке "
                                                   "Windows-1251.\rЗамените этот символ.")
                                        .arg(shown),
                QStringLiteral("Внимание!"), forms::MessageBox::Icon::Warning, forms::MessageBox::Buttons::Ok,
                forms::MessageBox::Result::Default, this);
            event->ignore();
            return;
        }
        setModalResult(forms::ModalResult::Ok);
    } else if (answer == forms::MessageBox::Result::No) {
        setModalResult(forms::ModalResult::Cancel);
    } else {
        event->ignore();
        return;
    }
    TKvAppForm::closeEvent(event);
}

bool KvEditSignatureTemplate(const QString& Path)
{
    if (!QFileInfo(Path).isFile())
        throw forms::Error(templateOpenError(Path));
    TKvMemoEditorForm form;
    form.setWindowTitle(QStringLiteral("Шаблон подписи"));
    form.AddParamsMenu();
    if (!form.LoadFile(Path))
        throw forms::Error(templateOpenError(Path));
    if (form.showModal() != forms::ModalResult::Ok)
        return false;
    QString text;
    for (const QString& line : forms::splitLines(form.Memo->toPlainText()))
        text += line + QStringLiteral("\r\n");
    forms::writeFileSafely(Path, forms::toCp1251(text));
    return true;
}
