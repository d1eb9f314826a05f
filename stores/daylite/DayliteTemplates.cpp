/*
 * Builds the script texts sent to DayLite and escapes the values put into them. A value first goes
 * through fScriptText, sqlText or integerText, depending on where it lands; fillTemplate then sets
 * it into a template, sqlScript or saveScript adds the surrounding script, and evalText makes the
 * AppleScript command. That order matters, because each layer of quoting must be applied once,
 * from the inside out. The templates are joined from shared pieces when the program starts, so a
 * piece must be defined above the templates that use it.
 */
#include "stores/daylite/DayliteTemplates.h"

#include "utilities/AppleScriptTool.h"

#include <cmath>

namespace carvello::stores::daylite {

namespace Templates {

// ##SQL## stands between single quotes, which is why the SQL statements below write each of their
// own quotes twice.
const QString dayliteSQLTemplate = QStringLiteral(
    "document := (NSApplication sharedApplication) firstDayliteDocument. "
    "database := (document objectContext) databaseConnection. sql := '##SQL##'. "
    "sqlResponse := database rawRowsForRawSQL:sql eliminateNSNulls:true. sqlResponse.");
// Defines oc and saves at the end. Commands meant for ##CMD## therefore use oc without defining it
// and must end with their own full stop.
const QString fScriptSaveTemplate =
    QStringLiteral("oc := ((NSApplication sharedApplication) firstDayliteDocument) objectContext. ##CMD## oc saveChanges.");

namespace {
// For texts evaluated on their own, which have no surrounding script to define oc.
const QString kOc = QStringLiteral("oc := ((NSApplication sharedApplication) firstDayliteDocument) objectContext. ");
// The key stands without quotes, so its value has to be plain digits as integerText gives them;
// the same goes for ##ORGID## below.
const QString kContact = QStringLiteral("contact := oc objectForEntityNamed:'Contact' wherePrimaryKeyValueIs:##CONTACTID##. ");
const QString kOrg = QStringLiteral("org := oc objectForEntityNamed:'Organization' wherePrimaryKeyValueIs:##ORGID##. ");
// ##SETCAT## sits before the closing full stop, so it takes either an empty text or a further
// message of the cascade with its leading ";". It needs a value even when there is no category, or
// fillTemplate answers nothing.
const QString kNewNote = QStringLiteral(
    "newNote := ((oc creationContext) createObjectForEntityNamed:'Note' addToObjectContext:YES). "
    "newNote setTitle:'##NOTETITLE##'; setPlainTextRepresentation:'##NOTETEXT##'##SETCAT##. ");
const QString kNewOpp = QStringLiteral(
    "newOpp := ((oc creationContext) createObjectForEntityNamed:'Opportunity' addToObjectContext:YES). "
    "newOpp setName:'##OPPTITLE##'. ");
const QString kSmsSelect = QStringLiteral(
    "SELECT c._rowid as ContactID, c.firstname as firstName, c.lastname as lastName, p.phonenumber as mobilePhone "
    "FROM Contact c, Phone p, Label l");
// Begins with a space because it is joined straight onto the table list. A contact with two
// "Mobile" phones gives two rows. After F-Script has read the literal, ''Mobile'' is 'Mobile' and
// '''' is the empty SQL text.
const QString kSmsWhere = QStringLiteral(
    " WHERE c.deletionuserid is null and p.deletionuserid is null and p.contactid = c._rowid and p.labelid = l._rowid "
    "and l.name = ''Mobile'' and p.phonenumber is not null and p.phonenumber <> ''''");
// The arg call applies to the second literal alone, not to kOrg. With setCategory, Category and
// CATID the command ends in "org setCategory:(oc objectForEntityNamed:'Category'
// wherePrimaryKeyValueIs:##CATID##).", so two placeholders remain to be filled: ORGID and CATID.
QString orgSetter(const QString& message, const QString& entity, const QString& placeholder)
{
    return kOrg + QStringLiteral("org %1:(oc objectForEntityNamed:'%2' wherePrimaryKeyValueIs:##%3##).")
                      .arg(message, entity, placeholder);
}
} // namespace

const QString sqlAllEmailAddressesForContactID =
    kOc + kContact + QStringLiteral("((contact electronicAddresses) valueForKey:'url') allObjects.");
const QString sqlAllPostalAddressesForContactID = kOc + kContact + QStringLiteral("(contact geoAddresses) allObjects.");
// Each missing part is turned into an empty text before joining, but the three separating spaces
// stay: a contact with no address parts gives three spaces, not an empty text.
const QString fsDefaultLocationForContactID =
    kOc + kContact
    + QStringLiteral("geo := contact defaultGeoAddress. "
                     "city := geo city. city isNil ifTrue:[city := '']. state := geo state. state isNil ifTrue:[state := '']. "
                     "zip := geo postalCode. zip isNil ifTrue:[zip := '']. country := geo country. country isNil ifTrue:[country := '']. "
                     "city ++ ' ' ++ state ++ ' ' ++ zip ++ ' ' ++ country.");
// The placeholder here is ##ID##, not ##CONTACTID##, so kContact cannot be used and callers must
// supply the value under ID.
const QString getOrgIDForContactId =
    kOc + QStringLiteral("contact := oc objectForEntityNamed:'Contact' wherePrimaryKeyValueIs:##ID##. "
                         "((contact defaultRole) organization) organizationID.");

// Every row starts with dogroup 0, the key that the keyword step in DayliteTriggerCodes.cpp sets
// to 1 for a triggered keyword.
const QString getContactKeywordArray = QStringLiteral(
    "SELECT 0 as dogroup, _rowid as groupID, name as groupName  FROM Keyword WHERE active = 1 AND forContact = 1 order by name");
const QString getOrganizationKeywordArray = QStringLiteral(
    "SELECT 0 as dogroup, _rowid as groupID, name as groupName  FROM Keyword WHERE active = 1 AND forOrganization = 1 order by name");
const QString sqlGetOrgTypeNames = QStringLiteral("SELECT  _rowid as id, name from OrganizationType where active = 1 order by name");
const QString sqlGetOrgRegionNames = QStringLiteral("SELECT  _rowid as id, name from RegionType where active = 1 order by name");
const QString sqlGetOrgIndustryNames = QStringLiteral("SELECT  _rowid as id, name from IndustryType where active = 1 order by name");
const QString sqlGetLabelNamesOfType = QStringLiteral(
    "SELECT  _rowid as id, name from Label where typecode = ##LABELTYPE## and deletionuserid is null order by name");
const QString sqlGetLabelIDForNameOfType = QStringLiteral(
    "SELECT  _rowid as id from Label where deletionuserid is null and typecode = ##LABELTYPE## and name = ''##LABELNAME##''");
const QString sqlGetWorkURLID = QStringLiteral(
    "SELECT  _rowid as labelID from Label where deletionuserid is null and typecode = 2 and name = ''Work''");
// Several organisations may share a name; the order puts the lowest key first.
const QString sqlOrgIDForOrgName = QStringLiteral(
    "SELECT  _rowid as orgID from Organization where deletionuserid is null and name = ''##ORGNAME##'' order by _rowid");
const QString sqlContactExtraFieldNames = QStringLiteral("select *  FROM ExtraFieldsNames where typeString = ''Contact''");
const QString sqlFirstLastForContactID = QStringLiteral(
    "SELECT firstname as firstName, lastname as lastName from Contact where deletionuserid is null and _rowid = ##CONTACTID##");
const QString sqlCountContactForCatID =
    QStringLiteral("SELECT count(distinct(_rowid)) FROM Contact where deletionuserid is null and categoryid = ##ID##");
const QString sqlCountContactForNoCat =
    QStringLiteral("SELECT count(distinct(_rowid)) FROM Contact where deletionuserid is null and categoryid is null");
// The left join keeps contacts that have no default e-mail address; an inner join would drop them
// from the list.
const QString sqlContactListForCatID = QStringLiteral(
    "SELECT c._rowid as id, c.firstname as firstName, c.lastname as lastName, e.url as email FROM Contact c "
    "LEFT JOIN ElectronicAddress e ON e._rowid = c.defaultelectronicaddressid "
    "WHERE c.deletionuserid is null and c.categoryid = ##ID##");
const QString sqlSMSAllContactList = kSmsSelect + kSmsWhere + QStringLiteral(" order by c.lastname, c.firstname");
const QString sqlSMSNoCatContactList =
    kSmsSelect + kSmsWhere + QStringLiteral(" and c.categoryid is null order by c.lastname, c.firstname");
// The extra table must come between the select and the where piece, since kSmsSelect ends inside
// the FROM list. The name lands in an SQL literal within an F-Script literal and so needs sqlText.
const QString sqlSMSContactListForCatName =
    kSmsSelect + QStringLiteral(", Category k") + kSmsWhere
    + QStringLiteral(" and c.categoryid = k._rowid and k.name = ''##CATNAME##'' order by c.lastname, c.firstname");

const QString newLabelWithNameForType = QStringLiteral(
    "newLabel := ((oc creationContext) createObjectForEntityNamed:'Label' addToObjectContext:YES). "
    "newLabel setName:'##LABELNAME##'; setTypeCode:##LABELTYPE##.");
const QString newEmailLabelWithName = QStringLiteral(
    "newLabel := ((oc creationContext) createObjectForEntityNamed:'Label' addToObjectContext:YES). "
    "newLabel setName:'##LABELNAME##'; setTypeCode:2.");
// The address is a quoted F-Script text and needs fScriptText, while ##LABELID## is a bare number
// and needs integerText.
const QString addSMSEmailWithLabel =
    kContact
    + QStringLiteral("email := ((oc creationContext) createObjectForEntityNamed:'ElectronicAddress' addToObjectContext:YES). "
                     "email setUrl:'##EMAILADDRESS##'; setLabelID:##LABELID##. "
                     "contact addObject:email toRelationshipWithKey:'electronicAddresses'.");
const QString linkContactToOrg = kContact + kOrg + QStringLiteral("(oc linkingContext) linkObject:contact toObject:org.");
// DayLite's own template writes the details placeholder with a lower-case last letter.
const QString newTask = QStringLiteral(
    "newTask := ((oc creationContext) createObjectForEntityNamed:'Task' addToObjectContext:YES). "
    "newTask setTitle:'##TASKTITLE##'; setDetails:'##TASKDETAILs##'; setPriority:##TASKPRIORITY##.");
const QString linkNewOpportunityToContact =
    kContact + kNewOpp + QStringLiteral("(oc linkingContext) linkObject:contact toObject:newOpp. newOpp.");
const QString linkNewOpportunityToOrganization =
    kOrg + kNewOpp + QStringLiteral("(oc linkingContext) linkObject:org toObject:newOpp. newOpp.");
const QString linkNewNoteToContact = kContact + kNewNote + QStringLiteral("(oc linkingContext) linkObject:contact toObject:newNote.");
const QString linkNewNoteToOrganization = kOrg + kNewNote + QStringLiteral("(oc linkingContext) linkObject:org toObject:newNote.");
const QString linkNewNoteToContactAndOrganization =
    kContact + kOrg + kNewNote
    + QStringLiteral("(oc linkingContext) linkObject:contact toObject:newNote. (oc linkingContext) linkObject:org toObject:newNote.");
const QString setCatIDForOrgID = orgSetter(QStringLiteral("setCategory"), QStringLiteral("Category"), QStringLiteral("CATID"));
const QString setIndustryIDForOrgID =
    orgSetter(QStringLiteral("setIndustryType"), QStringLiteral("IndustryType"), QStringLiteral("INDUSTRYID"));
const QString setRegionIDForOrgID =
    orgSetter(QStringLiteral("setRegionType"), QStringLiteral("RegionType"), QStringLiteral("REGIONID"));
const QString setTypeIDForOrgID =
    orgSetter(QStringLiteral("setOrganizationType"), QStringLiteral("OrganizationType"), QStringLiteral("ORGTYPEID"));
// Ends with a space so that further commands on newOrg can be appended; saveScript removes the
// space when nothing follows.
const QString newOrg =
    QStringLiteral("newOrg := ((oc creationContext) createObjectForEntityNamed:'Organization' addToObjectContext:YES). ");

} // namespace Templates

QString fScriptText(const QString& value)
{
    QString text = value.isNull() ? QStringLiteral("") : value;
    return text.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// Two readers each halve the quotes: O'Brien is sent with four quotes, F-Script passes two on to
// the database, and SQL reads one. Using this for a plain F-Script literal would leave a doubled
// quote in the stored text.
QString sqlText(const QString& value) { return fScriptText(fScriptText(value)); }

// Guards the places where a value stands in a script without quotes: what comes out is digits with
// at most a leading minus, so it cannot change the statement around it.
std::optional<QString> integerText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QString::number(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Up to 9.0e15, below 2 to the power of 53, a double still holds each whole number
        // exactly. So 3.0 gives "3", while 2.5, infinity and not-a-number give nothing; the test
        // also has to precede the cast, which is undefined for values out of range.
        if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9.0e15)
            return std::nullopt;
        return QString::number(static_cast<qlonglong>(number));
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        // Refuses an empty text and a lone "-". Eighteen digits always fit a signed 64-bit number,
        // so the toLongLong below cannot overflow.
        if (text.size() == start || text.size() - start > 18)
            return std::nullopt;
        for (qsizetype i = start; i < text.size(); ++i) {
            // Compared with ASCII digits because QChar::isDigit would also accept digits of other
            // scripts.
            if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
                return std::nullopt;
        }
        // Going through the number gives one spelling per key: "007" becomes "7" and "-0" becomes
        // "0".
        return QString::number(text.toLongLong());
    }
    // An invalid QVariant, such as a missing map entry, ends here too.
    default:
        return std::nullopt;
    }
}

