// Whole signature blocks through the started data layer and the engine, each checked against the
// keys and values its .json file (or its entry in a table of signatures) lists.
#include "ShippedStore.h"

#include "engine/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace carvello::testing {
namespace {

const QString kCaseFolder = QStringLiteral(CARVELLO_TEST_DATA_DIR "/e2e");

QByteArray readFile(const QString& path);

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A signature and the locale it is read under: every signature under en_US, and under each
// locale its expectation names in "locales" (each with the keys whose values differ there).
struct SignatureCase {
    std::string name;
    std::string locale;
    QString text;
    QJsonObject expectation; // "settings", "expect", "absent", "locales"
};

void PrintTo(const SignatureCase& c, std::ostream* out)
{
    *out << c.name << " under " << c.locale;
}

const QString kUsLocale = QStringLiteral("en_US");

void addCase(std::vector<SignatureCase>& all, const std::string& name, const QString& text,
             const QJsonObject& expectation)
{
    all.push_back({name, kUsLocale.toStdString(), text, expectation});
    const QJsonObject locales = expectation.value(QStringLiteral("locales")).toObject();
    for (auto it = locales.constBegin(); it != locales.constEnd(); ++it)
        if (it.key() != kUsLocale)
            all.push_back({name, it.key().toStdString(), text, expectation});
}

// The signature files that have an expectation file next to them (NAME.txt and NAME.json), and
// the tables of signatures (NAME.table.json: "cases", each an expectation with its "name" and
// "text"; "settings" of the table hold for every case that has none).
std::vector<SignatureCase> cases()
{
    std::vector<SignatureCase> all;
    const QStringList files = QDir(kCaseFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QJsonObject object = QJsonDocument::fromJson(readFile(kCaseFolder + '/' + file)).object();
        if (!file.endsWith(QLatin1String(".table.json"))) {
            const QString name = file.chopped(5);
            addCase(all, name.toStdString(), QString::fromUtf8(readFile(kCaseFolder + '/' + name + QStringLiteral(".txt"))),
                    object);
            continue;
        }
        const std::string table = file.chopped(11).toStdString();
        for (const QJsonValue& value : object.value(QStringLiteral("cases")).toArray()) {
            QJsonObject entry = value.toObject();
            if (!entry.contains(QStringLiteral("settings")))
                entry.insert(QStringLiteral("settings"), object.value(QStringLiteral("settings")));
            addCase(all, table + '_' + entry.value(QStringLiteral("name")).toString().toStdString(),
                    entry.value(QStringLiteral("text")).toString(), entry);
        }
    }
    return all;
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
    const QString locale = QString::fromStdString(signature.locale);
    const QString& text = signature.text;
    ASSERT_FALSE(text.isEmpty()) << "no signature text for " << signature.name;
    const QJsonObject& expectation = signature.expectation;

    const ScopedSettings settings(expectation.value(QStringLiteral("settings")).toObject().toVariantMap());
    std::optional<ShippedStore::ScopedLocale> otherLocale;
    if (locale != kUsLocale)
        otherLocale.emplace(locale);
    const QVariantMap result = ShippedStore::makeEngine()->analyzeString(text);
    SCOPED_TRACE("result:\n" + dumped(result).toStdString());

    EXPECT_EQ(resultRuleBreak(result), QString());
    QJsonObject expected = expectation.value(QStringLiteral("expect")).toObject();
    ASSERT_FALSE(expected.isEmpty()) << "the expectation lists no key";
    const QJsonObject here = expectation.value(QStringLiteral("locales")).toObject().value(locale).toObject();
    const QJsonObject differing = here.value(QStringLiteral("expect")).toObject();
    for (auto it = differing.constBegin(); it != differing.constEnd(); ++it)
        expected.insert(it.key(), it.value());
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_TRUE(matches(it.key(), result, it.value()));
    QJsonArray absent = expectation.value(QStringLiteral("absent")).toArray();
    for (const QJsonValue& key : here.value(QStringLiteral("absent")).toArray())
        absent.append(key);
    for (const QJsonValue& key : absent)
        EXPECT_FALSE(result.contains(key.toString())) << "\"" << key.toString().toStdString() << "\" is present";
}

INSTANTIATE_TEST_SUITE_P(Signatures, SignatureTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<SignatureCase>& info) {
                             std::string name = info.param.name;
                             if (info.param.locale != kUsLocale.toStdString())
                                 name += "_under_" + info.param.locale;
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
    EXPECT_GE(cases().size(), 1u) << "no cases in " << kCaseFolder.toStdString();
}

} // namespace
} // namespace carvello::testing
