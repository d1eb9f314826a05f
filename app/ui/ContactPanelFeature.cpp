/*
 * Joins the contact panel to the rest of the program. One adapter answers the panel's questions
 * from the engine, the data layer and the desktop, a second one supplies the DayLite lists, and a
 * helper runs the social-profile scripts and sorts their answers. The feature's constructor builds
 * these helpers first, hands them to the panel controller by reference or closure, and then gives
 * the panel to the capture. The application controller is fetched anew at each use, so the calls
 * guarded for it fall back to a plain default while it does not exist.
 */
#include "app/ui/ContactPanelFeature.h"

#include "app/CaptureFeature.h"
#include "app/CarvelloAppDelegate.h"
#include "capture/TextPreparation.h"
#include "capture/panel/CarvelloContactPanel.h"
#include "capture/panel/ContactPanelController.h"
#include "capture/panel/ToolbarDelegate.h"
#include "engine/CarvelloTool.h"
#include "engine/PhoneRecognition.h"
#include "engine/TokenRecognisers.h"
#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "model/Gender.h"
#include "model/ManagedObjectContext.h"
#include "model/Support.h"
#include "platform/AppleEventDescriptor.h"
#include "platform/Bundle.h"
#include "platform/ModifierKeys.h"
#include "platform/ScriptHost.h"
#include "platform/UserDefaults.h"
#include "stores/daylite/DayliteComponent.h"
#include "utilities/AppleScriptTool.h"
#include "utilities/VoruDori.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QWindow>

namespace carvello::app {

using capture::panel::ScriptAnswer;

// The engine, the store and the desktop behind the panel.
class ContactPanelFeature::Services final : public capture::panel::PanelServices {
public:
    // Keeps the function and not its result, because the controller may not exist yet when the
    // services are made.
    Services(platform::UserDefaults& ud, CaptureFeature& capture, std::function<CarvelloAppDelegate*()> controller)
        : ud_(ud), capture_(capture), controller_(std::move(controller))
    {
    }

