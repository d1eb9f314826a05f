// RTF documents (credits, FAQ documents) as rich text for a text view.
#include "app/help/RtfText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

// Passes the HTML through a text document, so that the cases compare what a reader would see, with
// entities decoded and paragraphs as line ends, and not the exact markup.
QString plain(const QByteArray& rtf)
{
    QTextDocument document;
    document.setHtml(app::htmlOfRtf(rtf));
    return document.toPlainText();
}

TEST(RtfText, TheDocumentsTextWithoutItsTables)
{
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"paragraphs and tabs", "{\\rtf1\\ansi One\\par Two\\tab three}", "One\nTwo\tthree"},
        {"font, colour and info tables dropped",
         "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red0\\green0\\blue0;}{\\info{\\title T}}\\f0 Body}", "Body"},
        {"unknown optional destination dropped", "{\\rtf1{\\*\\expandedcolortbl;;}Text}", "Text"},
        {"hex escapes and unicode with its stand-in", "{\\rtf1 Z\\'fcrich \\u8364?5 caf\\u233\\'e9}", "Zürich €5 café"},
        {"escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
        {"markup in the text stays text", "{\\rtf1 <b>&amp;</b>}", "<b>&amp;</b>"},
        {"unbalanced groups", "}}{\\rtf1{{{ open", " open"},
        {"cut inside a control word", "{\\rtf1 end\\'", "end"},
        {"not RTF at all", "plain words", "plain words"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plain(c.rtf), c.text) << c.name;
}

TEST(RtfText, BoldItalicAndUnderlineRuns)
{
    // The space that ends a control word is not text, so "bold " keeps only its own trailing
    // space. Italic begins inside the bold group, so its run has to carry both styles.
    const QString html = app::htmlOfRtf("{\\rtf1 a {\\b bold \\i both\\i0} \\ul under\\ulnone  end}");
    EXPECT_TRUE(html.contains("<span style=\"font-weight:bold\">bold </span>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<span style=\"font-weight:bold;font-style:italic\">both</span>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<span style=\"text-decoration:underline\">under</span>")) << html.toStdString();
}

} // namespace
} // namespace carvello::testing
