/*
 * Describes the state entity and answers three questions about stored states: which belong to a
 * country, which one a code or name means, and which did not come from the reference files, the
 * last as text. Each question runs a named template, with parameters bound by the names after its
 * colons, and checks the result before casting the objects to State. The two listings are ordered
 * in memory after the fetch. A failure gives the same empty list, null or empty text as finding
 * nothing, so callers cannot tell the two apart.
 */
#include "model/State.h"

#include "model/Country.h"
#include "model/ManagedObjectContext.h"
#include "model/Region.h"
#include "model/TemplateFetch.h"
#include "utilities/Log.h"

namespace carvello::model {

using utilities::Log::logAlways;
using utilities::format;

EntityDescription State::entityDescription()
{
    EntityDescription entity = baseEntity(entityName(), [] { return std::unique_ptr<CarvelloManagedObject>(new State); });
    // Both ends of the link between states and regions are to-many, and each names the other's
    // key, so a rename has to be made in Region as well.
    entity.attribute(NameSlot, QStringLiteral("name"), AttributeType::Text)
        .attribute(CodeSlot, QStringLiteral("code"), AttributeType::Text)
        .attribute(LanguageCodeSlot, QStringLiteral("languageCode"), AttributeType::Text)
        .toOne(CountrySlot, QStringLiteral("country"), Country::entityName(), QStringLiteral("states"))
        .toMany(QStringLiteral("regions"), Region::entityName(), QStringLiteral("states"));
    return entity;
}

QList<FetchRequestTemplate> State::fetchRequestTemplates()
{
    // In the last template, IFNULL makes a state without a source count as the user's. In SQL,
    // NULL <> 'dataBootstrap' is not true, so without it such a state would be left out.
    return {
        {QStringLiteral("allStatesByCountry"), entityName(), QStringLiteral("\"country\" = :country"), {}},
        // Codes and names of states come from captured text: case is ignored.
        {QStringLiteral("stateByCodeForCountry"), entityName(),
         QStringLiteral("\"country\" = :country AND \"code\" = :stateCode COLLATE CARVELLO_NOCASE"), {}},
        {QStringLiteral("stateByNameForCountry"), entityName(),
         QStringLiteral("\"country\" = :country AND \"name\" = :stateName COLLATE CARVELLO_NOCASE"), {}},
        // The user's states: every state that did not come from the reference files.
        {QStringLiteral("allUserModifiedStates"), entityName(), QStringLiteral("IFNULL(\"source\", '') <> 'dataBootstrap'"), {}},
    };
}

Country* State::country() const
{
    return static_cast<Country*>(toOne(CountrySlot));
}

void State::setCountry(Country* country)
{
    setToOne(CountrySlot, country);
}

QList<Region*> State::regions() const
{
    return castList<Region>(toManyArrayForKey(QStringLiteral("regions")));
}

void State::addRegionsObject(Region* region)
{
    addObjectToToManyRelationshipForKey(region, QStringLiteral("regions"));
}

void State::removeRegionsObject(Region* region)
{
    removeObjectFromToManyRelationshipForKey(region, QStringLiteral("regions"));
}

QList<State*> State::allStatesByCountryInContext(Country* country, ManagedObjectContext* context)
{
    // The country must be present beyond this point: it is bound in the query, and its name is
    // read for the error log.
    if (!country || !context)
        return {};
    const detail::TemplateFetch fetch = detail::fetchFromTemplate(
        context, QStringLiteral("allStatesByCountry"), {{QStringLiteral("country"), variantOf(country)}});
    if (!fetch.result.ok) {
        if (!fetch.templateMissing)
            logAlways(format("%@  -- error: %@", country->name(), fetch.result.error.description()));
        return {};
    }
    QList<State*> states = castList<State>(fetch.result.objects);
    detail::sortByText(states, &State::name);
    return states;
}

State* State::lookupInCountryInContext(const QString& text, Country* country, ManagedObjectContext* context)
{
    if (text.isNull() || text.size() < 2 || !country || !context)
        return nullptr;
    // Length alone picks the query: "ca" is bound as the code "CA", while "Ohio" is bound as a
    // name. A state whose name has just two characters is therefore found only through its code.
    const bool byCode = text.size() == 2;
    const detail::TemplateFetch fetch = byCode
        ? detail::fetchFromTemplate(context, QStringLiteral("stateByCodeForCountry"),
                                    {{QStringLiteral("stateCode"), text.toUpper()}, {QStringLiteral("country"), variantOf(country)}})
        : detail::fetchFromTemplate(context, QStringLiteral("stateByNameForCountry"),
                                    {{QStringLiteral("stateName"), text}, {QStringLiteral("country"), variantOf(country)}});
    if (!fetch.result.ok) {
        logAlways(format("%@ -- results = %@ -- error: %@", text, QString(),
                         fetch.templateMissing ? QString() : fetch.result.error.description()));
        return nullptr;
    }
    if (fetch.result.objects.isEmpty())
        return nullptr;
    // Several matches do not fail the lookup; they are logged and the first fetched is returned.
    if (fetch.result.objects.size() > 1)
        logAlways(format(byCode ? "StateCode Lookup for %@ returning = %@" : "State Lookup for %@ returns (>1) = %@", text,
                         detail::describeObjects(fetch.result.objects)));
    return static_cast<State*>(fetch.result.objects.first());
}

QString State::allUserModifiedStatesInContext(ManagedObjectContext* context)
{
    if (!context)
        return QStringLiteral("");
    const detail::TemplateFetch fetch = detail::fetchFromTemplate(context, QStringLiteral("allUserModifiedStates"), {});
    if (!fetch.result.ok) {
        // A missing template adds no log line here, whereas lookupInCountryInContext logs it with
        // an empty error text.
        if (!fetch.templateMissing)
            logAlways(format("Error: %@", fetch.result.error.description()));
        return QStringLiteral("");
    }
    // The country name is read once per state, so the sort need not follow the relationship again
    // at each comparison.
    struct Line {
        QString countryName;
        State* state;
    };
    QList<Line> lines;
    for (CarvelloManagedObject* object : fetch.result.objects) {
        State* state = static_cast<State*>(object);
        const Country* country = state->country();
        // A state without a country keeps its place in the list under a null name, which sorts
        // ahead of any non-empty country name.
        lines.append({country ? country->name() : QString(), state});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        // The state name matters only within one country: Canada/Ontario, Canada/Alberta and a
        // state without a country come out as the last one, then Alberta, then Ontario.
        if (a.countryName != b.countryName)
            return a.countryName < b.countryName;
        return a.state->name() < b.state->name();
    });
    QString text = QStringLiteral("");
    // Each record ends in CR, the last one included; splitLines takes that as a line end and adds
    // no empty line after it.
    for (const Line& line : lines)
        text += format("%@\t%@\t%@\t%@\r", line.state->languageCode(), line.countryName, line.state->name(),
                       line.state->code());
    return text;
}

} // namespace carvello::model
