#pragma once

#include "capture/CaptureSeams.h"
#include "capture/CaptureSources.h"
#include "capture/ContactRecord.h"
#include "capture/ResultApplication.h"
#include "capture/TextPreparation.h"
#include "platform/Clipboard.h"
#include "platform/FrontApplication.h"
#include "platform/ModifierKeys.h"
#include "platform/UserDefaults.h"
#include "engine/QtPrinters.h"
#include "support/TempHome.h"
#include "utilities/RecordingScriptHost.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace carvello::testing {

// Answers results queued by text; records what it was asked to analyse.
class FakeAnalyzer : public capture::ContactAnalyzer {
public:
    QVariantMap analyzeString(const QString& text) override
    {
        analysed << text;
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
        return gateway;
    }
    QStringList ignoredSMSResponses() const override { return ignored; }
    QString gateway;
    QStringList ignored;
    QStringList asked;
};

// The capture components wired to fakes over settings in a temporary home.
class CaptureFixture : public ::testing::Test {
protected:
    CaptureFixture()
        : ud(home.filePath("prefs.plist"))
        , record(ud, analyzer, display, hooks)
        , application(ud, record, analyzer, [](const QString& phone) { return QStringLiteral("F(") + phone + ")"; }, sms)
        , preparation(ud, record, application, noteFlags, display, saver, hooks)
        , sources(ud, record, preparation, {clipboard, front, scripts, keys, display}, hooks)
    {
        ud.registerDefaults({{"recordDelimiter", "~~~~"}, {"unlabelledDataUseHome", 1}, {"ignoreEmptyClipboard", 2}});
        record.setClock([] { return QDateTime(QDate(2026, 12, 7), QTime(13, 5, 9)); });
        hooks.beep = [this] { beeps += 1; };
        sources.setCitationFolder(home.filePath("citation"));
        sources.setGenericCitationScript(home.filePath("GetGenericData.scpt"));
    }

    capture::CaptureState& state() { return record.state(); }
    const QVariantMap& contact() { return record.state().currentCVContact; }

    TempHome home;
    platform::UserDefaults ud;
    FakeAnalyzer analyzer;
    FakeDisplay display;
    FakeSaver saver;
    FakeSms sms;
    capture::FixedNoteFlagSource noteFlags;
    capture::CaptureHooks hooks;
    platform::FakeClipboardReader clipboard;
    platform::FakeFrontApplicationSource front;
    RecordingScriptHost scripts;
    platform::FakeModifierKeySource keys;
    int beeps = 0;

    capture::ContactRecord record;
    capture::ResultApplication application;
    capture::TextPreparation preparation;
    capture::CaptureSources sources;
};

} // namespace carvello::testing
