// The object layer's generic operations (copying between stores, user-info lookups, class-wide
// fetches, validation), on a small model of their own: makers, gadgets, tags and manuals.
#include "StoreFixture.h"

#include "model/CarvelloBase.h"

#include <QDateTime>

#include <memory>

namespace carvello::testing {
namespace {

using model::AttributeOptions;
using model::AttributeType;
using model::CarvelloBase;
using model::CarvelloManagedObject;
using model::EntityDescription;
using model::ManagedObjectContext;
using model::PersistentStore;

// A class that says how it is copied and how a like object is found: by its name.
class Named : public CarvelloBase {
public:
    // Slots continue where the base class stops, so a class's own values never share a slot with
    // the inherited ones.
    enum { NameSlot = BaseSlotCount };

    QString name() const { return text(NameSlot); }
    void setName(const QString& value) { setText(NameSlot, value); }

    // Supplies the condition for a like object as SQL plus a named value. The name is bound and
    // not written into the text, so quotes in it have no effect. An object called "Acme" thus
    // matches others whose name is "Acme".
    std::optional<model::ObjectPredicate> predicateForSimilarObject() const override
    {
        return model::ObjectPredicate{QStringLiteral("\"name\" = :name"), {{QStringLiteral("name"), name()}}};
    }
    // Inserts an object of the same entity into the target context and fills its attributes from
    // this one. Relationships are left unset, and the store argument is ignored. Returns null when
    // the target context's model cannot supply the entity.
    CarvelloManagedObject* copyToContextAndStore(ManagedObjectContext* context, const PersistentStore*) override
    {
        CarvelloManagedObject* copy = context->insertNewObjectForEntityForName(entityName());
        if (copy)
            copy->copyAttributesFromObject(this);
        return copy;
    }

