/*
 * Reaches DayLite by two separate routes: direct calls on an integration proxy, and SQL or
 * F-Script texts sent through eval. Proxy calls start at connectedProxy, which may connect first,
 * while script calls go through runFScript and do not look at proxy_. SQL answers become rows in
 * perform, have their columns checked in performExpecting where a caller depends on them, and are
 * then cut down to names, keys or counts. The shared state is proxy_, set by attemptConnection and
 * cleared by disconnect or the death handler, with connectionStateChanged emitted after each
 * change. Failures are turned into fallbacks such as an empty list, 0 or -1, so several results do
 * not tell a failure from a missing match.
 */
#include "stores/daylite/CarvelloDayLite.h"

#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "utilities/AlertPresenter.h"
#include "utilities/AppleScriptTool.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

namespace carvello::stores::daylite {

namespace {

const QString kClass = QStringLiteral("CarvelloDayLite");
const QString kServerName = QStringLiteral("DayLiteRemote");
const QString kDaylite3 = QStringLiteral("com.marketcircle.Daylite3");
const QString kDaylite4 = QStringLiteral("com.marketcircle.Daylite4");
constexpr int kWebLabelType = 3;
constexpr int kEmailLabelType = 2;

void note(const char* operation, const QString& text) { utilities::Log::note(kClass, QString::fromLatin1(operation), text); }
void entry(const char* operation) { utilities::Log::entry(kClass, QString::fromLatin1(operation)); }

// Null and invalid values become an empty but non-null string, so a missing column can be compared
// or joined like any other text.
QString text(const QVariant& value) { return value.isValid() && !value.isNull() ? value.toString() : QStringLiteral(""); }

// The value must first pass integerText, so text that is no integer gives nothing instead of the 0
// that toLongLong alone would answer. The optional leaves the fallback to the caller:
// orgIDForOrgName picks 0, contactCountForCategory picks -1.
std::optional<qlonglong> integerOf(const QVariant& value)
{
    const std::optional<QString> digits = integerText(value);
    if (!digits)
        return std::nullopt;
    return digits->toLongLong();
}

QStringList namesOf(const QVariantList& records)
{
    // One entry is added per record, in the order received. A record without a name adds "", so
    // the positions still match those of the records.
    QStringList names;
    for (const QVariant& record : records)
        names << text(record.toMap().value(QStringLiteral("name")));
    return names;
}

// The record of the list whose "name" equals the name, when exactly one does.
QVariantMap uniqueByName(const QVariantList& records, const QString& name)
{
    // The whole list is read even after a hit, because a second hit makes the name ambiguous. With
    // the names A, B, B, looking for A returns its record, while B counts two hits and returns an
    // empty map.
    QVariantMap found;
    int hits = 0;
    for (const QVariant& record : records) {
        const QVariantMap map = record.toMap();
        // A record without a name compares as "", so an empty search name can match it.
        if (text(map.value(QStringLiteral("name"))) == name) {
            found = map;
            ++hits;
        }
    }
    return hits == 1 ? found : QVariantMap();
}

} // namespace

QVariantMap objectIdentifier(const QString& entity, qlonglong primaryKey)
{
    return {{kDayLiteEntity, entity}, {kDayLitePrimaryKey, primaryKey}};
}

// Nothing is connected here; the first attempt comes from attemptConnection or from the first
// operation that needs the proxy. Both references are kept, so the two objects must outlive this
// one.
CarvelloDayLite::CarvelloDayLite(DayLite& dayLite, platform::UserDefaults& ud, QObject* parent)
    : QObject(parent), dayLite_(dayLite), ud_(ud)
{
}

// The handler set in attemptConnection captures this object, and dayLite_ can live longer than it
// does. Without the reset, a later connection death would call into a destroyed object.
CarvelloDayLite::~CarvelloDayLite() { dayLite_.setConnectionDeathHandler({}); }

// ---- Connection.

bool CarvelloDayLite::attemptConnection()
{
    entry("attemptConnection");
    if (proxy_)
        return true;
    // The proxy stays in a local variable until the database count is accepted. A refused attempt
    // therefore leaves proxy_ null, emits no signal and lets the proxy go on return.
    std::shared_ptr<DayLiteIntegration> proxy = dayLite_.connectToServer(kServerName);
    if (!proxy) {
        note("attemptConnection", QStringLiteral("NO Daylite Proxy"));
        return false;
    }
    if (!validNumberOfDatabaseConnectionsForProxy(*proxy)) {
        note("attemptConnection", QStringLiteral("NO Daylite Database Connection"));
        return false;
    }
    // proxy_ is set before the handler is installed and the signal emitted, so a slot that asks
    // isConnected or calls an operation already finds the new connection.
    proxy_ = std::move(proxy);
    dayLite_.setConnectionDeathHandler([this] { connectionDidDieNotification(); });
    emit connectionStateChanged(this);
    note("attemptConnection", QStringLiteral("A Daylite Database Connection was successful."));
    return true;
}

bool CarvelloDayLite::isConnected() const
{
    entry("isConnected");
    // Tells only whether a proxy is held and sends nothing to DayLite. A lost connection shows
    // here once the death handler has run.
    return proxy_ != nullptr;
}

bool CarvelloDayLite::disconnect()
{
    // The handler goes first, so that a death reported while the proxy is being released cannot
    // run connectionDidDieNotification and emit the signal a second time. A disconnect does not
    // last by itself: while reconnectsBeforeUse_ is true, the next operation that needs the proxy
    // connects again.
    dayLite_.setConnectionDeathHandler({});
    proxy_.reset();
    emit connectionStateChanged(this);
    return true;
}

void CarvelloDayLite::connectionDidDieNotification()
{
    dayLite_.setConnectionDeathHandler({});
    proxy_.reset();
    emit connectionStateChanged(this);
}

bool CarvelloDayLite::validNumberOfDatabaseConnectionsForProxy(DayLiteIntegration& proxy)
{
    // A count of 0 is refused silently, 1 is accepted, and 2 or more is refused after a modal
    // alert. As connectedProxy tries again for each operation while no proxy is held, the alert
    // can come back with each of them unless reconnectsBeforeUse_ is off.
    const quint32 count = proxy.numberOfDatabaseConnections();
    if (count == 1)
        return true;
    if (count >= 2) {
        utilities::AlertRequest alert;
        alert.message = QStringLiteral("Too many databases");
        alert.buttons = {QStringLiteral("OK")};
        utilities::VoruDori::alertPresenter().runModal(alert);
    }
    return false;
}

DayLiteIntegration* CarvelloDayLite::connectedProxy()
{
    // A failed attempt is not reported separately; it shows as a null pointer, which callers must
    // test. The pointer is still owned by proxy_, so it must not be kept beyond a disconnect or a
    // connection death.
    if (!proxy_ && reconnectsBeforeUse_)
        attemptConnection();
    return proxy_.get();
}

// ---- Templates and SQL.

platform::ScriptRun CarvelloDayLite::runFScript(const QString& fScript, const char* operation)
{
    // The text is wrapped by evalText just before sending, so callers pass plain F-Script and must
    // not wrap it themselves.
    const QString source = evalText(fScript);
    platform::ScriptRun run = dayLite_.eval(source);
    // A failure is logged but the run is still returned, so each caller has to test succeeded()
    // before it reads the result. The three texts go into a single arg call, which keeps a "%1"
    // inside the script from being taken for a placeholder.
    if (!run.succeeded()) {
        // The script holds contact values: only with diagnostic logging.
        note(operation, QStringLiteral("The DayLite script failed: %1 (%2)\n%3")
                            .arg(text(run.errorInfo.value(platform::kScriptErrorMessage)),
                                 text(run.errorInfo.value(platform::kScriptErrorNumber)), source));
    }
    return run;
}

std::optional<QVariantList> CarvelloDayLite::perform(const QString& sql)
{
    const platform::ScriptRun run = runFScript(sqlScript(sql), "perform:");
    if (!run.succeeded())
        return std::nullopt;
    // Only a list of rows is an answer; anything else is a failure, not an empty result.
    if (run.result.kind() != platform::AppleEventDescriptor::Kind::List) {
        note("perform:", QStringLiteral("DayLite answered no rows"));
        return std::nullopt;
    }
    // An empty list from DayLite ends here as an empty but present answer, which callers can tell
    // from the nullopt of a failure.
    QVariantList rows;
    // Apple event lists count from 1, so the loop runs from 1 up to and including numberOfItems. A
    // list of three rows is read at 1, 2 and 3.
    for (qsizetype i = 1; i <= run.result.numberOfItems(); ++i) {
        const QVariant row = utilities::AppleScriptTool::objectFromAppleEventDescriptor(run.result.descriptorAtIndex(i));
        // One item that is not a map rejects the whole answer, so callers never work on a partial
        // list.
        if (row.typeId() != QMetaType::QVariantMap) {
            note("perform:", QStringLiteral("DayLite answered an item that is not a row"));
            return std::nullopt;
        }
        rows << row;
    }
    return rows;
}

std::optional<QVariantList> CarvelloDayLite::performExpecting(const QString& sql, const QStringList& keys)
{
    std::optional<QVariantList> rows = perform(sql);
    if (!rows)
        return std::nullopt;
    // Only the presence of a key is tested, with its exact spelling, so a column holding null
    // passes. An answer without rows passes too, which is why callers that need a row still test
    // isEmpty.
    for (const QVariant& row : *rows) {
        const QVariantMap map = row.toMap();
        for (const QString& key : keys) {
            if (!map.contains(key)) {
                note("perform:", QStringLiteral("A row lacks the column %1").arg(key));
                return std::nullopt;
            }
        }
    }
    return rows;
}

bool CarvelloDayLite::executeCommand(const QString& command, const TemplateValues& values, const char* operation)
{
    // The command is placed in the save template first and the values are filled in afterwards,
    // over the combined text. If filling fails, nothing is sent to DayLite.
    const std::optional<QString> script = fillTemplate(saveScript(command), values);
    if (!script) {
        note(operation, QStringLiteral("A value of the script is missing or not a number"));
        return false;
    }
    return runFScript(*script, operation).succeeded();
}

qlonglong CarvelloDayLite::integerFromCommand(const QString& fScript, const TemplateValues& values, const char* operation)
{
    // Unlike executeCommand, this fills the script as it stands, without saveScript around it, so
    // a script that has to save must contain that step itself.
    const std::optional<QString> script = fillTemplate(fScript, values);
    if (!script) {
        note(operation, QStringLiteral("A value of the script is missing or not a number"));
        return -1;
    }
    const platform::ScriptRun run = runFScript(*script, operation);
    if (!run.succeeded())
        return -1;
    const std::optional<qlonglong> number = integerOf(utilities::AppleScriptTool::objectFromAppleEventDescriptor(run.result));
    // An answer that is no integer gives -1, the same as a script that failed. A script whose real
    // result can be -1 is therefore unsuited to this method.
    return number ? *number : -1;
}

std::optional<QVariantMap> CarvelloDayLite::defaultContact() const
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("NewDayliteContact"), QStringLiteral("plist"));
    QString problem;
    const QVariant plist = path.isNull() ? QVariant() : platform::PropertyList::readFile(path, &problem);
    // A resource that is not found, a file that cannot be read and a missing entry all end as an
    // invalid value here, because toMap of an invalid value is an empty map. The one type test
    // below covers all three.
    const QVariant contact = plist.toMap().value(QStringLiteral("NewContact"));
    if (contact.typeId() != QMetaType::QVariantMap) {
        utilities::Log::logAlways(QStringLiteral("[CarvelloDayLite defaultContact] The new-contact template cannot be read: %1")
                                      .arg(problem.isEmpty() ? QStringLiteral("no NewContact entry") : problem));
        return std::nullopt;
    }
    return contact.toMap();
}

