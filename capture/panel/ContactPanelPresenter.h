#pragma once

#include "capture/CaptureState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace carvello::model {
class Country;
}
namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture::panel {

// Control tags of the panel's fields, buttons and tables.
namespace Tag {
inline constexpr int firstName = 91, lastName = 92, org = 170, job = 171;
inline constexpr int workStreet1 = 180, workStreet2 = 181, workCity = 182, workState = 183, workPostal = 184,
                     workCountry = 186;
inline constexpr int mobilePhone = 194, workURL = 195, workFax = 196, workPhone = 197, workEmail = 198, workIM = 199;
inline constexpr int homeStreet1 = 280, homeStreet2 = 281, homeCity = 282, homeState = 283, homePostal = 284,
                     homeCountry = 286;
inline constexpr int homeURL = 295, homeFax = 296, homePhone = 297, homeEmail = 298, homeIM = 299;
inline constexpr int rowTable = 200, countryTable = 900, stateCountryTable = 920, jobHintTable = 804;
} // namespace Tag

// What the panel reaches outside itself: the engine and the store for validation, countries and
// lexicon words, the re-analysis, the desktop. Tests fake it.
class PanelServices {
public:
    virtual ~PanelServices() = default;
    virtual bool isOptionKeyDown() const = 0;
    virtual void beep() = 0;
    // The capture's source text analysed again (the record is then made anew).
    virtual void reanalyse(const QString& sourceData) = 0;

    // Phones and e-mail, as the engine tells them.
    virtual QString formatAsPhoneNumber(const QString& phone) const = 0;
    virtual QString asPhoneNumberForCountry(const QString& text, const model::Country* country) const = 0;
    virtual bool containsPhoneNumberForCountry(const QString& text, const model::Country* country) const = 0;
    virtual bool phraseContainsPhoneNumberForCountry(const QString& text, model::Country* country) const = 0;
    virtual bool containsEmailAddress(const QString& text) const = 0;

    // Countries: the one chosen in the Location table (nullptr when none), the current one, a name
    // looked up, the names for the pop-ups.
    virtual model::Country* selCountry() const = 0;
    virtual model::Country* currentCountry() const = 0;
    virtual model::Country* lookupCountry(const QString& text) const = 0;
    virtual void setXCountry(model::Country* country) = 0;
    virtual QStringList countryNamesArray() const = 0;
    virtual QStringList allCountryNames() const = 0;

    // The lexicon: a word of a kind, a suffix (a Gender row), and the engine lists reloaded by name
    // ("triggers", "labels", "nonPhoneLabels", "slashLabels", "phoneLabels", "suffixes", "orgHints",
    // "jobHints", "streetHints").
    virtual QString languageCode() const = 0;
    virtual void addLexiconWord(const QString& word, const QString& kind, const QString& language) = 0;
    virtual void addSuffix(const QString& word, const QString& language) = 0;
    virtual void reloadEngineLists(const QStringList& lists) = 0;

    // The desktop: an installed application brought to the front or started; false when the
    // identifier names none.
    virtual bool activateInstalledApplication(const QString& identifier) = 0;
    virtual void quit() = 0;
    virtual QDateTime now() const = 0;
};

// How a social-profile script answered.
struct ScriptAnswer {
    enum class Kind { Text, Null, Other, Failed } kind = Kind::Failed;
    QString typeCode;    // the result's type code ("null", "long"...)
    QString stringValue; // the result's text
    QString errorMessage; // what the script's failure said; "" when nothing
};

// A pair of swap buttons: shown or hidden, and whether each side's value is filled (OnStatus).
struct SwapButtons {
    bool visible = false;
    bool workFilled = false; // the H-W button's image
    bool homeFilled = false; // the W-H button's image
};

// A default button of each side and its flag (the field holds the user's default).
struct DefaultButtons {
    bool workVisible = false;
    bool homeVisible = false;
    bool isWorkDefault = false;
    bool isHomeDefault = false;
};

enum class SwapKind { Phone, Email, IM, Fax, URL, Address };
enum class DefaultKind { City, State, Postal, Country };
enum class NoteToggle { DefaultNote, SourceData, Citation, CreateDate };

// The verdict on a field's text when its editing ends.
struct FieldValidation {
    bool valid = true;
    QString shown; // the text the field shows when valid
};

// The contact panel's logic over the capture state, the settings and the services, free of
// widgets: titles, swaps, defaults, toggles, validation, drags, the context menu, rows and the
// two ways of closing. Every value read from the record counts as "" when missing.
class ContactPanelPresenter {
public:
    ContactPanelPresenter(platform::UserDefaults& ud, CaptureState& state, PanelServices& services);

    QVariantMap& record() { return state_.currentCVContact; }
    CaptureState& state() { return state_; }
    QString text(const QString& keyPath) const;
    void setText(const QString& keyPath, const QString& value);

    // --- Titles ---
    // "<name part> - (<label>)": the organisation (or "New Organization") for a company, else the
    // name part of the nickname, first and last name.
    QString panelTitle(const QString& label) const;
    // The title after the first- or last-name field's editing ended: all three names.
    QString editedNameTitle(const QString& label) const;

    // --- Buttons ---
    void refreshAll(); // swap buttons, default buttons, note toggles
    void manageSwapButtons(SwapKind kind);
    void manageDefaultButtons(DefaultKind kind);
    void manageNoteToggles();
    const SwapButtons& swapButtons(SwapKind kind) const { return swap_[int(kind)]; }
    const DefaultButtons& defaultButtons(DefaultKind kind) const { return defaults_[int(kind)]; }
    bool noteFlag(NoteToggle toggle) const;
    bool sourceToggleEnabled() const { return state_.includeSourceDataEnabled; }
    bool citationToggleEnabled() const { return state_.includeCitationEnabled; }

    // --- Swaps (Option: copy into the empty side instead of exchanging) ---
    void swapWorkHome(SwapKind kind, bool option);
    // The whole home and work exchange; answers whether the work page is to be shown now (given
    // whether it was the home page that showed).
    bool swapWorkHomeAll(bool homePageShowing);
    // Answers the title swapFirstLast gives the panel.
    QString swapFirstLast();
    void swapOrgTitle();
    void swapWorkCityState();
    void swapHomeCityState();
    // An Option-double-click on a field: its partner swap; answers the new title when the names
    // were swapped, else null.
    QString swapRequest(int tag);

    // --- Defaults, countries ---
    // The default button of a side (its field's tag): fills an empty field with the default,
    // empties a filled one.
    void defaultButtonAction(DefaultKind kind, int tag);
    // A country chosen in a pop-up (186 work, 286 home): the engine gets its country and the
    // source text is analysed again.
    void countryButtonAction(int tag);
    // The names a country pop-up lists: the chosen regions', or all with Option.
    QStringList countryMenuNames(bool option) const;

    // --- Notes and options ---
    void toggleNote(NoteToggle toggle);
    // The two pages of the work street: answers the page to show ("1" or "2").
    QString toogleWorkStreetView();
    const QString& workStreetPage() const { return workStreetPage_; }
    // orgNameBeforeTitle / evaluateOrgData from their "TEMP" settings, for one analysis or (Option)
    // for good.
    void toggleOrgTitle(bool option);
    void toggleEvaluateOrgData(bool option);
    void toggleUseFirstForNick();
    // The company box: a person with no organisation becomes one of their name.
    void isAnOrg();

    // --- Fields ---
    // Typing in a field: the nickname follows the first name while asked.
    void controlTextDidChange(int tag, const QString& text);
    // The verdict on a field's text as editing ends (a phone laid out, an e-mail in lower case).
    FieldValidation validateField(int tag, const QString& text) const;
    // What a dragged text leaves in the field it came from.
    static QString dragRemainder(const QString& dragged, const QString& sourceText);

    // --- Context menu ---
    static QList<int> contextMenuTags();
    // The item's title for the selected text; null for an item the menu titles itself (976).
    static QString contextMenuTitle(int tag, const QString& selection);
    static bool contextMenuItemEnabled(int tag, bool hasSelectedText);
    // Adds the selection to the lexicon by the item's tag, then analyses the source again.
    void updateSupportData(int tag, const QString& selection);

    // --- Rows ---
    // The row filter: any of the searched values contains the text, letter case aside.
    static bool rowMatches(const QVariantMap& row, const QString& text);
    // Makes a row of tabDataArray current, keeping the edits of the row that was.
    void selectRow(int row);
    int currentRow() const { return currentRow_; }
    // The current record written back into its row (before a save of the rows).
    void storeCurrentRow();
    // A new capture's rows: no row is current yet (nothing is written back).
    void resetRows();
    // No row left by the filter: the current record is a new empty one.
    void clearCurrentRecord();

    // --- Social profiles ---
    // The marked profiles, in the record's order, that are web addresses.
    QStringList socialProfileUrls() const;
    // The alert a script's answer calls for (message, small text); empty message when none.
    static std::pair<QString, QString> socialScriptAlert(const QString& scriptName, const ScriptAnswer& answer);

    // --- Closing ---
    // After a save: the capture texts cleared and the source application brought back.
    void closeCurrentCarvello();
    // Without saving: the capture let go; quits under autoQuit.
    void closeCarvello();

private:
    QVariantMap& addressDict(bool work);
    QVariantMap address(bool work) const; // read only: a refresh never adds keys
    // Analyses the source again with the setting at the chosen value; unless for good, the
    // setting then gets its earlier value back.
    void reanalyseWithSetting(const QString& key, const QVariant& chosen, bool forGood);
    bool optionDown() const { return services_.isOptionKeyDown(); }

    platform::UserDefaults& ud_;
    CaptureState& state_;
    PanelServices& services_;
    SwapButtons swap_[6];
    DefaultButtons defaults_[4];
    QString workStreetPage_ = QStringLiteral("1");
    int currentRow_ = -1;
};

} // namespace carvello::capture::panel
