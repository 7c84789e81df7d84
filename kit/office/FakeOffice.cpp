#include "kit/office/FakeOffice.h"
#include "kit/office/OfficeError.h"
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <map>
#include <set>

namespace office {

// Held through shared_ptr by the factory and each server, so servers remain usable after the
// factory is gone.
struct FakeOffice::Shared {
    QStringList calls;
    // Operation name to the absolute call numbers that must fail, counted from 1 and matched
    // against counts.
    QMap<QString, std::set<int>> failures;
    QMap<QString, int> counts;
    // Read only by isAlive(); the other operations keep working when it is false.
    bool alive = true;
    int sheetRows = 65536;
    std::vector<std::shared_ptr<FakeWordState>> words;
    std::vector<std::shared_ptr<FakeCalcState>> calcs;

    // Records the call; throws when it was told to fail.
    void enter(const QString& operation, const QStringList& arguments = {})
    {
        // Logged before the failure check, so a call that fails still appears in the log and still
        // counts as an occurrence.
        calls << operation + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
        const int occurrence = ++counts[operation];
        if (failures.value(operation).count(occurrence))
            throw Error(QStringLiteral("Сбой офисного приложения: %1").arg(operation));
    }

    // Lets a noexcept operation take part in planned failures: the exception becomes false.
    bool enterNoThrow(const QString& operation, const QStringList& arguments = {}) noexcept
    {
        try {
            enter(operation, arguments);
            return true;
        } catch (...) {
            return false;
        }
    }
};

namespace {

// The column limit is fixed, whereas the row limit can be changed through setSheetRows().
constexpr int fakeSheetColumns = 256;

// Also rejects a directory, since isFile() is true only for an existing file.
void requireFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("Невозможно открыть документ %1\rФайл не найден").arg(path));
}

// What both fake servers do alike: the check for an open document, the window and the
// lifetime, their calls recorded under the server's prefix ("Word", "Calc").
template <class Server, class State>
class FakeServer : public Server {
public:
    bool isVisible() override
    {
        enter("isVisible");
        requireDocument();
        return m_state->visible;
    }

    void setVisible(bool visible) override
    {
        enter("setVisible", {visible ? QStringLiteral("true") : QStringLiteral("false")});
        requireDocument();
        m_state->visible = visible;
    }

    void activate() override
    {
        enter("activate");
        requireDocument();
    }

    bool isAlive() noexcept override
    {
        // The call is recorded first, so it shows in the log even when the answer is false. A
        // planned failure also reads as not alive.
        return m_shared->enterNoThrow(operation("isAlive")) && m_shared->alive && !m_state->path.isEmpty()
            && !m_state->quit;
    }

    void quit() noexcept override
    {
        // Bypasses enter(), so quit is logged but not counted, and a failure planned for it has no
        // effect.
        m_shared->calls << operation("quit") + QStringLiteral("()");
        // Only the flag changes: path and contents stay readable through the factory, and a later
        // open() clears the flag.
        m_state->quit = true;
    }

protected:
    FakeServer(QString prefix, std::shared_ptr<FakeOffice::Shared> shared, std::shared_ptr<State> state)
        : m_shared(std::move(shared)), m_state(std::move(state)), m_prefix(std::move(prefix))
    {
    }

    void requireDocument() const
    {
        // An empty path means nothing was opened yet; the quit flag covers a document that was
        // closed afterwards.
        if (m_state->path.isEmpty() || m_state->quit)
            throw Error(QStringLiteral("Нет открытого документа"));
    }

    std::shared_ptr<FakeOffice::Shared> m_shared;
    std::shared_ptr<State> m_state;

private:
    QString operation(const char* name) const { return m_prefix + QLatin1Char('.') + QLatin1String(name); }
    void enter(const char* name, const QStringList& arguments = {}) { m_shared->enter(operation(name), arguments); }

    QString m_prefix;
};

class FakeWordServer final : public FakeServer<WordServer, FakeWordState> {
public:
    FakeWordServer(std::shared_ptr<FakeOffice::Shared> shared, std::shared_ptr<FakeWordState> state)
        : FakeServer(QStringLiteral("Word"), std::move(shared), std::move(state))
    {
    }