// ---- Lists.

QStringList CarvelloDayLite::namesOfRows(const QString& sql)
{
    const std::optional<QVariantList> rows = performExpecting(sql, {QStringLiteral("id"), QStringLiteral("name")});
    // A failed query and a query without rows both give an empty list; performExpecting has to be
    // called directly where the difference matters.
    return rows ? namesOf(*rows) : QStringList();
}

QStringList CarvelloDayLite::typeNames() { return namesOfRows(Templates::sqlGetOrgTypeNames); }
QStringList CarvelloDayLite::regionNames() { return namesOfRows(Templates::sqlGetOrgRegionNames); }
QStringList CarvelloDayLite::industryNames() { return namesOfRows(Templates::sqlGetOrgIndustryNames); }

// The member pointer selects which list to ask for, so the four category methods share one
// connection check. Without a proxy the answer is nullopt, not an empty list.
std::optional<QVariantList> CarvelloDayLite::categories(std::optional<QVariantList> (DayLiteIntegration::*call)())
{
    DayLiteIntegration* proxy = connectedProxy();
    if (!proxy)
        return std::nullopt;
    return (proxy->*call)();
}

std::optional<QVariantList> CarvelloDayLite::contactCategories() { return categories(&DayLiteIntegration::activeContactCategories); }
std::optional<QVariantList> CarvelloDayLite::organizationCategories()
{
    return categories(&DayLiteIntegration::activeOrganizationCategories);
}
std::optional<QVariantList> CarvelloDayLite::noteCategories() { return categories(&DayLiteIntegration::activeNoteCategories); }
std::optional<QVariantList> CarvelloDayLite::taskCategories() { return categories(&DayLiteIntegration::activeTaskCategories); }

