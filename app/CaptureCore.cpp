/*
 * Builds the chain of capture objects and owns it: the record first, then the result application,
 * the text preparation and the sources, with the earlier parts handed to the later ones. Missing
 * seams are filled before that, because the parts are given the objects behind them. The engine is
 * passed on as a function, since it may not exist yet when this object is built.
 */
#include "app/CaptureCore.h"

#include "capture/CaptureSources.h"
#include "capture/ContactRecord.h"
#include "capture/ResultApplication.h"
#include "capture/TextPreparation.h"
#include "engine/CarvelloTool.h"
#include "model/CarvelloDataLayer.h"
#include "platform/FrontApplication.h"
#include "platform/ModifierKeys.h"
#include "platform/ScriptHost.h"
#include "platform/gui/QtClipboard.h"
#include "utilities/Log.h"

namespace carvello::app {

namespace {

// The script host and the keyboard state in force at each call (tests replace them).
class StandardScriptHost final : public platform::ScriptHost {
public:
    platform::ScriptRun executeSource(const QString& source) override { return standardHost().executeSource(source); }
    bool canLoadScript(const QString& path) override { return standardHost().canLoadScript(path); }
    platform::ScriptRun executeAppleEvent(const QString& path, const platform::AppleEventDescriptor& event) override
    {
        return standardHost().executeAppleEvent(path, event);
    }
    qint32 sendAppleEvent(const platform::AppleEventDescriptor& event) override
    {
        return standardHost().sendAppleEvent(event);
    }
};

class CurrentModifierKeys final : public platform::ModifierKeySource {
public:
    unsigned currentKeyModifiers() const override { return platform::currentModifierKeySource().currentKeyModifiers(); }
};

// The two forwarders hold no state, so one object of each can serve however many CaptureCore
// objects exist.
StandardScriptHost g_scriptHost;
const CurrentModifierKeys g_modifierKeys;

// Turns a null pointer into a new Default, so the code that follows can dereference the seam
// without a test.
template <typename Interface, typename Default>
std::unique_ptr<Interface> orDefault(std::unique_ptr<Interface> given)
{
    return given ? std::move(given) : std::make_unique<Default>();
}

} // namespace

// engine is copied into the analyzer and again into the note-flag source; moving it into the first
// would leave the second with an empty function. The lambdas hold dataLayer by reference, so it
// must outlive this object.
CaptureCore::CaptureCore(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer,
                         std::function<engine::CarvelloTool*()> engine, capture::PhoneFormatter formatter, Seams seams)
    : analyzer_(engine)
    , noteFlags_([&dataLayer] { return dataLayer.managedObjectContext(); },
                 [engine] {
                     // The tool is asked for at each call because it may be made later; until then
                     // the language is an empty string.
                     const engine::CarvelloTool* tool = engine();
                     return tool ? tool->curLanguage() : QString();
                 })
    , seams_(std::move(seams))
{
    seams_.display = orDefault<capture::RecordDisplay, capture::NoRecordDisplay>(std::move(seams_.display));
    seams_.saver = orDefault<capture::RecordSaver, capture::NoRecordSaver>(std::move(seams_.saver));
    seams_.sms = orDefault<capture::SmsLookup, capture::NoSmsLookup>(std::move(seams_.sms));
    // These two defaults come from factory functions, not from a default constructor, so orDefault
    // does not fit them.
    if (!seams_.clipboard)
        seams_.clipboard = platform::makeQtClipboardReader();
    if (!seams_.frontApplication)
        seams_.frontApplication = platform::makeDefaultFrontApplicationSource();

    hooks_.loadCountryData = [&dataLayer] { dataLayer.loadCountryData(); };
    // The arguments fix this order. Members are destroyed in reverse, so a part goes before the
    // parts it was given.
    record_ = std::make_unique<capture::ContactRecord>(ud, analyzer_, *seams_.display, hooks_);
    application_ = std::make_unique<capture::ResultApplication>(ud, *record_, analyzer_, std::move(formatter), *seams_.sms);
    preparation_ = std::make_unique<capture::TextPreparation>(ud, *record_, *application_, noteFlags_, *seams_.display,
                                                              *seams_.saver, hooks_);
    sources_ = std::make_unique<capture::CaptureSources>(
        ud, *record_, *preparation_,
        capture::CaptureSources::Seams{*seams_.clipboard, *seams_.frontApplication, g_scriptHost, g_modifierKeys,
                                       *seams_.display},
        hooks_);
}

CaptureCore::~CaptureCore() = default;

void CaptureCore::handleCommandLine(const QStringList& arguments)
{
    utilities::Log::diagnostic("Command line handed over: %@", arguments.join(QLatin1Char(' ')));
}

// Empties the fields one by one instead of replacing the state, so those not named here,
// currentCVContact among them, keep their values. A new field for capture text has to be added to
// this list to be released.
void CaptureCore::releaseCaptureData()
{
    capture::CaptureState& state = record_->state();
    state.tabDataArray.clear();
    state.tabDataRowStringsArray.clear();
    state.originalData.clear();
    state.sourceData.clear();
    state.citationData.clear();
    state.flaggedNote.clear();
    state.expressPastedString.clear();
    state.socialDictionary.clear();
    state.sourceAttr.clear();
    state.appendixAttr.clear();
    state.lastResult.clear();
}

} // namespace carvello::app