    void open(const QString& path) override
    {
        m_shared->enter(QStringLiteral("Word.open"), {path});
        requireFile(path);
        // Read before the path and quit flag are updated, so a failed read leaves the previous
        // document current.
        m_state->text = FakeOffice::readText(path);
        m_state->path = path;
        m_state->quit = false;
    }

    void saveAs(const QString& path) override
    {
        m_shared->enter(QStringLiteral("Word.saveAs"), {path});
        requireDocument();
        // The path follows only after a successful write, so a failed save keeps the old name.
        FakeOffice::writeText(path, m_state->text);
        m_state->path = path;
    }

    bool replaceFirst(const QString& find, const QString& replace) override
    {
        m_shared->enter(QStringLiteral("Word.replaceFirst"), {find, replace});
        requireDocument();
        const qsizetype at = find.isEmpty() ? -1 : m_state->text.indexOf(find, copyStart());
        if (at < 0)
            return false;
        m_state->text.replace(at, find.size(), replace);
        return true;
    }

    int replaceAll(const QString& find, const QString& replace) override
    {
        m_shared->enter(QStringLiteral("Word.replaceAll"), {find, replace});
        requireDocument();
        if (find.isEmpty())
            return 0;
        int count = 0;
        for (qsizetype at = m_state->text.indexOf(find, copyStart()); at >= 0;
             at = m_state->text.indexOf(find, at + replace.size())) {
            m_state->text.replace(at, find.size(), replace);
            ++count;
        }
        return count;
    }

    int replaceAllAtOnce(const std::vector<Replacement>& replacements) override
    {
        QStringList arguments;
        for (const Replacement& replacement : replacements)
            arguments << replacement.find << replacement.replace;
        m_shared->enter(QStringLiteral("Word.replaceAllAtOnce"), arguments);
        requireDocument();
        refuseOverlappingFinds(replacements);
        // The matches of the text as it stands, then the text rebuilt around them.
        std::map<qsizetype, const Replacement*> matches;
        for (const Replacement& replacement : replacements) {
            if (replacement.find.isEmpty())
                continue;
            for (qsizetype at = m_state->text.indexOf(replacement.find, copyStart()); at >= 0;
                 at = m_state->text.indexOf(replacement.find, at + replacement.find.size()))
                matches.emplace(at, &replacement);
        }
        QString text = m_state->text.left(copyStart());
        qsizetype done = copyStart();
        for (const auto& [at, replacement] : matches) {
            text += m_state->text.mid(done, at - done) + replacement->replace;
            done = at + replacement->find.size();
        }
        m_state->text = text + m_state->text.mid(done);
        return int(matches.size());
    }

    // The copy is a snapshot: later edits do not alter it, and opening another document does not
    // discard it.
    void copyWholeStory() override
    {
        m_shared->enter(QStringLiteral("Word.copyWholeStory"));
        requireDocument();
        m_state->copy = m_state->text;
        m_state->copied = true;
    }

    void insertCopyAfterPageBreak() override
    {
        m_shared->enter(QStringLiteral("Word.insertCopyAfterPageBreak"));
        requireDocument();
        if (!m_state->copied)
            throw Error(QStringLiteral("Документ не скопирован"));
        m_state->text += QLatin1Char('\f') + m_state->copy;
        m_copyStart = m_state->text.size() - m_state->copy.size();
    }

private:
    // Where the last inserted copy starts (0 before any).
    qsizetype copyStart() const { return std::min(m_copyStart, m_state->text.size()); }

    qsizetype m_copyStart = 0;
};

class FakeCalcServer final : public FakeServer<CalcServer, FakeCalcState> {
public:
    FakeCalcServer(std::shared_ptr<FakeOffice::Shared> shared, std::shared_ptr<FakeCalcState> state)
        : FakeServer(QStringLiteral("Calc"), std::move(shared), std::move(state))
    {
    }