QStringList CarvelloDayLite::contactCategoryNames() { return namesOf(contactCategories().value_or(QVariantList())); }
QStringList CarvelloDayLite::organizationCategoryNames() { return namesOf(organizationCategories().value_or(QVariantList())); }
QStringList CarvelloDayLite::noteCategoryNames() { return namesOf(noteCategories().value_or(QVariantList())); }
QStringList CarvelloDayLite::taskCategoryNames() { return namesOf(taskCategories().value_or(QVariantList())); }

std::optional<QVariantList> CarvelloDayLite::contactKeywords()
{
    return performExpecting(Templates::getContactKeywordArray,
                            {QStringLiteral("dogroup"), QStringLiteral("groupid"), QStringLiteral("groupname")});
}

std::optional<QVariantList> CarvelloDayLite::organizationKeywords()
{
    return performExpecting(Templates::getOrganizationKeywordArray,
                            {QStringLiteral("dogroup"), QStringLiteral("groupid"), QStringLiteral("groupname")});
}

QVariantMap CarvelloDayLite::currentUserContact()
{
    // Without a connection the identifier is an empty map. myName, myEmail and myLocation then
    // find no usable key and return their fallback texts without running a script.
    DayLiteIntegration* proxy = connectedProxy();
    return proxy ? proxy->currentUserContactIdentifier() : QVariantMap();
}

