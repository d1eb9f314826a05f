#pragma once

#include "app/ShellComponents.h"
#include "capture/CaptureSeams.h"
#include "capture/CaptureSources.h"
#include "capture/ContactRecord.h"
#include "capture/ResultApplication.h"
#include "capture/TextPreparation.h"

#include <QStringList>

#include <functional>
#include <memory>

#include "platform/Clipboard.h"
#include "platform/FrontApplication.h"

namespace carvello::platform {
class UserDefaults;
} // namespace carvello::platform

namespace carvello::model {
class CarvelloDataLayer;
}

namespace carvello::app {

// The capture of the controller: the record and the capture state, the capture sources, the text
// preparation and the application of the result, over the desktop's clipboard and front window,
// the script host and the engine the controller holds. The contact panel and the save come
// through the two seams, do-nothing until those components are given.
class CaptureCore final : public CaptureComponent {
public:
    struct Seams {
        std::unique_ptr<capture::RecordDisplay> display; // do-nothing when empty
        std::unique_ptr<capture::RecordSaver> saver;     // do-nothing when empty
        std::unique_ptr<capture::SmsLookup> sms;         // answers nothing when empty
        std::unique_ptr<platform::ClipboardReader> clipboard;        // the application's when empty
        std::unique_ptr<platform::FrontApplicationSource> frontApplication; // X11's when empty
    };

    CaptureCore(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer,
                std::function<engine::CarvelloTool*()> engine, capture::PhoneFormatter formatter, Seams seams = {});
    ~CaptureCore() override;

    // A later start's command line is only logged.
    void handleCommandLine(const QStringList& arguments) override;
    // The capture texts and rows are let go; the record stays.
    void releaseCaptureData() override;

    capture::ContactRecord& record() { return *record_; }
    capture::CaptureSources& sources() { return *sources_; }
    capture::TextPreparation& preparation() { return *preparation_; }
    capture::ResultApplication& application() { return *application_; }
    capture::CaptureHooks& hooks() { return hooks_; }

private:
    capture::CaptureHooks hooks_;
    capture::CarvelloToolAnalyzer analyzer_;
    capture::StoreNoteFlagSource noteFlags_;
    Seams seams_;
    std::unique_ptr<capture::ContactRecord> record_;
    std::unique_ptr<capture::ResultApplication> application_;
    std::unique_ptr<capture::TextPreparation> preparation_;
    std::unique_ptr<capture::CaptureSources> sources_;
};

} // namespace carvello::app
