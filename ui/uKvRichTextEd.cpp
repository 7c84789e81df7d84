#include "ui/uKvRichTextEd.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/forms/widgets/FontCombo.h"
#include "kit/forms/widgets/FontDialog.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/gis/RichTextEntity.h"
#include "kit/rtf/Error.h"
#include "kit/rtf/Indents.h"
#include "kit/rtf/Layout.h"
#include "kit/rtf/Rtf.h"
#include "ui/uKvRichTextRuler.h"
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QSpinBox>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString fileFilter = QStringLiteral("Файлы RTF (*.RTF)|*.RTF|Текстовые файлы (*.TXT)|*.TXT");

// The text area, with its text rectangle inset from the left and right edges.
class RichEditArea : public QTextEdit {
public:
    using QTextEdit::QTextEdit;
    void setTextInset(int pixels) { setViewportMargins(pixels, 0, pixels, 0); }
};

QString programFolder() { return QCoreApplication::applicationDirPath(); }

QToolButton* toolButton(QToolBar* bar, const QString& name, const QString& text, const QString& hint, bool checkable)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// A menu item with a caption of its own that runs a command and follows its enabling.
QAction* addMenuItemFor(QMenu* menu, QAction* command, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(command->objectName() + QStringLiteral("Item"));
    item->setIcon(command->icon());
    item->setStatusTip(command->statusTip());
    item->setEnabled(command->isEnabled());
    QObject::connect(item, &QAction::triggered, command, &QAction::trigger);
    QObject::connect(command, &QAction::changed, item, [item, command] { item->setEnabled(command->isEnabled()); });
    return item;
}

} // namespace

TKvRichTextEditor::TKvRichTextEditor(QWidget* parent) : TKvAppForm(parent)
{
    setObjectName(QStringLiteral("KvRichTextEditor"));
    resize(724, 209);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    setAcceptDrops(true);

    BuildActions();
    BuildMenu();
    BuildToolBar();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Ruler = new TKvRichTextRuler(central);
    layout->addWidget(Ruler);
    auto* area = new RichEditArea(central);
    Editor = area;
    Editor->setObjectName(QStringLiteral("Editor"));
    Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Editor->setAcceptDrops(false); // files dropped on the window are opened by it
    Editor->document()->setDocumentMargin(0);
    // The text rectangle lies 6 pixels inside the area's left and right edges.
    area->setTextInset(TKvRichTextRuler::Gutter);
    rtf::useLayoutDpi(*Editor->document());
    layout->addWidget(Editor);
    setCentralWidget(central);

    StatusBar = new forms::StatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->addPanel(120);
    StatusBar->addPanel(60, Qt::AlignCenter);
    StatusBar->addPanel(50);
    setStatusBar(StatusBar);

    connect(Editor, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionChange(); });
    connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChange(); });
    connect(Editor, &QTextEdit::selectionChanged, this, [this] { UpdateEditActions(); });
    connect(Editor, &QTextEdit::undoAvailable, this, [this] { UpdateEditActions(); });
    connect(Editor->document(), &QTextDocument::modificationChanged, this, [this](bool on) { SetModified(on); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateEditActions(); });
    Ruler->OnIndentsDragged = [this](const rtf::ParaIndents& indents) { IndentsDragged(indents); };

    // Creation: the default text font is "MS Sans Serif" at the platform's default size.
    QTextCharFormat start;
    start.setFontFamilies({QStringLiteral("MS Sans Serif")});
    start.setFontPointSize(8);
    Editor->document()->setDefaultFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    Editor->setCurrentCharFormat(start);
    // Setting up the text area is no step the operator could undo.
    Editor->document()->clearUndoRedoStacks();
    SetFileName(QString::fromUtf8(UntitledName));
    SelectionChange();
    UpdateEditActions();
}

