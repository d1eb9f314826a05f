#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::app {

class HelpCenter;

// The uninstall survey, a sheet on the configuration window: why Carvello goes, what would make
// it better and, for inconsistent results, a sample text. Send removes after sending the answers,
// Remove Only removes at once; offline the answers cannot go and only the removal is offered.
class RemoveReasonPanel : public QDialog {
    Q_OBJECT
public:
    RemoveReasonPanel(platform::UserDefaults& ud, HelpCenter& help, QWidget* parent);

    QTabWidget* removeTabView() const { return tabs_; }
    QWidget* sampleDataTabViewItem() const { return sampleTab_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* removeOnlyButton() const { return removeOnly_; }

    // Opens the survey on the window (collectInfo) and, when the removal is done, the message that
    // ends the program.
    static void collectInfo(platform::UserDefaults& ud, HelpCenter& help, QWidget* window);

private:
    void toggleChecks();

    platform::UserDefaults& ud_;
    HelpCenter& help_;
    QTabWidget* tabs_;
    QWidget* sampleTab_;
    QPushButton* send_;
    QPushButton* removeOnly_;
};

} // namespace carvello::app