    // Builds the description shared by the named entities: the base attributes plus a name. T is
    // the class that the factory creates for each object, so it has to be default-constructible
    // and derived from the managed object class.
    template <class T>
    static EntityDescription named(const QString& entityName)
    {
        EntityDescription entity = baseEntity(entityName, [] { return std::unique_ptr<CarvelloManagedObject>(new T); });
        entity.attribute(NameSlot, QStringLiteral("name"), AttributeType::Text);
        return entity;
    }
};

// These three add nothing to Named; separate types let each entity's factory create its own class.
// Their relationships are declared in gadgetModel().
class Maker : public Named {};
class Tag : public Named {};
class Manual : public Named {};

// The base class's hooks: no copy, no condition for a like object.
class Gadget : public CarvelloBase {
public:
    // Consecutive slots for the four attributes and the two to-one keys. The to-many key "tags" is
    // declared without a slot.
    enum { NameSlot = BaseSlotCount, CodeSlot, SizeSlot, SerialSlot, MakerSlot, ManualSlot };
};

// Each relationship is declared on both entities, and each side names the other as its inverse. A
// renamed key therefore has to change in both places. The pairs cover to-one with to-many (maker),
// to-one with to-one (manual) and many-to-many (tags).
std::unique_ptr<model::ManagedObjectModel> gadgetModel()
{
    std::vector<EntityDescription> entities;
    EntityDescription gadget = CarvelloBase::baseEntity(
        QStringLiteral("Gadget"), [] { return std::unique_ptr<CarvelloManagedObject>(new Gadget); });
    // The first option is the attribute's user info, which the lookup tests search. "column" is
    // given for three attributes and "label" only for the name, while serial has no user info. The
    // true in serial's options makes it required, so saving a gadget without one fails.
    gadget.attribute(Gadget::NameSlot, QStringLiteral("name"), AttributeType::Text,
                     AttributeOptions{{{"column", "Name"}, {"label", "gadget name"}}})
        .attribute(Gadget::CodeSlot, QStringLiteral("partCode"), AttributeType::Text, AttributeOptions{{{"column", "code"}}})
        .attribute(Gadget::SizeSlot, QStringLiteral("size"), AttributeType::Integer, AttributeOptions{{{"column", "Size"}}})
        .attribute(Gadget::SerialSlot, QStringLiteral("serial"), AttributeType::Text, AttributeOptions{{}, true})
        .toOne(Gadget::MakerSlot, QStringLiteral("maker"), QStringLiteral("Maker"), QStringLiteral("gadgets"))
        .toOne(Gadget::ManualSlot, QStringLiteral("manual"), QStringLiteral("Manual"), QStringLiteral("gadget"))
        .toMany(QStringLiteral("tags"), QStringLiteral("Tag"), QStringLiteral("gadgets"));
    entities.push_back(std::move(gadget));
    // The temporary description lives until the end of the whole statement, so it can still be
    // moved into the list after toMany has been called on it.
    entities.push_back(std::move(
        Named::named<Maker>(QStringLiteral("Maker")).toMany(QStringLiteral("gadgets"), QStringLiteral("Gadget"), QStringLiteral("maker"))));
    entities.push_back(std::move(
        Named::named<Tag>(QStringLiteral("Tag")).toMany(QStringLiteral("gadgets"), QStringLiteral("Gadget"), QStringLiteral("tags"))));
    EntityDescription manual = Named::named<Manual>(QStringLiteral("Manual"));
    // Manual's only slot beyond the shared name, hence the first number after NameSlot.
    manual.toOne(Named::NameSlot + 1, QStringLiteral("gadget"), QStringLiteral("Gadget"), QStringLiteral("manual"));
    entities.push_back(std::move(manual));
    // Template names are put together from the fetch and the entity, as in "allSystem" plus
    // "Gadget". There is deliberately none for allUserGadget or allActiveMaker, and the one for
    // allUserTag calls a function that SQLite does not know, so that running it fails.
    const QList<model::FetchRequestTemplate> templates = {
        {QStringLiteral("allSystemGadget"), QStringLiteral("Gadget"), QStringLiteral("\"source\" = 'dataBootstrap'"), {}},
        {QStringLiteral("allActiveGadget"), QStringLiteral("Gadget"), QStringLiteral("\"isActive\" = 1"), {}},
        {QStringLiteral("allUserTag"), QStringLiteral("Tag"), QStringLiteral("\"name\" = noSuchFunction()"), {}},
    };
    return std::make_unique<model::ManagedObjectModel>(std::move(entities), templates);
}

// One store file with the gadget model.
struct GadgetStack {
    // A store that cannot be added is recorded as a test failure, but the context is created all
    // the same, so later calls do not meet a null pointer.
    explicit GadgetStack(const QString& path)
        : model(gadgetModel())
        , coordinator(std::make_unique<model::PersistentStoreCoordinator>(*model))
    {
        model::StoreError error;
        EXPECT_TRUE(coordinator->addSQLiteStore(path, &error)) << error.description().toStdString();
        context = std::make_unique<ManagedObjectContext>(coordinator.get());
    }

    // Creates an object and sets its values by key; a refused key is a test failure that names the
    // key. QVariantMap is sorted, so values are set in key order and not in the order written. The
    // object stays unsaved.
    CarvelloManagedObject* insert(const char* entity, const QVariantMap& values = {})
    {
        CarvelloManagedObject* object = context->insertNewObjectForEntityForName(QString::fromLatin1(entity));
        EXPECT_NE(object, nullptr);
        // The null check stands in the loop condition because EXPECT_NE above reports a failure
        // but does not stop the function.
        for (auto it = values.cbegin(); object && it != values.cend(); ++it)
            EXPECT_TRUE(object->setValue(it.key(), it.value())) << it.key().toStdString();
        return object;
    }
    QList<CarvelloManagedObject*> all(const char* entity)
    {
        return CarvelloManagedObject::allInContext(QString::fromLatin1(entity), context.get());
    }

