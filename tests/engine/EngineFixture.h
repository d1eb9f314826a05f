/*
 * Lets a test pick a locale, fill a small store with lexicon rows and countries, and build an
 * engine over it. The order matters: locale first, then rows, then makeEngine, which fills the
 * engine's lists as it hands over the context.
 */
#pragma once

#include "QtPrinters.h"
#include "model/StoreFixture.h"

#include "engine/CarvelloTool.h"
#include "model/Country.h"
#include "model/Gender.h"
#include "model/Support.h"

#include <unicode/locid.h>

#include <memory>

namespace carvello::testing {

// Sets ICU's default locale for the life of the object.
class ScopedLocale {
public:
    // The old locale is saved in the initialiser, before the body replaces it. The default belongs
    // to the whole process, so without the restore it would leak into later tests.
    explicit ScopedLocale(const char* id) : previous_(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(id), status);
    }
    ~ScopedLocale()
    {
        // ICU calls do nothing when handed a status that already holds an error, so it must start
        // at zero.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previous_, status);
    }
    // A copy would restore the locale a second time, possibly in the middle of another test.
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    icu::Locale previous_;
};

// A small store of lexicon rows and countries, and an engine over it reading the fixture's settings.
class EngineFixture : public StoreFixture {
protected:
    model::Support* addWord(const QString& type, const QString& word, const QString& language = "en",
                            const QString& code = "")
    {
        model::Support* row = context()->insertNewObject<model::Support>();
        row->setType(type);
        row->setStringVal(word);
        row->setLanguageCode(language);
        // Differs from the languageInit of seeded rows, so tests can tell the two apart.
        row->setSource("dataBootstrap");
        row->setCode(code);
        row->setIntVal(0);
        return row;
    }

    model::Gender* addGender(const QString& type, const QString& word, const QString& language = "en")
    {
        model::Gender* row = context()->insertNewObject<model::Gender>();
        row->setType(type);
        row->setStringVal(word);
        // Marked for both genders, so titles and suffixes do not differ by gender in these tests.
        row->setIsMale(true);
        row->setIsFemale(true);
        row->setLanguageCode(language);
        row->setSource("dataBootstrap");
        return row;
    }

    model::Country* addCountry(const QString& iso, const QString& name)
    {
        model::Country* country = context()->insertNewObject<model::Country>();
        country->setIsoCode(iso);
        country->setName(name);
        country->setLocaleName(name);
        return country;
    }

    // An engine given the fixture's context.
    std::unique_ptr<engine::CarvelloTool> makeEngine()
    {
        auto tool = std::make_unique<engine::CarvelloTool>(defaults());
        // Rows inserted after this call stay unseen until a reload.
        tool->setManagedObjectContext(context());
        return tool;
    }
};

inline QStringList words(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* word : list)
        result.append(QString::fromUtf8(word));
    return result;
}

} // namespace carvello::testing
