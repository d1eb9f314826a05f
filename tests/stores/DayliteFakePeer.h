/*
 * Gives store code a DayLite that lives in memory, so its own script texts and SQL are put to the
 * test. Calls arrive on two ways: through the server object from connectToServer(), which answers
 * from the peer's public fields, and through eval(), which unwraps a script and either runs its
 * SQL on SQLite or answers from a responder or queue. Both ways write to one log, so a test can
 * check the order across them. A contact created through the server lands in the tables that later
 * SQL reads, unless the test fixes its key.
 */
#pragma once

#include "stores/daylite/DayLite.h"
#include "utilities/AppleScriptTool.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Readable messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// GoogleTest finds PrintTo through the namespace of the argument's type, so both overloads stand
// outside any namespace, like the Qt types. One entry per line makes two long call lists easy to
// compare.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "(\n  " << list.join(QStringLiteral("\n  ")).toStdString() << "\n)";
}

namespace carvello::testing {

// DayLite as a test sees it: records every call, answers the integration server's calls from its
// fields, and runs the SQL of each eval text it receives on a SQLite fixture with the tables the
// templates name. The SQL is read back out of the eval text the way DayLite reads it (AppleScript
// string literal, then the F-Script literal), so a value that escapes its literal changes the
// statement here as it would there.
class DayliteFakePeer : public stores::daylite::DayLite {
public:
    // Holds a reference to the peer and no state of its own, so the servers of two connects answer
    // alike and a changed field shows at the next call. A caller that keeps the shared pointer
    // must not use it after the peer is gone.
    class Server : public stores::daylite::DayLiteIntegration {
    public:
        explicit Server(DayliteFakePeer& peer) : peer_(peer) {}
        // The comma operator logs the call first and then yields the field as the result; the
        // short getters below use the same form.
        quint32 numberOfDatabaseConnections() override { return peer_.call("numberOfDatabaseConnections"), peer_.databases; }
        QVariantMap currentUserContactIdentifier() override { return peer_.call("currentUserContactIdentifier"), peer_.currentUser; }
        std::optional<QVariantList> activeContactCategories() override { return peer_.call("activeContactCategories"), peer_.contactCategories; }
        std::optional<QVariantList> activeOrganizationCategories() override
        {
            return peer_.call("activeOrganizationCategories"), peer_.organizationCategories;
        }
        std::optional<QVariantList> activeNoteCategories() override { return peer_.call("activeNoteCategories"), peer_.noteCategories; }
        std::optional<QVariantList> activeTaskCategories() override { return peer_.call("activeTaskCategories"), peer_.taskCategories; }
        QVariantList openProjectsForContactIdentifier(const QVariantMap& id) override
        {
            return peer_.call("openProjectsForContactIdentifier: " + describe(id)), peer_.projects;
        }
        QVariantList openOpportunitiesForContactIdentifier(const QVariantMap& id) override
        {
            return peer_.call("openOpportunitiesForContactIdentifier: " + describe(id)), peer_.opportunities;
        }
        // Logs whether a group was given, not which, and keeps the values for the test. A valid
        // newContactKey is the answer and then nothing is stored; a QVariant holding 0 is valid
        // too, so a test can use it to feign a refused creation. Otherwise the contact is stored
        // and its row id is the answer.
        QVariant createContactWithPropertyListValuesLinkToGroupEliminateNulls(const QVariantMap& values, const QVariant& group,
                                                                           bool eliminateNulls) override
        {
            peer_.call(QStringLiteral("createContactWithPropertyListValues:linkToGroup:eliminateNulls: %1 %2")
                           .arg(group.isValid() ? QStringLiteral("group") : QStringLiteral("nil"), eliminateNulls ? "YES" : "NO"));
            peer_.createdContacts << values;
            return peer_.newContactKey.isValid() ? peer_.newContactKey : QVariant(peer_.storeContact(values));
        }
        void linkObjectWithIdentifierToObjectWithIdentifier(const QVariantMap& first, const QVariantMap& second) override
        {
            peer_.call("linkObjectWithIdentifier:toObjectWithIdentifier: " + describe(first) + " " + describe(second));
        }
        void editObjectMatchingIdentifier(const QVariantMap& id) override { peer_.call("editObjectMatchingIdentifier: " + describe(id)); }
        QVariantMap organizationOrContactIdentifierForEmailAddress(const QString& address) override
        {
            peer_.call("organizationOrContactIdentifierForEmailAddress: " + address);
            // An address without an entry gives an empty identifier, which means no match.
            return peer_.emailMatches.value(address).toMap();
        }
        std::optional<QVariantList> contactOrOrganizationIdentifiersMatchingPhoneStringLimitCount(const QString& phone, int limit) override
        {
            peer_.call(QStringLiteral("contactOrOrganizationIdentifiersMatchingPhoneString:limitCount: %1 %2").arg(phone).arg(limit));
            // No entry gives nullopt, while an entry with an empty list is a search that found
            // nothing. The limit is only logged, so a longer list comes back whole.
            if (!peer_.phoneMatches.contains(phone))
                return std::nullopt;
            return peer_.phoneMatches.value(phone).toList();
        }
        std::optional<QVariantList> contactIdentifiersMatchingStringLimitCount(const QString& text, int limit) override
        {
            peer_.call(QStringLiteral("contactIdentifiersMatchingString:limitCount: %1 %2").arg(text).arg(limit));
            // The entry is found by the exact search text, asterisks included, so a test has to
            // insert the text the program builds, such as "Ann Lee".
            if (!peer_.nameMatches.contains(text))
                return std::nullopt;
            return peer_.nameMatches.value(text).toList();
        }

