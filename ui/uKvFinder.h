#pragma once
// The search tools of the main window. A finder owns a small search window that stays above
// the main window without blocking it; every press of "Найти" runs one search, and what is
// found goes to the finder's callback. The main window makes each finder once and keeps it.
#include <QDialog>
#include <QPointer>
#include <functional>

class QPushButton;
class QVBoxLayout;
class TKvFinderView;

class TKvFinder {
public:
    // Receives what a search finds; each finder says what it passes.
    using TFoundEvent = std::function<void(int)>;

    virtual ~TKvFinder();
    TKvFinder(const TKvFinder&) = delete;
    TKvFinder& operator=(const TKvFinder&) = delete;

    // The search window, or null once it is gone.
    TKvFinderView* View() const { return m_view; }
    TFoundEvent OnFound;

    // The window is shown. Setting it shows or hides the window; the same value does nothing.
    bool Active() const { return m_active; }
    void SetActive(bool Value);
    // The result of the last search.
    bool Found() const { return m_found; }
    void SetFound(bool Value) { m_found = Value; }

    // Makes the finder's own window and stores it in View.
    virtual void CreateView() = 0;
    // Hides the window when it is visible, then releases it.
    virtual void DestroyView();
    // Makes the window when there is none, then shows it without blocking.
    virtual void ShowView();
    virtual void HideView();
    // Runs one search and sets Found.
    virtual void Find(QObject* Sender) = 0;

protected:
    // owner: the window the search window stays above (the main window), or null. Derived
    // constructors call CreateView.
    explicit TKvFinder(QWidget* owner);
    QWidget* Owner() const { return m_owner; }
    void SetView(TKvFinderView* view) { m_view = view; }
    void DoFound(int value) const
    {
        if (OnFound)
            OnFound(value);
    }

private:
    friend class TKvFinderView;
    // The window closed by itself ("Стоп", Esc, its close box).
    void ViewClosed() { m_active = false; }

    QPointer<QWidget> m_owner;
    QPointer<TKvFinderView> m_view;
    bool m_active = false;
    bool m_found = false;
};

// The search window: a tool window on top of its owner with "Найти" and "Стоп" below the
// controls a finder adds to Body().
class TKvFinderView : public QDialog {
    Q_OBJECT
public:
    TKvFinderView(TKvFinder& finder, QWidget* owner);

    TKvFinder& Finder() const { return m_finder; }

    QPushButton* BtnFind = nullptr;
    QPushButton* BtnStop = nullptr;

    // Runs the finder's search; when nothing is found says "Ничего не найдено!".
    virtual void BtnFindClick();
    void BtnStopClick() { close(); }

protected:
    QVBoxLayout* Body() const { return m_body; }
    void FormClose() { m_finder.ViewClosed(); }

private:
    TKvFinder& m_finder;
    QVBoxLayout* m_body = nullptr;
};
