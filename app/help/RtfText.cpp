/*
 * Turns the bytes of an RTF document into HTML in one forward pass, without building a tree. Plain
 * characters go straight to append(), while a backslash hands over to control(), which changes the
 * current format or appends a character. Characters of equal format gather in a run, and flush()
 * writes that run as escaped text, in a styled span if needed. Braces save and restore the format,
 * so bold or a hidden destination ends with its group.
 */
#include "app/help/RtfText.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <utility>
#include <QSet>

namespace carvello::app {

namespace {

// The state a group inherits and gives back at its end. The comparison leaves out skip and
// unicodeSkip, because they do not change how a run looks and so need not split it.
struct Format {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool skip = false;
    int unicodeSkip = 1;
    bool operator==(const Format& o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline;
    }
};

// Destinations whose content is not document text.
bool isHiddenDestination(const QByteArray& word)
{
    // The field code (fldinst) is listed but the field's result is not, so a link shows its
    // visible text without its instruction. The match is case-sensitive.
    static const QSet<QByteArray> words{"fonttbl",  "colortbl", "stylesheet", "info",      "pict",
                                        "header",   "footer",   "headerl",    "headerr",   "footerl",
                                        "footerr",  "listtable", "listoverridetable", "rsidtbl", "generator",
                                        "themedata", "colorschememapping", "latentstyles", "datastore", "object",
                                        "filetbl",  "revtbl",   "xmlnstbl",   "fldinst",   "bkmkstart", "bkmkend"};
    return words.contains(word);
}

class RtfReader {
public:
    explicit RtfReader(const QByteArray& rtf) : rtf_(rtf) {}

