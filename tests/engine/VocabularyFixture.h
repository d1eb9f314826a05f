#pragma once

#include "EngineFixture.h"

#include "QtPrinters.h"

namespace carvello::testing {

// An engine over a small English lexicon: a few titles, suffixes, hint words, street words and
// labels, enough for the name, row and clean-up operations.
class VocabularyFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        addCountry("US", "United States");
        for (const char* word : {"Dr.", "Mr.", "Mrs."})
            addGender("title", word);
        for (const char* word : {"Jr.", "PhD", "II", "III", "MD"})
            addGender("suffix", word);
        for (const char* word : {"inc", "corp", "church"})
            addWord("company", word);
        for (const char* word : {"manager", "director"})
            addWord("job", word);
        addWord("street", "street", "en", "st");
        addWord("street", "avenue", "en", "ave");
        addWord("street", "road", "en", "rd");
        addWord("name", "first name");
        addWord("name", "last name");
        addWord("name", "contact");
        addWord("email", "email");
        addWord("url", "web");
        addWord("address", "tel/fax");
        for (const char* word : {"phone", "fax", "mobile"})
            addWord("phone", word);
        us = model::Country::lookupByISOInContext("US", context());
        // The numbering and postal rules of the reference data.
        us->setCountryCode("1");
        us->setInternationalAccessCode("011");
        us->setMinAreaCode(3);
        us->setMaxAreaCode(3);
        us->setMinPhoneNumber(7);
        us->setMaxPhoneNumber(7);
        us->setMinStateCode(2);
        us->setMaxStateCode(2);
        us->setOnlyUpperStateCode(true);
        us->setMinPostalCode(5);
        us->setMaxPostalCode(10);
        us->setDashPostalCode(true);
        tool = makeEngine();
    }

    ScopedLocale locale{"en_US"};
    model::Country* us = nullptr;
    std::unique_ptr<engine::CarvelloTool> tool;
};

} // namespace carvello::testing
