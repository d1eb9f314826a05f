// carvello-extract given what a careless or hostile world gives it: inputs too large or endless,
// terminal escapes, UTF-16 texts, a store it cannot use, and a run ended by SIGTERM while a
// lexicon file waits in the support folder. Each case runs the real program in a home of its own.
#include "support/ProgramRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>


#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>

namespace carvello::testing {
namespace {

class BadInputTest : public ::testing::Test {
protected:
    static QString program()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/carvello-extract/carvello-extract");
    }

    QProcessEnvironment environment() const { return homeEnvironment(home_.path()); }

    ProgramRun extract(const QStringList& arguments, const QByteArray& input = {})
    {
        return runProgram(program(), arguments, environment(), input, 600000);
    }

    QString supportFolder() const { return home_.path() + "/data/Carvello"; }
    QString storePath() const { return supportFolder() + "/Carvello4.data"; }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = home_.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // How many lexicon rows of the kind hold the word, read from the store file itself.
    int storedRows(const QString& word, const char* kind) const
    {
        sqlite3* db = nullptr;
        int count = -1;
        if (sqlite3_open_v2(storePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Support WHERE stringVal = ? AND type = ?", -1, &statement,
                                   nullptr)
                == SQLITE_OK) {
                const QByteArray text = word.toUtf8();
                sqlite3_bind_text(statement, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(statement, 2, kind, -1, SQLITE_STATIC);
                if (sqlite3_step(statement) == SQLITE_ROW)
                    count = sqlite3_column_int(statement, 0);
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return count;
    }

    QTemporaryDir home_;
};

TEST_F(BadInputTest, InputsOverSixteenMegabytesAreRefusedAndTheOthersAnalysed)
{
    const QString small = write("small.txt", "Jane Roe\njane@example.com\n");
    struct Case {
        const char* what;
        QStringList arguments;
        QByteArray input;
    };
    const Case cases[] = {
        {"40 MB on standard input", {small, "-"}, QByteArray(40 * 1024 * 1024, 'a')},
        {"an endless device", {"/dev/zero", small}, {}},
        {"a file of 16 MB and a byte", {write("big.txt", QByteArray(16 * 1024 * 1024 + 1, '\n')), small}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = extract(c.arguments, c.input);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("larger than 16 MB; not analysed")) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("Email: jane@example.com")) << run.out.left(2000).toStdString();
    }
}

TEST_F(BadInputTest, TenMegabytesAreAnalysed)
{
    QByteArray text;
    for (int i = 0; text.size() < 10 * 1024 * 1024; ++i)
        text += QByteArray("Robert Smith ") + QByteArray::number(i) + "\nNorthwind Traders LLC\nTel: 312-555-"
              + QByteArray::number(1000 + i % 9000) + "\n";
    const ProgramRun run = extract({"-"}, text);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("file: -\n"));
}

// Terminal escapes in the input never reach the terminal, and an "address" holding them is none.
TEST_F(BadInputTest, ControlCharactersAreEscapedAndNeverAnAddress)
{
    const ProgramRun run = extract({"-"}, "Evil Person\n\x1b]0;pwned\x07red@example.com\nwww.ex\x1b[2Jample.com\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char c : run.out) {
        const auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u >= 0x20 || u == '\n') << "raw control character " << int(u) << " in\n" << run.out.toStdString();
    }
    EXPECT_TRUE(run.out.contains("\\x1B]0;pwned\\x07red@example.com")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("Email: \\x1B")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("url: www.ex")) << run.out.toStdString();

    // A file name is shown escaped too.
    const ProgramRun named = extract({"no\x1b]0;such"});
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_TRUE(named.err.contains("cannot read no\\x1B]0;such: no such file")) << named.err.toStdString();
}

