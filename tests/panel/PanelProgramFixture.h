/*
 * Builds the program's app delegate around a real capture feature and a real contact panel, so
 * that tests can drive the panel and read back what was saved. start() makes the capture feature,
 * hands it to the panel feature, moves both into the delegate's components and keeps plain
 * pointers to them. The accessors go through those pointers, so start() has to run before them.
 * Saved contacts are read from the .vcf files in the address book folder under the temporary home.
 */
#pragma once

#include "app/CaptureFeature.h"
#include "app/ShellFixture.h"
#include "app/ui/ContactPanelFeature.h"
#include "capture/panel/CarvelloContactPanel.h"
#include "capture/panel/ContactPanelController.h"
#include "utilities/RecordingScriptHost.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace carvello::testing {

// The program's controller with the real capture, engine, store and contact panel over a
// temporary home; the other components are the shell tests' fakes.
class PanelProgramTest : public ShellTest {
protected:
    void start()
    {
        // Asked before initialize() is given the settings, so the answer describes the home as the
        // test left it.
        const bool firstUse = app::CarvelloAppDelegate::settingsFileIsMissing(*defaults_);
        ASSERT_EQ(app::CarvelloAppDelegate::initialize(*defaults_), app::StartupStatus::Ready);
        app::CarvelloAppDelegate::Components components = fakes();
        app::CaptureFeature::Services services;
        // The services look delegate_ up at each call, because it does not exist yet when they are
        // made; until then the engine is null and a phone number comes back as it was.
        services.engine = [this] { return delegate_ ? delegate_->carvelloTool() : nullptr; };
        services.formatPhone = [this](const QString& phone) { return delegate_ ? delegate_->formatAsPhoneNumber(phone) : phone; };
        services.quit = [this] { ++quits; };
        services.scriptHost = &scripts;
        services.dayLite = dayLite;
        auto capture = std::make_unique<app::CaptureFeature>(*defaults_, std::move(services));
        // Taken before the unique_ptr is moved away below; from then on the components own the
        // object.
        capture_ = capture.get();
        auto panel = std::make_unique<app::ContactPanelFeature>(*defaults_, *capture_, [this] { return delegate_.get(); });
        panel_ = panel.get();
        components.capture = std::move(capture);
        components.panel = std::move(panel);
        ::testing::internal::CaptureStderr();
        delegate_ = std::make_unique<app::CarvelloAppDelegate>(*defaults_, firstUse, std::move(components));
        ready_ = delegate_->init() == app::StartupStatus::Ready;
        if (ready_) {
            delegate_->awakeFromNib();
            delegate_->applicationDidFinishLaunching();
        }
        ::testing::internal::GetCapturedStderr();
        // Checked once the capture of stderr has ended: a fatal assertion returns from start() at
        // once and would leave the capture open.
        ASSERT_TRUE(ready_);
    }

    capture::panel::ContactPanelController& controller() { return panel_->panel(); }
    capture::panel::CarvelloContactPanel& window() { return controller().window(); }
    QWidget* control(int tag) { return window().controlWithTag(tag); }
    QString textOf(int tag)
    {
        // A missing control, or one that is no line edit, gives a marker text, so the comparison
        // fails with the tag in its message.
        auto* field = qobject_cast<QLineEdit*>(control(tag));
        return field ? field->text() : QStringLiteral("<no field %1>").arg(tag);
    }

    QString folder() const { return home_.filePath(".local/share/Carvello/AddressBook"); }
    // Sorted by name; a folder that does not exist yet gives an empty list.
    QStringList cards() const { return QDir(folder()).entryList({"*.vcf"}, QDir::Files, QDir::Name); }
    QString allCards() const
    {
        QString all;
        for (const QString& name : cards()) {
            QFile file(QDir(folder()).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(file.readAll());
        }
        return all;
    }

    RecordingScriptHost scripts;
    stores::daylite::DayLite* dayLite = nullptr; // this system's (never connected) when null
    app::CaptureFeature* capture_ = nullptr;
    app::ContactPanelFeature* panel_ = nullptr;
    int quits = 0;
};

// The three phone numbers differ in their last digits, so a number that lands in the wrong field
// can be told from the right one.
inline const QString kSignature = "Jane Q. Roe\nDirector of Sales\nAcme Widgets, Inc.\n123 Main Street, Suite 400\n"
                                  "Springfield, IL 62701\nPhone: (217) 555-0142\nMobile: (217) 555-0199\n"
                                  "Fax: (217) 555-0143\njane.roe@acmewidgets.example\nwww.acmewidgets.example\n";

} // namespace carvello::testing