QVariantList CarvelloDayLite::projects()
{
    // The user's identifier is asked for again on each call and not cached, so a change of user in
    // DayLite is picked up. The price is two server calls per list, which projectForName and
    // opportunityForName pay too.
    DayLiteIntegration* proxy = connectedProxy();
    return proxy ? proxy->openProjectsForContactIdentifier(proxy->currentUserContactIdentifier()) : QVariantList();
}

QVariantList CarvelloDayLite::opportunities()
{
    DayLiteIntegration* proxy = connectedProxy();
    return proxy ? proxy->openOpportunitiesForContactIdentifier(proxy->currentUserContactIdentifier()) : QVariantList();
}

QStringList CarvelloDayLite::projectNames() { return namesOf(projects()); }
QStringList CarvelloDayLite::opportunityNames() { return namesOf(opportunities()); }
QVariantMap CarvelloDayLite::projectForName(const QString& name) { return uniqueByName(projects(), name); }
QVariantMap CarvelloDayLite::opportunityForName(const QString& name) { return uniqueByName(opportunities(), name); }

QStringList CarvelloDayLite::contactExtraFieldNames()
{
    // This uses perform instead of performExpecting, so that a missing column costs only its own
    // label and not the whole list.
    const std::optional<QVariantList> rows = perform(Templates::sqlContactExtraFieldNames);
    if (!rows || rows->isEmpty())
        return {};
    const QVariantMap first = rows->first().toMap();
    // Column names come back in lower case.
    QStringList labels;
    // Positions are fixed: extra1 to extra12 fill indexes 0 to 11 and the dates fill 12 to 15, so
    // the label of the second date is at index 13. Absent labels add "" to keep the later ones in
    // place.
    for (int i = 1; i <= 12; ++i)
        labels << text(first.value(QStringLiteral("extra%1").arg(i)));
    // The mixed-case key is the fallback when the lower-case one is absent; a lower-case key that
    // is present but null still gives "".
    for (int i = 1; i <= 4; ++i)
        labels << text(first.value(QStringLiteral("extradate%1").arg(i), first.value(QStringLiteral("extraDate%1").arg(i))));
    return labels;
}

std::optional<QVariantList> CarvelloDayLite::urlLabels()
{
    // The result is dereferenced without a test, which relies on the values given here covering
    // what the template asks for. A placeholder added to the template needs its value added here
    // as well.
    const QString sql = *fillTemplate(Templates::sqlGetLabelNamesOfType, {{QStringLiteral("LABELTYPE"), QString::number(kWebLabelType)}});
    return performExpecting(sql, {QStringLiteral("id"), QStringLiteral("name")});
}