    bool isOptionKeyDown() const override { return platform::isOptionKeyDown(); }
    void beep() override { QApplication::beep(); }
    void reanalyse(const QString& sourceData) override { capture_.preparation().preflightPanelString(sourceData); }
    QString formatAsPhoneNumber(const QString& phone) const override
    {
        // Without a controller the number comes back as it was typed.
        CarvelloAppDelegate* c = controller_();
        return c ? c->formatAsPhoneNumber(phone) : phone;
    }
    QString asPhoneNumberForCountry(const QString& text, const model::Country* country) const override
    {
        return engine::asPhoneNumberForCountry(text, country, ud_);
    }
    bool containsPhoneNumberForCountry(const QString& text, const model::Country* country) const override
    {
        return engine::containsPhoneNumberForCountry(text, country);
    }
    bool phraseContainsPhoneNumberForCountry(const QString& text, model::Country* country) const override
    {
        // The engine's own test is preferred; until there is an engine, the free function that
        // needs only the text and the country answers instead.
        engine::CarvelloTool* tool = engine();
        return tool ? tool->phraseContainsPhoneNumberForCountry(text, country)
                    : engine::containsPhoneNumberForCountry(text, country);
    }
    bool containsEmailAddress(const QString& text) const override { return engine::containsEmailAddress(text); }
    // The country last chosen in the Location pane's table.
    model::Country* selCountry() const override
    {
        CarvelloAppDelegate* c = controller_();
        return c ? c->dataLayer().selCountry() : nullptr;
    }
    model::Country* currentCountry() const override
    {
        // The engine's current country, as opposed to selCountry(), which comes from the data
        // layer. The two may differ.
        engine::CarvelloTool* tool = engine();
        return tool ? tool->curCountry() : nullptr;
    }
    model::Country* lookupCountry(const QString& text) const override
    {
        // Null without a data context, so the caller cannot tell that case from a failed lookup by
        // the result alone.
        return context() ? model::Country::lookupInContext(text, context()) : nullptr;
    }
    void setXCountry(model::Country* country) override
    {
        if (engine::CarvelloTool* tool = engine())
            tool->setXCountry(country);
    }
    // The countries of the regions chosen in the Location pane (rebuilt before every capture).
    QStringList countryNamesArray() const override
    {
        CarvelloAppDelegate* c = controller_();
        return c ? c->dataLayer().countryNamesArray() : QStringList();
    }
    QStringList allCountryNames() const override
    {
        return context() ? model::Country::allCountryNamesInContext(context()) : QStringList();
    }
    QString languageCode() const override
    {
        engine::CarvelloTool* tool = engine();
        // English is the language until an engine can name its own.
        return tool ? tool->curLanguage() : QStringLiteral("en");
    }
    void addLexiconWord(const QString& word, const QString& kind, const QString& language) override
    {
        // Without a context the word is dropped without a message.
        if (context())
            model::Support::addValueForTypeInLanguageInContext(word, kind, language, context());
    }
    void addSuffix(const QString& word, const QString& language) override
    {
        model::ManagedObjectContext* moc = context();
        if (!moc)
            return;
        // A suffix the lexicon holds already is not added again.
        if (model::Gender::lookupOfTypeInLanguageInContext(word, QStringLiteral("suffix"), language, moc))
            return;
        // The row is marked as the user's own entry and set for both genders, so the suffix is not
        // tied to either one. The lookup above compares within the same language, so one suffix
        // may stand once per language.
        auto* row = moc->insertNewObject<model::Gender>();
        row->setSource(QStringLiteral("ManualUserEntry"));
        row->setIsMale(true);
        row->setIsFemale(true);
        row->setType(QStringLiteral("suffix"));
        row->setLanguageCode(language);
        row->setStringVal(word);
        // Pending changes are processed at once, after all fields are set. No save is asked for
        // here.
        moc->processPendingChanges();
    }
    void reloadEngineLists(const QStringList& lists) override
    {
        engine::CarvelloTool* tool = engine();
        if (!tool)
            return;
        // Each named list is set to an empty one; the new words are not passed along. A name
        // outside the chain is skipped: {"suffixes", "other"} leads to setSuffixes({}) alone.
        for (const QString& list : lists) {
            if (list == u"triggers")
                tool->setTriggers({});
            else if (list == u"labels")
                tool->setLabels({});
            else if (list == u"nonPhoneLabels")
                tool->setNonPhoneLabels({});
            else if (list == u"slashLabels")
                tool->setSlashLabels({});
            else if (list == u"phoneLabels")
                tool->setPhoneLabels({});
            else if (list == u"suffixes")
                tool->setSuffixes({});
            else if (list == u"orgHints")
                tool->setOrgHints({});
            else if (list == u"jobHints")
                tool->setJobHints({});
            else if (list == u"streetHints")
                tool->setStreetHints({});
        }
    }
    bool activateInstalledApplication(const QString& identifier) override
    {
        // Started (or found running) only when a desktop file names it: the identifier may come
        // from a service file.
        return utilities::AppleScriptTool::launchApplication(identifier) == QLatin1String("True");
    }
    // Leaves the quitting to the capture and does not end the program here.
    void quit() override { capture_.quitSoon(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    engine::CarvelloTool* engine() const
    {
        // Null in two cases, with no controller or with a controller that has no engine, so
        // callers test this one result.
        CarvelloAppDelegate* c = controller_();
        return c ? c->carvelloTool() : nullptr;
    }
    model::ManagedObjectContext* context() const
    {
        // Fetched at each call and not kept, as the controller may appear later than this object.
        CarvelloAppDelegate* c = controller_();
        return c ? c->dataLayer().managedObjectContext() : nullptr;
    }

    platform::UserDefaults& ud_;
    // Held by reference, so the capture must outlive the panel's services.
    CaptureFeature& capture_;
    std::function<CarvelloAppDelegate*()> controller_;
};

// The DayLite page's lists: the DayLite component's, by the record key each pop-up chooses.
class ContactPanelFeature::DayliteLists final : public capture::panel::DayliteOptionsSource {
public:
    explicit DayliteLists(stores::daylite::DayliteComponent& daylite) : daylite_(daylite) {}

    bool isDayliteConnected() const override
    {
        // No contact tool counts as not connected.
        const stores::daylite::CarvelloDayLite* tool = daylite_.dayliteContactTool();
        return tool && tool->isConnected();
    }
    QStringList dayliteNamesFor(const QString& recordKey) const override
    {
        // The keys must match the record keys of the pop-ups letter for letter. An unknown key
        // gives an empty list, which looks the same as a list without entries.
        if (recordKey == u"contactCategoryName")
            return daylite_.contactCategoryNamesArray();
        if (recordKey == u"organizationCategoryName")
            return daylite_.organizationCategoryNamesArray();
        if (recordKey == u"defaultDayliteNoteCategory")
            return daylite_.noteCategoryNamesArray();
        if (recordKey == u"organizationTypeName")
            return daylite_.organizationTypeArray();
        if (recordKey == u"organizationIndustryName")
            return daylite_.organizationIndustryArray();
        if (recordKey == u"organizationRegionName")
            return daylite_.organizationRegionArray();
        return {};
    }

private:
    stores::daylite::DayliteComponent& daylite_;
};

namespace {

// Runs a social-profile script of the resources' "Scripts" folder with the addresses as one list.
ScriptAnswer runSocialScript(platform::ScriptHost& host, const QString& script, const QStringList& urls)
{
    const QString path = QDir(platform::Bundle::resourcePath()).filePath(QStringLiteral("Scripts/%1.scpt").arg(script));
    ScriptAnswer answer;
    // Checked before the event is built, so a script that cannot be loaded gets its own message.
    // On both failures the type, text and kind of the answer keep their defaults.
    if (!host.canLoadScript(path)) {
        answer.errorMessage = QStringLiteral("The script \"%1\" cannot be loaded.").arg(script);
        return answer;
    }
    // The addresses travel as a single list parameter: two addresses give the handler one argument
    // with two items, not two arguments.
    QVariantList list;
    for (const QString& url : urls)
        list << url;
    const platform::AppleEventDescriptor event = utilities::AppleScriptTool::callSubParams(
        QStringLiteral("open_MultiTabs"), {utilities::AppleScriptTool::descriptorWithArray(list)});
    const platform::ScriptRun run = host.executeAppleEvent(path, event);
    if (!run.succeeded()) {
        answer.errorMessage = run.errorInfo.value(platform::kScriptErrorMessage).toString();
        return answer;
    }
    // The type code and text are filled in for each successful run, whatever the kind. Any of the
    // three text types counts as Text, an empty descriptor type as Null, and the rest, a number
    // for example, as Other.
    const platform::FourCharCode type = run.result.descriptorType();
    answer.typeCode = platform::fourCharCodeText(type);
    answer.stringValue = run.result.stringValue();
    if (type == platform::DescType::UnicodeText || type == platform::DescType::UTF8Text || type == platform::DescType::Text)
        answer.kind = ScriptAnswer::Kind::Text;
    else if (type == platform::DescType::Null)
        answer.kind = ScriptAnswer::Kind::Null;
    else
        answer.kind = ScriptAnswer::Kind::Other;
    return answer;
}

} // namespace

ContactPanelFeature::ContactPanelFeature(platform::UserDefaults& ud, CaptureFeature& capture,
                                         std::function<CarvelloAppDelegate*()> controller)
    : controller_(controller), services_(std::make_unique<Services>(ud, capture, controller))
{
    // The delegate, the lists and the services must all exist before the panel, which receives
    // references to them. In the class the panel is declared last, so it is also destroyed before
    // them.
    stores::daylite::DayliteComponent& daylite = capture.daylite();
    toolbarDelegate_ = std::make_unique<capture::panel::ToolbarDelegate>(
        ud, capture::panel::ToolbarDelegate::Facts{[&daylite] { return daylite.isDayliteInstalled(); }, [] { return false; }, {}});
    dayliteLists_ = std::make_unique<DayliteLists>(daylite);
    platform::ScriptHost& host = capture.scriptHost();
    panel_ = std::make_unique<capture::panel::ContactPanelController>(
        ud, capture.state(),
        capture::panel::ContactPanelController::Seams{
            capture, *services_, *toolbarDelegate_,
            [](const QString& message, const QString& smallText) {
                utilities::VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(message, smallText,
                                                                                                  QStringLiteral("OK"));
            },
            [&host](const QString& script, const QStringList& urls) { return runSocialScript(host, script, urls); }});
    // A plain pointer for the closures below, which do not own the panel. They may run only while
    // this feature exists.
    capture::panel::ContactPanelController* panel = panel_.get();
    panel->setDayliteSource(dayliteLists_.get());
    // The panel is the connection's context object, so the connection ends with the panel.
    QObject::connect(&daylite, &stores::daylite::DayliteComponent::listsChanged, panel,
                     [panel] { panel->reloadDayliteLists(); });
    // sendSampleToCarvello: the report of this capture to the makers.
    QObject::connect(panel->window().sendSampleButton, &QPushButton::clicked, panel->window().sendSampleButton, [controller] {
        // Both the function and its result are tested: a click before the controller exists does
        // nothing.
        if (CarvelloAppDelegate* c = controller ? controller() : nullptr)
            c->help().sendSampleToCarvello();
    });
    // The capture gets the panel with three closures for closing and window state, and so needs no
    // knowledge of this class.
    capture.setPanel({panel, [panel] { panel->closeCurrentCarvello(); }, [panel] { panel->closeCarvello(); },
                      [panel] { panel->manageWindowState(); }});
}

// Defined here, where the nested classes and the panel types are complete; the unique pointers
// could not delete them from the header, which only declares them.
ContactPanelFeature::~ContactPanelFeature() = default;

void ContactPanelFeature::setupToolbarForMainWindow() { panel_->setupToolbarForMainWindow(); }

void ContactPanelFeature::observeNotifications()
{
    // Without a controller nothing is observed, so this has to be called once the controller
    // exists.
    CarvelloAppDelegate* c = controller_ ? controller_() : nullptr;
    if (!c)
        return;
    capture::panel::ContactPanelController* panel = panel_.get();
    // The names known now are set first, so the pop-ups need not wait for the next change. The
    // observer then passes on later lists.
    panel->setGoogleGroupNames(c->googleSignIn().googleGroupNamesArray());
    c->googleSignIn().observeGoogleGroupNames([panel](const QStringList& names) { panel->setGoogleGroupNames(names); });
}

QWindow* ContactPanelFeature::visibleWindow() const
{
    // Null while the panel is hidden, even if its native window already exists.
    return panel_->isPanelVisible() ? panel_->window().windowHandle() : nullptr;
}

void ContactPanelFeature::closeCarvello() { panel_->closeCarvello(); }

} // namespace carvello::app
