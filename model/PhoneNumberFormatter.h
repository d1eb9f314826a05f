#pragma once

#include <QString>

namespace carvello::model {

class ManagedObjectContext;

// The controller's phone layout service: numbers laid out by the store's phone formats. The
// Address Book phone readers reach it through the controller.
class PhoneNumberFormatter {
public:
    // Formats with the given context's phone formats; none (nullptr) leaves numbers as they are.
    explicit PhoneNumberFormatter(ManagedObjectContext* context = nullptr) : context_(context) {}

    void setContext(ManagedObjectContext* context) { context_ = context; }
    ManagedObjectContext* context() const { return context_; }

    // "" for "" (absent for absent); the text unchanged without a context; otherwise the text laid
    // out by the best-fitting stored format (PhoneFormat::formatPhoneNumberInContext).
    QString formatAsPhoneNumber(const QString& text) const;

private:
    ManagedObjectContext* context_;
};

} // namespace carvello::model
