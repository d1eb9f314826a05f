/*
 * Runs a named fetch template in a context, reporting an unknown name apart from a failed fetch,
 * and formats object lists for logs.
 */
#include "model/TemplateFetch.h"

#include "model/ManagedObjectModel.h"

#include <QStringList>

namespace carvello::model::detail {

// The context must not be null; it is used at once, and the lookups in Support test it first.
TemplateFetch fetchFromTemplate(ManagedObjectContext* context, const QString& templateName, const QVariantMap& variables)
{
    TemplateFetch fetch;
    const std::optional<FetchRequest> request =
        context->managedObjectModel().fetchRequestFromTemplateWithName(templateName, variables);
    // Fills in an error as well, so a caller that looks only at the result still has a message to
    // show.
    if (!request) {
        fetch.templateMissing = true;
        fetch.result.error.code = 1;
        fetch.result.error.domain = QStringLiteral("CarvelloModel");
        fetch.result.error.message = QStringLiteral("no fetch template named ") + templateName;
        return fetch;
    }
    fetch.result = context->executeFetchRequest(*request);
    return fetch;
}

QString describeObjects(const QList<CarvelloManagedObject*>& objects)
{
    // An empty list gives "()".
    QStringList parts;
    for (const CarvelloManagedObject* object : objects)
        parts << QStringLiteral("<") + object->entityName() + QStringLiteral(" p") + QString::number(object->primaryKey())
                + QStringLiteral(">");
    return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
}

} // namespace carvello::model::detail