// A text saved as UTF-16 (either order, with its mark) or as UTF-8 with a mark gives the very
// result of the plain UTF-8 text.
TEST_F(BadInputTest, ByteOrderMarksSayTheEncoding)
{
    const QString text = QStringLiteral("Dr. Klaus Weber\nWeber Maschinenbau GmbH\nHauptstraße 12\n80331 München\n"
                                        "Tel. +49 89 12345678\nklaus.weber@weber.example.de\n");
    auto result = [&](const QString& path) {
        const ProgramRun run = extract({path});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        return run.out.mid(run.out.indexOf('\n'));
    };
    const QByteArray expected = result(write("utf8.txt", text.toUtf8()));
    ASSERT_TRUE(QString::fromUtf8(expected).contains(QStringLiteral("München"), Qt::CaseInsensitive))
        << expected.toStdString();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"utf16le.txt", "\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE)(text)},
        {"utf16be.txt", "\xFE\xFF" + QStringEncoder(QStringConverter::Utf16BE)(text)},
        {"utf8bom.txt", "\xEF\xBB\xBF" + text.toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(result(write(c.name, c.bytes)), expected);
    }
}

// A store that cannot be opened as the user's own ends the run with exit status 3 and the reason,
// and the lexicon file waiting in the support folder stays.
TEST_F(BadInputTest, DamagedStoreEndsTheRunWithTheReason)
{
    write("data/Carvello/Carvello4.data", QByteArray(8192, 'z'));
    const QString lexicon = write("data/Carvello/mots.txt", "type\tlanguageCode\tlong\tshort\rcompany\ten\tQuuxcorp\t\r");
    const ProgramRun run = extract({"-"}, "Jane Roe\n");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains("the data layer did not start: Carvello cannot open its data store."))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(storePath().toUtf8() + " is damaged")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(lexicon));
    EXPECT_EQ(QFileInfo(storePath()).size(), 8192);
}

// A run ended by SIGTERM at any moment of its start loses no word of a lexicon file waiting in the
// support folder: either the words are saved or the file is still there, and the next start leaves
// the words stored once and the file archived.
TEST_F(BadInputTest, SigtermAtStartLosesNoLexiconWord)
{
    ASSERT_EQ(extract({"-"}, "Jane Roe\n").exitCode, 0); // the store exists
    const QString word = "Quuxcorp Holdings";
    auto archives = [this] { return QDir(supportFolder() + "/archive").entryList({"mots_*.zip"}).size(); };
    for (const int delay : {0, 30, 80, 200, -1}) {
        SCOPED_TRACE(delay);
        QDir(supportFolder() + "/archive").removeRecursively();
        const QString lexicon =
            write("data/Carvello/mots.txt", ("type\tlanguageCode\tlong\tshort\rcompany\ten\t" + word + "\t\r").toUtf8());

        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program(), {"-"}); // standard input stays open: the run waits for it
        ASSERT_TRUE(process.waitForStarted(10000));
        if (delay >= 0) {
            QThread::msleep(delay);
        } else {
            // Until the start is over and the file has been dealt with.
            for (int i = 0; i < 600 && QFileInfo::exists(lexicon); ++i)
                QThread::msleep(50);
        }
        ::kill(pid_t(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);

        const bool fileLeft = QFileInfo::exists(lexicon);
        EXPECT_TRUE(fileLeft || storedRows(word, "company") == 1)
            << "the file is gone and its words are not in the store";
        // A run ended between putting the archive in place and removing the file leaves both; the
        // next start then reads the file again and archives it once more.
        const qsizetype archivedBefore = archives();
        EXPECT_LE(archivedBefore, 1);
        EXPECT_TRUE(fileLeft || archivedBefore == 1) << "the file is gone and was not archived";

        const ProgramRun next = extract({"-"}, "Jane Roe\n");
        ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
        EXPECT_EQ(storedRows(word, "company"), 1);
        EXPECT_FALSE(QFileInfo::exists(lexicon));
        EXPECT_EQ(archives(), archivedBefore + (fileLeft ? 1 : 0));
    }
}

} // namespace
} // namespace carvello::testing