std::optional<QVariantList> CarvelloDayLite::emailLabels()
{
    const QString sql = *fillTemplate(Templates::sqlGetLabelNamesOfType, {{QStringLiteral("LABELTYPE"), QString::number(kEmailLabelType)}});
    return performExpecting(sql, {QStringLiteral("id"), QStringLiteral("name")});
}

// ---- Lookups.

QVariantMap CarvelloDayLite::contactCategoryForName(const QString& name)
{
    return uniqueByName(contactCategories().value_or(QVariantList()), name);
}

QVariantMap CarvelloDayLite::organizationCategoryForName(const QString& name)
{
    return uniqueByName(organizationCategories().value_or(QVariantList()), name);
}

QVariantMap CarvelloDayLite::noteCategoryForName(const QString& name)
{
    return uniqueByName(noteCategories().value_or(QVariantList()), name);
}

std::optional<qlonglong> CarvelloDayLite::idOfUniqueName(const QString& sql, const QString& name)
{
    const std::optional<QVariantList> rows = performExpecting(sql, {QStringLiteral("id"), QStringLiteral("name")});
    if (!rows)
        return std::nullopt;
    // With no match or several, uniqueByName returns an empty map, whose "id" is an invalid value
    // and so yields no number.
    return integerOf(uniqueByName(*rows, name).value(QStringLiteral("id")));
}

std::optional<qlonglong> CarvelloDayLite::organizationTypeIDForName(const QString& name)
{
    return idOfUniqueName(Templates::sqlGetOrgTypeNames, name);
}

std::optional<qlonglong> CarvelloDayLite::organizationRegionIDForName(const QString& name)
{
    return idOfUniqueName(Templates::sqlGetOrgRegionNames, name);
}

std::optional<qlonglong> CarvelloDayLite::organizationIndustryIDForName(const QString& name)
{
    return idOfUniqueName(Templates::sqlGetOrgIndustryNames, name);
}

qlonglong CarvelloDayLite::orgIDForOrgName(const QString& name)
{
    if (name.isEmpty())
        return 0;
    // The name passes through sqlText because it becomes part of an SQL statement; names placed in
    // F-Script commands go through fScriptText instead.
    const std::optional<QString> sql = fillTemplate(Templates::sqlOrgIDForOrgName, {{QStringLiteral("ORGNAME"), sqlText(name)}});
    const std::optional<QVariantList> rows = performExpecting(*sql, {QStringLiteral("orgid")});
    if (!rows || rows->isEmpty())
        return 0;
    return integerOf(rows->first().toMap().value(QStringLiteral("orgid"))).value_or(0);
}

QString CarvelloDayLite::taskCategoryIDForName(const QString& name)
{
    // The first match wins here, whereas the other category lookups go through uniqueByName and
    // refuse duplicates. A matching record whose categoryID is no integer also gives "0".
    for (const QVariant& record : taskCategories().value_or(QVariantList())) {
        const QVariantMap map = record.toMap();
        if (text(map.value(QStringLiteral("name"))) == name)
            return integerText(map.value(QStringLiteral("categoryID"))).value_or(QStringLiteral("0"));
    }
    return QStringLiteral("0");
}

QString CarvelloDayLite::labelIDForLabelName(const QString& name)
{
    // The label type is part of the query, so a web label of the same name is not found.
    const std::optional<QString> sql =
        fillTemplate(Templates::sqlGetLabelIDForNameOfType,
                     {{QStringLiteral("LABELNAME"), sqlText(name)}, {QStringLiteral("LABELTYPE"), QString::number(kEmailLabelType)}});
    const std::optional<QVariantList> rows = performExpecting(*sql, {QStringLiteral("id")});
    if (!rows || rows->isEmpty())
        return {};
    const std::optional<QString> id = integerText(rows->first().toMap().value(QStringLiteral("id")));
    return id ? *id : QString();
}

// ---- Current user and contacts.

QString CarvelloDayLite::myName()
{
    const QVariantList rows =
        firstLastForContactID(integerText(currentUserContact().value(kDayLitePrimaryKey)).value_or(QString()));
    if (rows.isEmpty())
        return QStringLiteral("Unknown Name");
    const QVariantMap row = rows.first().toMap();
    // The blank is added even when one part is empty: "Ann" without a last name gives "Ann " with
    // a trailing blank.
    return text(row.value(QStringLiteral("firstname"))) + QLatin1Char(' ') + text(row.value(QStringLiteral("lastname")));
}

