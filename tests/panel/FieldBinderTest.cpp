/*
 * Checks the tie between a widget and a value, held either in a record reached by key path or in
 * the settings. Values flow to the widget on binding and on refresh, and back when a line edit
 * ends editing, when another widget changes, or on an explicit commit. The record is reached
 * through a function, so a set of binders can be turned to another record and refreshed.
 */
#include "capture/panel/FieldBinder.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using carvello::capture::panel::BinderSet;
using carvello::capture::panel::copyPresetsIn;
using carvello::capture::panel::FieldBinder;

namespace {

class FieldBinderTest : public ::testing::Test {
protected:
    FieldBinderTest() : ud(home.filePath("prefs.plist")) {}
    // Declared before ud, whose file path is taken from it in the constructor.
    carvello::testing::TempHome home;
    carvello::platform::UserDefaults ud;
    QVariantMap record{{"nameDict", QVariantMap{{"first", "Ann"}, {"last", "Lee"}}}, {"org", "Acme"}};
    QVariantMap* current = &record;
    // Reads current at each call, so pointing current at another map, or at null, redirects
    // binders that already exist.
    std::function<QVariantMap*()> recordAccess = [this] { return current; };
};

TEST_F(FieldBinderTest, LineEditShowsAndWritesAKeyPathOnlyWhenEditingEnds)
{
    QLineEdit field;
    auto* binder = FieldBinder::toRecord(&field, recordAccess, "nameDict.first");
    EXPECT_EQ(field.text(), "Ann");

    QSignalSpy edited(binder, &FieldBinder::edited);
    field.setText("Anna");
    // Typing alone stores nothing: validation decides when editing ends.
    EXPECT_EQ(record["nameDict"].toMap()["first"], "Ann");
    // setText does not emit editingFinished, so the test emits it in place of the user leaving the
    // field.
    emit field.editingFinished();
    EXPECT_EQ(record["nameDict"].toMap()["first"], "Anna");
    // The nested map is held by value inside a QVariant, so writing one name means storing the
    // whole map again; the sibling key must survive that.
    EXPECT_EQ(record["nameDict"].toMap()["last"], "Lee");
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.first().first().toString(), "nameDict.first");
}

TEST_F(FieldBinderTest, RefreshFollowsTheRecordItIsHandedAndWritesNothingBack)
{
    QLineEdit first;
    QLineEdit job;
    BinderSet set;
    set.add(FieldBinder::toRecord(&first, recordAccess, "nameDict.first"));
    set.add(FieldBinder::toRecord(&job, recordAccess, "job"));

    // This row has no "job", unlike a record with an empty one, and the commit below must keep
    // that difference.
    QVariantMap row{{"nameDict", QVariantMap{{"first", "Bo"}}}};
    current = &row;
    set.refreshAll();
    EXPECT_EQ(first.text(), "Bo");
    EXPECT_EQ(job.text(), "");
    // Showing an absent value as "" must not add the key to the record.
    set.commitAll();
    EXPECT_FALSE(row.contains("job"));

    first.setText("Bob");
    set.commitAll();
    EXPECT_EQ(row["nameDict"].toMap()["first"], "Bob");
    EXPECT_EQ(record["nameDict"].toMap()["first"], "Ann");
    EXPECT_EQ(set.binderFor("job")->widget(), &job);
    EXPECT_EQ(set.binderFor("missing"), nullptr);

    // No record: nothing is read or written.
    current = nullptr;
    set.refreshAll();
    first.setText("Cy");
    set.commitAll();
    // With no record the refresh does not clear the field, and the commit has nowhere to write.
    EXPECT_EQ(first.text(), "Cy");
}

TEST_F(FieldBinderTest, WidgetsOtherThanLineEditsHandTheirValueOverAtEachChange)
{
    QCheckBox isCompany;
    QPlainTextEdit notes;
    record["isCompany"] = false;
    record["notes"] = "one";
    FieldBinder::toRecord(&isCompany, recordAccess, "isCompany");
    FieldBinder::toRecord(&notes, recordAccess, "notes");
    EXPECT_EQ(notes.toPlainText(), "one");

    isCompany.setChecked(true);
    notes.setPlainText("two");
    // Neither commit nor editingFinished was called; the change itself wrote the value.
    EXPECT_EQ(record["isCompany"], true);
    EXPECT_EQ(record["notes"], "two");
}

TEST_F(FieldBinderTest, SettingsAreReadAsTheSettingsReadThemAndFollowedWhenOthersChangeThem)
{
    struct Case {
        QVariant stored;
        bool checked;
    };
    // Text counts by its meaning: "YES" ticks the box and "0" does not, although both are
    // non-empty. An absent value leaves it unticked.
    const Case cases[] = {{true, true}, {"YES", true}, {"0", false}, {1, true}, {QVariant(), false}};
    for (const Case& c : cases) {
        ud.setObjectForKey(c.stored, "autoQuit");
        QCheckBox box;
        FieldBinder::toSetting(&box, ud, "autoQuit");
        EXPECT_EQ(box.isChecked(), c.checked) << c.stored.toString().toStdString();
    }

    QCheckBox box;
    FieldBinder::toSetting(&box, ud, "showToolbarIcons");
    ud.setBoolForKey(true, "showToolbarIcons");
    // No refresh is called: the box follows the setting by itself.
    EXPECT_TRUE(box.isChecked());
    box.setChecked(false);
    EXPECT_FALSE(ud.boolForKey("showToolbarIcons"));

    // An integer setting through a named property.
    ud.setIntegerForKey(2, "smallToolbarIcons");
    QComboBox size;
    size.addItems({"regular", "small", "large"});
    // The items are added before binding, because a combo box without items cannot take index 2.
    FieldBinder::toSetting(&size, ud, "smallToolbarIcons", "currentIndex");
    EXPECT_EQ(size.currentIndex(), 2);
    size.setCurrentIndex(1);
    EXPECT_EQ(ud.integerForKey("smallToolbarIcons"), 1);
}

TEST_F(FieldBinderTest, EditingKeysHoldTheEditAndLeaveThePresetAlone)
{
    ud.setStringForKey("Call back", "todoTitle");
    ud.setStringForKey("stale", "thingsNote_");
    copyPresetsIn(ud, {"todoTitle", "thingsNote"});
    EXPECT_EQ(ud.stringForKey("todoTitle_"), "Call back");
    // An absent preset clears what an earlier opening left.
    EXPECT_FALSE(ud.objectForKey("thingsNote_").isValid());

    QLineEdit title;
    auto* binder = FieldBinder::toEditingSetting(&title, ud, "todoTitle");
    // The caller passes the preset's plain name; the binder itself works on the key with "_"
    // added.
    EXPECT_EQ(binder->key(), "todoTitle_");
    EXPECT_EQ(title.text(), "Call back");
    title.setText("Call Ann back");
    binder->commit();
    EXPECT_EQ(ud.stringForKey("todoTitle_"), "Call Ann back");
    EXPECT_EQ(ud.stringForKey("todoTitle"), "Call back");
}

} // namespace