    void open(const QString& path) override
    {
        m_shared->enter(QStringLiteral("Calc.open"), {path});
        requireFile(path);
        m_state->cells = FakeOffice::readCells(path);
        m_state->path = path;
        m_state->quit = false;
    }

    void saveAs(const QString& path) override
    {
        m_shared->enter(QStringLiteral("Calc.saveAs"), {path});
        requireDocument();
        // The sparse cells become a full rectangle reaching to the largest used row and column.
        // Cells (1, 2) and (3, 1) give 3 rows of 2 columns, with the gaps empty. Without cells the
        // table has no rows and an empty file is written.
        int rows = 0;
        int columns = 0;
        for (const auto& [position, text] : m_state->cells) {
            rows = std::max(rows, position.first);
            columns = std::max(columns, position.second);
        }
        std::vector<QStringList> table(rows, QStringList(columns, QString()));
        for (const auto& [position, text] : m_state->cells)
            table[position.first - 1][position.second - 1] = text;
        FakeOffice::writeCells(path, table);
        m_state->path = path;
    }

    int replaceAll(const QString& what, const QString& replacement) override
    {
        m_shared->enter(QStringLiteral("Calc.replaceAll"), {what, replacement});
        requireDocument();
        if (what.isEmpty())
            return 0;
        int count = 0;
        for (auto& [position, text] : m_state->cells) {
            // Counts changed cells, not occurrences: "aa" with "a" replaced counts once.
            if (text.contains(what)) {
                text.replace(what, replacement);
                ++count;
            }
        }
        // Keeps the rule that the map holds no empty texts, which saveAs() relies on for the used
        // area. It runs after the loop because erasing the current element inside a range-based
        // for would invalidate its iterator.
        std::erase_if(m_state->cells, [](const auto& cell) { return cell.second.isEmpty(); });
        return count;
    }

    std::optional<CellPosition> find(const QString& what) override
    {
        m_shared->enter(QStringLiteral("Calc.find"), {what});
        requireDocument();
        if (what.isEmpty())
            return std::nullopt;
        // The map is keyed by (row, column) pairs, so (1, 5) comes before (2, 1) and the first hit
        // is the topmost, then leftmost.
        for (const auto& [position, text] : m_state->cells) // ordered row by row
            if (text.contains(what))
                return CellPosition{position.first, position.second};
        return std::nullopt;
    }

    bool setCellText(int row, int column, const QString& text) override
    {
        m_shared->enter(QStringLiteral("Calc.setCellText"), {QString::number(row), QString::number(column), text});
        requireDocument();
        if (!inside(row, column))
            return false;
        // Empty text removes the cell instead of storing it, so a cleared cell is the same as one
        // never written.
        if (text.isEmpty())
            m_state->cells.erase({row, column});
        else
            m_state->cells[{row, column}] = text;
        return true;
    }

    int setColumnTexts(int row, int column, const QStringList& texts) override
    {
        m_shared->enter(QStringLiteral("Calc.setColumnTexts"),
                        {QString::number(row), QString::number(column), texts.join(QLatin1Char('|'))});
        requireDocument();
        int written = 0;
        for (const QString& text : texts) {
            if (!inside(row + written, column))
                break;
            if (text.isEmpty())
                m_state->cells.erase({row + written, column});
            else
                m_state->cells[{row + written, column}] = text;
            ++written;
        }
        return written;
    }

    QString cellText(int row, int column) override
    {
        m_shared->enter(QStringLiteral("Calc.cellText"), {QString::number(row), QString::number(column)});
        requireDocument();
        const auto found = m_state->cells.find({row, column});
        // Looks up without operator[], which would insert an empty cell.
        return found == m_state->cells.end() ? QString() : found->second;
    }


private:
    // The row limit is read from the shared record at each call, so changing it affects servers
    // that already exist.
    bool inside(int row, int column) const
    {
        return row >= 1 && column >= 1 && row <= m_shared->sheetRows && column <= fakeSheetColumns;
    }
};

} // namespace

FakeOffice::FakeOffice() : m_shared(std::make_shared<Shared>()) {}
FakeOffice::~FakeOffice() = default;