    // Declaration order matters: the coordinator refers to the model and the context to the
    // coordinator. Members are built in this order and destroyed in reverse, so no part outlives
    // what it uses.
    std::unique_ptr<model::ManagedObjectModel> model;
    std::unique_ptr<model::PersistentStoreCoordinator> coordinator;
    std::unique_ptr<ManagedObjectContext> context;
};

// Keeps the order of the objects, so that callers can compare fetch order as well. An object
// without a name adds an empty string.
QStringList names(const QList<CarvelloManagedObject*>& objects)
{
    QStringList list;
    for (const CarvelloManagedObject* object : objects)
        list << object->value(QStringLiteral("name")).toString();
    return list;
}

class ObjectOperations : public ::testing::Test {
protected:
    void SetUp() override { utilities::Log::setSettings(&defaults_); }
    // The log is given null before defaults_ is destroyed, so it is not left pointing at the
    // settings of a finished test.
    void TearDown() override { utilities::Log::setSettings(nullptr); }

    // The directory comes first because the settings and the store take their paths from it. It is
    // also destroyed last, after the store file has been closed.
    TempHome home_;
    platform::UserDefaults defaults_{home_.filePath(QStringLiteral("defaults.plist"))};
    GadgetStack main_{home_.filePath(QStringLiteral("main.data"))};
};

TEST_F(ObjectOperations, UserInfoLookups)
{
    ManagedObjectContext* context = main_.context.get();
    using Object = CarvelloManagedObject;
    // Maps each user info value to the name of the attribute that carries it. Serial is missing
    // because it has no "column" entry.
    EXPECT_EQ(Object::attributeNameUserInfoValueDictionaryForUserInfoKeyForEntityInMOC("column", "Gadget", context),
              (QVariantMap{{"Name", "name"}, {"code", "partCode"}, {"Size", "size"}}));
    EXPECT_EQ(Object::attributeNameUserInfoValueDictionaryForUserInfoKeyForEntityInMOC("label", "Gadget", context),
              (QVariantMap{{"gadget name", "name"}}));

    struct Case {
        const char* value;
        const char* key;
        const char* entity;
        QString attribute;
    };
    // A value counts only under its own key: "Name" is a "column" of the name attribute but not a
    // "label" of any. An unknown entity gives a null string and not a failure.
    const Case byValue[] = {
        {"Size", "column", "Gadget", "size"},
        {"size", "column", "Gadget", QString()}, // values compare exactly
        {"gadget name", "label", "Gadget", "name"},
        {"Name", "label", "Gadget", QString()},
        {"Name", "column", "NoSuchEntity", QString()},
    };
    for (const Case& c : byValue)
        EXPECT_EQ(Object::attributeNameWithUserInfoValueForUserInfoKeyForEntityInMOC(c.value, c.key, c.entity, context),
                  c.attribute)
            << c.value << " " << c.key;

    EXPECT_EQ(Object::userInfoValueForUserInfoKeyForAttributeForEntityInMOC("label", "name", "Gadget", context), "gadget name");
    EXPECT_TRUE(Object::userInfoValueForUserInfoKeyForAttributeForEntityInMOC("label", "partCode", "Gadget", context).isNull());
    // Maker is a relationship and not an attribute, so it has no user info to return.
    EXPECT_TRUE(Object::userInfoValueForUserInfoKeyForAttributeForEntityInMOC("column", "maker", "Gadget", context).isNull());

    // The values come sorted without regard to case. A plain comparison would put "code" last,
    // since capitals sort before small letters.
    EXPECT_EQ(Object::userInfoValuesForUserInfoKeyForEntityInMOC("column", "Gadget", context),
              (QStringList{"code", "Name", "Size"}));
    EXPECT_TRUE(Object::userInfoValuesForUserInfoKeyForEntityInMOC("column", "Maker", context).isEmpty());

    const QVariantMap dictionaries = Object::attrDictsForUserInfoKeyForEntityInMOC("column", "Gadget", context);
    // Each of the three attributes with a "column" gives two entries, 3 x 2 = 6: one under the
    // attribute name with its user info value, and one under that value with the attribute name.
    // Keys differ by case, so "size" and "Size" stand side by side.
    EXPECT_EQ(dictionaries.size(), 6);
    EXPECT_EQ(dictionaries.value("size").toMap(), (QVariantMap{{"UserInfoValue", "Size"}, {"AttrType", "qlonglong"}}));
    EXPECT_EQ(dictionaries.value("Size").toMap(), (QVariantMap{{"AttrName", "size"}, {"AttrType", "qlonglong"}}));
    EXPECT_EQ(dictionaries.value("Name").toMap(), (QVariantMap{{"AttrName", "name"}, {"AttrType", "QString"}}));
}

TEST_F(ObjectOperations, DistinctValuesOfAKey)
{
    // The gadgets are never saved, so the distinct values have to include pending objects. Two
    // share both name and maker; the third has no size and no maker.
    CarvelloManagedObject* acme = main_.insert("Maker", {{"name", "Acme"}});
    main_.insert("Gadget", {{"name", "Widget"}, {"size", 2}, {"serial", "1"}, {"maker", CarvelloManagedObject::variantOf(acme)}});
    main_.insert("Gadget", {{"name", "Widget"}, {"size", 3}, {"serial", "2"}, {"maker", CarvelloManagedObject::variantOf(acme)}});
    main_.insert("Gadget", {{"name", "Gizmo"}, {"serial", "3"}});
    struct Case {
        const char* key;
        QVariantList values;
    };
    // Three names shrink to two, and two references to one maker shrink to one. Gadgets without a
    // value add no empty entry, so partCode, which none of them has, gives an empty list, as does
    // an unknown key.
    const Case cases[] = {
        {"name", {"Widget", "Gizmo"}},
        {"size", {2, 3}}, // the absent one left out
        {"partCode", {}},
        {"maker", {CarvelloManagedObject::variantOf(acme)}},
        {"noSuchKey", {}},
    };
    for (const Case& c : cases) {
        QVariantList values = CarvelloManagedObject::distinctSetForKeyInContext("Gadget", c.key, main_.context.get());
        // The order of distinct values is not fixed here. Equal size together with each expected
        // value being present is enough to compare the two lists.
        EXPECT_EQ(values.size(), c.values.size()) << c.key;
        for (const QVariant& value : c.values)
            EXPECT_TRUE(values.contains(value)) << c.key;
    }
}

TEST_F(ObjectOperations, RemovingObjectsByIdentifierTakesOnlyRegisteredOnes)
{
    CarvelloManagedObject* a = main_.insert("Tag", {{"name", "a"}});
    CarvelloManagedObject* b = main_.insert("Tag", {{"name", "b"}});
    main_.insert("Tag", {{"name", "c"}});
    CarvelloManagedObject* maker = main_.insert("Maker", {{"name", "m"}});
    const QString makerID = maker->objectURI();
    // The same entity and key under another store's identifier. It must not be taken for the local
    // object that shares its key.
    const QString otherStore = QString(a->objectURI()).replace(main_.coordinator->storeIdentifier(), "OTHER-STORE");
    // The list mixes what must be skipped with what must be removed: a foreign store, malformed
    // text, a key that is not registered, and a repeat of an object already deleted. Appending "9"
    // turns a key such as 2 into 29. The maker shows that one call may remove objects of different
    // entities.
    CarvelloManagedObject::removeTheseObjectIDsInContext(
        {a->objectURI(), otherStore, "carvello://nonsense", b->objectURI() + "9", a->objectURI(), makerID},
        main_.context.get());
    EXPECT_TRUE(a->isDeleted());
    EXPECT_FALSE(b->isDeleted());
    EXPECT_TRUE(maker->isDeleted());
    // Tag b survives although a longer identifier beginning with its own was in the list.
    EXPECT_EQ(names(main_.all("Tag")), (QStringList{"b", "c"}));
}

TEST_F(ObjectOperations, ClassWideTemplateFetches)
{
    // Only "shipped" meets the conditions of both gadget templates, by its source and its active
    // flag. The other gadget has a different source and no flag, so each fetch must leave it out.
    main_.insert("Gadget", {{"name", "shipped"}, {"source", "dataBootstrap"}, {"isActive", true}, {"serial", "1"}});
    main_.insert("Gadget", {{"name", "added"}, {"source", "userAddition"}, {"serial", "2"}});
    using Fetch = QList<CarvelloManagedObject*> (*)(const QString&, ManagedObjectContext*);
    // Holding the fetch as a function pointer lets one table run the methods of both classes. The
    // text in logged is a part to be found in the log, while an empty one demands that nothing is
    // logged.
    struct Case {
        const char* name;
        Fetch fetch;
        const char* entity;
        QStringList found;
        const char* logged; // "" for nothing
    };
    // Failures give an empty list and not an error to the caller. A missing template is logged by
    // the user fetch but passes silently in the active fetch, and both behaviours are fixed here.
    const Case cases[] = {
        {"system", &CarvelloManagedObject::allSystemInContext, "Gadget", {"shipped"}, ""},
        {"active", &CarvelloBase::allActiveInContext, "Gadget", {"shipped"}, ""},
        {"user, no template", &CarvelloManagedObject::allUserInContext, "Gadget", {},
         "[Gadget allUserInContext:] (Template:allUserGadget) Caught MissingFetchTemplate: "},
        {"user, failing template", &CarvelloManagedObject::allUserInContext, "Tag", {}, "allUserInContext: - Caught 1: SQLite"},
        {"active, no template", &CarvelloBase::allActiveInContext, "Maker", {}, ""},
    };
    for (const Case& c : cases) {
        QList<CarvelloManagedObject*> found;
        const std::string log = capturedLog([&] { found = c.fetch(c.entity, main_.context.get()); });
        EXPECT_EQ(names(found), c.found) << c.name;
        // Tests the first character, which is the terminating zero when no message is expected.
        // Searching for "" would succeed in any log, so that case needs a comparison of its own.
        if (*c.logged) {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
        } else {
            EXPECT_EQ(log, "") << c.name;
        }
    }
}

TEST_F(ObjectOperations, NilValuesAndJoinedMemberValues)
{
    CarvelloManagedObject* gadget = main_.insert("Gadget", {{"name", "Widget"}, {"size", 4}, {"serial", "1"}});
    // Clearing a value this way succeeds but leaves a note in the log. The size then reads as
    // absent and not as 0.
    const std::string log = capturedLog([&] { EXPECT_TRUE(gadget->setNilValueForKey("size")); });
    EXPECT_NE(log.find("NOTE: Attempting to set nilValue"), std::string::npos) << log;
    EXPECT_FALSE(gadget->value("size").isValid());
    EXPECT_FALSE(capturedLog([&] { EXPECT_FALSE(gadget->setNilValueForKey("noSuchKey")); }).empty());

    CarvelloManagedObject* maker = main_.insert("Maker", {{"name", "Acme"}});
    struct Case {
        const char* key;
        const char* attribute;
        const char* delimiter;
        QString joined;
    };
    // With no members or an unknown key the result is a null string, which a caller can tell from
    // members whose values are empty.
    const Case empty[] = {{"gadgets", "name", ", ", QString()}, {"noSuchKey", "name", ", ", QString()}};
    for (const Case& c : empty)
        EXPECT_TRUE(maker->toManyAttributesAsStringForKeyForAttributeWithDelimiter(c.key, c.attribute, c.delimiter).isNull())
            << c.key;
    // Members are joined in the order they were added, so Widget has to come before Gizmo.
    maker->addObjectToToManyRelationshipForKey(gadget, "gadgets");
    maker->addObjectToToManyRelationshipForKey(main_.insert("Gadget", {{"name", "Gizmo"}, {"size", 7}, {"serial", "2"}}),
                                               "gadgets");
    // An absent value still takes its place in the join. Widget's size was cleared above, so the
    // sizes give "" + "/" + "7" = "/7". An attribute that neither gadget has gives two empty parts
    // and thus only the delimiter.
    const Case joined[] = {
        {"gadgets", "name", ", ", "Widget, Gizmo"},
        {"gadgets", "size", "/", "/7"},
        {"gadgets", "noSuchAttribute", "-", "-"},
    };
    for (const Case& c : joined)
        EXPECT_EQ(maker->toManyAttributesAsStringForKeyForAttributeWithDelimiter(c.key, c.attribute, c.delimiter), c.joined)
            << c.attribute;
}

TEST_F(ObjectOperations, TheModelsConstraintsFailTheSaveAndAreLogged)
{
    // The insert succeeds without the serial; the requirement is checked at the save.
    CarvelloManagedObject* gadget = main_.insert("Gadget", {{"name", "Widget"}});
    // A new object without its required serial: the save fails and says why.
    model::StoreError error;
    std::string log = capturedLog([&] { EXPECT_FALSE(main_.context->save(&error)); });
    EXPECT_NE(error.message.indexOf("serial is required"), -1) << error.message.toStdString();
    EXPECT_NE(log.find("***  Gadget ERROR ***  "), std::string::npos) << log;
    EXPECT_NE(log.find("Object: Gadget carvello://"), std::string::npos) << log;
    EXPECT_NE(log.find("Error: serial is required "), std::string::npos) << log;

    // Corrects the same object after the failed save. That save must have left the insert pending,
    // or this one would have nothing to write.
    gadget->setValue("serial", "S1");
    ASSERT_TRUE(main_.context->save(&error)) << error.description().toStdString();
    // A saved object that loses it fails the update the same way.
    gadget->setValue("serial", QVariant());
    log = capturedLog([&] { EXPECT_FALSE(main_.context->save(&error)); });
    EXPECT_NE(log.find("***  Gadget ERROR ***"), std::string::npos) << log;
    // The refused change is still pending, so it can be corrected and saved later.
    EXPECT_TRUE(main_.context->hasChanges());
}

// Copying a gadget with its relations from the main store into a backup store.
class Copying : public ObjectOperations {
protected:
    // The base SetUp runs first, so that logging has its settings before any objects are made.
    // Afterwards the main store holds a complete gadget, and the backup holds Acme, the tag "red"
    // and a gadget with copied attributes but no relationships. The differing comments show
    // whether a test ended with the backup's own object or with a copy.
    void SetUp() override
    {
        ObjectOperations::SetUp();
        acme_ = main_.insert("Maker", {{"name", "Acme"}, {"comment", "main maker"}});
        manual_ = main_.insert("Manual", {{"name", "How to"}});
        source_ = main_.insert("Gadget", {{"name", "Widget"}, {"partCode", "W-1"}, {"size", 3}, {"serial", "S1"},
                                          {"maker", CarvelloManagedObject::variantOf(acme_)},
                                          {"manual", CarvelloManagedObject::variantOf(manual_)}});
        // Only "red" has a counterpart in the backup, so one source gadget covers both a tag that
        // can be reused and one that must be copied.
        for (const char* tag : {"red", "small"})
            source_->addObjectToToManyRelationshipForKey(main_.insert("Tag", {{"name", tag}}), "tags");
        // The backup already knows Acme and the tag "red".
        backupAcme_ = backup_.insert("Maker", {{"name", "Acme"}, {"comment", "backup maker"}});
        backup_.insert("Tag", {{"name", "red"}, {"comment", "backup red"}});
        copy_ = backup_.insert("Gadget");
        copy_->copyAttributesFromObject(source_);
    }

