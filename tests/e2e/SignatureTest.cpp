// Whole signature blocks through the started data layer and the engine, each checked against the
// keys and values its .json file (or its entry in a table of signatures) lists, under each locale
// listed.
#include "ShippedStore.h"

#include "engine/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

const QString kCaseFolder = QStringLiteral(CARVELLO_TEST_DATA_DIR "/e2e");

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// One signature read under one locale, with what its result must hold.
struct SignatureCase {
    std::string name;
    std::string locale;
    QString text;
    QJsonObject expectation; // "settings", "expect", "expectIn" (per locale) and "absent"
};

void PrintTo(const SignatureCase& signature, std::ostream* out)
{
    *out << signature.name << " under " << signature.locale;
}

// The locales a case is read under: its own "locales", else those of its table, else en_US.
QStringList localesOf(const QJsonObject& entry, const QStringList& fallback)
{
    QStringList locales;
    for (const QJsonValue& locale : entry.value(QStringLiteral("locales")).toArray())
        locales << locale.toString();
    return locales.isEmpty() ? fallback : locales;
}

void addCase(std::vector<SignatureCase>& cases, const std::string& name, const QString& text,
             const QJsonObject& expectation, const QStringList& locales)
{
    for (const QString& locale : locales)
        cases.push_back({name, locale.toStdString(), text, expectation});
}

// The signature files that have an expectation file next to them (NAME.txt and NAME.json), and
// the tables of signatures (NAME.table.json: "cases", each with "name" and "text"; "locales" and
// "settings" for the whole table or per case), each case once per locale it lists.
std::vector<SignatureCase> signatureCases()
{
    std::vector<SignatureCase> cases;
    const QStringList defaultLocale{QString::fromLatin1(ShippedStore::kDefaultLocale)};
    const QStringList files = QDir(kCaseFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QJsonObject object = QJsonDocument::fromJson(readFile(kCaseFolder + '/' + file)).object();
        if (file.endsWith(QLatin1String(".table.json"))) {
            const std::string table = file.chopped(11).toStdString();
            const QStringList tableLocales = localesOf(object, defaultLocale);
            for (const QJsonValue& value : object.value(QStringLiteral("cases")).toArray()) {
                QJsonObject entry = value.toObject();
                if (!entry.contains(QStringLiteral("settings")))
                    entry.insert(QStringLiteral("settings"), object.value(QStringLiteral("settings")));
                addCase(cases, table + '_' + entry.value(QStringLiteral("name")).toString().toStdString(),
                        entry.value(QStringLiteral("text")).toString(), entry, localesOf(entry, tableLocales));
            }
            continue;
        }
        const QString name = file.chopped(5);
        const QString text = QString::fromUtf8(readFile(kCaseFolder + '/' + name + QStringLiteral(".txt")));
        addCase(cases, name.toStdString(), text, object, localesOf(object, defaultLocale));
    }
    return cases;
}

// Whether a result value is the value the expectation names: texts equal, truth values and
// numbers equal and of the same kind.
::testing::AssertionResult matches(const QString& key, const QVariantMap& result, const QJsonValue& expected)
{
    if (!result.contains(key))
        return ::testing::AssertionFailure() << "no \"" << key.toStdString() << "\" in the result";
    const QVariant actual = result.value(key);
    const std::string shown = actual.toString().toStdString();
    switch (expected.type()) {
    case QJsonValue::String:
        if (actual.typeId() == QMetaType::QString && actual.toString() == expected.toString())
            return ::testing::AssertionSuccess();
        break;
    case QJsonValue::Bool:
        if (actual.typeId() == QMetaType::Bool && actual.toBool() == expected.toBool())
            return ::testing::AssertionSuccess();
        break;
    case QJsonValue::Double:
        if ((actual.typeId() == QMetaType::LongLong || actual.typeId() == QMetaType::Int)
            && actual.toLongLong() == expected.toInteger())
            return ::testing::AssertionSuccess();
        break;
    default:
        return ::testing::AssertionFailure() << "the expectation of \"" << key.toStdString() << "\" is no text, "
                                             << "truth value or number";
    }
    return ::testing::AssertionFailure() << "\"" << key.toStdString() << "\" is \"" << shown << "\" ("
                                         << actual.typeName() << "), expected "
                                         << QJsonDocument(QJsonArray{expected}).toJson(QJsonDocument::Compact).toStdString();
}