    private:
        DayliteFakePeer& peer_;
    };

    DayliteFakePeer()
    {
        // An in-memory database belongs to its connection, so each peer starts with tables of its
        // own and closing the connection discards them.
        EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        exec(kSchema);
    }
    ~DayliteFakePeer() override { sqlite3_close(db_); }

    // Writes an identifier as entity, hash and key, for instance Contact#12, which is how the
    // tests look for it in the log.
    static QString describe(const QVariantMap& id)
    {
        return id.value("DayLiteEntity").toString() + "#" + id.value("DayLitePrimaryKey").toString();
    }

    // ---- What the test sets.
    bool serverRunning = true;
    // With one database the adapter connects, so a test that sets nothing gets a connection.
    quint32 databases = 1;
    // The peer inserts no such contact; a test that needs the user's name adds row 1 itself.
    QVariantMap currentUser{{"DayLiteEntity", "Contact"}, {"DayLitePrimaryKey", 1}};
    // Present but empty by default. Setting std::nullopt instead plays a DayLite that could not
    // give the list.
    std::optional<QVariantList> contactCategories = QVariantList();
    std::optional<QVariantList> organizationCategories = QVariantList();
    std::optional<QVariantList> noteCategories = QVariantList();
    std::optional<QVariantList> taskCategories = QVariantList();
    QVariantList projects, opportunities;
    QVariant newContactKey; // when set, the answer to a contact creation; else the contact is stored
    // Answers F-Script evals that are not SQL; nothing falls back to scriptAnswers.
    std::function<std::optional<platform::ScriptRun>(const QString& fScript)> scriptResponder;
    QVariantMap emailMatches, phoneMatches, nameMatches;
    // A launch that succeeds sets running and nothing sets it back, so a test that wants a second
    // launch has to clear it.
    bool installed = false, running = false, launchable = false;
    // Answers to eval texts that are not SQL, in order; a null descriptor when none is queued.
    std::deque<platform::ScriptRun> scriptAnswers;
    // Answers to SQL eval texts in place of the fixture's, in order.
    std::deque<platform::ScriptRun> sqlAnswers;

    // ---- What the test reads.
    QStringList calls;        // every call, in order ("eval" calls as "eval <F-Script>")
    // Filled before the statement runs, so one that fails is listed as well.
    QStringList sqlStatements; // the SQL as DayLite's database received it
    QStringList fScripts;      // the F-Script of every eval text that is not SQL
    QList<QVariantMap> createdContacts;

