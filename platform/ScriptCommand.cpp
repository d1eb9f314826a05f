/*
 * Parses one AppleScript tell statement into an application name, a command, an optional direct
 * parameter and named arguments; nothing is executed. A tokenizer turns the source into tokens on
 * demand, and a recursive-descent reader looks at one current token, replacing it only after using
 * it. The head up to the application's name is read first and the command after it, in that order,
 * since both share the reader's position. The first failure fixes the error text, and the steps
 * above it just return false.
 */
#include "platform/ScriptCommand.h"

#include <QVariantList>

#include <limits>

namespace carvello::platform::ScriptCommandReader {

namespace {

// For a String, text is the content without quotes and with escapes resolved. For Bad it is the
// offending character or a longer phrase describing the problem.
struct Token {
    enum Kind { End, Word, String, Number, Symbol, LineBreak, Bad } kind = End;
    QString text;
};

// Splits AppleScript source into the few token kinds a tell statement needs.
class Tokenizer {
public:
    explicit Tokenizer(const QString& source) : s_(source) {}

    Token next()
    {
        skipBlanksAndComments();
        if (i_ >= s_.size())
            return {Token::End, {}};
        const QChar c = s_[i_];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028)) {
            ++i_;
            return {Token::LineBreak, {}};
        }
        if (c == QLatin1Char('"') || c == QChar(0x201C))
            return readString();
        // A minus belongs to a number only with a digit right after it; "--" never gets here,
        // having been skipped as a comment.
        if (c.isDigit() || (c == QLatin1Char('-') && i_ + 1 < s_.size() && s_[i_ + 1].isDigit()))
            return readNumber();
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = i_;
            while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_')))
                ++i_;
            return {Token::Word, s_.mid(start, i_ - start)};
        }
        if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char(',') || c == QLatin1Char(':')) {
            ++i_;
            return {Token::Symbol, QString(c)};
        }
        ++i_;
        return {Token::Bad, QString(c)};
    }

private:
    void skipBlanksAndComments()
    {
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0)) {
                ++i_;
            } else if (c == QChar(0x00AC)) {
                // A continuation mark joins the next line to this one.
                ++i_;
                // At most one line end is swallowed, be it CR, LF or both, so a second, empty line
                // still ends the statement.
                while (i_ < s_.size() && (s_[i_] == QLatin1Char(' ') || s_[i_] == QLatin1Char('\t')))
                    ++i_;
                if (i_ < s_.size() && s_[i_] == QLatin1Char('\r'))
                    ++i_;
                if (i_ < s_.size() && s_[i_] == QLatin1Char('\n'))
                    ++i_;
            } else if (c == QLatin1Char('-') && i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char('-')) {
                while (i_ < s_.size() && s_[i_] != QLatin1Char('\r') && s_[i_] != QLatin1Char('\n'))
                    ++i_;
            } else if (c == QLatin1Char('(') && i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char('*')) {
                // The search starts behind the opening mark, so the star in "(*)" is not taken for
                // part of a closing one. An unclosed comment runs to the end of the source.
                const qsizetype end = s_.indexOf(QStringLiteral("*)"), i_ + 2);
                i_ = end < 0 ? s_.size() : end + 2;
            } else {
                return;
            }
        }
    }

    Token readString()
    {
        // A curly opening quote is closed only by its curly partner, so straight quotes inside it
        // are plain text.
        const QChar close = s_[i_] == QChar(0x201C) ? QChar(0x201D) : QLatin1Char('"');
        ++i_;
        QString text;
        while (i_ < s_.size()) {
            const QChar c = s_[i_++];
            if (c == close)
                return {Token::String, text};
            // The escaped character is consumed here, so a quote after a backslash does not close
            // the string; characters other than n, r and t stand for themselves.
            if (c == QLatin1Char('\\') && i_ < s_.size()) {
                const QChar e = s_[i_++];
                if (e == QLatin1Char('n'))
                    text += QLatin1Char('\n');
                else if (e == QLatin1Char('r'))
                    text += QLatin1Char('\r');
                else if (e == QLatin1Char('t'))
                    text += QLatin1Char('\t');
                else
                    text += e;
                continue;
            }
            text += c;
        }
        return {Token::Bad, QStringLiteral("an unterminated string")};
    }

    Token readNumber()
    {
        const qsizetype start = i_;
        if (s_[i_] == QLatin1Char('-'))
            ++i_;
        while (i_ < s_.size() && s_[i_].isDigit())
            ++i_;
        // The dot is taken only with a digit behind it: "1.5" is one number, while "1." leaves the
        // dot for the next token.
        if (i_ + 1 < s_.size() && s_[i_] == QLatin1Char('.') && s_[i_ + 1].isDigit()) {
            ++i_;
            while (i_ < s_.size() && s_[i_].isDigit())
                ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == QLatin1Char('e') || s_[i_] == QLatin1Char('E'))) {
            // Looks ahead with j and moves i_ only if digits follow, so "2e-3" is one number but
            // "2em" gives 2 and the word "em".
            qsizetype j = i_ + 1;
            if (j < s_.size() && (s_[j] == QLatin1Char('+') || s_[j] == QLatin1Char('-')))
                ++j;
            if (j < s_.size() && s_[j].isDigit()) {
                i_ = j;
                while (i_ < s_.size() && s_[i_].isDigit())
                    ++i_;
            }
        }
        return {Token::Number, s_.mid(start, i_ - start)};
    }

    // Only a reference: the source string must outlive the tokenizer and the reader that holds it.
    const QString& s_;
    qsizetype i_ = 0;
};

