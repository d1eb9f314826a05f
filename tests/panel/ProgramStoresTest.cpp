#include "PanelProgramFixture.h"

#include <algorithm>

namespace carvello::testing {
namespace {

class ProgramStores : public PanelProgramTest {};

// With Entourage chosen beside the vCard folder, a capture asks Entourage for its lists and tries
// to save there; Entourage is not on this system, and the card is saved all the same. The mobile
// number's ten digits go to the SMS lookup program.
TEST_F(ProgramStores, EntourageAndTheSmsLookupInTheProgramsCapture)
{
    start();
    defaults_->setBoolForKey(true, "useMultiDB");
    defaults_->setBoolForKey(true, "useEntourage");
    defaults_->setBoolForKey(true, "useAddressBook");
    defaults_->setBoolForKey(true, "captureSMS");
    defaults_->setStringForKey("/lookup", "smsLookupProgram");
    scripts.loadable << "/lookup";
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, true);

    EXPECT_EQ(cards().size(), 1);
    EXPECT_TRUE(scripts.sources.contains("tell application \"Microsoft Entourage\" to name of every category"));
    EXPECT_TRUE(std::any_of(scripts.sources.begin(), scripts.sources.end(), [](const QString& source) {
        return source.contains("make new contact with properties {first name:\"Jane Q.\", last name:\"Roe\"");
    })) << scripts.sources.join("\n---\n").toStdString();
    QStringList looked;
    for (const auto& [path, event] : scripts.handlerCalls) {
        if (path == "/lookup")
            looked << event.paramDescriptorForKeyword(platform::AECode::DirectObject).descriptorAtIndex(1).stringValue();
    }
    EXPECT_EQ(looked, QStringList{"2175550199"});
}

} // namespace
} // namespace carvello::testing