    // For test data: several statements may stand in one text, unlike in query(), and an error
    // fails the test with SQLite's message. That message is allocated by SQLite and has to be
    // given back with sqlite3_free, which accepts null.
    void exec(const QString& sql)
    {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
    }
    // The rows of a query on the fixture, as DayLite answers them.
    std::optional<QVariantList> query(const QString& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        // Kept in a variable because tail points into these bytes after the statement is compiled.
        // SQLite compiles only the first statement and leaves tail at whatever follows it.
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement, &tail) != SQLITE_OK)
            return std::nullopt;
        // One statement only: anything after it means a value broke out of its literal.
        if (tail && QByteArray(tail).trimmed().size() > 0) {
            // Needed on this way out too, since sqlite3_close() refuses a connection that still
            // has open statements.
            sqlite3_finalize(statement);
            return std::nullopt;
        }
        QVariantList rows;
        // Declared outside the loop because its last value is checked afterwards: only SQLITE_DONE
        // means that all rows were read, and another end discards them.
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            QVariantMap row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // Names are put in lower case, so a column selected as orgID is found under
                // "orgid".
                const QString name = QString::fromUtf8(sqlite3_column_name(statement, i)).toLower();
                // The type of the stored value decides, not that of the column. A NULL leaves no
                // entry, so a row can hold fewer entries than the query has columns, and reading
                // the missing one gives an invalid QVariant.
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER: row.insert(name, qlonglong(sqlite3_column_int64(statement, i))); break;
                case SQLITE_FLOAT: row.insert(name, sqlite3_column_double(statement, i)); break;
                case SQLITE_NULL: break; // eliminateNSNulls
                default: row.insert(name, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
                }
            }
            rows << row;
        }
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            return std::nullopt;
        return rows;
    }
    QVariant scalar(const QString& sql) const
    {
        const std::optional<QVariantList> rows = query(sql);
        // Meant for queries with one column. The map is sorted by name, so with several columns
        // this would be the one whose name sorts first.
        return rows && !rows->isEmpty() ? rows->first().toMap().first() : QVariant();
    }
    // A contact as DayLite would store it: its row, its organisation, phones and addresses.
    qlonglong storeContact(const QVariantMap& values)
    {
        // Doubles single quotes, so O'Brien stays inside its SQL literal.
        auto quoted = [](const QVariant& v) { return "'" + v.toString().replace("'", "''") + "'"; };
        qlonglong orgID = 0;
        // The organisation is nested in the default role. Without a name there, orgID stays 0 and
        // is written as NULL; with one, a new row is made even if that name exists already.
        const QVariantMap org = values.value("defaultRole").toMap().value("organization").toMap();
        if (!org.value("name").toString().isEmpty()) {
            exec("INSERT INTO Organization (name) VALUES (" + quoted(org.value("name")) + ");");
            orgID = sqlite3_last_insert_rowid(db_);
        }
        // One arg() call with several texts fills the places in a single pass, so a name that
        // itself contains %2 is not filled in again.
        exec(QString("INSERT INTO Contact (firstname, lastname, categoryid, organizationid) VALUES (%1, %2, %3, %4);")
                 .arg(quoted(values.value("firstname")), quoted(values.value("lastname")),
                      values.value("category").toMap().value("categoryID").toString().isEmpty()
                          ? "NULL"
                          : values.value("category").toMap().value("categoryID").toString(),
                      orgID ? QString::number(orgID) : "NULL"));
        // Read before the further inserts, because each of them changes the last row id. It links
        // the phones and addresses to the contact and is also the answer.
        const qlonglong key = sqlite3_last_insert_rowid(db_);
        QVariantList phones = values.value("phones").toList();
        // The default phone is put in front last and so comes first, then the second phone, then
        // the rest. Absent ones are invalid values here and fall out in the loop for want of a
        // number.
        phones.prepend(values.value("defaultSecondPhone"));
        phones.prepend(values.value("defaultPhone"));
        for (const QVariant& phone : phones) {
            if (!phone.toMap().value("phoneNumber").toString().isEmpty())
                exec(QString("INSERT INTO Phone (contactid, phonenumber, typestring) VALUES (%1, %2, %3);")
                         .arg(key)
                         .arg(quoted(phone.toMap().value("phoneNumber")), quoted(phone.toMap().value("typeString"))));
        }
        // The contact's address and that of the organisation are both filed under the contact, in
        // this order. An address without a city is not stored.
        for (const QVariant& geo : {values.value("defaultGeoAddress"), org.value("defaultGeoAddress")}) {
            if (!geo.toMap().value("city").toString().isEmpty())
                exec(QString("INSERT INTO GeoAddress (contactid, typestring, street, city) VALUES (%1, %2, %3, %4);")
                         .arg(key)
                         .arg(quoted(geo.toMap().value("typeString")), quoted(geo.toMap().value("street")),
                              quoted(geo.toMap().value("city"))));
        }
        return key;
    }
    // Runs the handler set last, if there is one. serverRunning is left alone, so a new connect
    // can succeed right after.
    void die()
    {
        if (death_)
            death_();
    }

    // ---- DayLite.
    std::shared_ptr<stores::daylite::DayLiteIntegration> connectToServer(const QString& name) override
    {
        call("connectToServer " + name);
        // The attempt is logged before this, so failed attempts can be counted too.
        return serverRunning ? std::make_shared<Server>(*this) : nullptr;
    }
    void setConnectionDeathHandler(std::function<void()> handler) override { death_ = std::move(handler); }
    // Unreadable text is a syntax error. Text that begins with the SQL head is answered from
    // sqlAnswers or, when that queue is empty, by the fixture. All other text goes to
    // scriptResponder and, if that gives nothing, to scriptAnswers.
    platform::ScriptRun eval(const QString& source) override
    {
        const std::optional<QString> fScript = fScriptOfEvalText(source);
        if (!fScript) {
            call("eval <unreadable>");
            return platform::ScriptRun::failure("unreadable eval text", platform::ScriptError::SyntaxError);
        }
        call("eval " + *fScript);
        if (fScript->startsWith(kSqlHead)) {
            const std::optional<QString> sql = sqlOf(*fScript);
            if (!sql)
                return platform::ScriptRun::failure("F-Script syntax error", platform::ScriptError::HandlerFailed);
            sqlStatements << *sql;
            if (!sqlAnswers.empty()) {
                // Copied first, because pop_front() destroys the element.
                platform::ScriptRun answer = sqlAnswers.front();
                sqlAnswers.pop_front();
                return answer;
            }
            const std::optional<QVariantList> rows = query(*sql);
            if (!rows)
                return platform::ScriptRun::failure(QString::fromUtf8(sqlite3_errmsg(db_)), platform::ScriptError::HandlerFailed);
            // When the rows give no valid descriptor, an empty list is answered instead, so a
            // query that worked is answered with a list either way.
            return {utilities::AppleScriptTool::descriptorWithArray(*rows).isValid()
                        ? utilities::AppleScriptTool::descriptorWithArray(*rows)
                        : platform::AppleEventDescriptor::listDescriptor(),
                    {}};
        }
        fScripts << *fScript;
        if (scriptResponder) {
            if (std::optional<platform::ScriptRun> answer = scriptResponder(*fScript))
                return *answer;
        }
        // An unplanned script does not fail; a test notices it in fScripts.
        if (scriptAnswers.empty())
            return {platform::AppleEventDescriptor::nullDescriptor(), {}};
        platform::ScriptRun answer = scriptAnswers.front();
        scriptAnswers.pop_front();
        return answer;
    }
    bool isApplicationInstalled(const QString& id) override { return call("isApplicationInstalled " + id), installed; }
    bool isApplicationRunning(const QString& id) override { return call("isApplicationRunning " + id), running; }
    bool launchApplication(const QString& id) override
    {
        call("launchApplication " + id);
        running = running || launchable;
        return launchable;
    }
    void appToFront() override { call("appToFront Daylite"); }

    // The F-Script inside `tell application "Daylite" to eval "..."`, as AppleScript reads the
    // literal; nothing when the text is not one such command.
    static std::optional<QString> fScriptOfEvalText(const QString& source)
    {
        const QString head = "tell application \"Daylite\" to eval \"";
        if (!source.startsWith(head) || !source.endsWith('"'))
            return std::nullopt;
        const QString body = source.mid(head.size(), source.size() - head.size() - 1);
        QString script;
        for (qsizetype i = 0; i < body.size(); ++i) {
            // A backslash stands for the character after it, so an escaped quote becomes a plain
            // one and two backslashes become one. A backslash in last place has nothing to escape
            // and makes the text unreadable.
            if (body.at(i) == '\\') {
                if (i + 1 >= body.size())
                    return std::nullopt;
                script += body.at(++i);
            } else if (body.at(i) == '"') {
                return std::nullopt; // the literal ended early
            } else {
                script += body.at(i);
            }
        }
        return script;
    }