QString CarvelloDayLite::myEmail()
{
    const QStringList addresses =
        allEmailAddressesForContactID(integerText(currentUserContact().value(kDayLitePrimaryKey)).value_or(QString()));
    return addresses.isEmpty() ? QStringLiteral("") : addresses.first();
}

QString CarvelloDayLite::myLocation()
{
    const std::optional<QString> key = integerText(currentUserContact().value(kDayLitePrimaryKey));
    if (!key)
        return QStringLiteral("");
    const std::optional<QString> script = fillTemplate(Templates::fsDefaultLocationForContactID, {{QStringLiteral("CONTACTID"), *key}});
    const platform::ScriptRun run = runFScript(*script, "myLocation");
    if (!run.succeeded())
        return QStringLiteral("");
    return utilities::AppleScriptTool::stringFromAppleEventDescriptor(run.result);
}

QVariantList CarvelloDayLite::firstLastForContactID(const QString& contactID)
{
    // The text that integerText returns goes into the statement, not the caller's own, so nothing
    // but a number can reach the SQL from here.
    const std::optional<QString> key = integerText(contactID);
    if (!key)
        return {};
    const QString sql = *fillTemplate(Templates::sqlFirstLastForContactID, {{QStringLiteral("CONTACTID"), *key}});
    return performExpecting(sql, {QStringLiteral("firstname"), QStringLiteral("lastname")}).value_or(QVariantList());
}

QStringList CarvelloDayLite::allEmailAddressesForContactID(const QString& contactID)
{
    const std::optional<QString> key = integerText(contactID);
    if (!key)
        return {};
    // The answer is a list of plain addresses and not of rows, so perform would reject it. The
    // script is run directly and its items are converted one by one.
    const platform::ScriptRun run =
        runFScript(*fillTemplate(Templates::sqlAllEmailAddressesForContactID, {{QStringLiteral("CONTACTID"), *key}}),
                   "allEmailAddressesForContactID:");
    QStringList addresses;
    if (run.succeeded()) {
        for (const QVariant& address : utilities::AppleScriptTool::arrayFromAppleEventDescriptor(run.result))
            addresses << text(address);
    }
    return addresses;
}

QVariantList CarvelloDayLite::allPostalAddressesForContactID(const QString& contactID)
{
    const std::optional<QString> key = integerText(contactID);
    if (!key)
        return {};
    const platform::ScriptRun run =
        runFScript(*fillTemplate(Templates::sqlAllPostalAddressesForContactID, {{QStringLiteral("CONTACTID"), *key}}),
                   "allPostalAddressesForContactID:");
    // The list is passed on as converted, without a check of its items, so callers must allow for
    // missing parts in an address.
    return run.succeeded() ? utilities::AppleScriptTool::arrayFromAppleEventDescriptor(run.result) : QVariantList();
}

QVariantList CarvelloDayLite::smsContactsForCatName(const QString& categoryName)
{
    // The two fixed titles are tested before the name is used as a category, so a real category
    // with one of these titles cannot be queried here.
    QString sql;
    if (categoryName == QLatin1String("All Contacts"))
        sql = Templates::sqlSMSAllContactList;
    else if (categoryName == QLatin1String("No Assigned Category"))
        sql = Templates::sqlSMSNoCatContactList;
    else
        sql = *fillTemplate(Templates::sqlSMSContactListForCatName, {{QStringLiteral("CATNAME"), sqlText(categoryName)}});
    return performExpecting(sql, {QStringLiteral("contactid"), QStringLiteral("mobilephone")}).value_or(QVariantList());
}

qlonglong CarvelloDayLite::contactCountForCategory(qlonglong categoryID)
{
    const QString sql = categoryID == 0
                            ? Templates::sqlCountContactForNoCat
                            : *fillTemplate(Templates::sqlCountContactForCatID, {{QStringLiteral("ID"), QString::number(categoryID)}});
    const std::optional<QVariantList> rows = perform(sql);
    // A count must come as exactly one row. A count of 0 is a valid answer and stays distinct from
    // the -1 of a failure.
    if (!rows || rows->size() != 1)
        return -1;
    const QVariantMap row = rows->first().toMap();
    // The count's column is named by the database; a one-column row is read whatever its name.
    const QVariant count = row.contains(QStringLiteral("count")) ? row.value(QStringLiteral("count"))
                           : row.size() == 1                     ? row.first()
                                                                 : QVariant();
    return integerOf(count).value_or(-1);
}

