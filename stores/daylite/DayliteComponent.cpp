/*
 * Keeps the DayLite connection, and the lists read through it, in step with the store choice.
 * Choosing DayLite starts the program when it does not run, tries to connect, at once or on a
 * timer, and loads the lists through a single adapter that is made on first use. The lists stay in
 * members for the getters, and a setting whose value is missing from its list falls back to the
 * first entry. When a timed attempt succeeds, the whole load runs again. The category lists held
 * here also feed the trigger codes of a capture.
 */
#include "stores/daylite/DayliteComponent.h"

#include "capture/DayliteOptions.h"
#include "platform/UserDefaults.h"

namespace carvello::stores::daylite {

namespace {

const QString kDaylite3 = QStringLiteral("com.marketcircle.Daylite3");
const QStringList kSocialLabels = {QStringLiteral("Amazon WishList"), QStringLiteral("Facebook"), QStringLiteral("Flickr"),
                                   QStringLiteral("Linked In"),       QStringLiteral("RSS"),      QStringLiteral("Twitter"),
                                   QStringLiteral("YouTube")};

// The keyword rows with the chosen keys ticked.
QVariantList tickedKeywords(const QVariantList& rows, const QVariantList& chosenKeys)
{
    QVariantList ticked;
    for (const QVariant& row : rows) {
        QVariantMap map = row.toMap();
        for (const QVariant& key : chosenKeys) {
            // Keys are compared as numbers, so a stored "12" matches a groupid of 12. An empty key
            // also converts to 0 and would tick a row without a groupid, hence the second test.
            if (key.toLongLong() == map.value(QStringLiteral("groupid")).toLongLong() && !key.toString().isEmpty())
                map.insert(QStringLiteral("dogroup"), 1);
        }
        ticked << map;
    }
    return ticked;
}

} // namespace

DayliteComponent::DayliteComponent(platform::UserDefaults& ud, DayLite& dayLite, QObject* parent)
    : QObject(parent), ud_(ud), dayLite_(dayLite)
{
    // The timer repeats until it is stopped, which attemptAgain and changeDatabases do.
    attempts_.setInterval(kConnectionIntervalMs);
    connect(&attempts_, &QTimer::timeout, this, &DayliteComponent::attemptAgain);
}

DayliteComponent::~DayliteComponent() = default;

CarvelloDayLite& DayliteComponent::tool()
{
    // Loaders can come here before initializeDaylite does; whoever is first makes the adapter, and
    // all share it afterwards.
    if (!tool_)
        tool_ = std::make_unique<CarvelloDayLite>(dayLite_, ud_);
    return *tool_;
}

void DayliteComponent::setIsDayliteInstalled() { isDayliteInstalled_ = dayLite_.isApplicationInstalled(kDaylite3); }

void DayliteComponent::initializeDaylite()
{
    CarvelloDayLite& adapter = tool();
    if (adapter.isConnected() || attempts_.isActive())
        return;
    bool started = false;
    if (!dayLite_.isApplicationRunning(kDaylite3)) {
        if (!dayLite_.launchApplication(kDaylite3)) {
            // Not here to start: its server cannot appear, one look is enough.
            adapter.attemptConnection();
            return;
        }
        started = true;
    }
    // A running DayLite is tried at once; a starting one needs its time first.
    if (!started && adapter.attemptConnection())
        return;
    // The first timed attempt comes a full interval from now: with the default values the five
    // fall at about 2, 4, 6, 8 and 10 seconds.
    attemptsLeft_ = kConnectionAttempts;
    attempts_.start();
}

void DayliteComponent::attemptAgain()
{
    if (tool().attemptConnection()) {
        attempts_.stop();
        // The load in changeDatabases may have run before there was a connection, so every list is
        // read again.
        loadAllLists();
        return;
    }
    // Counted down before the test: starting from 5, the fifth failure reaches 0 and ends the
    // series.
    if (--attemptsLeft_ <= 0)
        attempts_.stop();
}

void DayliteComponent::changeDatabases(bool dayliteChosen)
{
    if (!dayliteChosen) {
        // Stopped before the disconnect, as a pending attempt would otherwise connect again
        // afterwards.
        attempts_.stop();
        // tool_ is looked at directly, since tool() would make an adapter only to disconnect it.
        if (tool_ && tool_->isConnected())
            tool_->disconnect();
        return;
    }
    initializeDaylite();
    loadAllLists();
}

void DayliteComponent::loadAllLists()
{
    CarvelloDayLite& adapter = tool();
    // The flag is remembered and put back as it was found. An early return between the two calls
    // would leave reconnecting switched off.
    const bool reconnects = adapter.reconnectsBeforeUse();
    adapter.setReconnectsBeforeUse(false);
    loadDayliteCategories();
    loadDayliteTaskCategories();
    loadDayliteKeywords();
    loadDayliteOrgTypes();
    loadDayliteOrgIndustries();
    loadDayliteOrgRegions();
    loadDayliteSMSCategories();
    createDayliteURLLabels();
    const QStringList labels = adapter.contactExtraFieldNames();
    adapter.setReconnectsBeforeUse(reconnects);
    // The labels are written all together or not at all: a list of another size, such as an empty
    // one, leaves the stored labels alone.
    if (labels.size() == 16) {
        for (int i = 0; i < 16; ++i) {
            // Indexes 0 to 11 become XL1 to XL12 and 12 to 15 become XDL1 to XDL4; at i = 12, i -
            // 11 gives 1.
            const QString key = i < 12 ? QStringLiteral("defaultDayliteContactXL%1").arg(i + 1)
                                       : QStringLiteral("defaultDayliteContactXDL%1").arg(i - 11);
            ud_.setStringForKey(labels.at(i), key);
        }
    }
    emit listsChanged();
}

QStringList DayliteComponent::listWithDefault(const QString& first, const QStringList& names, const QString& settingKey)
{
    QStringList list{first};
    list += names;
    if (!list.contains(ud_.stringForKey(settingKey)))
        ud_.setStringForKey(first, settingKey);
    return list;
}

void DayliteComponent::loadDayliteCategories()
{
    CarvelloDayLite& adapter = tool();
    contactCategoryNames_ = listWithDefault(kNoCategory, adapter.contactCategoryNames(), QStringLiteral("defaultDayliteContactCategory"));
    organizationCategoryNames_ =
        listWithDefault(kNoCategory, adapter.organizationCategoryNames(), QStringLiteral("defaultDayliteOrgCategory"));
    noteCategoryNames_ = listWithDefault(kNoCategory, adapter.noteCategoryNames(), QStringLiteral("defaultDayliteNoteCategory"));
}

void DayliteComponent::loadDayliteTaskCategories()
{
    taskCategoryNames_ = listWithDefault(kNoCategory, tool().taskCategoryNames(), QStringLiteral("defaultDayliteTaskCategory"));
}

void DayliteComponent::loadDayliteKeywords()
{
    CarvelloDayLite& adapter = tool();
    // No answer from DayLite counts as an empty list, so the earlier rows are replaced rather than
    // kept.
    contactKeywords_ = tickedKeywords(adapter.contactKeywords().value_or(QVariantList()),
                                      ud_.arrayForKey(QStringLiteral("defaultDayliteContactKeywords")));
    organizationKeywords_ = tickedKeywords(adapter.organizationKeywords().value_or(QVariantList()),
                                           ud_.arrayForKey(QStringLiteral("defaultDayliteOrgKeywords")));
}

void DayliteComponent::loadDayliteOrgTypes()
{
    // Types, industries and regions use an empty first entry for no choice, where the category
    // lists use kNoCategory.
    organizationTypes_ = listWithDefault(QStringLiteral(""), tool().typeNames(), QStringLiteral("defaultDayliteOrgType"));
}

void DayliteComponent::loadDayliteOrgIndustries()
{
    organizationIndustries_ = listWithDefault(QStringLiteral(""), tool().industryNames(), QStringLiteral("defaultDayliteOrgIndustry"));
}

void DayliteComponent::loadDayliteOrgRegions()
{
    organizationRegions_ = listWithDefault(QStringLiteral(""), tool().regionNames(), QStringLiteral("defaultDayliteOrgRegion"));
}

void DayliteComponent::loadDayliteSMSCategories()
{
    CarvelloDayLite& adapter = tool();
    QStringList groups = adapter.contactCategoryNames();
    if (!groups.isEmpty())
        groups << QStringLiteral("No Assigned Category");
    // Added in every case, so the list has at least this entry and first() below is valid; without
    // categories it becomes the current group.
    groups << QStringLiteral("All Contacts");
    smsGroups_ = groups;
    ud_.setStringForKey(groups.first(), QStringLiteral("currentSMSGroupName"));
    ud_.setStringForKey(adapter.myName(), QStringLiteral("cvUserName"));
    ud_.setStringForKey(adapter.myEmail(), QStringLiteral("cvEmail"));
    ud_.setStringForKey(adapter.myLocation(), QStringLiteral("cvLocation"));
}

void DayliteComponent::createDayliteURLLabels()
{
    CarvelloDayLite& adapter = tool();
    // Without DayLite's list nothing is known to be missing: creating then would double labels.
    const std::optional<QVariantList> labels = adapter.urlLabels();
    if (!labels)
        return;
    QStringList existing;
    for (const QVariant& row : *labels)
        existing << row.toMap().value(QStringLiteral("name")).toString();
    for (const QString& label : kSocialLabels) {
        if (!existing.contains(label))
            adapter.createLabelWithNameForType(label, QStringLiteral("3"));
    }
}

QString DayliteComponent::doDayliteSpecial(const QString& originalData, QVariantMap& record,
                                           const QString& augmentedEmailAddress,
                                           const QList<capture::NoteFlag>& triggerWords) const
{
    TriggerInputs inputs;
    inputs.augmentedEmailAddress = augmentedEmailAddress;
    inputs.triggerWords = triggerWords;
    inputs.contactCategoryNamesArray = contactCategoryNames_;
    inputs.organizationCategoryNamesArray = organizationCategoryNames_;
    // The qualifier selects the free function; the bare name would find this member. It works on
    // the category lists of the last load or setter call, without asking DayLite.
    return daylite::doDayliteSpecial(originalData, record, ud_, inputs);
}

int DayliteComponent::dayliteTabIndexForSegment(int segment) { return capture::dayliteTabIndexForSegment(segment); }

} // namespace carvello::stores::daylite