QString dumped(const QVariantMap& result)
{
    QString text;
    for (auto it = result.constBegin(); it != result.constEnd(); ++it)
        text += QStringLiteral("  %1: %2\n").arg(it.key(), it.value().toString().replace('\r', QStringLiteral("\\r")));
    return text;
}

class SignatureTest : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureTest, GivesTheExpectedKeys)
{
    const SignatureCase& signature = GetParam();
    const std::string& locale = signature.locale;
    std::string startup;
    ASSERT_TRUE(ShippedStore::started(locale, &startup)) << "the start-up under " << locale << " failed:\n" << startup;
    ASSERT_FALSE(signature.text.isEmpty()) << "no signature text for " << signature.name;
    const QJsonObject& expectation = signature.expectation;

    const InLocale inForce(locale);
    const ScopedSettings settings(expectation.value(QStringLiteral("settings")).toObject().toVariantMap(), locale);
    const QVariantMap result = ShippedStore::makeEngine(locale)->analyzeString(signature.text);
    SCOPED_TRACE("result:\n" + dumped(result).toStdString());

    EXPECT_EQ(resultRuleBreak(result), QString());
    QJsonObject expected = expectation.value(QStringLiteral("expect")).toObject();
    const QJsonObject inLocale =
        expectation.value(QStringLiteral("expectIn")).toObject().value(QString::fromStdString(locale)).toObject();
    for (auto it = inLocale.constBegin(); it != inLocale.constEnd(); ++it)
        expected.insert(it.key(), it.value());
    ASSERT_FALSE(expected.isEmpty()) << "the expectation lists no key";
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_TRUE(matches(it.key(), result, it.value()));
    for (const QJsonValue& key : expectation.value(QStringLiteral("absent")).toArray())
        EXPECT_FALSE(result.contains(key.toString())) << "\"" << key.toString().toStdString() << "\" is present";
}

INSTANTIATE_TEST_SUITE_P(Signatures, SignatureTest, ::testing::ValuesIn(signatureCases()),
                         [](const ::testing::TestParamInfo<SignatureCase>& info) {
                             // The default locale keeps the names the cases had before locales came.
                             std::string name = info.param.name;
                             if (info.param.locale != ShippedStore::kDefaultLocale)
                                 name += "__" + info.param.locale;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Four and five rows with no street line: the address block writes every part as the empty text,
// never as an absent one.
TEST(AddressBlocks, WithoutAStreetWriteEmptyTexts)
{
    const char* const texts[] = {
        "Jane Roe\nBlue Sky\nGreen Field\nRed River\nWhite Cloud\n",
        "Jane Roe\nBlue Sky\nGreen Field\nRed River\nWhite Cloud\nBlack Stone\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QVariantMap result = ShippedStore::makeEngine()->analyzeString(QString::fromUtf8(text));
        EXPECT_EQ(resultRuleBreak(result), QString());
        for (const char* key : {"workAddrDict.street", "workAddrDict.city", "workAddrDict.state",
                                "workAddrDict.postal", "workAddrDict.country"}) {
            ASSERT_TRUE(result.contains(key)) << key;
            EXPECT_EQ(result.value(key).toString(), QStringLiteral("")) << key;
            EXPECT_FALSE(result.value(key).toString().isNull()) << key;
        }
    }
}

// A name line that holds a title and punctuation only: the name parts are empty texts.
TEST(NameLines, OfATitleAloneGiveEmptyParts)
{
    const QVariantMap result =
        ShippedStore::makeEngine()->analyzeString(QStringLiteral("Dr.,\t\t,,\nklaus.weber@example.de\n"));
    EXPECT_EQ(resultRuleBreak(result), QString());
    EXPECT_EQ(result.value("nameDict.prefix").toString(), QStringLiteral("Dr."));
    for (const char* key : {"nameDict.first", "nameDict.last"}) {
        ASSERT_TRUE(result.contains(key)) << key;
        EXPECT_FALSE(result.value(key).toString().isNull()) << key;
    }
    EXPECT_EQ(result.value("workEmail").toString(), QStringLiteral("klaus.weber@example.de"));
}

TEST(SignatureCases, AreThere)
{
    EXPECT_GE(signatureCases().size(), 1u) << "no cases in " << kCaseFolder.toStdString();
}

} // namespace
} // namespace carvello::testing
