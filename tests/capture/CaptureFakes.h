/*
 * Fakes for the analyzer, display, saver and SMS interfaces of the capture code. A test sets their
 * answers through public members and reads back the counters and lists that the calls fill. None
 * of them resets its records, so a test with several captures must clear them or compare
 * differences.
 */
#pragma once

#include "capture/CaptureSeams.h"

#include <QHash>
#include <QStringList>

namespace carvello::testing {

// Answers results queued by text; records what it was asked to analyse.
class FakeAnalyzer : public capture::ContactAnalyzer {
public:
    QVariantMap analyzeString(const QString& text) override
    {
        analysed << text;
        // Text without a queued result gets fallback, and is recorded all the same.
        return results.value(text, fallback);
    }
    QString xCountryLocaleName() const override { return country; }

    QHash<QString, QVariantMap> results;
    QVariantMap fallback;
    QStringList analysed;
    QString country = QStringLiteral("Canada");
};

class FakeDisplay : public capture::RecordDisplay {
public:
    bool isPanelVisible() const override { return visible; }
    void showRecord(bool openSourceDrawer) override
    {
        shown += 1;
        // Keeps the last request only, whereas shown counts them.
        drawerOpened = openSourceDrawer;
    }
    void openSocialViews() override { socialViewsOpened += 1; }
    void bringToFront() override { broughtToFront += 1; }
    bool commitEditing() override { return commits; }
    QString sourceDataText() const override { return sourceText; }

    bool visible = false;
    bool commits = true;
    QString sourceText;
    int shown = 0;
    bool drawerOpened = false;
    int socialViewsOpened = 0;
    int broughtToFront = 0;
};

class FakeSaver : public capture::RecordSaver {
public:
    void saveNewCVContact() override { singles += 1; }
    void saveAllTabContacts() override { rows += 1; }
    int singles = 0;
    int rows = 0;
};

class FakeSms : public capture::SmsLookup {
public:
    QString smsValueForPhone(const QString& digits) override
    {
        asked << digits;
        // The answer does not depend on the digits; asked shows which were looked up.
        return gateway;
    }
    QStringList ignoredSMSResponses() const override { return ignored; }
    QString gateway;
    QStringList ignored;
    QStringList asked;
};

} // namespace carvello::testing