void TKvRichTextEditor::BuildActions()
{
    const auto make = [this](const char* name, const QString& caption, const QString& hint, const QKeySequence& key) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        if (!key.isEmpty())
            action->setShortcut(key);
        addAction(action);
        return action;
    };
    FileNewCmd = make("FileNewCmd", QStringLiteral("&Новый"), QStringLiteral("Новый файл"), QKeySequence(Qt::CTRL | Qt::Key_N));
    FileOpenCmd = make("FileOpenCmd", QStringLiteral("&Открыть..."), QStringLiteral("Открыть существующий файл"),
                       QKeySequence(Qt::CTRL | Qt::Key_O));
    FileSaveCmd = make("FileSaveCmd", QStringLiteral("&Сохранть"), QStringLiteral("Сохранть текущий файл"),
                       QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAsCmd = make("FileSaveAsCmd", QStringLiteral("Сохранить &как..."),
                         QStringLiteral("Сохранить текущий файл под другим именем"), QKeySequence());
    FilePrintCmd = make("FilePrintCmd", QStringLiteral("&Печатать"), QStringLiteral("Печатать текущий файл"),
                        QKeySequence(Qt::CTRL | Qt::Key_P));
    FileExitCmd = make("FileExitCmd", QStringLiteral("З&акрыть"), QStringLiteral("Закрыть редактор"), QKeySequence(Qt::ALT | Qt::Key_X));
    EditUndoCmd = make("EditUndoCmd", QStringLiteral("&Отменить"), QStringLiteral("Отменить последнее действие"),
                       QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditCutCmd = make("EditCutCmd", QStringLiteral("Вырезать"), QStringLiteral("Вырезать выделенное"), QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopyCmd = make("EditCopyCmd", QStringLiteral("&Копировать"), QStringLiteral("Скопировать вырезанное в буфер обмена"),
                       QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPasteCmd = make("EditPasteCmd", QStringLiteral("&Вставить"), QStringLiteral("Вставить из буфера обмена"),
                        QKeySequence(Qt::CTRL | Qt::Key_V));
    EditFontCmd = make("EditFontCmd", QStringLiteral("&Шрифт..."), QStringLiteral("Изменить шрифт"), QKeySequence());

    // The file commands are off in this use.
    for (QAction* off : {FileNewCmd, FileOpenCmd, FileSaveCmd, FileSaveAsCmd})
        off->setEnabled(false);
    QStyle* s = style();
    FileNewCmd->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    FileOpenCmd->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    FileSaveCmd->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    FilePrintCmd->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    EditUndoCmd->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
    EditCutCmd->setIcon(QIcon::fromTheme(QStringLiteral("edit-cut")));
    EditCopyCmd->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    EditPasteCmd->setIcon(QIcon::fromTheme(QStringLiteral("edit-paste")));

    connect(FilePrintCmd, &QAction::triggered, this, [this] { FilePrint(); });
    connect(FileExitCmd, &QAction::triggered, this, [this] { close(); });
    connect(EditUndoCmd, &QAction::triggered, this, [this] { Editor->undo(); });
    connect(EditCutCmd, &QAction::triggered, this, [this] { Editor->cut(); });
    connect(EditCopyCmd, &QAction::triggered, this, [this] { Editor->copy(); });
    connect(EditPasteCmd, &QAction::triggered, this, [this] { Editor->paste(); });
    connect(EditFontCmd, &QAction::triggered, this, [this] { EditFont(); });
}

void TKvRichTextEditor::BuildMenu()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("FileMenu"));
    file->addAction(FileOpenCmd);
    addMenuItemFor(file, FileSaveCmd, QStringLiteral("&Сохранить"));
    file->addAction(FileSaveAsCmd);
    addMenuItemFor(file, FilePrintCmd, QStringLiteral("&Печать"));
    file->addSeparator();
    file->addAction(FileExitCmd);
    QMenu* edit = bar->addMenu(QStringLiteral("&Редактировать"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    addMenuItemFor(edit, EditUndoCmd, QStringLiteral("&Отмена"));
    edit->addSeparator();
    edit->addAction(EditCutCmd);
    edit->addAction(EditCopyCmd);
    edit->addAction(EditPasteCmd);
    edit->addSeparator();
    edit->addAction(EditFontCmd);
}

void TKvRichTextEditor::BuildToolBar()
{
    ToolBar = addToolBar(QStringLiteral("ToolBar"));
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->addAction(FileNewCmd);
    ToolBar->addAction(FileOpenCmd);
    ToolBar->addAction(FileSaveCmd);
    ToolBar->addAction(FilePrintCmd);
    ToolBar->addSeparator();
    ToolBar->addAction(EditCutCmd);
    ToolBar->addAction(EditCopyCmd);
    ToolBar->addAction(EditPasteCmd);
    ToolBar->addAction(EditUndoCmd);
    ToolBar->addSeparator();

    FontName = new forms::FontCombo(ToolBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setToolTip(QStringLiteral("Шрифт|Выбрать шрифт").section(QLatin1Char('|'), 0, 0));
    FontName->setStatusTip(QStringLiteral("Выбрать шрифт"));
    FontName->setMinimumWidth(140);
    // Editable, so that a font the system lacks still shows its name; a typed name counts only
    // when it is listed.
    FontName->setEditable(true);
    FontName->setInsertPolicy(QComboBox::NoInsert);
    ToolBar->addWidget(FontName);
    FontSize = new QSpinBox(ToolBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setRange(1, 1638);
    FontSize->setToolTip(QStringLiteral("Размер шрифта"));
    FontSize->setStatusTip(QStringLiteral("Установить размер шрифта"));
    ToolBar->addWidget(FontSize);
    ToolBar->addSeparator();

    BoldButton = toolButton(ToolBar, QStringLiteral("BoldButton"), QStringLiteral("Ж"), QStringLiteral("Жирный"), true);
    ItalicButton = toolButton(ToolBar, QStringLiteral("ItalicButton"), QStringLiteral("К"), QStringLiteral("Курсив"), true);
    UnderlineButton = toolButton(ToolBar, QStringLiteral("UnderlineButton"), QStringLiteral("Ч"), QStringLiteral("Подчеркнутый"), true);
    QFont f = BoldButton->font();
    f.setBold(true);
    BoldButton->setFont(f);
    f.setBold(false);
    f.setItalic(true);
    ItalicButton->setFont(f);
    f.setItalic(false);
    f.setUnderline(true);
    UnderlineButton->setFont(f);
    ToolBar->addSeparator();
    LeftAlign = toolButton(ToolBar, QStringLiteral("LeftAlign"), QStringLiteral("\u2261L"), QStringLiteral("По левому краю"), true);
    CenterAlign = toolButton(ToolBar, QStringLiteral("CenterAlign"), QStringLiteral("\u2261C"), QStringLiteral("По центру"), true);
    RightAlign = toolButton(ToolBar, QStringLiteral("RightAlign"), QStringLiteral("\u2261R"), QStringLiteral("По правому краю"), true);
    ToolBar->addSeparator();
    BulletsButton = toolButton(ToolBar, QStringLiteral("BulletsButton"), QStringLiteral("\u2022"), QStringLiteral("Формат параграфов"), true);

    connect(FontName, &forms::FontCombo::familyChosen, this, [this](const QString& family) {
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setFontFamilies({family});
        ApplyCharFormat(f);
    });
    connect(FontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        ApplyCharFormat(f);
    });
    connect(BoldButton, &QToolButton::clicked, this, [this](bool on) {
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        ApplyCharFormat(f);
    });
    connect(ItalicButton, &QToolButton::clicked, this, [this](bool on) {
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setFontItalic(on);
        ApplyCharFormat(f);
    });
    connect(UnderlineButton, &QToolButton::clicked, this, [this](bool on) {
        if (m_updating)
            return;
        QTextCharFormat f;
        f.setFontUnderline(on);
        ApplyCharFormat(f);
    });
    connect(LeftAlign, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignLeft); });
    connect(CenterAlign, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignHCenter); });
    connect(RightAlign, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignRight); });
    connect(BulletsButton, &QToolButton::clicked, this, [this](bool on) { SetBullets(on); });
}

