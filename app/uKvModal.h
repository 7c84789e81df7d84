#pragma once
// Runs the program's own dialogs modally through one replaceable runner, so that a test can
// drive the real dialog with events instead of waiting on a modal loop.
#include <functional>

class QDialog;

// Shows the dialog modally (or hands it to the runner) and returns its result code
// (QDialog::Accepted or QDialog::Rejected).
int KvShowModal(QDialog& dialog);

using TKvModalRunner = std::function<int(QDialog&)>;

// Sets a runner for the lifetime of the scope and restores the previous one after.
class TKvModalRunnerScope {
public:
    explicit TKvModalRunnerScope(TKvModalRunner runner);
    ~TKvModalRunnerScope();
    TKvModalRunnerScope(const TKvModalRunnerScope&) = delete;
    TKvModalRunnerScope& operator=(const TKvModalRunnerScope&) = delete;

private:
    TKvModalRunner m_previous;
};