namespace {

// Letters only: a name with a digit or an underscore, such as ##ID2##, is not seen as a
// placeholder and stays in the text.
bool isPlaceholderLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }

} // namespace

std::optional<QString> fillTemplate(const QString& text, const TemplateValues& values)
{
    const QString mark = QStringLiteral("##");
    QString filled;
    filled.reserve(text.size());
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(mark, from);
        if (open < 0)
            break;
        qsizetype end = open + 2;
        while (end < text.size() && isPlaceholderLetter(text.at(end)))
            ++end;
        if (end == open + 2 || !QStringView(text).mid(end).startsWith(mark)) {
            // Not a placeholder: the first mark stays as text.
            filled += QStringView(text).mid(from, open + 1 - from);
            // Moves on by one character, not two, so that a mark starting at the second "#" is
            // still found: "###ID##" with ID 7 gives "#7".
            from = open + 1;
            continue;
        }
        // Capitals make the lookup independent of the template's spelling, so ##TASKDETAILs## is
        // filled from TASKDETAILS.
        const QString name = text.mid(open + 2, end - open - 2).toUpper();
        const auto value = values.constFind(name);
        // One missing value discards the whole text, so a half-filled script is never returned. An
        // empty value is accepted.
        if (value == values.cend())
            return std::nullopt;
        filled += QStringView(text).mid(from, open - from);
        filled += *value;
        // Continues behind the closing mark in the template, not in the filled text; this is what
        // keeps inserted values from being searched.
        from = end + 2;
    }
    filled += QStringView(text).mid(from);
    return filled;
}

QString sqlScript(const QString& filledStatement)
{
    // The template's only placeholder gets its value here, so the optional holds a text. A second
    // placeholder added to dayliteSQLTemplate needs a value here as well, or this dereference has
    // nothing to read.
    return *fillTemplate(Templates::dayliteSQLTemplate, {{QStringLiteral("SQL"), filledStatement}});
}

QString saveScript(const QString& command)
{
    // The template puts a space of its own after ##CMD##, so trailing spaces such as the one
    // ending newOrg are removed.
    QString trimmed = command;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    QString script = Templates::fScriptSaveTemplate;
    return script.replace(QStringLiteral("##CMD##"), trimmed);
}

QString evalText(const QString& fScript)
{
    // A "%1" inside the script stays as it is, because arg is called once and does not search the
    // text it inserts. The escaping must come last, over the whole script, so that quotes and
    // backslashes from values are covered.
    return QStringLiteral("tell application \"Daylite\" to eval \"%1\"").arg(utilities::appleScriptStringContent(fScript));
}

} // namespace carvello::stores::daylite