private:
    // Head and tail have to match the program's SQL template to the letter. With a different head
    // the text counts as ordinary F-Script, and with a different tail it is a syntax error.
    static inline const QString kSqlHead = "document := (NSApplication sharedApplication) firstDayliteDocument. "
                                           "database := (document objectContext) databaseConnection. sql := '";
    static inline const QString kSqlTail = ". sqlResponse := database rawRowsForRawSQL:sql eliminateNSNulls:true. sqlResponse.";

    // The statement of the F-Script literal (doubled quotes read as one); nothing when the text
    // after the literal is not the template's.
    static std::optional<QString> sqlOf(const QString& fScript)
    {
        QString sql;
        // Starts behind the head, which eval() has already checked.
        qsizetype i = kSqlHead.size();
        for (; i < fScript.size(); ++i) {
            // Two quotes in a row are one quote of the value, and a single one ends the literal.
            // The extra step and the loop's own step together pass both.
            if (fScript.at(i) == '\'') {
                if (i + 1 < fScript.size() && fScript.at(i + 1) == '\'') {
                    sql += '\'';
                    ++i;
                    continue;
                }
                break;
            }
            sql += fScript.at(i);
        }
        // Here i stands on the closing quote, or at the end if there was none. The rest must equal
        // the tail exactly, so a value that closes the literal too soon leaves other text behind
        // and is refused.
        if (i >= fScript.size() || fScript.mid(i + 1) != kSqlTail)
            return std::nullopt;
        return sql;
    }

    // Private, yet Server can use it, since a nested class has the access of the class around it.
    void call(const QString& text) { calls << text; }

    // An INTEGER PRIMARY KEY is SQLite's own row id, so an insert without _rowid gets a number by
    // itself, and sqlite3_last_insert_rowid() returns it. Tests insert into several tables without
    // naming columns, so a column added or moved here breaks those statements.
    static inline const QString kSchema =
        "CREATE TABLE Keyword (_rowid INTEGER PRIMARY KEY, name TEXT, active INT, forContact INT, forOrganization INT);"
        "CREATE TABLE OrganizationType (_rowid INTEGER PRIMARY KEY, name TEXT, active INT);"
        "CREATE TABLE RegionType (_rowid INTEGER PRIMARY KEY, name TEXT, active INT);"
        "CREATE TABLE IndustryType (_rowid INTEGER PRIMARY KEY, name TEXT, active INT);"
        "CREATE TABLE Label (_rowid INTEGER PRIMARY KEY, name TEXT, typecode INT, deletionuserid INT);"
        "CREATE TABLE Organization (_rowid INTEGER PRIMARY KEY, name TEXT, deletionuserid INT);"
        "CREATE TABLE Category (_rowid INTEGER PRIMARY KEY, name TEXT);"
        "CREATE TABLE Contact (_rowid INTEGER PRIMARY KEY, firstname TEXT, lastname TEXT, deletionuserid INT, categoryid INT,"
        " defaultelectronicaddressid INT, organizationid INT);"
        "CREATE TABLE Phone (_rowid INTEGER PRIMARY KEY, contactid INT, labelid INT, phonenumber TEXT, deletionuserid INT,"
        " typestring TEXT);"
        "CREATE TABLE GeoAddress (_rowid INTEGER PRIMARY KEY, contactid INT, typestring TEXT, street TEXT, city TEXT);"
        "CREATE TABLE ElectronicAddress (_rowid INTEGER PRIMARY KEY, contactid INT, url TEXT);"
        "CREATE TABLE ExtraFieldsNames (typeString TEXT, extra1 TEXT, extra2 TEXT, extra3 TEXT, extra4 TEXT, extra5 TEXT,"
        " extra6 TEXT, extra7 TEXT, extra8 TEXT, extra9 TEXT, extra10 TEXT, extra11 TEXT, extra12 TEXT, extraDate1 TEXT,"
        " extraDate2 TEXT, extraDate3 TEXT, extraDate4 TEXT);";

    sqlite3* db_ = nullptr;
    std::function<void()> death_;
};

} // namespace carvello::testing
