// Test entry point for tests that need widgets: a QApplication on the
// offscreen platform unless the caller chose a platform.
#include "platform/AppFonts.h"
#include "platform/Application.h"

#include <gtest/gtest.h>

#include <mutex>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    Application app(argc, argv);
    AppFonts::install();
    // As in the program, code outside event handlers holds their lock.
    const std::scoped_lock outsideEvents(Application::eventLock());
    return RUN_ALL_TESTS();
}