std::unique_ptr<WordServer> FakeOffice::createWordServer()
{
    // Entered before the state is made, so a creation that fails adds no server and shifts no
    // index.
    m_shared->enter(QStringLiteral("Word.create"));
    auto state = std::make_shared<FakeWordState>();
    // The factory keeps the state alongside the server, so a test can inspect the document after
    // the server object is destroyed.
    m_shared->words.push_back(state);
    return std::make_unique<FakeWordServer>(m_shared, state);
}

std::unique_ptr<CalcServer> FakeOffice::createCalcServer()
{
    m_shared->enter(QStringLiteral("Calc.create"));
    auto state = std::make_shared<FakeCalcState>();
    m_shared->calcs.push_back(state);
    return std::make_unique<FakeCalcServer>(m_shared, state);
}

QStringList FakeOffice::calls() const { return m_shared->calls; }

QStringList FakeOffice::callsOf(const QStringList& operations) const
{
    QStringList result;
    // Compares the part before the first parenthesis, so operations are given with their prefix,
    // such as "Word.open". The order of the calls is kept.
    for (const QString& call : m_shared->calls)
        if (operations.contains(call.left(call.indexOf(QLatin1Char('(')))))
            result << call;
    return result;
}

// Empties the log only; occurrence counts and planned failures stay.
void FakeOffice::clearCalls() { m_shared->calls.clear(); }

void FakeOffice::failAt(const QString& operation, int occurrence)
{
    // The occurrence is relative to the calls made so far. After 2 calls, failAt(operation, 1)
    // stores 3, so the next call fails. As counts only grow, each planned failure fires once.
    m_shared->failures[operation].insert(m_shared->counts.value(operation) + occurrence);
}

void FakeOffice::setAlive(bool alive) { m_shared->alive = alive; }
void FakeOffice::setSheetRows(int rows) { m_shared->sheetRows = rows; }

// Counts every server created, including those that have quit or been destroyed.
int FakeOffice::wordServerCount() const { return int(m_shared->words.size()); }
int FakeOffice::calcServerCount() const { return int(m_shared->calcs.size()); }

// Indices follow the order of creation, from 0. The reference shows the live state, so later
// operations on that server are visible through it.
const FakeWordState& FakeOffice::word(int index) const
{
    if (index < 0 || index >= wordServerCount())
        throw Error(QStringLiteral("Нет фиктивного сервера текстов %1").arg(index));
    return *m_shared->words[size_t(index)];
}

const FakeCalcState& FakeOffice::calc(int index) const
{
    if (index < 0 || index >= calcServerCount())
        throw Error(QStringLiteral("Нет фиктивного сервера таблиц %1").arg(index));
    return *m_shared->calcs[size_t(index)];
}

void FakeOffice::writeText(const QString& path, const QString& text)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // save leaves an existing file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw Error(QStringLiteral("Невозможно сохранить документ %1").arg(path));
}

QString FakeOffice::readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Невозможно открыть документ %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// One line per row with tabs between cells, the layout readCells() expects.
void FakeOffice::writeCells(const QString& path, const std::vector<QStringList>& rows)
{
    QStringList lines;
    for (const QStringList& row : rows)
        lines << row.join(QLatin1Char('\t'));
    writeText(path, lines.join(QLatin1Char('\n')));
}

std::map<std::pair<int, int>, QString> FakeOffice::readCells(const QString& path)
{
    std::map<std::pair<int, int>, QString> cells;
    const QStringList lines = readText(path).split(QLatin1Char('\n'));
    // Positions become 1-based and empty fields are skipped, so the line "a", tab, tab, "b" at the
    // top yields only cells (1, 1) and (1, 3). An empty file splits into one empty line and gives
    // no cells.
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const QStringList texts = lines[row].split(QLatin1Char('\t'));
        for (qsizetype column = 0; column < texts.size(); ++column)
            if (!texts[column].isEmpty())
                cells[{int(row) + 1, int(column) + 1}] = texts[column];
    }
    return cells;
}

} // namespace office
