#pragma once
// The rich-text editor of rich-text map objects ("Редактор текста"): menu, tool bar with font
// and paragraph controls, the indent ruler, the text area and a status bar. Its file commands
// are off in this use; the text goes back into the entity when the closing question is
// answered Yes.
#include "app/uKvAppForm.h"
#include "kit/rtf/Indents.h"
#include <QTextCharFormat>

class QAction;
class QSpinBox;
class QTextEdit;
class QToolBar;
class QToolButton;
class TKvRichTextRuler;

namespace forms {
class FontCombo;
class StatusBar;
} // namespace forms

namespace gis {
class RichText;
}

class TKvRichTextEditor : public TKvAppForm {
    Q_OBJECT
public:
    static constexpr const char* UntitledName = "Безымянный";

    explicit TKvRichTextEditor(QWidget* parent = nullptr);

    QString FileName() const { return m_fileName; }
    // Loads a file into the text area; the name and caption take it, the modified mark clears.
    // A file that cannot be read throws rtf::Error.
    void PerformFileOpen(const QString& AFileName);
    // Saves under the current name, or asks for one when the text is untitled.
    void FileSave();
    void FileSaveAs();

    // The attributes the font controls act on: the selection's, or the typing attributes.
    QTextCharFormat CurrText() const;

    QTextEdit* Editor = nullptr;
    TKvRichTextRuler* Ruler = nullptr;
    forms::StatusBar* StatusBar = nullptr;
    QToolBar* ToolBar = nullptr;
    forms::FontCombo* FontName = nullptr;
    QSpinBox* FontSize = nullptr;
    QToolButton* BoldButton = nullptr;
    QToolButton* ItalicButton = nullptr;
    QToolButton* UnderlineButton = nullptr;
    QToolButton* LeftAlign = nullptr;
    QToolButton* CenterAlign = nullptr;
    QToolButton* RightAlign = nullptr;
    QToolButton* BulletsButton = nullptr;

    QAction* FileNewCmd = nullptr;
    QAction* FileOpenCmd = nullptr;
    QAction* FileSaveCmd = nullptr;
    QAction* FileSaveAsCmd = nullptr;
    QAction* FilePrintCmd = nullptr;
    QAction* FileExitCmd = nullptr;
    QAction* EditUndoCmd = nullptr;
    QAction* EditCutCmd = nullptr;
    QAction* EditCopyCmd = nullptr;
    QAction* EditPasteCmd = nullptr;
    QAction* EditFontCmd = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildActions();
    void BuildMenu();
    void BuildToolBar();
    void SetFileName(const QString& AFileName);
    void SetModified(bool Modified);
    void SelectionChange();
    void UpdateCursorPos();
    void UpdateEditActions();
    void ApplyCharFormat(const QTextCharFormat& Format);
    void SetAlignment(Qt::Alignment Alignment);
    void SetBullets(bool On);
    void IndentsDragged(const rtf::ParaIndents& Indents);
    void FilePrint();
    void EditFont();
    void OpenDroppedFile(const QString& Path);

    QString m_fileName;
    bool m_updating = false;
};

// Edits the entity's rich text (or the file FileName when it is given) in the one editor
// window; true when the operator answered Yes and the text went back into the entity. Any
// failure while loading or saving gives false without a message.
bool EditRtfText(gis::RichText& Entity, const QString& FileName);

// The one editor window, made on first use.
TKvRichTextEditor& RichTextEditor();
