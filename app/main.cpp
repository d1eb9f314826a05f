// carvello: the desktop program.
#include "app/CarvelloApplication.h"
#include "app/CaptureFeature.h"
#include "app/CommandLineClient.h"
#include "app/config/ConfigurationController.h"
#include "app/ui/ConfigurationWindow.h"
#include "app/ui/ToolTipFilter.h"
#include "app/ui/ContactPanelFeature.h"
#include "app/ui/DesktopUrlOpener.h"
#include "app/ui/MessageBoxAlerts.h"
#include "app/ui/TrayStatusItemView.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "stores/smspanel/SmsPanelWindow.h"
#include "stores/todopanel/ToDoPanelWindow.h"
#include "utilities/AlertPresenter.h"
#include "utilities/VoruDori.h"

#include <QApplication>

// Runs either as a short-lived command client or as the tray program. The objects made here are
// handed on by pointer or reference, so they are declared before the application object that uses
// them and outlive its run.
int main(int argc, char** argv)
{
    // With a command the program is the client of the running one.
    QStringList commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine << QString::fromLocal8Bit(argv[i]);
    // The client needs no display, so it makes only a QCoreApplication and returns before the
    // graphical one is made; a process may hold just one of the two at a time.
    if (carvello::app::CommandLineClient::handles(commandLine)) {
        QCoreApplication client(argc, argv);
        return carvello::app::CommandLineClient::run(commandLine);
    }

    // Must come before QApplication, which reads this variable while it is constructed. An empty
    // answer leaves the environment as it is.
    const QByteArray platform = carvello::app::CarvelloApplication::platformForEnvironment();
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);

    QApplication application(argc, argv);
    QApplication::setApplicationName(carvello::platform::Bundle::name());
    QApplication::setOrganizationName(carvello::platform::Bundle::makerName());
    QApplication::setApplicationVersion(carvello::platform::Bundle::version());
    QApplication::setDesktopFileName(carvello::platform::Bundle::identifier());
    // The program lives in the tray: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Without a screen a dialog would wait for ever; the alerts are then only logged.
    carvello::app::ui::DialogAlertPresenter dialogs;
    // Asks for the platform Qt really loaded, which may differ from the one requested above.
    const QString name = QGuiApplication::platformName();
    const bool onScreen = name != QLatin1String("offscreen") && name != QLatin1String("minimal");
    // Mails, web pages, movies and the log go to the desktop's own programs.
    carvello::app::ui::DesktopUrlOpener urls;
    if (onScreen) {
        carvello::utilities::VoruDori::setAlertPresenter(&dialogs);
        carvello::utilities::VoruDori::setUrlOpener(&urls);
    }

    // Taken from Qt and not from argv, because the QApplication constructor has removed the
    // options it handles itself, such as "-platform". The first entry is the program's name.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    carvello::app::ToolTipFilter toolTips(carvello::platform::UserDefaults::standardUserDefaults());
    // Installed on the application, so it sees the events of its widgets before they do.
    application.installEventFilter(&toolTips);
    carvello::app::ui::TrayStatusItemView tray;
    carvello::app::CarvelloApplication::Windows windows;
    windows.statusItem = &tray;
    if (onScreen)
        windows.requestAlerts = [] { return std::make_unique<carvello::app::ui::MessageBoxRequestAlertPresenter>(); };
    // The functions from here on are factories: nothing is built until one is called, and the
    // caller owns what it returns.
    windows.makeToDoPanel = [](carvello::platform::UserDefaults& ud, carvello::stores::ToDoPanelActions& actions) {
        return std::unique_ptr<carvello::stores::ToDoPanel>(std::make_unique<carvello::stores::ToDoPanelWindow>(ud, actions));
    };
    windows.beep = [] { QApplication::beep(); };
    // The controller is passed on as a function and is not called here.
    windows.makeConfiguration = [](carvello::platform::UserDefaults& ud,
                                   std::function<carvello::app::CarvelloAppDelegate*()> controller) {
        return std::unique_ptr<carvello::app::ConfigurationComponent>(std::make_unique<carvello::app::ConfigurationWindowComponent>(
            ud, carvello::app::configurationServicesOf(std::move(controller))));
    };
    windows.makeSmsPanel = [](std::function<void()> onStop) {
        return std::unique_ptr<carvello::stores::SmsProgress>(std::make_unique<carvello::stores::SmsPanelWindow>(std::move(onStop)));
    };
    windows.makeContactPanel = [](carvello::platform::UserDefaults& ud, carvello::app::CaptureFeature& capture,
                                  std::function<carvello::app::CarvelloAppDelegate*()> controller) {
        return std::make_unique<carvello::app::ContactPanelFeature>(ud, capture, std::move(controller));
    };
    // The application is a temporary, so it is destroyed at the end of this statement, while the
    // tray, the presenters and QApplication still exist.
    const int status = carvello::app::CarvelloApplication(arguments, std::move(windows)).run();
    // The presenter and opener are locals of main; without this reset the static pointers would
    // outlive them.
    carvello::utilities::VoruDori::setAlertPresenter(nullptr);
    carvello::utilities::VoruDori::setUrlOpener(nullptr);
    return status;
}
