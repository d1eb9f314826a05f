/*
 * Wires the real capture components to fakes, so that a test can feed sources and follow the
 * effect through preparation and record to the analyzer, display and saver. The components share
 * one state, held by record, and one hooks object that tests may still change after construction.
 */
#pragma once

#include "CaptureFakes.h"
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

// The capture components wired to fakes over settings in a temporary home.
class CaptureFixture : public ::testing::Test {
protected:
    // The phone formatter turns 555 into F(555), which makes visible where it was applied.
    CaptureFixture()
        : ud(home.filePath("prefs.plist"))
        , record(ud, analyzer, display, hooks)
        , application(ud, record, analyzer, [](const QString& phone) { return QStringLiteral("F(") + phone + ")"; }, sms)
        , preparation(ud, record, application, noteFlags, display, saver, hooks)
        , sources(ud, record, preparation, {clipboard, front, scripts, keys, display}, hooks)
    {
        // Starting values for the tests; a test that needs another one sets the key itself.
        ud.registerDefaults({{"recordDelimiter", "~~~~"}, {"unlabelledDataUseHome", 1}, {"ignoreEmptyClipboard", 2}});
        record.setClock([] { return QDateTime(QDate(2026, 12, 7), QTime(13, 5, 9)); });
        hooks.beep = [this] { beeps += 1; };
        sources.setCitationFolder(home.filePath("citation"));
        sources.setGenericCitationScript(home.filePath("GetGenericData.scpt"));
    }

    capture::CaptureState& state() { return record.state(); }
    // Refers to the live contact, so it shows the latest capture when it is read.
    const QVariantMap& contact() { return record.state().currentCVContact; }

    // Declaration order matters: settings and fakes must exist before the components below that
    // receive them, and outlive them at destruction.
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
