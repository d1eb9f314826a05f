#pragma once

#include <QVariantMap>

namespace carvello::app {

// Factory values of the settings an analysis reads, for a program that runs the engine without
// the application's defaults file: the unlabelled data and phones go to work keys (phone order
// work, mobile, work fax, home), job titles and organisations of up to 5 words, organisation and
// job evaluation on with the title first, toll-free letters read as digits, names kept as
// written, no default country, and the address-slot labels of the platform. Registered, never
// written, so the user's own settings win.
QVariantMap analysisFactoryDefaults();

} // namespace carvello::app