QTextCharFormat TKvRichTextEditor::CurrText() const
{
    const QTextCursor cursor = Editor->textCursor();
    if (!cursor.hasSelection())
        return Editor->currentCharFormat();
    // A selection shows the attributes of its first character.
    QTextCursor first(Editor->document());
    first.setPosition(cursor.selectionStart() + 1);
    return first.charFormat();
}

void TKvRichTextEditor::ApplyCharFormat(const QTextCharFormat& Format)
{
    QTextCursor cursor = Editor->textCursor();
    cursor.mergeCharFormat(Format);
    Editor->mergeCurrentCharFormat(Format);
    Editor->setFocus();
}

void TKvRichTextEditor::SetAlignment(Qt::Alignment Alignment)
{
    if (m_updating)
        return;
    Editor->setAlignment(Alignment | Qt::AlignAbsolute);
    SelectionChange();
}

void TKvRichTextEditor::SetBullets(bool On)
{
    if (m_updating)
        return;
    QTextCursor cursor = Editor->textCursor();
    cursor.beginEditBlock();
    if (On) {
        if (!cursor.currentList()) {
            QTextListFormat list;
            list.setStyle(QTextListFormat::ListDisc);
            list.setIndent(0);
            // Bullets need room left of the text.
            QTextBlockFormat block = cursor.blockFormat();
            rtf::ParaIndents indents = rtf::fromBlockFormat(block);
            if (indents.first + indents.left < 18) {
                indents.left = 18 - indents.first;
                rtf::toBlockFormat(indents, block);
                cursor.setBlockFormat(block);
            }
            cursor.createList(list);
        }
    } else if (QTextList* list = cursor.currentList()) {
        for (QTextBlock b = Editor->document()->findBlock(cursor.selectionStart());
             b.isValid() && b.position() <= cursor.selectionEnd(); b = b.next())
            if (b.textList() == list)
                list->remove(b);
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setObjectIndex(-1);
        cursor.setBlockFormat(plain);
    }
    cursor.endEditBlock();
    SelectionChange();
}

