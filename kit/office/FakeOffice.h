#pragma once
// Fake servers for tests of the layer's users. A word document is a UTF-8 text file (a page
// break is "\f"); a workbook is a UTF-8 text file of rows ("\n") of cells ("\t"). Every call
// of every server is recorded in order, and any call can be told to fail.
#include "kit/office/ServerFactory.h"
#include <QStringList>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace office {

struct FakeWordState {
    QString path;       // the current document's file ("" before open)
    QString text;       // the current document's text
    QString copy;       // what copyWholeStory captured
    bool copied = false;
    bool visible = false;
    bool quit = false;
};

struct FakeCalcState {
    QString path;
    std::map<std::pair<int, int>, QString> cells; // (row, column), 1-based; no empty texts
    bool visible = false;
    bool quit = false;
};

class FakeOffice final : public ServerFactory {
public:
    FakeOffice();
    ~FakeOffice() override;

    std::unique_ptr<WordServer> createWordServer() override;
    std::unique_ptr<CalcServer> createCalcServer() override;

    // Every call in order, as "Word.replaceAll([NAME], Иван)"; server making is
    // "Word.create()" / "Calc.create()".
    QStringList calls() const;
    // The calls whose operation is one of these names ("Word.quit"), in order.
    QStringList callsOf(const QStringList& operations) const;
    void clearCalls();

    // The occurrence-th call (1-based) of operation, e.g. "Word.saveAs" or "Calc.create",
    // throws office::Error; isAlive answers false instead, quit never fails.
    void failAt(const QString& operation, int occurrence = 1);
    // While false, every server's isAlive answers false.
    void setAlive(bool alive);
    // Rows of a fake sheet (setCellText beyond them answers false).
    void setSheetRows(int rows);

    // Servers made so far, in order; the states outlive the servers.
    int wordServerCount() const;
    int calcServerCount() const;
    const FakeWordState& word(int index) const;
    const FakeCalcState& calc(int index) const;

    // Files in the fakes' formats, for templates and checks.
    static void writeText(const QString& path, const QString& text);
    static QString readText(const QString& path);
    static void writeCells(const QString& path, const std::vector<QStringList>& rows);
    static std::map<std::pair<int, int>, QString> readCells(const QString& path);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace office
