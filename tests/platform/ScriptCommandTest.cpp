/*
 * Feeds short script texts to the reader and checks what comes back: a command name, an optional
 * direct parameter and a map of named arguments, or no value and a message. Accepted are the
 * one-line tell and the block closed by end or end tell, with one command in it. A separate
 * function picks out just the name of the application that a text addresses.
 */
#include "platform/ScriptCommand.h"

#include <gtest/gtest.h>

using carvello::platform::ScriptCommand;
namespace Reader = carvello::platform::ScriptCommandReader;

TEST(ScriptCommandReader, ReadsTellStatements)
{
    // direct is nullopt when the statement gives no direct parameter, which is not the same as a
    // parameter with an empty value.
    struct Case {
        const char* source;
        QString command;
        std::optional<QVariant> direct;
        QVariantMap named;
    };
    // with and without set names to true and false, and a name may also carry its own value, as in
    // vacuum true. Keywords match in either case, and two hyphens start a comment. A lone CR
    // breaks lines outside a string but stays text inside one, as in Ann and Berlin.
    const Case cases[] = {
        {"tell application \"Carvello\" to contactFromClipboard", "contactFromClipboard", std::nullopt, {}},
        {"tell application \"Carvello\" to contactFromServiceFile \"/tmp/a \\\"b\\\" \\\\c.txt\"",
         "contactFromServiceFile", QVariant(QString("/tmp/a \"b\" \\c.txt")), {}},
        {"tell application \"Carvello\" to contactFromFile \"/x\" with vacuum without autoSave", "contactFromFile",
         QVariant(QString("/x")), {{"vacuum", true}, {"autoSave", false}}},
        {"tell application \"Carvello\" to contactFromClipboard with vacuum and autoSave", "contactFromClipboard",
         std::nullopt, {{"vacuum", true}, {"autoSave", true}}},
        {"tell application \"Carvello\" to contactFromClipboard vacuum true autoSave 0", "contactFromClipboard",
         std::nullopt, {{"vacuum", true}, {"autoSave", 0}}},
        {"tell application \"Carvello\" to contactsFromFileList {\"/a\", \"/b\"} given vacuum:false",
         "contactsFromFileList", QVariant(QVariantList{QString("/a"), QString("/b")}), {{"vacuum", false}}},
        {"TELL APPLICATION \"carvello\" TO stopCarvello -- quit soon", "stopCarvello", std::nullopt, {}},
        {"tell application \"Carvello\"\r\tcontactFromString \"Ann\rBerlin\"\rend tell", "contactFromString",
         QVariant(QString("Ann\rBerlin")), {}},
        {"\n tell application \"Carvello\"\n contactFromString \n end\n", "contactFromString", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        QString error;
        const std::optional<ScriptCommand> command = Reader::read(c.source, &error);
        // Stops at a refused source, because the checks below dereference command.
        ASSERT_TRUE(command) << c.source << " : " << error.toStdString();
        EXPECT_EQ(command->command, c.command) << c.source;
        EXPECT_EQ(command->directParameter, c.direct) << c.source;
        EXPECT_EQ(command->namedArguments, c.named) << c.source;
    }
}

TEST(ScriptCommandReader, RefusesOtherShapesWithAMessage)
{
    // Refused are a missing statement or command, a string or block left open, with lacking a
    // name, a name lacking a value, a second command, and an expression where a literal value
    // belongs.
    const char* sources[] = {
        "",
        "return 5",
        "tell application \"Carvello\"",
        "tell application \"Carvello\" to",
        "tell application \"Carvello\" to contactFromFile \"/x",
        "tell application \"Carvello\" to contactFromFile \"/x\" with",
        "tell application \"Carvello\" to contactFromFile \"/x\" vacuum",
        "tell application \"Carvello\" to contactFromFile \"/x\"\rcontactFromClipboard",
        "tell application \"Carvello\"\rcontactFromClipboard\rcontactFromClipboard\rend tell",
        "tell application \"Carvello\" to contactFromFile (do shell script \"rm -rf ~\")",
    };
    for (const char* source : sources) {
        QString error;
        EXPECT_FALSE(Reader::read(source, &error)) << source;
        EXPECT_FALSE(error.isEmpty()) << source;
    }
}

// Deeply nested lists are refused with a message instead of running the stack out; nesting within
// the bound still reads.
TEST(ScriptCommandReader, BoundsTheNestingOfLists)
{
    const QString prefix = "tell application \"Carvello\" to contactsFromFileList ";
    QString error;
    // The braces are not closed either, yet the message is about depth: the bound has to be met on
    // the way down, before the missing end is noticed.
    EXPECT_FALSE(Reader::read(prefix + QString(100000, '{'), &error));
    EXPECT_EQ(error, "Lists nested more than 32 deep are not read.");
    // Exactly 32 levels still read, the largest depth the message allows. The error pointer may be
    // left out.
    const std::optional<ScriptCommand> nested = Reader::read(prefix + QString(32, '{') + "1" + QString(32, '}'));
    ASSERT_TRUE(nested);
    EXPECT_TRUE(nested->directParameter);
}

TEST(ScriptCommandReader, AddressedApplication)
{
    EXPECT_EQ(Reader::addressedApplication("tell application \"Safari\" \r activate \r end tell"), QString("Safari"));
    // With try in front there is no name, although a tell follows. Comparing with QString()
    // accepts null and empty alike; the isNull check below is stricter.
    EXPECT_EQ(Reader::addressedApplication("try\rtell application \"Finder\" to quit"), QString());
    EXPECT_EQ(Reader::addressedApplication("tell application \"System Events\" to bundle identifier of every process"),
              QString("System Events"));
    EXPECT_TRUE(Reader::addressedApplication(QString()).isNull());
}