void TKvRichTextEditor::IndentsDragged(const rtf::ParaIndents& Indents)
{
    QTextCursor cursor = Editor->textCursor();
    QTextBlockFormat block = cursor.blockFormat();
    rtf::toBlockFormat(Indents, block);
    cursor.setBlockFormat(block);
    SelectionChange();
}

void TKvRichTextEditor::SelectionChange()
{
    m_updating = true;
    const QTextCursor cursor = Editor->textCursor();
    Ruler->ShowIndents(rtf::fromBlockFormat(cursor.blockFormat()));
    const QTextCharFormat f = CurrText();
    const QFont font = f.font().resolve(Editor->document()->defaultFont());
    BoldButton->setChecked(font.bold());
    ItalicButton->setChecked(font.italic());
    UnderlineButton->setChecked(font.underline());
    BulletsButton->setChecked(cursor.currentList() != nullptr);
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 8;
    FontSize->setValue(static_cast<int>(std::lround(points)));
    const QString family = font.families().value(0, font.family());
    if (!FontName->setCurrentFamily(family))
        FontName->setEditText(family);
    const Qt::Alignment a = cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    LeftAlign->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    CenterAlign->setChecked(a & Qt::AlignHCenter);
    RightAlign->setChecked(a & Qt::AlignRight);
    UpdateCursorPos();
    m_updating = false;
}

void TKvRichTextEditor::UpdateCursorPos()
{
    const QTextCursor cursor = Editor->textCursor();
    const int line = cursor.blockNumber() + 1;
    const int column = cursor.positionInBlock() + 1;
    StatusBar->setPanelText(0, QString::asprintf("Строка: %3d   Столбец: %3d", line, column));
}

void TKvRichTextEditor::SetModified(bool Modified)
{
    StatusBar->setPanelText(1, Modified ? QStringLiteral("Изменен") : QString());
}

void TKvRichTextEditor::UpdateEditActions()
{
    const bool selected = Editor->textCursor().hasSelection();
    EditCutCmd->setEnabled(selected);
    EditCopyCmd->setEnabled(selected);
    EditUndoCmd->setEnabled(Editor->document()->isUndoAvailable());
    EditPasteCmd->setEnabled(Editor->canPaste());
}

void TKvRichTextEditor::SetFileName(const QString& AFileName)
{
    m_fileName = AFileName;
    setWindowTitle(QStringLiteral("%1 - %2").arg(QFileInfo(AFileName).fileName(), QCoreApplication::applicationName()));
}

void TKvRichTextEditor::PerformFileOpen(const QString& AFileName)
{
    rtf::readRtfFile(AFileName, Editor->document());
    SetFileName(AFileName);
    Editor->setFocus();
    Editor->document()->setModified(false);
    SetModified(false);
    SelectionChange();
}

void TKvRichTextEditor::FileSave()
{
    if (m_fileName == QString::fromUtf8(UntitledName)) {
        FileSaveAs();
        return;
    }
    rtf::writeRtfFile(m_fileName, *Editor->document());
    Editor->document()->setModified(false);
}

void TKvRichTextEditor::FileSaveAs()
{
    forms::FileDialog::Request request;
    request.kind = forms::FileDialog::Kind::Save;
    request.folder = programFolder();
    request.filter = fileFilter;
    request.owner = this;
    const std::optional<QString> chosen = forms::FileDialog::getSaveFileName(request);
    if (!chosen)
        return;
    if (QFileInfo::exists(*chosen)
        && forms::MessageBox::confirm(QStringLiteral("Заменить %1").arg(*chosen), forms::MessageBox::Buttons::YesNoCancel,
                                      forms::MessageBox::Result::Default, this)
            != forms::MessageBox::Result::Yes)
        return;
    rtf::writeRtfFile(*chosen, *Editor->document());
    SetFileName(*chosen);
    Editor->document()->setModified(false);
}

