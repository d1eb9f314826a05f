/*
 * Stands in for the services the panel calls, so panel code can be tested without an engine, store
 * or desktop. Questions get fixed or easily recognised answers, and requests are counted or listed
 * in public fields. A test sets the input fields first, runs the panel code and then reads the
 * recorded ones.
 */
#pragma once

#include "capture/panel/ContactPanelPresenter.h"

#include <QDateTime>
#include <QStringList>

namespace carvello::testing {

// The engine, store and desktop as the panel sees them, recording what it is asked.
class FakePanelServices : public capture::panel::PanelServices {
public:
    bool isOptionKeyDown() const override { return option; }
    void beep() override { ++beeps; }
    void reanalyse(const QString& sourceData) override
    {
        // The text is recorded before the callback runs, so the callback can already see it. An
        // empty std::function throws when called, hence the check.
        reanalysed << sourceData;
        if (onReanalyse)
            onReanalyse();
    }
    // Wraps its input visibly: "123" becomes "F(123)", so a test can tell that this formatter ran
    // and not the one that puts "P" in front.
    QString formatAsPhoneNumber(const QString& phone) const override { return "F(" + phone + ")"; }
    QString asPhoneNumberForCountry(const QString& text, const model::Country* country) const override
    {
        countriesAsked << country;
        return "P" + text;
    }
    bool containsPhoneNumberForCountry(const QString& text, const model::Country*) const override
    {
        return text.contains("555");
    }
    bool phraseContainsPhoneNumberForCountry(const QString& text, model::Country*) const override
    {
        // Looks for another mark than the check above, so a text with "07" but no "555" passes
        // here and fails there.
        return text.contains("07");
    }
    bool containsEmailAddress(const QString& text) const override { return text.contains('@'); }
    model::Country* selCountry() const override { return sel; }
    model::Country* currentCountry() const override { return current; }
    // Matches the exact text "France" and returns the pointer the test supplied, which is null
    // until set.
    model::Country* lookupCountry(const QString& text) const override { return text == "France" ? france : nullptr; }
    void setXCountry(model::Country* country) override
    {
        // Tells a country set to null from one never set.
        xCountrySet = true;
        xCountry = country;
    }
    QStringList countryNamesArray() const override { return {"France", "Spain"}; }
    QStringList allCountryNames() const override { return {"Andorra", "France", "Spain"}; }
    QString languageCode() const override { return "en"; }
    void addLexiconWord(const QString& word, const QString& kind, const QString& language) override
    {
        added << kind + ":" + word + ":" + language;
    }
    void addSuffix(const QString& word, const QString& language) override { added << "suffix:" + word + ":" + language; }
    void reloadEngineLists(const QStringList& lists) override { reloaded << lists; }
    bool activateInstalledApplication(const QString& identifier) override
    {
        activated << identifier;
        return true;
    }
    void quit() override { ++quits; }
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 7), QTime(13, 5, 9)); }

    bool option = false;
    int beeps = 0;
    int quits = 0;
    QStringList reanalysed;
    std::function<void()> onReanalyse;
    model::Country* sel = nullptr;
    model::Country* current = nullptr;
    model::Country* france = nullptr;
    // Mutable because a const method records here.
    mutable QList<const model::Country*> countriesAsked;
    bool xCountrySet = false;
    model::Country* xCountry = nullptr;
    QStringList added;
    QList<QStringList> reloaded;
    QStringList activated;
};

} // namespace carvello::testing
