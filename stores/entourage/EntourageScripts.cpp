/*
 * Composes the AppleScript source for Entourage as plain text and runs none of it. Each script
 * begins with kHeader and goes on in one of two forms: statements parted by carriage returns and
 * closed by "end tell", or a single statement after "to", which takes no "end tell". Record values
 * are read with text, escaped and quoted, then joined into property lists or conditions. Scripts
 * that make a contact or task end with the GUID of the new object, and the duplicate checks end
 * with a GUID or "", since the last value is what the caller receives.
 */
#include "stores/entourage/EntourageScripts.h"

#include "utilities/AppleScriptTool.h"
#include "utilities/KeyPath.h"
#include "utilities/StringToolkit.h"

#include <QStringList>

namespace carvello::stores::EntourageScripts {

namespace {

using utilities::appleScriptStringContent;

// The line break inside field values such as streets and descriptions; the script templates write
// their own \r.
const QString kReturn = QStringLiteral("\r");

QString text(const QVariantMap& map, const QString& keyPath)
{
    const QString value = utilities::textValue(utilities::valueForKeyPath(map, keyPath));
    return value.isNull() ? QStringLiteral("") : value;
}

// `label:"value"` with the value escaped.
QString quotedProperty(const QString& label, const QString& value)
{
    return label + QStringLiteral(":\"") + appleScriptStringContent(value) + QLatin1Char('"');
}

// A property list: the pieces joined by ", " inside braces, so that no list ends with a comma.
QString propertyList(const QStringList& pieces)
{
    return QLatin1Char('{') + pieces.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Names between double quotes, joined by ", "; the "none" entry left out.
QString quotedNames(const QVariantMap& record, const QStringList& keys, const QString& none)
{
    QStringList names;
    // The comparison with the "none" entry is exact, letter case included. When no name is left
    // the result is "", which tells contactScript to leave the whole statement out.
    for (const QString& key : keys) {
        const QString name = text(record, key);
        if (!name.isEmpty() && name != none)
            names << QLatin1Char('"') + appleScriptStringContent(name) + QLatin1Char('"');
    }
    return names.join(QStringLiteral(", "));
}

// A street kept on one line uses " - " as its separator: "1 Main St - Floor 2" becomes two lines.
// A hyphen without spaces around it, as in "12-14", stays.
QString streetText(const QString& street)
{
    return utilities::replaceAllLiteral(street, QStringLiteral(" - "), kReturn, true);
}

// The fields of a postal address, or nothing when the address is empty.
QStringList addressProperty(const QString& label, const QVariantMap& address)
{
    // Emptiness is judged over all values of the map, not only the keys written below.
    QString joined;
    for (auto it = address.cbegin(); it != address.cend(); ++it)
        joined += utilities::textValue(it.value());
    if (joined.isEmpty())
        return {};
    QStringList fields;
    const QString street1 = text(address, QStringLiteral("street1"));
    const QString street2 = text(address, QStringLiteral("street2"));
    if (!street1.isEmpty() || !street2.isEmpty()) {
        // The second street starts on a new line. With street1 empty and street2 given, the text
        // therefore begins with a carriage return.
        QString street = streetText(street1);
        if (!street2.isEmpty())
            street += kReturn + streetText(street2);
        fields << quotedProperty(QStringLiteral("street address"), street);
    }
    // Each pair is the Entourage property and the record's key. They differ for the postcode,
    // which is read from "postal" and written as zip.
    const std::pair<const char*, const char*> parts[] = {
        {"city", "city"}, {"state", "state"}, {"zip", "postal"}, {"country", "country"}};
    for (const auto& [property, key] : parts) {
        const QString value = text(address, QString::fromLatin1(key));
        if (!value.isEmpty())
            fields << quotedProperty(QString::fromLatin1(property), value);
    }
    // The result has one piece or none, so the caller can append it to its own pieces and an
    // absent address leaves no stray comma.
    return {label + QLatin1Char(':') + propertyList(fields)};
}

// Gathers the fields that are written to the contact's description, notes last. Each value is
// followed by two carriage returns, the last one too, so a text that isn't empty ends with a blank
// line.
QString descriptionText(const QVariantMap& record)
{
    QString description;
    for (const char* key :
         {"amazonWishList", "facebook", "flickr", "lastFM", "linkedIn", "RSS", "twitter", "youTube", "notes"}) {
        const QString value = text(record, QString::fromLatin1(key));
        if (!value.isEmpty())
            description += value + kReturn + kReturn;
    }
    return description;
}

// Builds the pieces of the contact's property list. Empty fields are left out rather than written
// as "", and the order here is the order in the script.
QStringList contactProperties(const QVariantMap& record)
{
    QStringList pieces;
    const auto add = [&](const char* label, const QString& value) {
        if (!value.isEmpty())
            pieces << quotedProperty(QString::fromLatin1(label), value);
    };
    // A prefix of a single character is dropped, so "-" sets no title while "Dr" does. The suffix
    // follows the same rule.
    const QString prefix = text(record, QStringLiteral("nameDict.prefix"));
    if (prefix.size() > 1)
        add("title", prefix);
    add("first name", text(record, QStringLiteral("nameDict.first")));
    add("last name", text(record, QStringLiteral("nameDict.last")));
    const QString suffix = text(record, QStringLiteral("nameDict.suffix"));
    if (suffix.size() > 1)
        add("suffix", suffix);
    add("nickname", text(record, QStringLiteral("nameDict.nick")));
    add("company", text(record, QStringLiteral("org")));
    add("job title", text(record, QStringLiteral("job")));
    add("mobile phone number", text(record, QStringLiteral("mobilePhone")));
    add("home phone number", text(record, QStringLiteral("homePhone")));
    add("home fax phone number", text(record, QStringLiteral("homeFaxPhone")));
    add("business phone number", text(record, QStringLiteral("workPhone")));
    add("business fax phone number", text(record, QStringLiteral("workFaxPhone")));

    // Entourage takes the addresses as a list of records, for example {label:home,
    // contents:"..."}. The label is a bare AppleScript term and stays unquoted. It is filled in
    // before the address is appended, so a "%1" inside an address is left as it is.
    QStringList emails;
    const std::pair<const char*, const char*> emailKeys[] = {
        {"home", "homeEmail"}, {"work", "workEmail"}, {"other", "smsEmail"}};
    for (const auto& [label, key] : emailKeys) {
        const QString address = text(record, QString::fromLatin1(key));
        if (!address.isEmpty())
            emails << QStringLiteral("{label:%1, ").arg(QString::fromLatin1(label))
                          + quotedProperty(QStringLiteral("contents"), address) + QLatin1Char('}');
    }
    if (!emails.isEmpty())
        pieces << QStringLiteral("email address:{") + emails.join(QStringLiteral(", ")) + QLatin1Char('}');

    add("home web page", text(record, QStringLiteral("homeURL")));
    add("business web page", text(record, QStringLiteral("workURL")));
    // Appending an empty list adds no piece, which is how a missing address disappears from the
    // properties.
    pieces << addressProperty(QStringLiteral("home address"), record.value(QStringLiteral("homeAddrDict")).toMap());
    pieces << addressProperty(QStringLiteral("business address"), record.value(QStringLiteral("workAddrDict")).toMap());
    add("description", descriptionText(record));
    return pieces;
}

// Wraps a duplicate check. The body must leave its matches in the variable x as something that can
// be counted; the script then answers the GUID of the first match, or "" for none. With several
// matches the others are ignored.
QString guidCheck(const QString& body)
{
    return kHeader + QStringLiteral(" \r ") + body
           + QStringLiteral(" \r if ((count of x) > 0) then return GUID of first item of x \r return \"\" \r end tell");
}

// Outside text enters a script only here, in quotedProperty or in quotedNames, all of which escape
// it; a quotation mark put in unescaped would end the AppleScript string early. New scripts should
// keep to this.
QString literal(const QString& value) { return QLatin1Char('"') + appleScriptStringContent(value) + QLatin1Char('"'); }

} // namespace

// Makes the contact first and then sets projects and categories on it through newK, each by a
// separate statement that is written only when a name remains. The GUID comes last so that it is
// the script's result.
QString contactScript(const QVariantMap& record)
{
    QString script = kHeader + QStringLiteral("\r set newK to make new contact with properties ")
                     + propertyList(contactProperties(record));
    // Names are looked up among the existing projects by a whose clause, so a name that Entourage
    // doesn't hold matches nothing and no project is created for it.
    const QString projects = quotedNames(
        record, {QStringLiteral("project1Name"), QStringLiteral("project2Name"), QStringLiteral("project3Name")},
        kNoProject);
    if (!projects.isEmpty())
        script += QStringLiteral("\r set project list of newK to ((every project whose name is in {%1}) as list)").arg(projects);
    const QString categories = quotedNames(record,
                                           {QStringLiteral("entourageGroup1Name"), QStringLiteral("entourageGroup2Name"),
                                            QStringLiteral("entourageGroup3Name")},
                                           kNoCategory);
    if (!categories.isEmpty())
        script += QStringLiteral("\r set category of newK to ((every category whose name is in {%1}) as list)").arg(categories);
    return script + QStringLiteral("\r GUID of newK \r end tell");
}

// Answers the lower-case word when the value is one of the six priorities, "" otherwise: " High "
// gives "high" and "urgent" gives "". taskScript writes the word into the script without quotes,
// so this fixed list is what keeps other text out of that place.
QString priorityWord(const QString& value)
{
    static const QStringList words = {QStringLiteral("highest"), QStringLiteral("high"), QStringLiteral("normal"),
                                      QStringLiteral("low"),     QStringLiteral("lowest"), QStringLiteral("none")};
    const QString word = value.trimmed().toLower();
    return words.contains(word) ? word : QStringLiteral("");
}

// Makes the task with its plain properties, then sets due date, project and category on newT in
// separate statements, and answers the GUID.
QString taskScript(const QVariantMap& task)
{
    QStringList pieces;
    const QString priority = priorityWord(text(task, QStringLiteral("priority")));
    if (!priority.isEmpty())
        pieces << QStringLiteral("priority:") + priority;
    // A name of one character is left out, as are details of one character below: "A" sets no
    // name, "Ab" does.
    const QString name = text(task, QStringLiteral("name"));
    if (name.size() > 1)
        pieces << quotedProperty(QStringLiteral("name"), name);
    const QString details = text(task, QStringLiteral("details"));
    if (details.size() > 1)
        pieces << quotedProperty(QStringLiteral("content"), details);
    QString script = kHeader + QStringLiteral("\r set newT to make new task with properties ") + propertyList(pieces);
    // Due date, project and category depend on the key being present, not on its text, so a caller
    // that wants none of them must leave the key out. The date is passed as text, and AppleScript
    // reads it by the date format of the system it runs on.
    if (task.contains(QStringLiteral("dueDate")))
        script += QStringLiteral("\r set x to date %1 \r set due date of newT to x").arg(literal(text(task, QStringLiteral("dueDate"))));
    if (task.contains(QStringLiteral("project")))
        script += QStringLiteral("\r set project list of newT to ((every project whose name is in {%1}) as list)")
                      .arg(literal(text(task, QStringLiteral("project"))));
    if (task.contains(QStringLiteral("category")))
        script += QStringLiteral("\r set category of newT to ((every category whose name is in {%1}) as list)")
                      .arg(literal(text(task, QStringLiteral("category"))));
    return script + QStringLiteral("\r GUID of newT \r end tell");
}

QString companyCheckScript(const QString& company)
{
    return guidCheck(QStringLiteral("set x to (every contact whose company is %1)").arg(literal(company)));
}

// Uses Entourage's find command where the other checks use a whose clause; its result goes into x
// as guidCheck requires.
QString emailCheckScript(const QString& address)
{
    return guidCheck(QStringLiteral("set x to (find %1)").arg(literal(address)));
}

// Both names are filled in by one arg call, which replaces the two places in a single pass. With
// chained calls, a first name containing "%2" would be overwritten by the last name.
QString nameCheckScript(const QString& first, const QString& last)
{
    return guidCheck(QStringLiteral("set x to (every contact whose (first name is %1 and last name is %2))")
                         .arg(literal(first), literal(last)));
}

// The number is stored in z once and compared with six phone fields. It is compared as given, with
// no change to spaces, brackets or country codes here.
QString phoneCheckScript(const QString& phone)
{
    return guidCheck(QStringLiteral("set z to %1 \r set x to (every contact whose (mobile phone number is z or "
                                    "home phone number is z or business phone number is z or main phone number is z "
                                    "or business fax phone number is z or home fax phone number is z))")
                         .arg(literal(phone)));
}

// When no contact has the GUID, the open statement raises a script error and activate is not
// reached.
QString openContactScript(const QString& guid)
{
    return kHeader + QStringLiteral(" \r open (first contact whose GUID is %1) \r activate \r end tell").arg(literal(guid));
}

QString openTaskScript(const QString& guid)
{
    return kHeader + QStringLiteral(" \r open (first task whose GUID is %1) \r activate \r end tell").arg(literal(guid));
}

// Adds an address with the label "other", the label contactProperties gives to smsEmail. As one
// statement after "to", it needs no closing "end tell".
QString addMobileEmailAddressScript(const QString& address, const QString& guid)
{
    return kHeader
           + QStringLiteral("to make new email address at (first contact whose GUID is %1) with properties "
                            "{label:other, contents:%2}")
                 .arg(literal(guid), literal(address));
}

QString contactCountScript() { return kHeader + QStringLiteral("to count of every contact"); }
QString versionScript() { return kHeader + QStringLiteral("to version"); }
QString projectNamesScript() { return kHeader + QStringLiteral("to name of every project"); }
QString categoryNamesScript() { return kHeader + QStringLiteral("to name of every category"); }

// The space is put in even when one of the two names is empty, so the result may begin or end with
// it.
QString myNameScript()
{
    return kHeader + QStringLiteral(" to first name of me contact & \" \" & last name of me contact");
}

QString myEmailScript() { return kHeader + QStringLiteral(" to contents of default email address of me contact"); }

// Answers city, state, postcode and country on one line, such as "Austin TX 78701 USA", taken from
// the home or work address, whichever is the default. As z starts as "", any other default gives
// an empty text. Empty parts still leave their spaces.
QString myLocationScript()
{
    return kHeader
           + QStringLiteral(" \r set z to \"\" \r set space to \" \" \r set y to me contact \r set x to default postal "
                            "address of y \r if (x = home) then tell home address of y to set z to city & space & state "
                            "& space & zip & space & country \r if (x = work) then tell business address of y to set z "
                            "to city & space & state & space & zip & space & country \r return z \r end tell");
}

} // namespace carvello::stores::EntourageScripts
