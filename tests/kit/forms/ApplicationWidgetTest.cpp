/*
 * Checks that an exception thrown from a slot, a timer callback or a wrapped callable ends in one
 * handler shared by the whole process, and that a silent abort does not. The slot and timer tests
 * depend on the application object supplied here, because their exceptions pass through its event
 * delivery. As the handler is global, a test has to clear it before the locals it captures go
 * away.
 */
#include "kit/forms/widgets/Application.h"

#include "kit/forms/core/Errors.h"

#include "FormsWidgetTestHelpers.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// This executable runs under the layer's own application class.
std::unique_ptr<QApplication> kvCreateTestApplication(int& argc, char** argv)
{
    return std::make_unique<forms::Application>(argc, argv);
}

namespace {

// The handler captures this, so the destructor has to clear it before messages is gone. It sets an
// empty handler instead of restoring an earlier one, so two recorders must not be alive at once.
struct HandlerRecorder {
    std::vector<std::string> messages;
    HandlerRecorder()
    {
        forms::Application::setUnhandledExceptionHandler(
            [this](const std::exception& error) { messages.emplace_back(error.what()); });
    }
    ~HandlerRecorder() { forms::Application::setUnhandledExceptionHandler({}); }
};

// Has no std::exception base, so the handler cannot be given the object itself and gets the text
// "Unknown exception" instead.
struct NotStdException {};

} // namespace

TEST(ApplicationWidget, RunsUnderTheLayersApplication)
{
    EXPECT_NE(qobject_cast<forms::Application*>(QCoreApplication::instance()), nullptr);
}

TEST(ApplicationWidget, NotifyRoutesASlotsExceptionAndDropsTheSilentAbort)
{
    struct Case {
        const char* name;
        std::function<void()> thrower;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"error", [] { throw forms::DataSetError(QStringLiteral("Нет точек для копирования!")); },
         {"Нет точек для копирования!"}},
        {"silent abort", [] { forms::abortSilently(QStringLiteral("never shown")); }, {}},
        {"foreign type", [] { throw NotStdException{}; }, {"Unknown exception"}},
    };
    for (const Case& c : cases) {
        HandlerRecorder recorder;
        QPushButton button(QStringLiteral("Пуск"));
        QObject::connect(&button, &QPushButton::clicked, c.thrower);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(recorder.messages, c.expected) << c.name;
        // The button still works after the failure.
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(recorder.messages.size(), 2 * c.expected.size()) << c.name;
    }
}

TEST(ApplicationWidget, NotifyRoutesATimersException)
{
    HandlerRecorder recorder;
    bool fired = false;
    QTimer::singleShot(0, [&] {
        // Set before the throw, because the wait below ends on this flag and nothing after the
        // throw would run.
        fired = true;
        throw forms::ConvertError(QStringLiteral("'x' is not a valid floating point value"));
    });
    ASSERT_TRUE(formstest::pumpUntil([&] { return fired; }));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "'x' is not a valid floating point value");
}

TEST(ApplicationWidget, GuardedCallsHandTheirExceptionToTheHandler)
{
    HandlerRecorder recorder;
    int sum = 0;
    auto add = forms::guarded([&](int a, int b) {
        // Stored before the check, so 7 + 8 leaves 15 in sum although that call throws.
        sum = a + b;
        if (sum > 10)
            throw forms::Error(std::string("too big"));
    });
    add(2, 3);
    add(7, 8);
    forms::guarded([] { forms::abortSilently(); })();
    EXPECT_EQ(sum, 15);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"too big"});
    // As a slot of a signal with arguments the wrapper takes only what the callable takes.
    QPushButton button;
    button.setCheckable(true);
    int toggles = 0;
    QObject::connect(&button, &QPushButton::toggled, forms::guarded([&] { ++toggles; }));
    // The two toggles emit true and then false, so this slot throws once while the counter beside
    // it reaches 2.
    QObject::connect(&button, &QPushButton::toggled, forms::guarded([&](bool on) {
        if (on)
            throw forms::Error(std::string("on"));
    }));
    button.toggle();
    button.toggle();
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"too big", "on"}));
}

TEST(ApplicationWidget, AFailingHandlerDoesNotFailInTurn)
{
    int calls = 0;
    // The handler itself fails, and that exception must stay inside the guarded call. Two calls
    // show that the handler also remains installed after its first failure.
    forms::Application::setUnhandledExceptionHandler([&](const std::exception&) {
        ++calls;
        throw std::runtime_error("log not writable");
    });
    forms::guarded([] { throw std::runtime_error("first"); })();
    forms::guarded([] { throw std::runtime_error("second"); })();
    forms::Application::setUnhandledExceptionHandler({});
    EXPECT_EQ(calls, 2);
}
