// Every kit's failure is caught as the one root, and errorText gives its Russian text whole.
#include "kit/db/Error.h"
#include "kit/forms/core/Errors.h"
#include "kit/gis/Errors.h"
#include "kit/office/OfficeError.h"
#include "kit/rtf/Error.h"
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

struct KitFailure {
    const char* kit;
    std::function<void()> raise;
};

const QString kText = QStringLiteral("Не удалось записать файл «план.kvr»");

TEST(KitErrors, EveryKitsFailureIsCaughtAsTheRootWithItsText)
{
    const std::vector<KitFailure> failures = {
        {"forms", [] { throw forms::XmlError(kText); }},
        {"db", [] { throw db::Error(kText, db::ErrorKind::RowMissing); }},
        {"gis", [] { throw gis::LayerError(kText); }},
        {"office", [] { throw office::Error(kText); }},
        {"rtf", [] { throw rtf::Error(kText); }},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.kit);
        try {
            failure.raise();
            ADD_FAILURE() << "nothing thrown";
        } catch (const forms::KitError& error) {
            EXPECT_EQ(error.message(), kText);
            EXPECT_EQ(forms::errorText(error), kText);
        }
    }
}

TEST(KitErrors, TheTextOfALibraryFailureIsItsUtf8Message)
{
    const std::runtime_error error(QStringLiteral("нет места на диске").toStdString());
    EXPECT_EQ(forms::errorText(error), QStringLiteral("нет места на диске"));
}

} // namespace
