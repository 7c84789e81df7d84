#pragma once
// Base form of the program's windows: minimising it minimises the whole application, and it can
// run modally with a result like a dialog.
#include <QMainWindow>

class QEventLoop;

namespace forms {

enum class ModalResult { None, Ok, Cancel, Yes, No };

class AppForm : public QMainWindow {
    Q_OBJECT
public:
    explicit AppForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~AppForm() override;

    bool minimizeApplication() const { return m_minimizeApplication; }
    void setMinimizeApplication(bool on) { m_minimizeApplication = on; }

    // Shows the form application-modal and returns when it is hidden; closing it without a
    // result gives Cancel.
    ModalResult showModal();
    bool isRunningModal() const { return m_loop != nullptr; }

    // A result other than None closes the form with it.
    void setModalResult(ModalResult result);
    ModalResult modalResult() const { return m_result; }

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool m_minimizeApplication = true;
    bool m_minimizing = false;
    ModalResult m_result = ModalResult::None;
    QEventLoop* m_loop = nullptr;
};

} // namespace forms