QVariantList CarvelloDayLite::contactListForCategoryID(qlonglong categoryID)
{
    const QString sql = *fillTemplate(Templates::sqlContactListForCatID, {{QStringLiteral("ID"), QString::number(categoryID)}});
    return performExpecting(sql, {QStringLiteral("id")}).value_or(QVariantList());
}

// ---- Writes.

bool CarvelloDayLite::createLabelWithNameForType(const QString& name, const QString& typeCode)
{
    // A type code that is no integer stops the call before any script is built, so DayLite is left
    // untouched.
    const std::optional<QString> type = integerText(typeCode);
    if (!type)
        return false;
    return executeCommand(Templates::newLabelWithNameForType,
                          {{QStringLiteral("LABELNAME"), fScriptText(name)}, {QStringLiteral("LABELTYPE"), *type}},
                          "createLabelWithName:forType:");
}

bool CarvelloDayLite::createEmailLabelWithName(const QString& name)
{
    return executeCommand(Templates::newEmailLabelWithName, {{QStringLiteral("LABELNAME"), fScriptText(name)}},
                          "createEmailLabelWithName:");
}

bool CarvelloDayLite::addMobileEmailAddressForContactIDWithLabelID(const QString& address, const QString& contactID,
                                                                    const QString& labelID)
{
    // Both keys are checked before the script is built, so a null label from labelIDForLabelName
    // ends in false and no address is added.
    const std::optional<QString> contact = integerText(contactID);
    const std::optional<QString> label = integerText(labelID);
    if (!contact || !label)
        return false;
    return executeCommand(Templates::addSMSEmailWithLabel,
                          {{QStringLiteral("CONTACTID"), *contact},
                           {QStringLiteral("EMAILADDRESS"), fScriptText(address)},
                           {QStringLiteral("LABELID"), *label}},
                          "addMobileEmailAddress:forContactID:withLabelID:");
}

bool CarvelloDayLite::editInDaylite(const QString& entity, const QString& key, bool restoreToApp)
{
    // Blanks around the key are dropped, so " 42 " opens object 42.
    const std::optional<qlonglong> primaryKey = integerOf(key.trimmed());
    // No object has a key of 0 or less (-1 is a failed script's answer).
    if (!primaryKey || *primaryKey <= 0)
        return false;
    DayLiteIntegration* proxy = connectedProxy();
    if (!proxy)
        return false;
    // The object is opened before DayLite comes to the front. The edit call's outcome is not
    // examined, so true means that the request was sent.
    proxy->editObjectMatchingIdentifier(objectIdentifier(entity, *primaryKey));
    dayLite_.appToFront();
    if (restoreToApp) {
        // Daylite 4 is tested first and wins when both are installed; with neither, the stored
        // value stays as it was. The value is the first argument and the key "restoreToApp" the
        // second.
        if (dayLite_.isApplicationInstalled(kDaylite4))
            ud_.setStringForKey(kDaylite4, QStringLiteral("restoreToApp"));
        else if (dayLite_.isApplicationInstalled(kDaylite3))
            ud_.setStringForKey(kDaylite3, QStringLiteral("restoreToApp"));
    }
    return true;
}

bool CarvelloDayLite::editInDayliteContactID(const QString& contactID)
{
    return editInDaylite(QStringLiteral("Contact"), contactID, false);
}

bool CarvelloDayLite::editInDayliteOpportunityID(const QString& opportunityID)
{
    return editInDaylite(QStringLiteral("Opportunity"), opportunityID, true);
}

bool CarvelloDayLite::editInDayliteTaskID(const QString& taskID) { return editInDaylite(QStringLiteral("Task"), taskID, true); }

bool CarvelloDayLite::sendNewObject(const QVariantMap& values)
{
    DayLiteIntegration* proxy = connectedProxy();
    if (!proxy)
        return false;
    // The invalid QVariant means that no group is given to link the new contact to.
    const QVariant key = proxy->createContactWithPropertyListValuesLinkToGroupEliminateNulls(values, QVariant(), true);
    // An answer that is no integer counts as 0, and so as a failure.
    return integerOf(key).value_or(0) != 0;
}

} // namespace carvello::stores::daylite