void TKvRichTextEditor::FilePrint()
{
    forms::PrinterService& service = forms::PrinterService::instance();
    if (!service.setup(this))
        return;
    QPrinter& printer = service.printer();
    printer.setDocName(m_fileName);
    Editor->document()->print(&printer);
}

void TKvRichTextEditor::EditFont()
{
    forms::FontDialog::Request request;
    const QTextCharFormat current = CurrText();
    request.initial.font = current.font().resolve(Editor->document()->defaultFont());
    if (current.foreground().style() != Qt::NoBrush)
        request.initial.color = current.foreground().color();
    request.effects = true;
    request.owner = this;
    const std::optional<forms::FontChoice> choice = forms::FontDialog::getFont(request);
    if (choice) {
        QTextCharFormat f;
        f.setFont(choice->font, QTextCharFormat::FontPropertiesAll);
        f.setFontFamilies({choice->font.family()});
        f.setForeground(choice->color);
        ApplyCharFormat(f);
    }
    SelectionChange();
    Editor->setFocus();
}

void TKvRichTextEditor::showEvent(QShowEvent* event)
{
    TKvAppForm::showEvent(event);
    UpdateCursorPos();
    SetModified(Editor->document()->isModified());
    Editor->setFocus();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && QFileInfo(arguments[1]).isFile()) {
        try {
            PerformFileOpen(arguments[1]);
        } catch (...) {
            forms::Application::handleCurrentException();
        }
    }
}

void TKvRichTextEditor::closeEvent(QCloseEvent* event)
{
    const forms::MessageBox::Result answer = forms::MessageBox::confirm(
        QStringLiteral("Сохранить изменения?"), forms::MessageBox::Buttons::YesNoCancel, forms::MessageBox::Result::Default, this);
    if (answer == forms::MessageBox::Result::Yes || answer == forms::MessageBox::Result::No) {
        setModalResult(answer == forms::MessageBox::Result::Yes ? forms::ModalResult::Yes : forms::ModalResult::No);
        event->accept();
    } else {
        event->ignore();
    }
}

void TKvRichTextEditor::resizeEvent(QResizeEvent* event)
{
    TKvAppForm::resizeEvent(event);
    SelectionChange();
}

void TKvRichTextEditor::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TKvRichTextEditor::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    OpenDroppedFile(urls.first().toLocalFile());
}

void TKvRichTextEditor::OpenDroppedFile(const QString& Path)
{
    try {
        if (Editor->document()->isModified()) {
            const forms::MessageBox::Result answer = forms::MessageBox::show(
                QStringLiteral("Сохранить изменения в %1?").arg(m_fileName), QStringLiteral("Подтверждение"),
                forms::MessageBox::Icon::Question, forms::MessageBox::Buttons::YesNoCancel, forms::MessageBox::Result::Default, this);
            if (answer == forms::MessageBox::Result::Cancel)
                return;
            if (answer == forms::MessageBox::Result::Yes)
                FileSave();
        }
        PerformFileOpen(Path);
    } catch (...) {
        forms::Application::handleCurrentException();
    }
}

TKvRichTextEditor& RichTextEditor()
{
    static QPointer<TKvRichTextEditor> editor;
    if (!editor) {
        editor = new TKvRichTextEditor();
        // Lives until the program ends.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, editor, &QObject::deleteLater);
    }
    return *editor;
}

bool EditRtfText(gis::RichText& Entity, const QString& FileName)
{
    try {
        TKvRichTextEditor& editor = RichTextEditor();
        QTextDocument* document = editor.Editor->document();
        if (!FileName.isEmpty())
            rtf::readRtfFile(FileName, document);
        else
            rtf::readRtf(Entity.rtf(), document);
        document->setModified(false);
        editor.Editor->moveCursor(QTextCursor::Start);
        if (editor.showModal() != forms::ModalResult::Yes)
            return false;
        if (!FileName.isEmpty()) {
            rtf::writeRtfFile(FileName, *document);
            Entity.loadRtfFile(FileName);
        } else {
            Entity.setRtf(rtf::writeRtf(*document));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