bool isWord(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString describeToken(const Token& t)
{
    switch (t.kind) {
    case Token::End:
        return QStringLiteral("the end of the script");
    case Token::LineBreak:
        return QStringLiteral("the end of the line");
    case Token::String:
        return QLatin1Char('"') + t.text + QLatin1Char('"');
    default:
        return QLatin1Char('"') + t.text + QLatin1Char('"');
    }
}

// Reads the statement token by token; each step answers false after setting the error.
class Reader {
public:
    // Loads the first token, because the reading steps expect current_ to hold the next unread
    // one.
    explicit Reader(const QString& source) : tokens_(source) { advance(); }

    bool readTellHead(QString* application)
    {
        skipLineBreaks();
        if (!isWord(current_, "tell"))
            return fail(QStringLiteral("\"tell\""));
        advance();
        if (!isWord(current_, "application") && !isWord(current_, "app"))
            return fail(QStringLiteral("\"application\""));
        advance();
        if (current_.kind != Token::String)
            return fail(QStringLiteral("the application's name"));
        *application = current_.text;
        advance();
        return true;
    }

    // Must follow a successful readTellHead(). Takes either the one-line form, with "to" and a
    // command, or a block with exactly one command between the tell line and its end.
    bool readBody(ScriptCommand* command)
    {
        if (isWord(current_, "to")) {
            advance();
            if (!readCommand(command))
                return false;
            skipLineBreaks();
            return expectEnd();
        }
        if (current_.kind != Token::LineBreak)
            return fail(QStringLiteral("\"to\" or the end of the line"));
        skipLineBreaks();
        if (!readCommand(command))
            return false;
        // readCommand() succeeds only at a line break or the end of the script, so failing here
        // means the block was never closed.
        if (current_.kind != Token::LineBreak)
            return fail(QStringLiteral("the end of the line"));
        skipLineBreaks();
        if (!isWord(current_, "end"))
            return fail(QStringLiteral("\"end tell\""));
        advance();
        if (isWord(current_, "tell"))
            advance();
        skipLineBreaks();
        return expectEnd();
    }

    QString error() const { return error_; }

private:
    // For example, open "a" in 3 with x and y gives the command open, the direct parameter "a" and
    // the named arguments in = 3, x = true, y = true.
    bool readCommand(ScriptCommand* command)
    {
        if (current_.kind != Token::Word)
            return fail(QStringLiteral("a command"));
        command->command = current_.text;
        advance();
        // Without a value here the direct parameter is left as it was and the next word is taken
        // as an argument name.
        if (startsValue()) {
            QVariant direct;
            if (!readValue(&direct))
                return false;
            command->directParameter = direct;
        }
        while (current_.kind != Token::End && current_.kind != Token::LineBreak) {
            if (!readNamedArguments(&command->namedArguments))
                return false;
        }
        return true;
    }

    // Three forms are told apart by the first word: with or without lists names that become true
    // or false, given lists name:value pairs, and another word is a name followed by its value. A
    // name that occurs again replaces the earlier value.
    bool readNamedArguments(QVariantMap* named)
    {
        if (isWord(current_, "with") || isWord(current_, "without")) {
            const bool value = isWord(current_, "with");
            advance();
            do {
                // with and without are refused as names, so "with x and without y" is an error,
                // whereas "with x without y" reads as two groups.
                if (current_.kind != Token::Word || isWord(current_, "with") || isWord(current_, "without"))
                    return fail(QStringLiteral("an argument name"));
                named->insert(current_.text, value);
                advance();
            } while (acceptSeparator());
            return true;
        }
        if (isWord(current_, "given")) {
            advance();
            do {
                if (current_.kind != Token::Word)
                    return fail(QStringLiteral("an argument name"));
                const QString name = current_.text;
                advance();
                if (!(current_.kind == Token::Symbol && current_.text == QLatin1String(":")))
                    return fail(QStringLiteral("\":\""));
                advance();
                QVariant value;
                if (!readValue(&value))
                    return false;
                // The loop test below consumes the comma it finds; "and" does not separate pairs
                // here.
                named->insert(name, value);
            } while (current_.kind == Token::Symbol && current_.text == QLatin1String(",") && (advance(), true));
            return true;
        }
        if (current_.kind != Token::Word)
            return fail(QStringLiteral("an argument name"));
        const QString name = current_.text;
        advance();
        QVariant value;
        if (!readValue(&value))
            return false;
        named->insert(name, value);
        return true;
    }

    bool acceptSeparator()
    {
        if (isWord(current_, "and") || (current_.kind == Token::Symbol && current_.text == QLatin1String(","))) {
            advance();
            return true;
        }
        return false;
    }

    // Has to accept the same tokens readValue() can start with, since readCommand() uses it to
    // choose between a direct parameter and a name.
    bool startsValue() const
    {
        return current_.kind == Token::String || current_.kind == Token::Number
               || (current_.kind == Token::Symbol && current_.text == QLatin1String("{"))
               || isWord(current_, "true") || isWord(current_, "false");
    }

    bool readValue(QVariant* value)
    {
        switch (current_.kind) {
        case Token::String:
            *value = current_.text;
            advance();
            return true;
        case Token::Number:
            *value = numberOf(current_.text);
            advance();
            return true;
        case Token::Word:
            if (isWord(current_, "true") || isWord(current_, "false")) {
                *value = isWord(current_, "true");
                advance();
                return true;
            }
            break;
        case Token::Symbol:
            if (current_.text == QLatin1String("{"))
                return readList(value);
            break;
        default:
            break;
        }
        return fail(QStringLiteral("a value"));
    }

    bool readList(QVariant* value)
    {
        // Each level is a call deeper; a bound keeps a hostile source from running the stack out.
        if (listDepth_ == kDeepestList) {
            if (error_.isEmpty())
                error_ = QStringLiteral("Lists nested more than %1 deep are not read.").arg(kDeepestList);
            return false;
        }
        // Counts open levels, not lists: it goes down again on failure too, so {{1}, {2}} reaches
        // 2. Thirty-two levels are read and the thirty-third is refused.
        ++listDepth_;
        const bool read = readListItems(value);
        --listDepth_;
        return read;
    }

    bool readListItems(QVariant* value)
    {
        advance();
        QVariantList items;
        if (current_.kind == Token::Symbol && current_.text == QLatin1String("}")) {
            advance();
            *value = items;
            return true;
        }
        for (;;) {
            QVariant item;
            if (!readValue(&item))
                return false;
            items << item;
            if (current_.kind == Token::Symbol && current_.text == QLatin1String(",")) {
                // After a comma a value is required, so "{1,}" fails at the brace.
                advance();
                continue;
            }
            if (current_.kind == Token::Symbol && current_.text == QLatin1String("}")) {
                advance();
                *value = items;
                return true;
            }
            return fail(QStringLiteral("\",\" or \"}\""));
        }
    }

    static QVariant numberOf(const QString& text)
    {
        bool ok = false;
        const qlonglong integer = text.toLongLong(&ok);
        // Whole numbers stay integers only within 32 bits: 2147483647 is a qlonglong, 2147483648
        // becomes a double, and so does "1e3", which is not integer text.
        if (ok && integer >= std::numeric_limits<qint32>::min() && integer <= std::numeric_limits<qint32>::max())
            return integer;
        return text.toDouble();
    }

    bool expectEnd()
    {
        if (current_.kind != Token::End)
            return fail(QStringLiteral("the end of the script"));
        return true;
    }

    void skipLineBreaks()
    {
        while (current_.kind == Token::LineBreak)
            advance();
    }

    void advance() { current_ = tokens_.next(); }

    bool fail(const QString& expected)
    {
        // A message already set, such as the one about nesting, is kept. A Bad text longer than
        // one character is a phrase and is printed without quotes.
        if (error_.isEmpty()) {
            error_ = current_.kind == Token::Bad && current_.text.size() > 1
                         ? QStringLiteral("Expected %1 but found %2.").arg(expected, current_.text)
                         : QStringLiteral("Expected %1 but found %2.").arg(expected, describeToken(current_));
        }
        return false;
    }

    Tokenizer tokens_;
    Token current_;
    static constexpr int kDeepestList = 32;
    int listDepth_ = 0;
    QString error_;
};

} // namespace

QString addressedApplication(const QString& source)
{
    if (source.isEmpty())
        return {};
    Reader reader(source);
    QString application;
    // Only the head is read, so a script whose command is malformed still yields the name.
    if (!reader.readTellHead(&application))
        return {};
    return application;
}

std::optional<ScriptCommand> read(const QString& source, QString* error)
{
    Reader reader(source);
    ScriptCommand command;
    // The steps run left to right and stop at the first failure; a half-filled command is then
    // dropped and not returned.
    if (source.isEmpty() || !reader.readTellHead(&command.application) || !reader.readBody(&command)) {
        if (error)
            *error = source.isEmpty() ? QStringLiteral("The script is empty.") : reader.error();
        return std::nullopt;
    }
    return command;
}

} // namespace carvello::platform::ScriptCommandReader