    QString read()
    {
        while (pos_ < rtf_.size()) {
            const char c = rtf_[pos_++];
            if (c == '{') {
                // The current format is saved and also kept, so a nested group starts with its
                // parent's settings; a group inside a hidden one therefore stays hidden.
                stack_.append(format_);
                groupStart_ = true;
                continue;
            }
            if (c == '}') {
                // A closing brace with no open group leaves the format as it is.
                if (!stack_.isEmpty())
                    format_ = stack_.takeLast();
                groupStart_ = false;
                continue;
            }
            if (c == '\\') {
                control();
                continue;
            }
            groupStart_ = false;
            if (c == '\r' || c == '\n')
                continue;
            append(QChar::fromLatin1(c));
        }
        // The last run has no format change after it to write it out.
        flush();
        return QStringLiteral("<div style=\"white-space: pre-wrap\">") + html_ + QStringLiteral("</div>");
    }

private:
    void control()
    {
        // Reads and clears the flag in one step: only the control directly after the opening brace
        // may name the group's destination.
        const bool atGroupStart = std::exchange(groupStart_, false);
        if (pos_ >= rtf_.size())
            return;
        const char c = rtf_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            symbol(c, atGroupStart);
            return;
        }
        QByteArray word;
        while (pos_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[pos_])) && word.size() < 32)
            word += rtf_[pos_++];
        bool hasParameter = false;
        long parameter = 0;
        bool negative = false;
        if (pos_ < rtf_.size() && rtf_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        while (pos_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[pos_]))) {
            // Digits after the ninth are consumed but not added, so the value stays within a
            // 32-bit long: 12345678901 gives 123456789.
            if (digits++ < 9)
                parameter = parameter * 10 + (rtf_[pos_] - '0');
            hasParameter = true;
            ++pos_;
        }
        if (negative)
            parameter = -parameter;
        // One space ends the control word and is not text; a second space would be kept.
        if (pos_ < rtf_.size() && rtf_[pos_] == ' ')
            ++pos_;
        if (atGroupStart && isHiddenDestination(word)) {
            format_.skip = true;
            return;
        }
        // "\b" and "\b1" switch bold on, "\b0" switches it off.
        const bool on = !hasParameter || parameter != 0;
        if (word == "par" || word == "line" || word == "sect" || word == "page")
            append(QLatin1Char('\n'));
        else if (word == "tab")
            append(QLatin1Char('\t'));
        else if (word == "b")
            format_.bold = on;
        else if (word == "i")
            format_.italic = on;
        else if (word == "ul")
            format_.underline = on;
        else if (word == "ulnone")
            format_.underline = false;
        else if (word == "plain")
            format_.bold = format_.italic = format_.underline = false;
        else if (word == "uc" && hasParameter)
            format_.unicodeSkip = static_cast<int>(std::clamp(parameter, 0L, 8L));
        else if (word == "u" && hasParameter)
            unicode(parameter);
        else if (word == "emdash")
            append(QChar(0x2014));
        else if (word == "endash")
            append(QChar(0x2013));
        else if (word == "bullet")
            append(QChar(0x2022));
        else if (word == "lquote" || word == "rquote")
            append(QChar(word == "lquote" ? 0x2018 : 0x2019));
        else if (word == "ldblquote" || word == "rdblquote")
            append(QChar(word == "ldblquote" ? 0x201C : 0x201D));
    }

    void symbol(char c, bool atGroupStart)
    {
        switch (c) {
        case '*':
            // An optional destination this reader does not know.
            if (atGroupStart)
                format_.skip = true;
            break;
        case '\'': {
            bool ok = false;
            // The two hex digits after the quote: "\'e9" gives 233, "é". The position moves on by
            // two even when they are not valid or the input ends early.
            const int value = rtf_.mid(pos_, 2).toInt(&ok, 16);
            pos_ += 2;
            if (ok)
                append(QChar::fromLatin1(static_cast<char>(value)));
            break;
        }
        case '~': append(QChar(0x00A0)); break;
        case '\\':
        case '{':
        case '}': append(QChar::fromLatin1(c)); break;
        case '\n':
        case '\r': append(QLatin1Char('\n')); break;
        default: break;
        }
    }

    void unicode(long value)
    {
        if (value < 0)
            value += 65536;
        if (value >= 0 && value <= 0xFFFF)
            append(QChar(static_cast<char16_t>(value)));
        // The plain-text stand-ins that follow are skipped (a hex escape counts as one).
        for (int i = 0; i < format_.unicodeSkip && pos_ < rtf_.size(); ++i) {
            if (rtf_[pos_] == '\\' && pos_ + 1 < rtf_.size() && rtf_[pos_ + 1] == '\'')
                pos_ += 4;
            else if (rtf_[pos_] == '{' || rtf_[pos_] == '}' || rtf_[pos_] == '\\')
                break;
            else
                ++pos_;
        }
    }

    void append(QChar c)
    {
        if (format_.skip)
            return;
        // The old run must be written before runFormat_ changes, or it would get the new
        // character's style.
        if (!(format_ == runFormat_))
            flush();
        runFormat_ = format_;
        run_ += c;
    }

    void flush()
    {
        if (run_.isEmpty())
            return;
        QStringList styles;
        if (runFormat_.bold)
            styles << QStringLiteral("font-weight:bold");
        if (runFormat_.italic)
            styles << QStringLiteral("font-style:italic");
        if (runFormat_.underline)
            styles << QStringLiteral("text-decoration:underline");
        // Escaping waits until here so that markup characters in the text cannot end the span. The
        // two-argument arg() fills both places in one pass, so a "%1" in the text stays as typed.
        const QString text = run_.toHtmlEscaped();
        html_ += styles.isEmpty() ? text
                                  : QStringLiteral("<span style=\"%1\">%2</span>").arg(styles.join(QLatin1Char(';')), text);
        run_.clear();
    }

    const QByteArray& rtf_;
    // May pass the end after a cut-off escape, so it is compared with the size before a byte is
    // read.
    qsizetype pos_ = 0;
    Format format_;
    Format runFormat_;
    QList<Format> stack_;
    bool groupStart_ = false;
    QString run_;
    QString html_;
};

} // namespace

// The reader keeps only a reference to the bytes, which is enough because it lives no longer than
// this statement.
QString htmlOfRtf(const QByteArray& rtf)
{
    return RtfReader(rtf).read();
}

} // namespace carvello::app