    // Has its own model, coordinator and context, so an object of main_ can never be linked
    // directly to one in here. The path can use home_ because base class members are constructed
    // first.
    GadgetStack backup_{home_.filePath(QStringLiteral("backup.data"))};
    // These pointers are not owned here. The objects belong to main_ and backup_, which live as
    // long as the fixture.
    CarvelloManagedObject* acme_ = nullptr;
    CarvelloManagedObject* manual_ = nullptr;
    CarvelloManagedObject* source_ = nullptr;
    CarvelloManagedObject* backupAcme_ = nullptr;
    CarvelloManagedObject* copy_ = nullptr;
};

TEST_F(Copying, AttributesAreCopiedRelationshipsAreNot)
{
    // The creation date is among the copied attributes, so the copy takes over the source's date
    // in place of the stamp from its own insertion.
    for (const char* key : {"name", "partCode", "size", "serial", "dateCreated"})
        EXPECT_EQ(copy_->value(key), source_->value(key)) << key;
    EXPECT_EQ(copy_->objectForKey("maker"), nullptr);
    // Keys of another entity's attributes are taken by name; the ones it lacks stay.
    CarvelloManagedObject* tag = backup_.insert("Tag", {{"name", "before"}, {"comment", "own"}});
    tag->copyAttributesFromObject(acme_);
    EXPECT_EQ(tag->value("name"), "Acme");
    EXPECT_EQ(tag->value("comment"), "main maker");
}

TEST_F(Copying, SimilarObjectsAreFoundByTheClassesCondition)
{
    const PersistentStore* backupStore = backup_.coordinator->persistentStore();
    ASSERT_NE(backupStore, nullptr);
    struct Case {
        const char* name;
        CarvelloManagedObject* object;
        const PersistentStore* store;
        CarvelloManagedObject* similar;
    };
    // The condition comes from the object asked, while the search runs in the backup's context. A
    // null store places no limit on it. Naming the main store finds nothing, because the backup's
    // objects are not kept there.
    const Case cases[] = {
        {"by name", acme_, backupStore, backupAcme_},
        {"any store", acme_, nullptr, backupAcme_},
        {"another store", acme_, main_.coordinator->persistentStore(), nullptr},
        {"none alike", manual_, backupStore, nullptr},
        {"no condition", source_, backupStore, nullptr}, // else every gadget would be alike
    };
    for (const Case& c : cases) {
        CarvelloManagedObject* similar = nullptr;
        const std::string log = capturedLog([&] { similar = c.object->similarObjectInContextAndStore(backup_.context.get(), c.store); });
        EXPECT_EQ(similar, c.similar) << c.name;
        // The search is logged whether or not it finds an object, including the case that has no
        // condition.
        EXPECT_NE(log.find("similarObjInContext"), std::string::npos) << c.name;
    }
    // Gadget does not override the copying hook, so the result is null and no gadget is added for
    // it.
    EXPECT_EQ(source_->copyToContextAndStore(backup_.context.get(), backupStore), nullptr);
}

TEST_F(Copying, ToOneTakesTheExistingObjectOrACopy)
{
    struct Case {
        const char* name;
        bool useExisting;
        QString comment; // of the maker the copy ends with
        int makers;      // in the backup afterwards
    };
    // The backup starts with one Acme. Reusing it leaves 1 maker with the backup's comment;
    // copying adds a second one with the main store's comment, which makes 2.
    const Case cases[] = {
        {"existing", true, "backup maker", 1},
        {"copy", false, "main maker", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, named after it. With the fixture's backup_ the maker made by
        // one case would be counted in the next.
        GadgetStack backup(home_.filePath(QString::fromLatin1(c.name) + ".data"));
        CarvelloManagedObject* known = backup.insert("Maker", {{"name", "Acme"}, {"comment", "backup maker"}});
        // The serial is set because the save at the end of the case would otherwise be refused.
        CarvelloManagedObject* copy = backup.insert("Gadget", {{"serial", "S1"}});
        copy->copyToOneRelationshipForKeyFromObjectUseExisting("maker", source_, c.useExisting);
        CarvelloManagedObject* maker = copy->objectForKey("maker");
        ASSERT_NE(maker, nullptr);
        // The maker must belong to the backup's context: linking the source's own Acme would join
        // objects of two stores.
        EXPECT_EQ(maker->managedObjectContext(), backup.context.get());
        EXPECT_EQ(maker->value("comment"), c.comment);
        EXPECT_EQ(maker == known, c.useExisting);
        EXPECT_EQ(backup.all("Maker").size(), c.makers);
        // The inverse follows: the maker's gadgets hold the copy.
        EXPECT_TRUE(maker->toManyArrayForKey("gadgets").contains(copy));
        model::StoreError error;
        EXPECT_TRUE(backup.context->save(&error)) << error.description().toStdString();
    }
}

TEST_F(Copying, ToOneSetsAToOneInverseAndNothingWithoutASource)
{
    // The backup has no manual called "How to", so although existing objects are preferred, a copy
    // must be made and linked.
    copy_->copyToOneRelationshipForKeyFromObjectUseExisting("manual", source_, true);
    CarvelloManagedObject* manual = copy_->objectForKey("manual");
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->value("name"), "How to");
    // Here the inverse is a single object, so it is set to the copy and not extended by it as a
    // to-many list would be.
    EXPECT_EQ(manual->objectForKey("gadget"), copy_);

    // A source without the key's object leaves the copy's key as it is.
    CarvelloManagedObject* bare = main_.insert("Gadget", {{"serial", "S2"}});
    copy_->copyToOneRelationshipForKeyFromObjectUseExisting("maker", bare, true);
    copy_->copyToOneRelationshipForKeyFromObjectUseExisting("noSuchKey", source_, true);
    // Neither call may disturb the relationship copied earlier. The unknown key is ignored even
    // though its source is a complete gadget.
    EXPECT_EQ(copy_->objectForKey("manual"), manual);
}

TEST_F(Copying, ToManyTakesEachMemberExistingOrCopied)
{
    struct Case {
        bool useExisting;
        QStringList comments; // of the copy's tags, by name
        int tags;             // in the backup afterwards
    };
    // With reuse, "red" is the backup's own and only "small" is copied: 1 + 1 = 2 tags. Without it
    // both are copied beside the existing one: 1 + 2 = 3. The source's tags have no comment, so
    // copies show "".
    const Case cases[] = {
        {true, {"backup red", ""}, 2},
        {false, {"", ""}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useExisting);
        // Each case gets its own file, so the tag counts start from the single "red" inserted
        // below.
        GadgetStack backup(home_.filePath(c.useExisting ? QStringLiteral("existing.data") : QStringLiteral("copied.data")));
        backup.insert("Tag", {{"name", "red"}, {"comment", "backup red"}});
        CarvelloManagedObject* copy = backup.insert("Gadget", {{"serial", "S1"}});
        copy->copyToManyRelationshipForKeyFromObjectUseExisting("tags", source_, c.useExisting);
        const QList<CarvelloManagedObject*> tags = copy->toManyArrayForKey("tags");
        QStringList comments;
        QStringList tagNames;
        for (CarvelloManagedObject* tag : tags) {
            tagNames << tag->value("name").toString();
            comments << tag->value("comment").toString();
            // Checked for reused and copied tags alike: both must list the new gadget among their
            // own.
            EXPECT_TRUE(tag->toManyArrayForKey("gadgets").contains(copy)); // the inverse
        }
        EXPECT_EQ(tagNames.size(), 2);
        EXPECT_TRUE(tagNames.contains("red") && tagNames.contains("small"));
        // Both lists are sorted before the comparison, so the order in which the tags were linked
        // does not affect the result.
        comments.sort();
        QStringList expected = c.comments;
        expected.sort();
        EXPECT_EQ(comments, expected);
        EXPECT_EQ(backup.all("Tag").size(), c.tags);
    }
}

} // namespace
} // namespace carvello::testing
