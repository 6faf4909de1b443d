// The main program: creates the five windows in order and runs the message
// loop until the application is asked to terminate.
#include "about/TOprogramieDialog.h"
#include "editor/TEdytorDialog.h"
#include "online_update/BuiltInUpdateServer.h"
#include "online_update/TDownloadDialog.h"
#include "platform/AppFonts.h"
#include "platform/Application.h"
#include "platform/ApplicationPaths.h"
#include "platform/DesktopSession.h"
#include "platform/ExecutableLock.h"
#include "settings_dialog/TKonfigDialog.h"
#include "ticker/TForm1.h"

#include <mutex>
#include <optional>

int main(int argc, char** argv)
{
    DesktopSession::choosePlatform();
    DesktopSession::QtArguments arguments(argc > 0 ? argv[0] : nullptr);
    std::optional<Application> application;
    {
        const DesktopSession::WithoutSessionManager unregistered;
        const DesktopSession::LeanEventLoop lean;
        application.emplace(arguments.argc(), arguments.argv());
    }
    DesktopSession::endWithSession();
    QCoreApplication::setApplicationName(QStringLiteral("Orlenta Vandra"));
    // The set-up below runs outside any event handler: it holds the lock a
    // handler would, so the strip's frame thread waits for it.
    std::unique_lock settingUp(Application::eventLock());
    AppFonts::install();
    // Tells the updater that this program file is in use until we end.
    const ExecutableLock inUse(ApplicationPaths::executablePath());

    new TForm1();
    new TKonfigDialog(Form1, *Form1);
    new TOprogramieDialog(Form1);
    new TDownloadDialog(Form1, Form1->KatalogProgramu, BuiltInUpdateServer::get());
    new TEdytorDialog(Form1, Form1->KatalogProgramu);

    Form1->show();
    settingUp.unlock();
    QApplication::exec();
    // Windows are left to the end of the process, which comes now.
    DesktopSession::finish();
}
