#include "ShellFixture.h"

#include "capture/ContactKeys.h"
#include "utilities/KeyPath.h"

namespace carvello::testing {
namespace {

class CaptureForwardsTest : public ShellTest {};

// The controller's capture operations reach the capture core, which analyses with the engine the
// controller made and builds the record from the factory settings.
TEST_F(CaptureForwardsTest, AStringCaptureFillsTheControllersRecord)
{
    launch();
    ASSERT_TRUE(ready_);
    delegate_->carvelloScriptFromStringVacuumAutoSave("Jane Doe\nAcme Widgets Inc.\njane.doe@acmewidgets.example.com",
                                                       false, false);
    const QVariantMap& record = delegate_->currentCVContact();
    EXPECT_EQ(utilities::valueForKeyPath(record, "nameDict.first"), "Jane");
    EXPECT_EQ(utilities::valueForKeyPath(record, "nameDict.last"), "Doe");
    EXPECT_EQ(record.value("group1Name"), "- No Group -");
    for (const auto& service : capture::ContactKey::socialServices)
        EXPECT_TRUE(record.contains(service.openFlag)) << service.openFlag;
    EXPECT_EQ(delegate_->captureCore().record().state().sourceData,
              "Jane Doe\rAcme Widgets Inc.\rjane.doe@acmewidgets.example.com");
}

} // namespace
} // namespace carvello::testing
