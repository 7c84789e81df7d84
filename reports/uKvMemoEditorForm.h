#pragma once
// The plain-text template editor: a memo with the standard edit commands, loading a text from
// a file, a menu "Дополнительно" that its caller fills, and the question on closing whose
// answer is the editor's result. The lot plan edits its signature template in it.
#include "app/uKvAppForm.h"

class QMenu;
class QPlainTextEdit;

namespace forms {
class Action;
class ActionList;
class StatusBar;
}

class TKvMemoEditorForm : public TKvAppForm {
    Q_OBJECT
public:
    explicit TKvMemoEditorForm(QWidget* parent = nullptr);
    ~TKvMemoEditorForm() override;

    // The file's text, read as code page 1251; false when it cannot be read.
    bool LoadFile(const QString& FileName);
    // acLoad: a text file chosen by the operator replaces the memo's text; a file that
    // cannot be loaded is named in a message and the text stays as it was.
    void LoadFromFileDialog();
    // The parameter menu: "Вставить параметр" under "Дополнительно", one command per common
    // parameter, a separator, one per lot parameter.
    void AddParamsMenu();
    // Replaces the selection, at the caret, with the placeholder of the parameter with that
    // caption, as one undoable edit; nothing when no parameter has it.
    void InsertParam(const QString& Caption);

    QPlainTextEdit* Memo = nullptr;
    forms::StatusBar* StatusBar = nullptr;
    QMenu* miText = nullptr;
    QMenu* miEdit = nullptr;
    QMenu* miCustom = nullptr;
    QMenu* PopupMenu = nullptr;
    forms::ActionList* ActionList = nullptr;
    forms::Action* Cut = nullptr;
    forms::Action* Copy = nullptr;
    forms::Action* Paste = nullptr;
    forms::Action* SelectAll = nullptr;
    forms::Action* Undo = nullptr;
    forms::Action* Delete = nullptr;
    forms::Action* acLoad = nullptr;
    forms::Action* acExit = nullptr;

protected:
    // "Сохранить изменения?" every time: Yes closes with OK, No with Cancel, Cancel stays.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
};

// The signature template at Path edited in the editor "Шаблон подписи" with the parameter
// menu; after OK its lines are written back (code page 1251, each line ended by CR LF). A
// missing file throws "Невозможно открыть файл-шаблон %s!" before the editor opens. True
// after OK.
bool KvEditSignatureTemplate(const QString& Path);
