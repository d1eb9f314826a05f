// carvello-extract as a user runs it: a fresh home of its own, files and standard input, plain and
// JSON output, unreadable inputs, and the log kept off the terminal.
#include "ShippedStore.h"
#include "support/ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>


#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

// The macro has to expand to a string literal, because it is joined with "/e2e" at compile time.
const QString kCaseFolder = QStringLiteral(CARVELLO_TEST_DATA_DIR "/e2e");

class CommandLineTest : public ::testing::Test {
protected:
    // One home serves the whole suite, so the store, log and settings that one run leaves there
    // are found by the next run, in the same test or a later one.
    static void SetUpTestSuite() { home_ = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete home_;
        home_ = nullptr;
    }

    // The path is taken from the folder of the test program, so both must keep their places in the
    // build tree: a test in build/tests looks for
    // build/tests/../tools/carvello-extract/carvello-extract. The working directory plays no part.
    static QString program()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/carvello-extract/carvello-extract");
    }

    static QString logFile() { return home_->filePath(QStringLiteral("state/Velmora/com.velmora.carvello.log")); }

    // Runs the program in the suite's home (the first run fills its store).
    static ProgramRun extract(const QStringList& arguments, const QByteArray& input = {})
    {
        return runProgram(program(), arguments, homeEnvironment(home_->path()), input);
    }

    static QString signature(const char* name) { return kCaseFolder + '/' + QString::fromLatin1(name) + ".txt"; }

    // Reads without the Text flag, so CR LF line ends reach the engine exactly as stored. A file
    // that cannot be opened gives a null string, not a failure.
    static QString text(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static QTemporaryDir* home_;
};

QTemporaryDir* CommandLineTest::home_ = nullptr;

