// The lot finder over the demo town of 100,000 lots: one criterion typed into the search
// window, then "Найти" pressed; each iteration runs from the press to the last lot reported
// (statement, pooled query, commit and every callback). The database is the demo town's
// (KvDemoTown --lots 100000), made once beside the benchmark and reused; KV_FINDERS_DB names
// another one.
#include "bench/BenchDemoTown.h"
#include "bench/BenchMain.h"
#include "data/uKvDbObject.h"
#include "data/uKvModuleSemantic.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/EditControls.h"
#include "kit/forms/widgets/MessageBox.h"
#include "ui/uKvFinderLot.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Measures the lot finder through its own window. A single Town, built on first use, holds the
// connection, the finder and a count of its callbacks. Each benchmark gives runSearch a function
// that fills in one criterion; runSearch clears the window, applies it once and then clicks the
// find button in every iteration. The finder obtains its query through the global
// KvDbObjectSource, which Town points at a PoolSource for its lifetime.
constexpr int kLots = 100000;

QString databasePath()
{
    return bench::demoTownDatabase("KV_FINDERS_DB", QStringLiteral("finders"), kLots);
}

class PoolSource : public TKvDbObjectSource {
public:
    explicit PoolSource(TKvSemanticModule& module) : m_module(module) {}
    TKvDbObject GetDbObject(TKvDbObjectKind kind) override { return m_module.GetDbObject(kind); }

private:
    TKvSemanticModule& m_module;
};

// The second connection to the town and a shown lot finder, for the whole run.
struct Town {
    Town() : source(semantic)
    {
        db::Database& database = semantic.Database();
        database.setDatabaseName(databasePath());
        database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=WIN1251")});
        database.connect();
        // Set before the finder is activated, and cleared in the destructor before the members go,
        // so the global does not keep pointing at a destroyed source.
        KvDbObjectSource = &source;
        // The callback captures this, so a Town must stay at one address; town() ensures it with a
        // static instance.
        finder.OnFound = [this](int) { ++reported; };
        finder.SetActive(true);
    }
    ~Town() { KvDbObjectSource = nullptr; }
    // The cast result is used unchecked: the finder must already have its view, and it must be a
    // TKvLotFinderView.
    TKvLotFinderView& view() { return *qobject_cast<TKvLotFinderView*>(finder.View()); }

    // Member order matters: source takes a reference to semantic, and finder is destroyed before
    // both.
    TKvSemanticModule semantic;
    PoolSource source;
    TKvLotFinder finder;
    long reported = 0;
};

Town& town()
{
    static Town instance;
    return instance;
}

// Sends key events instead of setting the text, so the edit reacts as it does to a user. Digits,
// spaces and other ASCII go as plain key clicks. A Cyrillic letter has no such key code, so it is
// sent as an unknown key that carries the letter as its text.
void typeText(QLineEdit* edit, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// All benchmarks share one window, so a criterion left by the previous one would narrow the next
// search.
void clearCriteria(TKvLotFinderView& view)
{
    for (QLineEdit* edit : {view.edAddress, view.edNumber, view.edArea, view.edExecutor, view.edNomen, view.edOwner, view.edDocs})
        edit->clear();
    view.Date1->setChecked(false);
    view.Date2->setChecked(false);
}

void runSearch(benchmark::State& state, const std::function<void(TKvLotFinderView&)>& criterion)
{
    Town& t = town();
    clearCriteria(t.view());
    criterion(t.view());
    // Answers any message box with Ok while the search runs, so none can stop the run waiting for
    // a user.
    forms::MessageBox::ResponderScope quiet([](const forms::MessageBox::Request&) { return forms::MessageBox::Result::Ok; });
    long lots = 0;
    for (auto _ : state) {
        t.reported = 0;
        // The count is read right after the click, which relies on the search making all its
        // callbacks before the click returns.
        QTest::mouseClick(t.view().BtnFind, Qt::LeftButton);
        lots = t.reported;
    }
    // One callback of a search is not counted as a lot: 18 callbacks give 17 lots, and none gives
    // 0 instead of -1. The figure comes from the last iteration.
    state.counters["lots"] = double(lots > 0 ? lots - 1 : 0);
}

void BM_LotSearch_Address(benchmark::State& state)
{
    runSearch(state, [](TKvLotFinderView& v) { typeText(v.edAddress, QStringLiteral("солнечная 17")); });
}

void BM_LotSearch_Executor(benchmark::State& state)
{
    runSearch(state, [](TKvLotFinderView& v) { typeText(v.edExecutor, QStringLiteral("морозов")); });
}

void BM_LotSearch_Number(benchmark::State& state)
{
    runSearch(state, [](TKvLotFinderView& v) { typeText(v.edNumber, QStringLiteral("1/02")); });
}

void BM_LotSearch_Owner(benchmark::State& state)
{
    runSearch(state, [](TKvLotFinderView& v) { typeText(v.edOwner, QStringLiteral("сорокин")); });
}

void BM_LotSearch_Area(benchmark::State& state)
{
    // The comma matches the decimal separator that main sets.
    runSearch(state, [](TKvLotFinderView& v) { typeText(v.edArea, QStringLiteral("5669,953")); });
}

void BM_LotSearch_DateFrom(benchmark::State& state)
{
    runSearch(state, [](TKvLotFinderView& v) {
        // The date counts as a criterion through its check box, the part clearCriteria resets, so
        // both are set.
        v.Date1->setDate(QDate(2006, 1, 1));
        v.Date1->setChecked(true);
    });
}

BENCHMARK(BM_LotSearch_Address)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LotSearch_Executor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LotSearch_Number)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LotSearch_Owner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LotSearch_Area)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LotSearch_DateFrom)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Comes before QApplication, which picks its platform plugin while it is being constructed.
    bench::defaultToOffscreenPlatform();
    QApplication app(argc, argv);
    forms::setDecimalSeparatorOverride(QLatin1Char(','));
    return bench::runBenchmarks(argc, argv);
}
