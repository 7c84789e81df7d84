/*
 * Declares the progress state, kept here apart from the window so that it can be set and read
 * before a window exists.
 */
#pragma once
// Progress of long loads: a window that keeps the operator out of every other window.
#include <QObject>
#include <QString>
#include <memory>

class TKvProgressForm;

class TKvProgressModule : public QObject {
    Q_OBJECT
public:
    explicit TKvProgressModule(QObject* parent = nullptr);
    ~TKvProgressModule() override;

    void Show();
    void Hide();
    void SetMax(int value);
    void SetPosition(int value);
    // Stored only; the window shows it at the next UpdateForm.
    void SetText(const QString& text) { m_text = text; }
    bool IsVisible() const;
    void UpdateForm();

    int Max() const { return m_max; }
    int Position() const { return m_position; }
    QString Text() const { return m_text; }
    TKvProgressForm* form() const { return m_form.get(); }

private:
    int m_max = 100;
    int m_position = 0;
    QString m_text;
    // Null until the first UpdateForm, so form() can return null.
    std::unique_ptr<TKvProgressForm> m_form;
};