TEST_F(CommandLineTest, JsonGivesOneLinePerInputWithTheEnginesResult)
{
    const QString us = signature("us-labelled");
    const QString uk = signature("uk-labelled");
    const ProgramRun run = extract({QStringLiteral("--json"), us, uk});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.split('\n');
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString(); // two lines and the end of the last
    EXPECT_TRUE(lines.at(2).isEmpty());

    // The same engine over the same shipped data in this process gives the same results.
    auto tool = ShippedStore::makeEngine();
    const QStringList paths = {us, uk};
    for (int i = 0; i < 2; ++i) {
        QJsonParseError error;
        const QJsonObject line = QJsonDocument::fromJson(lines.at(i), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << lines.at(i).toStdString();
        EXPECT_EQ(line.value("file").toString(), paths.at(i));
        // Both sides go through QJsonObject, which reduces the variants to JSON types and orders
        // the keys, so the comparison is of JSON values and does not depend on the variant types
        // the engine used.
        EXPECT_EQ(QJsonDocument(line.value("result").toObject()).toJson(QJsonDocument::Compact),
                  QJsonDocument(QJsonObject::fromVariantMap(tool->analyzeString(text(paths.at(i)))))
                      .toJson(QJsonDocument::Compact));
    }
}

TEST_F(CommandLineTest, PlainOutputIsAHeaderAndOneSortedLinePerKey)
{
    const QString path = signature("us-labelled");
    const ProgramRun run = extract({path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QVariantMap result = ShippedStore::makeEngine()->analyzeString(text(path));
    ASSERT_FALSE(result.isEmpty());

    QStringList lines = QString::fromUtf8(run.out).split('\n');
    // Output such as "file: p\nA: 1\nB: 2\n" splits into four pieces. Taking off the empty last
    // one and then the header leaves the two key lines, and only then can the count be compared
    // with the result.
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.takeFirst(), QStringLiteral("file: ") + path);
    ASSERT_EQ(lines.size(), result.size()) << run.out.toStdString();
    QStringList keys;
    // The key ends at the first ": ", so a value that itself holds one does no harm: "k: a: b"
    // still gives "k".
    for (const QString& line : lines)
        keys.append(line.section(QStringLiteral(": "), 0, 0));
    EXPECT_EQ(keys, result.keys()); // ascending, one line each
    for (const QString& line : lines) {
        const QString key = line.section(QStringLiteral(": "), 0, 0);
        const QVariant value = result.value(key);
        // Text with a carriage return is printed escaped and would not equal its raw form. Values
        // that are not text are covered only by the count and key checks above.
        if (value.typeId() == QMetaType::QString && !value.toString().contains('\r')) {
            EXPECT_EQ(line, key + QStringLiteral(": ") + value.toString());
        }
    }
}

TEST_F(CommandLineTest, PlainOutputKeepsEachValueOnOneLine)
{
    const ProgramRun run = extract({}, "Blue Harbor Books\r\n210 Harbor Road\r\nSuite 5\r\nPortland, ME 04101\r\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains('\r')) << run.out.toStdString();
    // The two street lines come back as one value joined by a carriage return, which the program
    // prints as a backslash and an r. The doubled backslash in this literal stands for that single
    // printed one.
    EXPECT_TRUE(run.out.contains("AddrDict.street: 210 Harbor Road\\rSuite 5\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.startsWith("file: -\n"));
}

TEST_F(CommandLineTest, ReadsStandardInputWithoutFilesAndForADash)
{
    const QByteArray input = "Jane Roe\njane.roe@example.com\n";
    for (const QStringList& arguments : {QStringList{QStringLiteral("--json")}, QStringList{QStringLiteral("--json"), "-"}}) {
        const ProgramRun run = extract(arguments, input);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The whole output is parsed as one document. A second line would make the parse fail and
        // leave an empty object, so the check of "file" also shows that just one line was written.
        const QJsonObject line = QJsonDocument::fromJson(run.out).object();
        EXPECT_EQ(line.value("file").toString(), QStringLiteral("-"));
        EXPECT_EQ(QJsonDocument(line.value("result").toObject()).toJson(QJsonDocument::Compact),
                  QJsonDocument(QJsonObject::fromVariantMap(
                                    ShippedStore::makeEngine()->analyzeString(QString::fromUtf8(input))))
                      .toJson(QJsonDocument::Compact));
    }
}

TEST_F(CommandLineTest, UnreadableInputsAreNamedAndTheOthersStillAnalysed)
{
    const QString missing = home_->filePath(QStringLiteral("no-such-signature.txt"));
    const QString good = signature("us-labelled");
    // The two bad inputs come first, so a result for the last one shows that the program went on
    // after each failure. Exit code 1 still reports that something could not be read.
    const ProgramRun run = extract({QStringLiteral("--json"), missing, home_->path(), good});
    EXPECT_EQ(run.exitCode, 1);
    const QString err = QString::fromUtf8(run.err);
    EXPECT_TRUE(err.contains(QStringLiteral("cannot read %1: no such file").arg(missing))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("cannot read %1: is a folder").arg(home_->path()))) << err.toStdString();
    // Trimming removes the final line break, so a size of one means the unreadable inputs got no
    // line of their own in the output.
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(lines.at(0)).object().value("file").toString(), good);
}

TEST_F(CommandLineTest, LogLinesGoToTheLogFileUnlessVerbose)
{
    const QString path = signature("us-labelled");
    const ProgramRun quiet = extract({path});
    ASSERT_EQ(quiet.exitCode, 0);
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
    QFile log(logFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << logFile().toStdString();
    const QByteArray logged = log.readAll();
    EXPECT_FALSE(logged.isEmpty());

    const ProgramRun verbose = extract({QStringLiteral("--verbose"), path});
    ASSERT_EQ(verbose.exitCode, 0);
    EXPECT_FALSE(verbose.err.isEmpty());
    // Verbose mode may add text to standard error only; a program reading standard output must see
    // the same bytes either way.
    EXPECT_EQ(verbose.out, quiet.out);
}

TEST_F(CommandLineTest, HelpAndWrongOptions)
{
    const ProgramRun help = extract({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--json")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--verbose"));

    const ProgramRun wrong = extract({QStringLiteral("--jsn")});
    // Wrong usage has its own code, apart from the 1 given for unreadable inputs, and standard
    // output stays empty so that nothing downstream takes a message for a result.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains("jsn")) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.out.isEmpty());
}

TEST_F(CommandLineTest, InvalidUtf8IsAnnouncedAndStillAnalysed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("latin1.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In UTF-8 the byte E9 opens a three-byte sequence, but a space follows, so the text is
    // invalid. The space also ends the hex escape, which would otherwise swallow further hex
    // digits.
    file.write("Ren\xe9 Dupont\nrene@example.com\n");
    // Closing flushes the buffered bytes to disk before the other process reads them.
    file.close();
    const ProgramRun run = extract({QStringLiteral("--json"), path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("not all UTF-8")) << run.err.toStdString();
    EXPECT_FALSE(QJsonDocument::fromJson(run.out).object().value("result").toObject().isEmpty());
}

TEST_F(CommandLineTest, UnreadableSettingsAreKeptAsideAndReportedNotAborted)
{
    const QString folder = home_->filePath(QStringLiteral("config/Velmora"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString settings = folder + QStringLiteral("/com.velmora.carvello.plist");
    // An octal escape takes at most three digits, so "\000ish" is a NUL followed by "ish".
    const char bytes[] = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>macLanguage</key>"
                         "<string>Engl\000ish</string></dict></plist>\n";
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length comes from sizeof, less the terminator, because a length found by searching for a
    // NUL would stop inside "Engl" and "ish" and cut the file short.
    file.write(bytes, sizeof bytes - 1);
    file.close();

    const ProgramRun run = extract({QStringLiteral("--json"), signature("us-labelled")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString err = QString::fromUtf8(run.err);
    EXPECT_TRUE(err.contains(QStringLiteral("could not be read: the text of macLanguage holds a NUL character")))
        << err.toStdString();
    // The program chooses the ending of the kept file's name, so it is found by pattern. Exactly
    // one match is expected, and the message must name it so that the user can find it.
    const QStringList kept = QDir(folder).entryList({QStringLiteral("com.velmora.carvello.plist.damaged-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(err.contains(kept.at(0)));
    EXPECT_FALSE(QJsonDocument::fromJson(run.out).object().value("result").toObject().isEmpty());

    // A second run without any message shows that the damaged file no longer stands where the
    // settings are read.
    const ProgramRun again = extract({signature("us-labelled")});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();
}

} // namespace
} // namespace carvello::testing
